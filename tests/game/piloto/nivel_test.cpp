// The level tick's own rules: food when health is low, candles, the gate, the heading without
// exits, a ring pull under way; and the stall rescues with their detour.
#include "ayuda_piloto.h"

#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
#include "engine/util/log.h"
#include "nivel/hud.h"

namespace {

using piloto_prueba::Escena;

class PilotoNivel : public Escena {
protected:
    std::string raiz() const override { return piloto_prueba::FIX_MODELO; }
    Jugador* abrir(int sala, std::vector<std::string> extra = {}) {
        con_nivel();
        con(comp::OBJETOS, [] { return std::make_unique<Objetos>(); });
        std::vector<std::string> args{"--piloto", "--jornada=0", "--sala=" + std::to_string(sala), "--piloto_hasta=nada"};
        args.insert(args.end(), extra.begin(), extra.end());
        arrancar(args);
        return nivel()->jugador.get();
    }
    // A pick-up of food at a point, made by the level's factory.
    eng::Node* comida(eng::Vec2 p) { return nivel()->crear_objeto("recogible", p, {{"que", "arepa"}}); }
};

// With a health maximum of 16 food is fetched at 9 or less; with two scapulars (20), at 12.
TEST_F(PilotoNivel, ComidaConPocaVida) {
    struct Caso {
        int escapularios, hp;
        bool busca;
    } casos[] = {{0, 9, true}, {0, 10, false}, {2, 12, true}, {2, 13, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.escapularios << " escapularios, hp " << c.hp);
        TearDown();
        SetUp();
        Jugador* j = abrir(0, {"--piloto_morir", "--inmortal"});
        for (int i = 0; i < c.escapularios; ++i) G.secretos[eng::strf("j00_S_%d_1_0", i)] = true;
        cuadros(2);
        auto* a = dynamic_cast<eng::Node2D*>(comida(j->position + eng::Vec2{100, 0}));
        ASSERT_TRUE(a);
        cuadros(1);
        G.hp = c.hp;
        const double x = piloto()->_botin_de_vida(nivel(), j, false);
        EXPECT_EQ(std::isfinite(x), c.busca);
        if (c.busca) {
            EXPECT_FLOAT_EQ(static_cast<float>(x), a->position.x);
        }
    }
}

// A pick-up that stays out of reach is given up after 4 s for the rest of the run; the next
// nearest is chosen in the following tick.
TEST_F(PilotoNivel, LaComidaInalcanzableSeDejaALosCuatroSegundos) {
    Jugador* j = abrir(0, {"--piloto_morir", "--inmortal"});
    cuadros(2);
    auto* cerca = dynamic_cast<eng::Node2D*>(comida(j->position + eng::Vec2{60, 0}));
    auto* lejos = dynamic_cast<eng::Node2D*>(comida(j->position + eng::Vec2{-150, 0}));
    cuadros(1);
    G.hp = 3;
    Piloto* p = piloto();
    EXPECT_FLOAT_EQ(static_cast<float>(p->_botin_de_vida(nivel(), j, false)), cerca->position.x);
    p->t += 3.9;
    EXPECT_FLOAT_EQ(static_cast<float>(p->_botin_de_vida(nivel(), j, false)), cerca->position.x);
    p->t += 0.2;
    EXPECT_FALSE(std::isfinite(p->_botin_de_vida(nivel(), j, false)));
    EXPECT_FLOAT_EQ(static_cast<float>(p->_botin_de_vida(nivel(), j, false)), lejos->position.x);
    // While fighting only food within 70 px counts.
    EXPECT_FALSE(std::isfinite(p->_botin_de_vida(nivel(), j, true)));
}

TEST_F(PilotoNivel, UnaVelaQueAguantaCincoIntentosSeDeja) {
    Jugador* j = abrir(0, {"--piloto_morir", "--inmortal"});
    cuadros(2);
    nivel()->crear_objeto("vela", j->position + eng::Vec2{60, 0});
    cuadros(1);
    Piloto* p = piloto();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        piloto::Deseo d;
        p->_romper_velas(j, 1, d);  // nothing steps: the strike never lands
        EXPECT_EQ(d.tiene("latigo"), i < 5);
    }
    EXPECT_EQ(p->usos["latigo"], 5);
}

// A room without exits and without a boss: no heading, no stall however long.
TEST_F(PilotoNivel, SinSalidasNiJefeNoHayRumboNiAtasco) {
    con_nivel();
    arrancar({"--piloto", "--jornada=0", "--sala=16", "--piloto_hasta=nada"});
    cuadros(8 * 60);
    EXPECT_TRUE(piloto()->deseadas.empty());
    EXPECT_EQ(piloto()->_sin_avance, 0.0);
    EXPECT_TRUE(con_prefijo("PILOTO atascado").empty());
}

// While a dialogue is open nothing is pressed and the stall clock stays at 0; each line is
// tapped once read (its characters at 15 a second).
TEST_F(PilotoNivel, DuranteUnDialogoNadaSePulsa) {
    con(comp::HUD, [] { return std::make_unique<Hud>(); });
    abrir(0);
    cuadros(30);
    auto* hud = dynamic_cast<Hud*>(nivel()->hud());
    ASSERT_TRUE(hud);
    const std::string linea = "treinta letras de una linea ok";  // 30: read in 2 s
    hud->dialogo(eng::Json::array({linea, "Otra"}), {});
    int visto = -1;
    for (int i = 0; i < 6 * 60; ++i) {
        cuadros(1);
        if (!hud->hay_dialogo()) break;
        EXPECT_TRUE(piloto()->deseadas.empty()) << i;
        EXPECT_EQ(piloto()->_sin_avance, 0.0);
        if (visto < 0 && hud->_dlg_i == 1) visto = i;
    }
    EXPECT_NEAR(visto, 2 * 60, 3);
}

// Hanging on a ring the only action held is the plan's direction.
TEST_F(PilotoNivel, ColgadoDeUnaArgollaSoloLaDireccionDelPlan) {
    Jugador* j = abrir(13, {"--inmortal"});  // spikes too long to dash, a ring above them
    bool visto = false;
    for (int i = 0; i < 240; ++i) {
        const bool colgado = j->modo == Modo::jalon;  // when the step's tick looks
        cuadros(1);
        if (!colgado || j->modo != Modo::jalon) continue;
        visto = true;
        EXPECT_EQ(piloto()->deseadas, std::vector<std::string>{"der"}) << i;
    }
    EXPECT_TRUE(visto);
}

// Three stalls in a row within 40 px of the first: two rescues, then the detour. The kinds go
// on in turn over the whole run, whatever the room; a room's entry forgets the stall's place.
TEST_F(PilotoNivel, TresAtascosEnUnSitioDanLaVueltaAtras) {
    Jugador* j = abrir(0, {"--piloto_morir", "--inmortal"});
    cuadros(2);
    Piloto* p = piloto();
    p->_dir_meta = 1;
    auto atasco = [&](float x) {
        j->position.x = x;
        p->_rescate.clear();
        p->_empezar_rescate(j);
    };
    atasco(200);
    atasco(230);
    atasco(180);  // the third within 40 px of the first
    atasco(500);  // elsewhere: a new place
    atasco(520);
    p->_al_entrar_sala();
    atasco(530);  // same x, but another room: a first stall
    atasco(560);
    const auto lineas = con_prefijo("PILOTO ");
    std::vector<std::string> vistos;
    for (const std::string& l : lineas)
        if (l.find("atascado") != std::string::npos || l.find("vuelta_atras") != std::string::npos)
            vistos.push_back(l.substr(7, l.find(' ', 7) - 7) + (l.find("intento=") != std::string::npos ? " " + l.substr(l.find("intento=") + 8) : ""));
    EXPECT_EQ(vistos, (std::vector<std::string>{"atascado saltar", "atascado jalon", "vuelta_atras", "atascado carrera",
                                                 "atascado machete", "atascado saltar", "atascado jalon"}));
    // The detour: away from the goal, 12 s.
    EXPECT_EQ(p->_desvio_dir, -1);
}

}  // namespace
