// The ring pull on fixture rooms stepped at 1/60 s: which ring a press takes (cone, tie, score,
// reach, sight, rest), the pull's hook, speed and exits, two pulls per airtime, the ring's rest,
// and a jump during the pull.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "game/actores/jugador/escena_jugador.h"

using namespace jug_prueba;

namespace {

// A point at d px from c, a degrees above the horizontal toward the right.
eng::Vec2 polar(eng::Vec2 c, double grados, double d) {
    const double a = eng::deg_to_rad(grados);
    return {static_cast<float>(c.x + d * std::cos(a)), static_cast<float>(c.y - d * std::sin(a))};
}

}  // namespace

TEST(JugadorJalon, RingChoice) {
    // Standing at (304, 192), facing right: the centre is (304, 168).
    const eng::Vec2 c{304, 168};
    struct Caso {
        const char* nombre;
        std::vector<eng::Vec2> argollas;
        std::vector<const char*> teclas;
        int elegida;  // index into argollas, -1 none
    };
    const Caso casos[] = {
        {"100 px above", {{304, 68}}, {}, 0},
        {"20 px away", {{304, 148}}, {}, -1},
        {"200 px away", {{304, -32}}, {}, -1},
        {"lower than the feet, on the floor", {{400, 220}}, {"der"}, -1},
        // Holding right: 30 and 38 degrees tie, the nearer wins; 45 degrees is out of the tie.
        {"tie 30/38", {polar(c, 30, 150), polar(c, 38, 100)}, {"der"}, 1},
        {"no tie 30/45", {polar(c, 30, 150), polar(c, 45, 100)}, {"der"}, 0},
        {"outside the cone", {{200, 168}}, {"der"}, 0},  // no cone candidate: the score takes it
        // No direction: 70 worse behind (50 + 70 = 120 against 100 ahead)...
        {"behind loses", {{254, 168}, {404, 168}}, {}, 1},
        // ...but 120 beats 125.
        {"behind wins", {{254, 168}, {429, 168}}, {}, 0},
        // 80 px above: 80 - 0.25 x 80 = 60 beats 65 ahead.
        {"height bonus", {{304, 88}, {369, 168}}, {}, 0},
        // Holding down on the floor: nothing at all.
        {"down on the floor", {{304, 68}}, {"abajo"}, -1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.nivel->argollas = k.argollas;
        for (const char* t : k.teclas) e.pulsar(t);
        const std::optional<eng::Vec2> o = e.j->argolla_objetivo();
        if (k.elegida < 0) {
            EXPECT_FALSE(o.has_value());
            EXPECT_FALSE(e.j->argolla_al_alcance());
        } else {
            ASSERT_TRUE(o.has_value());
            EXPECT_EQ(*o, k.argollas[k.elegida]);
        }
    }
}

TEST(JugadorJalon, SightRestAndRingsOfTheGroup) {
    // Behind a wall: the ring beyond it is passed over for the next.
    {
        Escena e("muro", eng::Vec2{344, 192});
        ASSERT_TRUE(e.asentar());
        e.nivel->argollas = std::vector<eng::Vec2>{{420, 150}, {300, 100}};
        ASSERT_TRUE(e.j->argolla_objetivo().has_value());
        EXPECT_EQ(*e.j->argolla_objetivo(), (eng::Vec2{300, 100}));
    }
    // Without the level's list the rings come from the group "argolla".
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        auto* a = e.nivel->add_child(std::make_unique<eng::Node2D>("argolla"));
        a->position = {304, 80};
        a->add_to_group("argolla");
        ASSERT_TRUE(e.j->argolla_objetivo().has_value());
        EXPECT_EQ(*e.j->argolla_objetivo(), (eng::Vec2{304, 80}));
    }
    // A ring at rest is not taken; respiro_de matches within 1 px.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.nivel->argollas = std::vector<eng::Vec2>{{304, 68}};
        e.tocar("latigo");
        ASSERT_EQ(e.j->modo, Modo::jalon);
        EXPECT_NEAR(e.j->respiro_de({304, 68}), Jugador::JALON_RESPIRO, 1e-9);
        EXPECT_NEAR(e.j->respiro_de({304.8f, 68}), Jugador::JALON_RESPIRO, 1e-9);
        EXPECT_EQ(e.j->respiro_de({306, 68}), 0.0);
        e.paso(60);  // one second
        EXPECT_NEAR(e.j->respiro_de({304, 68}), 1.5, 1e-6);
        ASSERT_TRUE(e.asentar(120));
        EXPECT_FALSE(e.j->argolla_objetivo().has_value());  // resting still
        e.paso(static_cast<int>(2.5 * 60));
        EXPECT_EQ(e.j->respiro_de({304, 68}), 0.0);
        EXPECT_TRUE(e.j->argolla_objetivo().has_value());
    }
}

TEST(JugadorJalon, HookThenTravelThenExitRising) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.nivel->argollas = std::vector<eng::Vec2>{{304, 68}};
    e.tocar("latigo");
    EXPECT_EQ(e.j->modo, Modo::jalon);
    EXPECT_EQ(e.nivel->armas.back(), std::make_pair(std::string("jalon"), true));
    e.paso(1);  // 2 steps: still hooking
    EXPECT_EQ(e.j->position, (eng::Vec2{304, 192}));
    e.paso(1);  // 0.05 s: the first 10 px
    EXPECT_FLOAT_EQ(e.j->position.y, 182);
    EXPECT_FLOAT_EQ(e.j->velocity.y, -Jugador::JALON_VEL);
    // The grip (30 px above the feet) started 94 px below the ring: 10 px a step until it is
    // within 12 px, eight more steps.
    e.paso(7);
    EXPECT_EQ(e.j->modo, Modo::jalon);
    e.paso(1);
    EXPECT_EQ(e.j->modo, Modo::normal);
    EXPECT_FLOAT_EQ(e.j->velocity.y, -Jugador::JALON_SALIDA);
    EXPECT_TRUE(e.j->_brinco);
    EXPECT_EQ(e.j->jalones_libres(), 1);
}

TEST(JugadorJalon, ExitsRiseAtLeast170) {
    // Toward a ring below, in the air, holding down-right: the exit still rises.
    {
        Escena e("llano", eng::Vec2{200, 60});
        e.nivel->argollas = std::vector<eng::Vec2>{{290, 170}};
        e.pulsar("der");
        e.pulsar("abajo");
        e.tocar("latigo");
        ASSERT_EQ(e.j->modo, Modo::jalon);
        for (int i = 0; i < 40 && e.j->modo == Modo::jalon; ++i) e.paso();
        EXPECT_EQ(e.j->modo, Modo::normal);
        EXPECT_FLOAT_EQ(e.j->velocity.y, Jugador::JALON_SUBIDA);
        EXPECT_GT(e.j->velocity.x, 0);
    }
    // Caught under the edge of a ceiling: stopped by the wall, no sideways speed.
    {
        Escena e("esquina", eng::Vec2{150, 192});
        ASSERT_TRUE(e.asentar());
        e.nivel->argollas = std::vector<eng::Vec2>{{200, 60}};
        e.tocar("latigo");
        ASSERT_EQ(e.j->modo, Modo::jalon);
        for (int i = 0; i < 40 && e.j->modo == Modo::jalon; ++i) e.paso();
        EXPECT_EQ(e.j->modo, Modo::normal);
        EXPECT_FLOAT_EQ(e.j->velocity.x, 0);
        EXPECT_FLOAT_EQ(e.j->velocity.y, Jugador::JALON_SUBIDA);
    }
}

TEST(JugadorJalon, TwoPullsPerAirtime) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.nivel->argollas = std::vector<eng::Vec2>{{304, 68}, {400, 60}};
    e.tocar("latigo");
    ASSERT_EQ(e.j->jalon_destino(), (eng::Vec2{304, 68}));
    while (e.j->modo == Modo::jalon) e.paso();
    e.tocar("latigo");
    ASSERT_EQ(e.j->modo, Modo::jalon);
    EXPECT_EQ(e.j->jalon_destino(), (eng::Vec2{400, 60}));
    while (e.j->modo == Modo::jalon) e.paso();
    EXPECT_EQ(e.j->jalones_libres(), 0);
    e.nivel->argollas->push_back(e.j->centro() + eng::Vec2{40, -40});  // a third ring in reach
    EXPECT_FALSE(e.j->argolla_objetivo().has_value());
    e.tocar("latigo");  // the third press strikes
    EXPECT_EQ(e.j->modo, Modo::normal);
    EXPECT_EQ(e.j->_atq, "latigo");
    ASSERT_TRUE(e.asentar(200));
    e.paso();
    EXPECT_EQ(e.j->jalones_libres(), 2);
}

TEST(JugadorJalon, JumpDuringThePull) {
    // Pressed 0.08 s in: it waits and hops at the end.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.nivel->argollas = std::vector<eng::Vec2>{{304, 68}};
        e.tocar("latigo");
        e.paso(4);
        e.tocar("salto");  // the fifth step: 0.083 s
        while (e.j->modo == Modo::jalon) e.paso();
        EXPECT_FLOAT_EQ(e.j->velocity.y, Jugador::V_BRINCO);
        EXPECT_FALSE(e.j->_brinco);
        EXPECT_FALSE(e.j->_doble);
    }
    // Pressed 0.2 s in: he lets go at once with the exit speed, and keeps the hop.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.nivel->argollas = std::vector<eng::Vec2>{{304, -2}};  // 170 px above the centre
        e.tocar("latigo");
        e.paso(10);
        ASSERT_EQ(e.j->modo, Modo::jalon);
        e.tocar("salto");  // the twelfth step: 0.2 s
        EXPECT_EQ(e.j->modo, Modo::normal);
        EXPECT_TRUE(e.j->_brinco);
        // The exit speed, then one step of gravity in the normal step.
        EXPECT_NEAR(e.j->velocity.y, -Jugador::JALON_SALIDA + G_DT, 1e-3);
    }
}

TEST(JugadorJalon, DamageAndResetCutThePull) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.nivel->argollas = std::vector<eng::Vec2>{{304, 68}};
    e.tocar("latigo");
    e.paso(4);
    ASSERT_EQ(e.j->modo, Modo::jalon);
    ASSERT_TRUE(e.j->herir(1, 250));
    EXPECT_EQ(e.j->modo, Modo::dano);
    EXPECT_EQ(e.j->mascara() & Jugador::CAPA_PLATAFORMAS, Jugador::CAPA_PLATAFORMAS);
    EXPECT_EQ(e.j->spr->rotation, 0.0f);
    e.j->reiniciar({304, 192});
    EXPECT_EQ(e.j->respiro_de({304, 68}), 0.0);
    EXPECT_EQ(e.j->jalones_libres(), 2);
}

TEST(JugadorJalon, ThePullStepIgnoresAStoppedClock) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.nivel->argollas = std::vector<eng::Vec2>{{304, 68}};
    e.tocar("latigo");
    e.paso(3);
    ASSERT_EQ(e.j->modo, Modo::jalon);
    const eng::Vec2 antes = e.j->position;
    e.arbol->set_time_scale(0.0);
    e.paso(5);
    EXPECT_EQ(e.j->position, antes);
    EXPECT_TRUE(std::isfinite(e.j->velocity.x) && std::isfinite(e.j->velocity.y));
    e.arbol->set_time_scale(1.0);
    e.paso();
    EXPECT_TRUE(std::isfinite(e.j->position.y));
    EXPECT_LT(e.j->position.y, antes.y);
}
