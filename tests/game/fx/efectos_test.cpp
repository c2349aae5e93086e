// The compound effects' recipes: counts, bounds, colours and the choice by material.
#include <gtest/gtest.h>

#include "game/fx/escena_fx.h"

using fx_prueba::Escena;

namespace {

// Callers subtract this result from the P_GOTA total to get the ordinary drops, so size 6 must
// stay exclusive to the gush. The checks inside run on each call; they are EXPECT_ because a fatal
// ASSERT_ does not compile in a function that returns a value.
int gotas_grandes(const Escena& e) {
    int n = 0;
    for (const auto& p : e.fx->particulas())
        if (p.tipo == Efectos::P_GOTA && p.tam == 6) {
            EXPECT_EQ(p.rebotes, 1);  // lands as a puddle
            EXPECT_LT(p.vel.y, 0);    // thrown up
            ++n;
        }
    return n;
}

TEST(FxEfectos, BloodDropsAreCutAtFortyAndAGushComesFromTwelve) {
    struct Caso {
        int pedido, gotas;
        bool chorro;
    };
    // 11 and 12 stand on either side of the gush threshold. 60 is cut to 40 and still gushes, and
    // -2 counts as 0, which leaves the particle loop below nothing to check.
    for (Caso c : {Caso{14, 14, true}, Caso{11, 11, false}, Caso{12, 12, true}, Caso{60, 40, true}, Caso{-2, 0, false}}) {
        Escena e;
        e.fx->sangre({100, 150}, 1, c.pedido);
        const int grandes = gotas_grandes(e);
        // The gush comes on top of the requested drops: a request for 14 leaves 16 or 17 in all,
        // and 14 once the big ones are taken off.
        EXPECT_EQ(e.cuantas(Efectos::P_GOTA) - grandes, c.gotas) << c.pedido;
        if (c.chorro) {
            EXPECT_TRUE(grandes == 2 || grandes == 3) << c.pedido << ": " << grandes;
        } else {
            EXPECT_EQ(grandes, 0) << c.pedido;
        }
        for (const auto& p : e.fx->particulas()) {
            EXPECT_TRUE(p.mancha);
            EXPECT_EQ(p.suelo, fx_prueba::CORNISA);
        }
    }
}

TEST(FxEfectos, DarkDropsOfBloodAreItsOwnDarkOrTheColourAtHalf) {
    struct Caso {
        eng::Color color, oscura;
    };
    // Plain SANGRE has its own dark constant; another colour has its channels halved, 0.25 to
    // 0.125 and 0.02 to 0.01.
    for (Caso c : {Caso{Efectos::SANGRE, Efectos::SANGRE_OSCURA}, Caso{{0.25f, 0.02f, 0.02f}, {0.125f, 0.01f, 0.01f}}}) {
        Escena e;
        e.fx->sangre({100, 150}, 0, 10, c.color);
        const auto& ps = e.fx->particulas();
        // Ten is under the gush threshold, so no big drops upset the indices used below.
        ASSERT_EQ(ps.size(), 10u);
        for (size_t i = 0; i < ps.size(); ++i) {
            EXPECT_EQ(ps[i].c1, c.oscura);
            // Drops 4 and 9 start dark already; the others start in the given colour, and all of
            // them end dark.
            EXPECT_EQ(ps[i].c0, i % 5 == 4 ? c.oscura : c.color) << i;
            // A drip: direction 0 lets them fall.
            EXPECT_GE(ps[i].vel.y, 10);
            EXPECT_LE(std::abs(ps[i].vel.x), 14);
        }
    }
}

TEST(FxEfectos, BrightColoursThrowSparksDullOnesFallingGrit) {
    struct Caso {
        eng::Color color;
        Efectos::TipoParticula tipo;
    };
    // Value is the largest channel and saturation is (max - min) / max. The fifth colour has a
    // saturation of only 0.05 / 0.95 = 0.053, less than the fourth, yet sparks because its value
    // is 0.95.
    const Caso casos[] = {
        {eng::WHITE, Efectos::P_CHISPA},
        {{1.0f, 0.55f, 0.15f}, Efectos::P_CHISPA},
        {{0.62f, 0.6f, 0.56f}, Efectos::P_TROZO},   // value below 0.72
        {{0.85f, 0.82f, 0.76f}, Efectos::P_TROZO},  // saturation 0.106 and value 0.85
        {{0.95f, 0.93f, 0.9f}, Efectos::P_CHISPA},  // greyish but bright enough
        {eng::BLACK, Efectos::P_TROZO},
    };
    for (const Caso& c : casos) {
        Escena e;
        e.fx->chispas({100, 100}, c.color, 8);
        EXPECT_EQ(e.cuantas(c.tipo), 8) << c.color.r << "," << c.color.g << "," << c.color.b;
    }
}

TEST(FxEfectos, ExplosionCountsFollowItsRadiusHeldToFourThroughOneSixty) {
    struct Caso {
        double radio;
        int trozos, chispas, humos;
    };
    // Radii 1 and 10 give the same counts, so only the disc's size tells them apart: 0.85 * 4 =
    // 3.4 against 0.85 * 10 = 8.5. Radius 200 is held to 160, a disc of 136.
    for (Caso c : {Caso{10, 5, 2, 1}, Caso{200, 14, 7, 4}, Caso{24, 10, 5, 2}, Caso{1, 5, 2, 1}}) {
        Escena e;
        e.fx->explosion({100, 100}, c.radio);
        EXPECT_EQ(e.cuantas(Efectos::P_TROZO), c.trozos) << c.radio;
        EXPECT_EQ(e.cuantas(Efectos::P_CHISPA), c.chispas) << c.radio;
        EXPECT_EQ(e.cuantas(Efectos::P_HUMO), c.humos) << c.radio;
        ASSERT_EQ(e.fx->figuras().size(), 4u);
        const double r = std::clamp(c.radio, 4.0, 160.0);
        EXPECT_EQ(e.fx->figuras()[0].tipo, Efectos::F_DISCO);
        EXPECT_NEAR(e.fx->figuras()[0].r1, 0.85 * r, 1e-9);
        EXPECT_EQ(e.fx->figuras()[3].tipo, Efectos::F_BRILLO);
    }
}

TEST(FxEfectos, ImpactHoldsItsStrengthAndChoosesByMaterial) {
    struct Caso {
        const char* material;
        double fuerza;
        int chispas, figuras, gotas, astillas, motas, polvo, humo;
    };
    // Strength is held to 0 through 2. Flesh throws 6, 10 and 14 drops at 0, 1 and 2, while sparks
    // and figures are already at their strong-hit numbers at 1.
    const Caso casos[] = {
        {"carne", 5, 9, 4, 14, 0, 0, 0, 0},   // as 2: a strong hit and 14 drops
        {"carne", -1, 5, 2, 6, 0, 0, 0, 0},   // as 0
        {"carne", 1, 9, 4, 10, 0, 0, 0, 0},
        {"hueso", 2, 9, 4, 0, 10, 0, 0, 0},
        {"hueso", 0, 5, 2, 0, 5, 0, 0, 0},
        {"anima", 1, 9, 6, 0, 0, 8, 0, 0},    // its ring adds two figures, and no blood
        {"fuego", 0, 5 + 8, 2, 0, 0, 0, 0, 2},
        {"madera", 1, 9, 4, 0, 8, 0, 3, 0},
    };
    for (const Caso& c : casos) {
        Escena e;
        e.fx->impacto({100, 150}, 1, c.material, c.fuerza);
        const std::string que = std::string(c.material) + " " + std::to_string(c.fuerza);
        EXPECT_EQ(e.cuantas(Efectos::P_CHISPA), c.chispas) << que;
        EXPECT_EQ(static_cast<int>(e.fx->figuras().size()), c.figuras) << que;
        const int gotas = e.cuantas(Efectos::P_GOTA);
        // Fourteen drops are enough for a gush of varying size, so the big ones are taken off to
        // compare with a fixed number.
        EXPECT_EQ(gotas - gotas_grandes(e), c.gotas) << que;
        EXPECT_EQ(e.cuantas(Efectos::P_ASTILLA), c.astillas) << que;
        EXPECT_EQ(e.cuantas(Efectos::P_MOTA), c.motas) << que;
        EXPECT_EQ(e.cuantas(Efectos::P_POLVO), c.polvo) << que;
        EXPECT_EQ(e.cuantas(Efectos::P_HUMO), c.humo) << que;
    }
}

TEST(FxEfectos, ImpactBleedsInTheTargetsColourOrTheBossesCount) {
    Escena e;
    e.fx->impacto({100, 150}, -1, "anima", 0, {0.3f, 0.9f, 1.0f});
    EXPECT_EQ(e.cuantas(Efectos::P_GOTA), 6);
    // The last particle has to be a blood drop for this to hold, so blood must be thrown after the
    // sparks. Its end colour is the target's at half: 0.3, 0.9, 1.0 become 0.15, 0.45, 0.5.
    EXPECT_EQ(e.fx->particulas().back().c1, (eng::Color{0.15f, 0.45f, 0.5f}));
    Escena roja;
    roja.fx->impacto({100, 150}, -1, "anima", 0, Efectos::SANGRE);  // a soul does not bleed plain blood
    EXPECT_EQ(roja.cuantas(Efectos::P_GOTA), 0);
    Escena jefe;
    // The explicit 3 replaces the 6 drops of strength 0, and a transparent colour falls back to
    // SANGRE. The third drop is not a fifth one, so it starts in the plain colour.
    jefe.fx->impacto({100, 150}, 1, "carne", 0, eng::TRANSPARENT, 3);
    EXPECT_EQ(jefe.cuantas(Efectos::P_GOTA), 3);
    EXPECT_EQ(jefe.fx->particulas().back().c0, Efectos::SANGRE);
}

TEST(FxEfectos, SplintersFlyForwardOrBothWays) {
    Escena e;
    // With direction 0 the split between sides is not fixed; the test asks only for at least one
    // splinter each way.
    e.fx->astillas({100, 150}, 0, 24);
    int izq = 0, der = 0;
    for (const auto& p : e.fx->particulas()) {
        (p.vel.x < 0 ? izq : der)++;
        EXPECT_EQ(p.rebotes, 1);
        EXPECT_EQ(p.c1, Efectos::HUESO.darkened(0.35f));
    }
    EXPECT_GT(izq, 0);
    EXPECT_GT(der, 0);
    Escena f;
    f.fx->astillas({100, 150}, 1, 24);
    for (const auto& p : f.fx->particulas()) EXPECT_GT(p.vel.x, 0);
    Escena b;
    b.fx->astillas({100, 150}, -1, 24);
    for (const auto& p : b.fx->particulas()) EXPECT_LT(p.vel.x, 0);
}

TEST(FxEfectos, AStrongHitHasBiggerSparksAStarRingAndGlow) {
    Escena e;
    e.fx->golpe({100, 100}, -1, true);
    const auto& ps = e.fx->particulas();
    ASSERT_EQ(ps.size(), 9u);
    for (size_t i = 0; i < ps.size(); ++i) {
        // Sparks 0, 3 and 6 are the bigger ones.
        EXPECT_EQ(ps[i].tam, i % 3 == 0 ? 2 : 1) << i;
        EXPECT_LT(ps[i].vel.x, 0);  // forward is left
    }
    const auto& f = e.fx->figuras();
    // The figures are read by position, so the order in which golpe adds them is part of what is
    // tested.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].tipo, Efectos::F_ESTRELLA);
    EXPECT_EQ(f[0].r0, 15);
    EXPECT_DOUBLE_EQ(f[0].dur, 0.14);
    EXPECT_EQ(f[1].tipo, Efectos::F_TRAZO);
    EXPECT_EQ(f[1].dir, -1);
    EXPECT_EQ(f[2].tipo, Efectos::F_ANILLO);
    EXPECT_EQ(f[3].tipo, Efectos::F_BRILLO);
}

TEST(FxEfectos, AWispRisesSwaysAndShedsMotesThenGoes) {
    Escena e;
    e.fx->anima({100, 200}, {0.75f, 0.95f, 1.0f}, 0.1);
    ASSERT_EQ(e.fx->animas().size(), 1u);
    // The 0.1 passed in is raised to 0.5.
    EXPECT_EQ(e.fx->animas()[0].e, 0.5);
    e.pasos(30);  // 0.5 s
    const auto& a = e.fx->animas()[0];
    EXPECT_NEAR(a.p.y, 200 - 46 * 0.5, 0.01);
    EXPECT_LE(std::abs(a.p.x - 100), 6.001);
    // 0.5 / 0.08 = 6.25, hence six full periods; the count also needs the first mote to be still
    // alive.
    EXPECT_EQ(e.cuantas(Efectos::P_MOTA), 6);  // one every 0.08 s
    // The wisp is gone after 79 steps in all, about 1.3 s. The reference taken above must not be
    // used past this call, since its element is removed.
    e.pasos(49);
    EXPECT_TRUE(e.fx->animas().empty());
}

}  // namespace
