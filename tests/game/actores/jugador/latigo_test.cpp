// The whip strike on fixture rooms stepped at 1/60 s: its reach measured by a ray and the boxes
// that follow from it, its timing and reports, the stun and push on stand-in enemies (never a
// boss), the song meter's fallback and the braking while it is active.
#include <gtest/gtest.h>

#include "game/actores/jugador/escena_jugador.h"

using namespace jug_prueba;

namespace {

// The boxes of the strike's calls to golpear.
std::vector<eng::Rect2> cajas_latigo(const NivelFalso& n) {
    std::vector<eng::Rect2> r;
    for (const auto& g : n.golpes)
        if (g.origen == "latigo") r.push_back(g.rect);
    return r;
}

int informes(const NivelFalso& n, const std::string& arma, bool acerto) {
    return static_cast<int>(std::count(n.armas.begin(), n.armas.end(), std::make_pair(arma, acerto)));
}

}  // namespace

TEST(JugadorLatigo, ReachByRayShapesTheBox) {
    struct Caso {
        const char* sala;
        float x;
        int dir;
        bool arriba;
        eng::Rect2 caja;  // worked out by hand from the feet at (x, 192)
    };
    const Caso casos[] = {
        // Open floor: the whole box, 14 to 110 px ahead, 46 to 28 px up.
        {"llano", 304, 1, false, {318, 146, 96, 18}},
        {"llano", 304, -1, false, {194, 146, 96, 18}},
        // A wall 40 px ahead: reach 40 - 18 = 22, the box ends at 18 + 22 + 4 = 44 px.
        {"muro", 344, 1, false, {358, 146, 30, 18}},
        // Upward, open: 142 px up to 46 px up, 9 px each side.
        {"llano", 304, 1, true, {295, 50, 18, 96}},
        // Upward under a ceiling whose underside is 64 px above the feet: the ray from 40 px up
        // hits after 24 px, reach 24 - 22 = 2, the top at 62 + 2 + 4 = 68 px above the feet.
        {"esquina", 100, 1, true, {91, 124, 18, 22}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.sala) + (k.arriba ? " up" : " ahead") + " dir " + std::to_string(k.dir));
        Escena e(k.sala, eng::Vec2{k.x, 192});
        ASSERT_TRUE(e.asentar());
        e.j->dir = k.dir;
        if (k.arriba) e.pulsar("arriba");
        e.tocar("latigo");
        e.soltar("arriba");
        EXPECT_EQ(e.j->_atq, k.arriba ? "latigo_arriba" : "latigo");
        e.paso(25);
        const auto cajas = cajas_latigo(*e.nivel);
        // Active from 0.1 s to 0.2 s, both ends in: seven steps.
        ASSERT_EQ(cajas.size(), 7u);
        EXPECT_EQ(cajas.front(), k.caja);
        EXPECT_EQ(cajas.back(), k.caja);
    }
}

TEST(JugadorLatigo, TimingAndOneReportPerStrike) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.tocar("latigo");
    e.paso(4);  // 5 steps: 0.083 s, still coiled
    EXPECT_TRUE(cajas_latigo(*e.nivel).empty());
    e.paso(1);  // 0.1 s: the first active step
    EXPECT_EQ(cajas_latigo(*e.nivel).size(), 1u);
    EXPECT_EQ(e.j->latigo_tope(), Jugador::LATIGO_ALCANCE);
    e.paso(14);  // 0.333 s
    EXPECT_EQ(e.j->_atq, "latigo");
    EXPECT_EQ(informes(*e.nivel, "latigo", false), 0);
    e.paso(1);  // 0.35 s: over
    EXPECT_TRUE(e.j->_atq.empty());
    EXPECT_EQ(informes(*e.nivel, "latigo", false), 1);
    // The crack, once, at the first active step.
    EXPECT_EQ(e.oidos_de("latigo") + e.oidos_de("machete"), 1);
}

TEST(JugadorLatigo, StunsAndPushesOrdinaryEnemiesByWeightButNeverABoss) {
    struct Caso {
        int dir;
        double peso;
        float vx;  // 90 x weight along the facing
    };
    const Caso casos[] = {{1, 1.0, 90}, {-1, 1.0, -90}, {1, 0.4, 36}, {1, 0.0, 0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.dir) + " " + std::to_string(k.peso));
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.j->dir = k.dir;
        const float x = 304 + k.dir * 60.0f;
        EnemigoFalso* en = e.enemigo({x - 8, 160, 16, 32}, k.peso);
        en->velocity = {0, 5};
        e.tocar("latigo");
        e.paso(5);
        EXPECT_DOUBLE_EQ(en->aturdido, Jugador::LATIGO_ATURDE);
        EXPECT_FLOAT_EQ(en->velocity.x, k.vx);
        EXPECT_FLOAT_EQ(en->velocity.y, 5);
        e.paso(20);
        EXPECT_EQ(informes(*e.nivel, "latigo", true), 1);
        EXPECT_EQ(informes(*e.nivel, "latigo", false), 0);
    }
    // A longer stun is never shortened.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        EnemigoFalso* en = e.enemigo({356, 160, 16, 32});
        en->aturdido = 1.0;
        e.tocar("latigo");
        e.paso(5);
        EXPECT_DOUBLE_EQ(en->aturdido, 1.0);
    }
    // A boss is hit (it is in the hit list) but neither stunned nor pushed.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        auto* jefe = e.nivel->add_child(std::make_unique<JefeFalso>(eng::Rect2{356, 150, 30, 40}));
        e.tocar("latigo");
        e.paso(5);
        EXPECT_EQ(jefe->aturdido, 0.0);
        EXPECT_EQ(jefe->velocity.x, 0.0f);
        e.paso(20);
        EXPECT_EQ(informes(*e.nivel, "latigo", true), 1);
    }
}

TEST(JugadorLatigo, SongMeterRisesOncePerEnemy) {
    struct Caso {
        bool nivel_llena;  // the level's hit fills the meter itself
        int enemigos;
        std::vector<double> sumas;  // what the hero adds on top
    };
    const Caso casos[] = {{false, 1, {2.0}}, {false, 2, {4.0}}, {true, 2, {}}, {false, 0, {}}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.enemigos) + (k.nivel_llena ? " level fills" : ""));
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.nivel->copla_en_golpe = k.nivel_llena;
        for (int i = 0; i < k.enemigos; ++i) e.enemigo({340.0f + 30 * i, 160, 16, 32});
        e.tocar("latigo");
        e.paso(25);
        EXPECT_EQ(e.nivel->coplas_sumadas, k.sumas);
        if (k.nivel_llena) {
            EXPECT_DOUBLE_EQ(G.copla, 2.0 * k.enemigos);
        }
    }
}

TEST(JugadorLatigo, BrakesToFourTenthsOfTheRunWhileActive) {
    Escena e("llano", eng::Vec2{100, 192});
    ASSERT_TRUE(e.asentar());
    e.pulsar("der");
    e.paso(20);
    ASSERT_FLOAT_EQ(e.j->velocity.x, Jugador::VEL);
    e.tocar("latigo");
    e.paso(4);  // still coiled: the run goes on
    EXPECT_FLOAT_EQ(e.j->velocity.x, Jugador::VEL);
    e.paso(1);  // active: cut at once to 60 px/s
    EXPECT_FLOAT_EQ(e.j->velocity.x, 60);
    EXPECT_EQ(e.j->dir, 1);
}

TEST(JugadorLatigo, StripFramesFollowTheStrike) {
    struct Caso {
        bool arriba;
        std::vector<std::pair<int, int>> pasos_cuadro;  // step of the strike, frame shown
    };
    const Caso casos[] = {
        // Frame 0 before 0.1 s, 1 before 0.22 s, 2 after.
        {false, {{1, 0}, {5, 0}, {6, 1}, {13, 1}, {14, 2}, {20, 2}}},
        {true, {{1, 0}, {5, 0}, {6, 1}, {20, 1}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.arriba ? "up" : "ahead");
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        if (k.arriba) e.pulsar("arriba");
        e.tocar("latigo");
        e.soltar("arriba");
        int paso = 1;
        for (const auto& [n, cuadro] : k.pasos_cuadro) {
            e.paso(n - paso);
            paso = n;
            EXPECT_EQ(e.j->spr->actual(), k.arriba ? "latigo_arriba" : "latigo") << "step " << n;
            EXPECT_EQ(e.j->spr->cuadro(), cuadro) << "step " << n;
        }
    }
}

TEST(JugadorLatigo, TheRopeSwingStaysWithinItsLimitAndStraightensAtTheEnd) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    // Nearly level with the hand: the swing wants more than 1.1 rad and is held there.
    e.nivel->argollas = std::vector<eng::Vec2>{{470, 150}};
    e.tocar("latigo");
    ASSERT_EQ(e.j->modo, Modo::jalon);
    double mayor = 0;
    while (e.j->modo == Modo::jalon) {
        mayor = std::max(mayor, std::fabs(e.j->jalon_giro()));
        EXPECT_EQ(e.j->spr->rotation, static_cast<float>(e.j->jalon_giro()));
        e.paso();
    }
    EXPECT_GT(mayor, 1.0);
    EXPECT_LE(mayor, 1.1 + 1e-9);
    EXPECT_EQ(e.j->jalon_giro(), 0.0);
    EXPECT_EQ(e.j->spr->rotation, 0.0f);
    EXPECT_EQ(e.j->spr->position, (eng::Vec2{}));
}
