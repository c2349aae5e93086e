// The cutscene player without drawing: cues (order of their keys, silent jumps, going back, music
// always acting), the music volume it hands back, the camera, the black and white levels of the
// entries and the end fade, the tint ramp, and the frame-effect layers (shake, lightning, white
// flash, heartbeat).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "game/pantallas/cine/ayuda_cine.h"
#include "pantallas/cine/cine.h"

namespace {

using cine_prueba::Escena;
using eng::Json;
using Lista = std::vector<std::string>;

// These tests read the recorded sound, music and vibration calls through llamadas(), which also
// empties the record, so each check sees only what came since the last one. A bare call throws
// away what came before.
class Senales : public Escena {};

TEST_F(Senales, OrdenDeSusClaves) {
    // Every cue is due at 0, so all of them act, in list order, as soon as the shot is put. Each
    // one mixes keys to show which of them win.
    const Json plano = {{"sonidos",
                         {{{"t", 0}, {"sfx", "a"}, {"tono", 0.7}, {"vol", 0.9}},
                          {{"t", 0}, {"vibra", 80}},
                          {{"t", 0}, {"vibra", 40}, {"sfx", "b"}},
                          {{"t", 0}, {"mus", "story"}, {"resp", "title"}, {"sfx", "no_suena"}},
                          {{"t", 0}, {"vibra", 20}, {"mus", "="}, {"vol", 0.5}},
                          {{"t", 0}, {"tono", 2.0}},
                          {{"t", 0}, {"mus", ""}, {"dur", 0.8}, {"vol", 0.2}}}}};
    cine_->poner(plano, 5.0, 0.0);
    // Vibration comes first and lets an effect follow, but a music key beside it is passed over,
    // so the 0.5 never shows. A music cue drops its own effect and sets the volume, 1 by default,
    // over 0.01 s. A cue with only a pitch does nothing, and a stop ignores its volume.
    EXPECT_EQ(llamadas(), (Lista{"sfx a 0.70 0.90", "vibra 80", "vibra 40", "sfx b 1.00 1.00", "musica story title",
                                 "atenuar 1.00 0.01", "vibra 20", "parar 0.80"}));
    EXPECT_FALSE(cine_->_vol_tocado);  // a stop leaves the volume factor as it was
}

TEST_F(Senales, EntrarAMitadDePlano) {
    const Json plano = {{"sonidos",
                         {{{"t", 0}, {"sfx", "a"}},
                          {{"t", 0.5}, {"vibra", 80}},
                          {{"t", 1.0}, {"mus", "story"}, {"vol", 0.6}},
                          {{"t", 2.0}, {"mus", "="}, {"vol", 0.3}, {"dur", 0.6}},
                          {{"t", 3.5}, {"sfx", "tarde"}}}}};
    struct Caso {
        double t0;
        Lista esperado;
    };
    // Entering up to 0.3 s into the shot still sounds the cues already due; from 0.31 s effects
    // and vibration are dropped. Music cues act however late the entry is, in order, so entering
    // at 3.0 leaves the right tune at the last volume, 0.30. This case must stay last, as the
    // steps after the loop go on from it.
    const Caso casos[] = {
        {0.004, {"sfx a 1.00 1.00"}},  // a shot change in the middle of a frame still sounds
        {0.3, {"sfx a 1.00 1.00"}},
        {0.31, {}},
        {3.0, {"musica story ", "atenuar 0.60 0.01", "atenuar 0.30 0.60"}},
    };
    for (const Caso& c : casos) {
        cine_->poner(plano, 5.0, c.t0);
        EXPECT_EQ(llamadas(), c.esperado) << c.t0;
    }
    // The cue not yet due fires with sound when the time reaches it.
    cine_->fijar_t(3.25);
    // Two steps of 0.25 s, since a single one of 0.5 s would be long enough to silence the cue. A
    // cue whose time equals the new time counts as due.
    cine_->fijar_t(3.5);
    EXPECT_EQ(llamadas(), (Lista{"sfx tarde 1.00 1.00"}));
}

TEST_F(Senales, SaltosAtrasYAdelante) {
    const Json plano = {{"sonidos", {{{"t", 1.0}, {"sfx", "a"}}, {{"t", 1.3}, {"sfx", "b"}}}}};
    struct Caso {
        const char* nombre;
        std::vector<double> tiempos;  // fijar_t, in order, after poner at 0.8
        Lista esperado;
    };
    // A forward step sounds its cues up to 0.3 s long. In doubles 1.1 - 0.8 comes out a hair above
    // 0.3, so the limit needs a little slack. A cue passed in silence is spent: after the jump to
    // 1.11 only "b" is left. In the last case the way back up goes in steps of 0.2 s, so "a" stays
    // quiet because it has fired, not because of the step's length.
    const Caso casos[] = {
        {"paso a paso", {0.9, 1.0, 1.15, 1.3}, {"sfx a 1.00 1.00", "sfx b 1.00 1.00"}},
        {"un salto de 0.3 suena", {1.1}, {"sfx a 1.00 1.00"}},
        {"un salto de 0.31 calla", {1.11, 1.3}, {"sfx b 1.00 1.00"}},
        {"un salto largo calla todo", {2.0}, {}},
        {"atras no dispara", {0.5, 0.4}, {}},
        {"lo disparado no vuelve", {1.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2}, {"sfx a 1.00 1.00"}},
    };
    for (const Caso& c : casos) {
        cine_->poner(plano, 5.0, 0.8);
        llamadas();
        for (double t : c.tiempos) cine_->fijar_t(t);
        EXPECT_EQ(llamadas(), c.esperado) << c.nombre;
        // The time is taken as given even when the step was silent or went back.
        EXPECT_DOUBLE_EQ(cine_->t, c.tiempos.back()) << c.nombre;
    }
}

TEST_F(Senales, PonerOtraVezLimpiaLoDisparado) {
    const Json plano = {{"sonidos", {{{"t", 0.1}, {"sfx", "a"}}}}};
    cine_->poner(plano, 1.0);
    cine_->fijar_t(0.2);
    // The shot handed over is the player's own member, so putting must also work when its argument
    // is the shot being replaced. The cue fires again because putting clears the fired marks.
    cine_->poner(cine_->plano, 1.0);
    cine_->fijar_t(0.2);
    EXPECT_EQ(llamadas(), (Lista{"sfx a 1.00 1.00", "sfx a 1.00 1.00"}));
}

TEST_F(Senales, ElVolumenVuelveAlSalir) {
    struct Caso {
        const char* nombre;
        Json sonidos;
        Lista al_salir;
    };
    // Only a volume factor left away from 1 is handed back, over 0.5 s. Raising it to 1 again, or
    // stopping the music, leaves nothing to undo.
    const Caso casos[] = {
        {"bajado", {{{"t", 0}, {"mus", "="}, {"vol", 0.3}, {"dur", 0.6}}}, {"atenuar 1.00 0.50"}},
        {"subido otra vez", {{{"t", 0}, {"mus", "="}, {"vol", 0.3}}, {{"t", 0}, {"mus", "="}, {"vol", 1.0}}}, {}},
        {"parado", {{{"t", 0}, {"mus", ""}}}, {}},
    };
    for (const Caso& c : casos) {
        // Each case has its own tree, since taking the player out of it is what is being tested.
        // The player writes to the same record as the fixture's.
        eng::SceneTree arbol;
        auto cine = std::make_unique<cine_prueba::CineGrabado>(&snd_->llamadas);
        Cine* p = arbol.root()->add_child(std::move(cine));
        p->poner(Json{{"sonidos", c.sonidos}}, 2.0);
        // Drops the calls made by the cues themselves, so that only those of the exit are
        // compared.
        llamadas();
        arbol.root()->remove_child(p).reset();
        EXPECT_EQ(llamadas(), c.al_salir) << c.nombre;
    }
}

TEST(CamaraCine, RecorridoYEmpuje) {
    struct Caso {
        const char* nombre;
        Json plano;
        double x, d;
        eng::Rect2 esperado;
    };
    // With no "a", or one equal to "de", the camera closes in by 3% about its centre: 206 / 1.03 =
    // 200 wide, and the left edge moves in by (206 - 200) / 2 = 3. With a different "a" it eases
    // between the two: at a quarter of the time x is 64 x 0.15625 = 10 and the width 640 - 128 x
    // 0.15625 = 620. Past the end it holds.
    const Caso casos[] = {
        {"sin camara", Json::object(), 0.0, 2.0, {0, 0, 640, 360}},
        {"empuje al final", {{"de", {100, 100, 206, 103}}}, 2.0, 2.0, {103, 101.5f, 200, 100}},
        {"empuje con a igual", {{"de", {100, 100, 206, 103}}, {"a", {100, 100, 206, 103}}}, 2.0, 2.0,
         {103, 101.5f, 200, 100}},
        {"recorrido al inicio", {{"de", {0, 0, 640, 360}}, {"a", {64, 20, 512, 288}}}, 0.0, 4.0, {0, 0, 640, 360}},
        {"recorrido a la mitad", {{"de", {0, 0, 640, 360}}, {"a", {64, 20, 512, 288}}}, 2.0, 4.0, {32, 10, 576, 324}},
        // smoothstep(0.25) = 0.15625
        {"recorrido a un cuarto", {{"de", {0, 0, 640, 360}}, {"a", {64, 20, 512, 288}}}, 1.0, 4.0,
         {10, 3.125f, 620, 348.75f}},
        {"recorrido pasado el final", {{"de", {0, 0, 640, 360}}, {"a", {64, 20, 512, 288}}}, 9.0, 4.0,
         {64, 20, 512, 288}},
    };
    for (const Caso& c : casos) {
        const eng::Rect2 r = Cine::camara(c.plano, c.x, c.d);
        EXPECT_NEAR(r.pos.x, c.esperado.pos.x, 1e-3) << c.nombre;
        EXPECT_NEAR(r.pos.y, c.esperado.pos.y, 1e-3) << c.nombre;
        EXPECT_NEAR(r.size.x, c.esperado.size.x, 1e-3) << c.nombre;
        EXPECT_NEAR(r.size.y, c.esperado.size.y, 1e-3) << c.nombre;
    }
}

TEST(TinteCine, Rampa) {
    const Json rampa = {{"tinte", {{1, 1, 1}, {0.42, 0.48, 0.66}}}, {"tinte_t", 3.0}, {"tinte_dur", 0.6}};
    struct Caso {
        const char* nombre;
        Json plano;
        double x, d;
        eng::Color esperado;
    };
    // The tint needs two colours; with one it stays white. The ramp is linear: 3.3 is half of the
    // 0.6 s after 3.0, so red is (1 + 0.42) / 2 = 0.71. Without times of its own it covers the
    // whole shot, and a colour with no alpha counts as opaque, which gives 1 - 0.5 x 0.25 = 0.875
    // at a quarter.
    const Caso casos[] = {
        {"sin tinte", Json::object(), 1.0, 2.0, eng::WHITE},
        {"un solo color", {{"tinte", {{0.5, 0.5, 0.5}}}}, 1.0, 2.0, eng::WHITE},
        {"antes de empezar", rampa, 2.9, 5.0, eng::WHITE},
        {"a la mitad", rampa, 3.3, 5.0, {0.71f, 0.74f, 0.83f, 1.0f}},
        {"terminada", rampa, 4.0, 5.0, {0.42f, 0.48f, 0.66f, 1.0f}},
        {"toda la duracion por defecto", {{"tinte", {{0, 0, 0}, {1, 1, 1, 0.5}}}}, 1.0, 4.0, {0.25f, 0.25f, 0.25f, 0.875f}},
        {"igual de principio a fin", {{"tinte", {{0.8, 0.85, 1.0}, {0.8, 0.85, 1.0}}}}, 1.0, 4.0, {0.8f, 0.85f, 1.0f, 1.0f}},
    };
    for (const Caso& c : casos) {
        const eng::Color k = Cine::tinte(c.plano, c.x, c.d);
        EXPECT_NEAR(k.r, c.esperado.r, 1e-4) << c.nombre;
        EXPECT_NEAR(k.g, c.esperado.g, 1e-4) << c.nombre;
        EXPECT_NEAR(k.b, c.esperado.b, 1e-4) << c.nombre;
        EXPECT_NEAR(k.a, c.esperado.a, 1e-4) << c.nombre;
    }
}

class EstadoDelCuadro : public Escena {
protected:
    // The player's state at shot time x of shot p (put at 0, then moved forward).
    const Cine& en(const Json& p, double d, double x) {
        // The reference returned is to the fixture's one player, so the next call overwrites what
        // an earlier one showed. A number to be compared later has to be copied first.
        cine_->poner(p, d, 0.0);
        cine_->fijar_t(x);
        cine_->_calcular();
        return *cine_;
    }
};

TEST_F(EstadoDelCuadro, NegroYBlancoDeEntradasYFinal) {
    struct Caso {
        const char* nombre;
        Json plano;
        double d, x, negro, blanco;
    };
    const Json fin = {{"negro_fin", 0.5}};
    const Json negro = {{"entra", "negro"}};
    const Json destello = {{"entra", "destello"}};
    // The end fade fills the last 0.5 s of the shot: it starts at 2.6 - 0.5 = 2.1 and is at half
    // at 2.35. A dip rises to full black at half its length and falls again, so with a length of
    // 1.0 it reaches only 0.5 at 0.25 s. A flash layer falls from its alpha: halfway through its
    // 0.08 s, 0.85 / 2 = 0.425.
    const Caso casos[] = {
        {"fin antes", fin, 2.6, 2.1, 0.0, 0.0},
        {"fin a la mitad", fin, 2.6, 2.35, 0.5, 0.0},
        {"fin completo", fin, 2.6, 2.6, 1.0, 0.0},
        {"negro al entrar", negro, 3.0, 0.0, 0.0, 0.0},
        {"negro a un cuarto", negro, 3.0, 0.125, 0.5, 0.0},
        {"negro a la mitad", negro, 3.0, 0.25, 1.0, 0.0},
        {"negro a tres cuartos", negro, 3.0, 0.375, 0.5, 0.0},
        {"negro terminado", negro, 3.0, 0.5, 0.0, 0.0},
        {"negro con su duracion", {{"entra", "negro"}, {"entra_dur", 1.0}}, 3.0, 0.25, 0.5, 0.0},
        {"destello al entrar", destello, 3.0, 0.0, 0.0, 1.0},
        {"destello a la mitad", destello, 3.0, 0.05, 0.0, 0.5},
        {"destello terminado", destello, 3.0, 0.1, 0.0, 0.0},
        {"capa destello", {{"capas", {{{"tipo", "destello"}, {"t", 1.0}, {"dur", 0.08}, {"alfa", 0.85}}}}}, 3.0, 1.04,
         0.0, 0.425},
        {"capa destello antes", {{"capas", {{{"tipo", "destello"}, {"t", 1.0}}}}}, 3.0, 0.99, 0.0, 0.0},
        {"capa destello despues", {{"capas", {{{"tipo", "destello"}, {"t", 1.0}}}}}, 3.0, 1.1, 0.0, 0.0},
    };
    for (const Caso& c : casos) {
        const Cine& k = en(c.plano, c.d, c.x);
        EXPECT_NEAR(k._negro, c.negro, 1e-6) << c.nombre;
        EXPECT_NEAR(k._blanco, c.blanco, 1e-6) << c.nombre;
    }
}

TEST_F(EstadoDelCuadro, Relampago) {
    const Json p = {{"capas", {{{"tipo", "relampago"}, {"t", 2.0}, {"vol", 0.7}}}}};
    // Two flashes, fully on or off: the first lasts 0.1 s, the second is lit at 0.16 s and ends at
    // 0.24 s. The samples sit close to those edges.
    const std::pair<double, double> casos[] = {{1.99, 0}, {2.0, 1},    {2.09, 1}, {2.1, 0},
                                               {2.16, 1}, {2.239, 1}, {2.24, 0}, {3.0, 0}};
    for (const auto& [x, flash] : casos) EXPECT_EQ(en(p, 5.0, x)._flash, flash) << x;
    // The thunder comes once, at the first step that reaches 2.25 s.
    cine_->poner(p, 5.0, 0.0);
    llamadas();
    // The step is summed in floating point, so the 2.25 step may land a hair to either side; the
    // 1e-9 keeps it out of the silent part. From there on the record is not read, and the calls
    // gather for the check after the loop.
    for (double x = 2.0; x < 2.6; x += 0.05) {
        cine_->fijar_t(x);
        if (x < 2.25 - 1e-9) {
            EXPECT_TRUE(llamadas().empty()) << x;
        }
    }
    EXPECT_EQ(llamadas(), (Lista{"sfx thunder 1.00 0.70"}));
}

TEST_F(EstadoDelCuadro, TemblorEnPixelesEnterosYMayorEscala) {
    const Json p = {{"capas", {{{"tipo", "temblor"}, {"t", 1.0}, {"px", 3}, {"dur", 0.25}}}}};
    EXPECT_EQ(en(p, 4.0, 0.5)._sacude, eng::Vec2());
    int movidos = 0;
    for (int k = 0; k < 40; ++k) {
        const double x = 1.0 + k * 0.006;
        // Copied as a number before the next call, which puts another shot on the same player.
        const double quieta = en(Json::object(), 4.0, x)._esc;
        const Cine& c = en(p, 4.0, x);
        EXPECT_LE(std::abs(c._sacude.x), 3.0f);
        EXPECT_LE(std::abs(c._sacude.y), 3.0f);
        EXPECT_EQ(c._sacude.x, std::round(c._sacude.x));
        EXPECT_EQ(c._sacude.y, std::round(c._sacude.y));
        // A shake can round to no shift at all, so the scale is checked only where the picture
        // moved. The enlargement is two times 3 pixels over the 360 of height, which covers the
        // strip a shift of 3 would uncover at either edge.
        if (!(c._sacude == eng::Vec2())) {
            ++movidos;
            EXPECT_NEAR(c._esc / quieta, 1.0 + 6.0 / 360.0, 1e-9);
        }
    }
    EXPECT_GT(movidos, 20);
    EXPECT_EQ(en(p, 4.0, 1.25)._sacude, eng::Vec2());
}

TEST_F(EstadoDelCuadro, LatidoDosGolpesPorPeriodo) {
    const Json p = {{"capas", {{{"tipo", "latido"}, {"sfx", "land"}, {"tono", 0.45}, {"vol", 0.5}, {"cada", 0.9},
                                {"doble", 0.18}}}}};
    // Stepped by frames: each beat sounds once, at the first frame at or after its time.
    cine_->poner(p, 10.0, 0.0);
    // The record is not emptied after putting the shot, so the beat that sounds on entry is
    // collected at k = 0. The run ends at 2.33 s, short of the fourth period at 2.7.
    std::vector<double> golpes;
    for (int k = 0; k <= 140; ++k) {  // to 2.33 s
        const double x = k / 60.0;
        cine_->fijar_t(x);
        for (const std::string& l : llamadas()) {
            EXPECT_EQ(l, "sfx land 0.45 0.50");
            golpes.push_back(x);
        }
    }
    const std::vector<double> esperados = {0.0, 0.18, 0.9, 1.08, 1.8, 1.98};
    ASSERT_EQ(golpes.size(), esperados.size());
    // A beat waits for the first frame at or after its time, so it may come up to one frame late.
    for (size_t i = 0; i < golpes.size(); ++i) EXPECT_NEAR(golpes[i], esperados[i], 1.0 / 60.0 + 1e-9) << i;

    // After a silent jump it goes on with the next period, replaying nothing it skipped.
    cine_->poner(p, 10.0, 0.0);
    // Discards the beat at 0, which sounds as the shot is put.
    llamadas();
    cine_->fijar_t(2.0);  // silent: periods 0 to 2 are counted, both beats
    EXPECT_TRUE(llamadas().empty());
    cine_->fijar_t(2.5);  // silent again: period 2 of beat 0 already counted... nothing
    EXPECT_TRUE(llamadas().empty());
    // Only 0.2 s after the last step, so it may sound again. Period 3 begins at 3 x 0.9 = 2.7 and
    // its second beat comes at 2.88.
    cine_->fijar_t(2.7);
    EXPECT_EQ(llamadas(), (Lista{"sfx land 0.45 0.50"}));  // beat 0 of period 3
    cine_->fijar_t(2.88);
    EXPECT_EQ(llamadas(), (Lista{"sfx land 0.45 0.50"}));  // beat 1 of period 3
}

// The thunder mark and the heartbeat counters belong to the shot: putting a shot (the same one
// again or another) starts them clean, and a shot entered in its middle counts what it passed.
TEST_F(EstadoDelCuadro, LasMarcasDeSonidoSonDeCadaPlano) {
    // The thunder comes 0.25 s after the lightning, so here it is due at 1.25.
    const Json trueno = {{"capas", {{{"tipo", "relampago"}, {"t", 1.0}, {"vol", 0.7}}}}};
    const Json latido = {{"capas", {{{"tipo", "latido"}, {"cada", 0.9}, {"doble", 0.18}}}}};
    const std::string t = "sfx thunder 1.00 0.70", l = "sfx land 1.00 1.00";
    struct Paso {
        const Json* plano;  // put at `x` when given, else moved to `x`
        double x;
    };
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        Lista esperado;
    };
    // All cases run on one player, so marks left by the one before would show. Entered at 1.0, the
    // heartbeat has already passed 0, 0.18 and 0.9; it sounds at 1.1 for the beat of 1.08 and at
    // 1.8 for the next period. The steps between stay under 0.3 s, as a longer one would be
    // silent.
    const Caso casos[] = {
        {"trueno, puesto otra vez", {{&trueno, 1.2}, {nullptr, 1.25}, {&trueno, 1.2}, {nullptr, 1.25}}, {t, t}},
        {"trueno tras otro plano", {{&trueno, 1.2}, {nullptr, 1.3}, {&latido, 0.5}, {&trueno, 1.0}, {nullptr, 1.3}},
         {t, t}},
        {"trueno ya pasado al entrar", {{&trueno, 2.0}, {nullptr, 2.1}, {nullptr, 4.0}}, {}},
        {"latido, puesto otra vez", {{&latido, 0.0}, {nullptr, 0.2}, {&latido, 0.0}}, {l, l, l}},
        {"latido entrado a mitad",
         {{&latido, 1.0}, {nullptr, 1.05}, {nullptr, 1.1}, {nullptr, 1.35}, {nullptr, 1.6}, {nullptr, 1.8}},
         {l, l}},
        {"latido tras un salto callado", {{&latido, 0.0}, {nullptr, 0.2}, {nullptr, 2.0}, {&latido, 0.0}},
         {l, l, l}},
    };
    for (const Caso& c : casos) {
        llamadas();
        for (const Paso& p : c.pasos) {
            if (p.plano)
                cine_->poner(*p.plano, 5.0, p.x);
            else
                cine_->fijar_t(p.x);
        }
        EXPECT_EQ(llamadas(), c.esperado) << c.nombre;
    }
}

TEST_F(EstadoDelCuadro, UnaCapaDesconocidaNoHaceNada) {
    // The valid layer stands last, to show that an unknown type and an entry that is not even an
    // object are passed over without ending the list. It gives only its type, so the 0.45 comes
    // from its default time, length and alpha.
    const Json p = {{"capas", {{{"tipo", "no_existe"}, {"t", 0}}, "no es una capa", {{"tipo", "destello"}}}}};
    EXPECT_NEAR(en(p, 2.0, 0.05)._blanco, 0.45, 1e-9);
}

}  // namespace
