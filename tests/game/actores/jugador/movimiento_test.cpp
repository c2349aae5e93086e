// The hero's movement in small rooms, stepped at 1/60 s: jump buffer and coyote windows, the
// jump cut, drop-through, corner correction, landing grades, the scripted walk, hit-stop and a
// stopped clock.
//
// Step counts follow the hero's time rule: a press read in step s gets its full window and is
// counted down in that same step, so a 0.12 s buffer is still wanted 6 steps later (0.1 s) and
// gone after 7; coyote time (0.1 s) allows a jump up to 4 steps after the first airborne one.
#include <cmath>

#include "game/actores/jugador/escena_jugador.h"

using jug_prueba::DT;
using jug_prueba::Escena;
using jug_prueba::G_DT;

namespace {

constexpr float SALTO_1 = static_cast<float>(Jugador::V_SALTO) + G_DT;  // speed after a jump step
constexpr float DOBLE_1 = static_cast<float>(Jugador::V_DOBLE) + G_DT;
constexpr float CORTE_1 = static_cast<float>(Jugador::V_CORTE) + G_DT;

// The index of the first step that starts on the floor, for a fall from y = 120 in "llano".
int primer_paso_en_suelo() {
    Escena e("llano", eng::Vec2{304, 120});
    for (int i = 1; i < 120; ++i) {
        e.paso();
        if (e.j->en_suelo()) return i + 1;
    }
    return -1;
}

}  // namespace

TEST(JugadorMovimiento, JumpBufferWindowBeforeLanding) {
    const int suelo = primer_paso_en_suelo();
    ASSERT_GT(suelo, 10);
    struct Caso {
        int antes;  // steps between the press and the first step on the floor
        bool salta;
    } casos[] = {{3, true}, {6, true}, {7, false}, {9, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.antes);
        Escena e("llano", eng::Vec2{304, 120});
        e.paso(suelo - c.antes - 1);
        e.pulsar("salto");
        e.paso(c.antes + 1);  // held: an early release would cut the jump on its own step
        if (c.salta) {
            EXPECT_FLOAT_EQ(e.j->velocity.y, SALTO_1);
        } else {
            EXPECT_TRUE(e.j->en_suelo());
            EXPECT_GE(e.j->velocity.y, 0.0f);
        }
    }
}

TEST(JugadorMovimiento, CoyoteTimeAfterWalkingOffALedge) {
    struct Caso {
        int despues;  // steps after the first airborne one
        bool doble;   // the spur ability is held
        float vy;     // speed after the press step; NAN: no jump at all
    } casos[] = {{3, false, SALTO_1}, {4, false, SALTO_1}, {5, false, NAN}, {9, false, NAN}, {9, true, DOBLE_1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.despues << (c.doble ? " doble" : ""));
        Escena e("cornisa");
        if (c.doble) G.superadas = 1;
        ASSERT_TRUE(e.asentar());
        e.pulsar("der");
        for (int i = 0; i < 120 && e.j->en_suelo(); ++i) e.paso();
        ASSERT_FALSE(e.j->en_suelo());
        e.paso(c.despues);
        e.pulsar("salto");
        e.paso();
        if (std::isnan(c.vy)) EXPECT_GT(e.j->velocity.y, 0.0f);
        else EXPECT_FLOAT_EQ(e.j->velocity.y, c.vy);
    }
}

TEST(JugadorMovimiento, JumpCutAfterGroundAndAirJumps) {
    // Ground jump: the release cuts on the very next step. Spur jump: the release is ignored
    // for 0.1 s after the jump step (the cut lands on the fifth step after it).
    struct Caso {
        bool aire;
        int paso_del_corte;
    } casos[] = {{false, 1}, {true, 5}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aire ? "aire" : "suelo");
        Escena e("llano", c.aire ? std::optional(eng::Vec2{304, 60}) : std::nullopt);
        G.superadas = 1;
        if (c.aire) e.paso(2);
        else ASSERT_TRUE(e.asentar());
        e.tocar("salto");
        ASSERT_FLOAT_EQ(e.j->velocity.y, c.aire ? DOBLE_1 : SALTO_1);
        int corte = 0;
        for (int i = 1; i <= 10 && !corte; ++i) {
            e.paso();
            if (e.j->velocity.y == CORTE_1) corte = i;
        }
        EXPECT_EQ(corte, c.paso_del_corte);
    }
}

TEST(JugadorMovimiento, DownJumpDropsThroughOneWayPlatformsOnly) {
    struct Caso {
        const char* donde;
        float x;
        bool cae;
    } casos[] = {{"platform", 240, true}, {"platform touching terrain", 160, false}, {"terrain", 80, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.donde);
        Escena e("plataforma", eng::Vec2{c.x, 128});
        ASSERT_TRUE(e.asentar());
        e.pulsar("abajo");
        e.tocar("salto");
        if (!c.cae) {
            EXPECT_FLOAT_EQ(e.j->velocity.y, SALTO_1);
            continue;
        }
        EXPECT_GT(e.j->velocity.y, 0.0f);
        EXPECT_EQ(e.j->mascara() & Jugador::CAPA_PLATAFORMAS, 0u);
        e.soltar("abajo");
        e.paso(14);  // 14 steps after the drop: still ignoring platforms
        EXPECT_EQ(e.j->mascara() & Jugador::CAPA_PLATAFORMAS, 0u);
        e.paso();  // 15 steps, 0.25 s
        EXPECT_NE(e.j->mascara() & Jugador::CAPA_PLATAFORMAS, 0u);
        ASSERT_TRUE(e.asentar(60));
        EXPECT_FLOAT_EQ(e.j->position.y, 192.0f);
    }
}

TEST(JugadorMovimiento, CornerCorrectionSlipsPastCeilingEdgesUpToFivePixels) {
    // The gap runs from x = 160 to 224; the hero's box is 14 px wide.
    struct Caso {
        float x;
        bool pasa;
        float x_final;
    } casos[] = {{166, true, 167}, {162, true, 167}, {161, false, 161}, {218, true, 217}, {222, true, 217},
                 {223, false, 223}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.x);
        Escena e("esquina", eng::Vec2{c.x, 192});
        ASSERT_TRUE(e.asentar());
        e.pulsar("salto");
        float tope = 1e9f;
        for (int i = 0; i < 40; ++i) {
            e.paso();
            tope = std::min(tope, e.j->caja().top());
        }
        EXPECT_EQ(tope < 128.0f, c.pasa) << "highest top " << tope;
        EXPECT_FLOAT_EQ(e.j->position.x, c.x_final);
    }
}

TEST(JugadorMovimiento, LandingGradesByFallSpeed) {
    struct Caso {
        float vy, alto;  // starting fall speed and height above the floor
        int polvo;       // puffs at the feet, 0 for none
        bool aplaste, sacude;
    } casos[] = {{560, 12, 8, true, true}, {400, 12, 5, true, false}, {250, 6, 3, false, false},
                 {100, 3, 0, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vy);
        Escena e("llano", eng::Vec2{304, 192 - c.alto});
        e.j->velocity.y = c.vy;
        e.paso();
        ASSERT_FALSE(e.j->en_suelo());
        e.paso();
        ASSERT_TRUE(e.j->en_suelo());
        EXPECT_EQ(e.oidos_de("land"), c.polvo > 0 ? 1 : 0);
        if (c.polvo > 0) EXPECT_EQ(e.fx->polvos, std::vector<int>{c.polvo});
        else EXPECT_TRUE(e.fx->polvos.empty());
        EXPECT_EQ(e.j->spr->scale == Jugador::APLASTE, c.aplaste);
        EXPECT_EQ(e.nivel->sacudidas.size(), c.sacude ? 1u : 0u);
        e.paso(8);  // the squash is gone after its 0.1 s
        EXPECT_EQ(e.j->spr->scale, (eng::Vec2{1, 1}));
    }
}

TEST(JugadorMovimiento, ScriptedWalkEndsOnArrivalOrWhenStuck) {
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.pulsar("izq");  // player input has no say during the walk
        e.j->caminar_solo(404);
        int pasos = 0;
        while (e.j->caminando_solo() && pasos < 200) {
            e.paso();
            ++pasos;
        }
        EXPECT_LE(pasos, 150);
        EXPECT_NEAR(e.j->position.x, 404, 2.5);
    }
    {
        Escena e("muro");
        ASSERT_TRUE(e.asentar());
        e.j->caminar_solo(600);
        int pasos = 0;
        while (e.j->caminando_solo() && pasos < 200) {
            e.paso();
            ++pasos;
        }
        EXPECT_NEAR(e.j->position.x, 377, 0.5);  // against the wall at x = 384
        EXPECT_LT(pasos, 120);                   // long before the 2.5 s limit
    }
}

TEST(JugadorMovimiento, PressesDuringHitStopActOnTheFirstStepAfterAsFresh) {
    Escena e("llano", eng::Vec2{304, 60});
    G.superadas = 1;  // a fresh press in the air is a spur jump
    e.paso(2);
    const eng::Vec2 antes = e.j->position;
    e.nivel->congelado_ = true;
    e.tocar("salto");
    e.paso(4);
    EXPECT_EQ(e.j->position, antes);
    e.nivel->congelado_ = false;
    e.paso();
    EXPECT_FLOAT_EQ(e.j->velocity.y, DOBLE_1);
}

namespace {
struct JugadorAbierto : Jugador {
    using Jugador::_physics_process;
};
}  // namespace

TEST(JugadorMovimiento, StoppedOrReversedClockMovesNothing) {
    Escena e("llano", eng::Vec2{304, 100});
    e.j->velocity = {120, 300};
    e.j->herir(1, 0);
    const double invul = e.j->_invul;
    e.pulsar("der");
    e.pulsar("salto");
    e.arbol->set_time_scale(0.0);
    e.paso(5);
    EXPECT_EQ(e.j->position, (eng::Vec2{304, 100}));
    EXPECT_EQ(e.j->_invul, invul);

    auto* k = e.nivel->add_child(std::make_unique<JugadorAbierto>());
    k->nivel = e.nivel->handle();
    k->reiniciar({200, 100});
    k->velocity = {120, 300};
    for (double dt : {-DT, 0.0, std::nan(""), -static_cast<double>(INFINITY)}) {
        k->_physics_process(dt);
        EXPECT_EQ(k->position, (eng::Vec2{200, 100}));
        EXPECT_TRUE(std::isfinite(k->velocity.x) && std::isfinite(k->velocity.y));
    }
}

TEST(JugadorMovimiento, GlideOpensOnAnAirPressHeldWhileFallingForAtMostItsTime) {
    for (bool cobija : {false, true}) {
        SCOPED_TRACE(cobija ? "cobija" : "sin cobija");
        Escena e("llano", eng::Vec2{304, -400});
        G.superadas = cobija ? 3 : 1;
        e.paso();
        e.pulsar("salto");  // a fresh press in the air: the spur jump, then the blanket
        int planeo = 0;
        float mas_rapido = 0;
        for (int i = 0; i < 400 && !e.j->en_suelo(); ++i) {
            e.paso();
            if (!e.j->planeando()) continue;
            ++planeo;
            mas_rapido = std::max(mas_rapido, e.j->velocity.y);
        }
        EXPECT_EQ(planeo, cobija ? 72 : 0);  // 1.2 s of glide in this airtime
        EXPECT_LE(mas_rapido, static_cast<float>(Jugador::CAIDA_PLANEO));
        EXPECT_TRUE(e.j->en_suelo());  // after the glide he fell freely to the floor
    }
}
