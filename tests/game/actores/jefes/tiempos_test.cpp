// The fireball's and the axeman's attacks on the bench: what each hands the level (shots, hazards,
// hits on the hero), where and when, to one physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actores/jefes/candileja.h"
#include "actores/jefes/hachador.h"
#include "game/actores/jefes/escena_jefes.h"

namespace {

using namespace jefes_prueba;
using namespace jefes_prueba::arena_banco;

constexpr double HOLGURA = PASO + 1e-6;

eng::Vec2 vec(const eng::Json& j) {
    return j.is_array() && j.size() >= 2 ? eng::Vec2{j[0].get<float>(), j[1].get<float>()} : eng::Vec2{NAN, NAN};
}

class TiemposJefes : public BancoJefes {};

// ---------------------------------------------------------------- the axeman (hero at x 300)

TEST_F(TiemposJefes, HachadorTroncos) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 300);
    ASSERT_TRUE(h);
    atacar(h, "troncos", 1.8);
    // The columns: under the hero, 96 px left and right; the logs are 220 px tall (the arena has
    // 256); the spots turn harmful 0.8, 0.95 and 1.1 s after they are placed, 0.4 s in.
    const float cols[] = {300, 204, 396};
    ASSERT_EQ(reg_.peligros.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Hecho& p = reg_.peligros[i];
        EXPECT_NEAR(p.t, 0.4, HOLGURA) << i;
        const eng::Json& r = p.c["rect"];
        EXPECT_FLOAT_EQ(r[0].get<float>(), cols[i] - 18) << i;
        EXPECT_FLOAT_EQ(r[1].get<float>(), SUELO - 220) << i;
        EXPECT_FLOAT_EQ(r[2].get<float>(), 36) << i;
        EXPECT_FLOAT_EQ(r[3].get<float>(), 220) << i;
        EXPECT_DOUBLE_EQ(p.c["aviso"].get<double>(), 0.8 + 0.15 * i) << i;
        EXPECT_EQ(p.c["dmg"], 3);
        EXPECT_EQ(p.c["dibujo"], "raices");
    }
    // The harmless logs drop from the top of each column, 0.62, 0.77 and 0.92 s after the placing.
    const double suelta[] = {1.02, 1.17, 1.32};
    ASSERT_EQ(reg_.tiros.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Hecho& t = reg_.tiros[i];
        EXPECT_NEAR(t.t, suelta[i], HOLGURA) << i;
        EXPECT_EQ(vec(t.c["pos"]), eng::Vec2(cols[i], SUELO - 220)) << i;
        EXPECT_EQ(vec(t.c["vel"]), eng::Vec2(0, 1100)) << i;
        EXPECT_EQ(t.c["dmg"], 0);
    }
}

TEST_F(TiemposJefes, HachadorHachasEnFaseDos) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 300);
    ASSERT_TRUE(h);
    h->fase_ = 2;
    atacar(h, "hachas", 1.6);
    // dx = 260: the axes come down 143, 260 and 377 px to his left, at the hero's centre height.
    const double suelta[] = {0.4, 0.78, 1.16};
    const double destino[] = {143, 260, 377};
    const double vuelo[] = {0.85, 0.97, 1.09};
    ASSERT_EQ(reg_.tiros.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Hecho& t = reg_.tiros[i];
        EXPECT_NEAR(t.t, suelta[i], HOLGURA) << i;
        const eng::Vec2 p = vec(t.c["pos"]), v = vec(t.c["vel"]);
        EXPECT_EQ(p, eng::Vec2(MARCA_X - 26, SUELO - 70)) << i;
        const double x = p.x + v.x * vuelo[i], y = p.y + v.y * vuelo[i] + 0.5 * 520 * vuelo[i] * vuelo[i];
        EXPECT_NEAR(x, MARCA_X - destino[i], 0.01) << i;
        EXPECT_NEAR(y, SUELO - 24, 0.01) << i;
        EXPECT_EQ(t.c["grav"], 520.0);
        EXPECT_EQ(t.c["dmg"], 3);
    }
    // The one aimed at him lands on his centre (his box is 44 px tall, 24 px up is its middle).
    EXPECT_NEAR(MARCA_X - destino[1], h->jugador_pos().x, 0.5);
}

TEST_F(TiemposJefes, HachadorSaltoConOndas) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 300);
    ASSERT_TRUE(h);
    atacar(h, "salto", 1.6);
    ASSERT_EQ(reg_.tiros.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(reg_.tiros[i].t, 1.25, HOLGURA) << i;
        EXPECT_EQ(vec(reg_.tiros[i].c["pos"]), eng::Vec2(300 + 34 * s, SUELO - 9)) << i;
        EXPECT_EQ(vec(reg_.tiros[i].c["vel"]), eng::Vec2(210 * s, 0)) << i;
    }
    EXPECT_FLOAT_EQ(h->position.x, 300);
    // The crush offers the hero under him 3 from the step after the landing, for 0.1 s (he is
    // immortal, so the window keeps trying).
    double primero = -1, ultimo = -1;
    for (const Herida& w : reg_.heridas)
        if (w.dmg == 3) {
            if (primero < 0) primero = w.t;
            ultimo = w.t;
        }
    EXPECT_NEAR(primero, 1.25 + PASO, HOLGURA);
    EXPECT_NEAR(ultimo, 1.35, HOLGURA);
}

// The hero inside his box: the body hurts every step before, not from the warning until 0.4 s
// after the swing (0.45 s warning, 0.15 s window), and again after that.
TEST_F(TiemposJefes, HachadorHachazoSinContactoDuranteElGolpe) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 540);
    ASSERT_TRUE(h);
    atacar(h, "hachazo", 1.3);
    double golpe = -1, primer_contacto_luego = -1;
    for (const Herida& w : reg_.heridas) {
        if (w.dmg == 4 && golpe < 0) golpe = w.t;
        if (w.dmg == 2) {
            EXPECT_FALSE(w.t > 0 && w.t < 1.0 - HOLGURA) << "contacto a " << w.t;
            if (w.t > 0.5 && primer_contacto_luego < 0) primer_contacto_luego = w.t;
        }
    }
    EXPECT_NEAR(golpe, 0.45 + PASO, HOLGURA);
    EXPECT_NEAR(primer_contacto_luego, 1.0 + PASO, 2 * HOLGURA);
}

TEST_F(TiemposJefes, HachadorSeRindeSiElHeroeQuedaLejos) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 100);
    ASSERT_TRUE(h);
    atacar(h, "hachazo", 2.2);
    for (const Herida& w : reg_.heridas) EXPECT_NE(w.dmg, 4) << w.t;
    // 1.8 s at 95 px/s toward him: 171 px, still 289 px away from him.
    EXPECT_NEAR(h->position.x, MARCA_X - 171, 2);
    EXPECT_EQ(h->_cuadro, 0);
}

TEST_F(TiemposJefes, ElTroncoCaidoSinJefeNoHaceNada) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 300);
    ASSERT_TRUE(h);
    atacar(h, "troncos", 1.03);  // the first log has just been released
    ASSERT_EQ(reg_.tiros.size(), 1u);
    h->queue_free();
    cuadros(30);  // past its landing, 0.2 s later
    EXPECT_LT(nivel_->sacudida_fuerza(), 3.0);
}

// ---------------------------------------------------------------- the fireball

TEST_F(TiemposJefes, CandilejaLluviaDeBrasas) {
    auto* c = abrir_jefe<Candileja>(2, "candileja", 200);
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->position.y, SUELO - 72);
    atacar(c, "lluvia", 1.5);
    // 0.7 s to the middle of the arena under the high line, 0.55 s of swelling, then five embers
    // straight down, 1.9 rad across: at 0.62, 1.10, 1.57, 2.05 and 2.52 rad.
    const float vx[] = {122.0f, 68.6f, 0.0f, -68.6f, -122.0f};
    const float vy[] = {87.3f, 133.4f, 150.0f, 133.4f, 87.3f};
    ASSERT_EQ(reg_.tiros.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Hecho& t = reg_.tiros[i];
        EXPECT_NEAR(t.t, 1.25, HOLGURA) << i;
        const eng::Vec2 v = vec(t.c["vel"]);
        EXPECT_NEAR(v.x, vx[i], 0.1) << i;
        EXPECT_NEAR(v.y, vy[i], 0.1) << i;
        EXPECT_EQ(vec(t.c["pos"]), eng::Vec2(416, 104)) << i;
        EXPECT_EQ(t.c["dibujo"], "brasa");
        EXPECT_EQ(t.c["al_morir"], "");
    }
}

TEST_F(TiemposJefes, CandilejaEscupeTresDesdeSuPuesto) {
    auto* c = abrir_jefe<Candileja>(2, "candileja", 200);
    ASSERT_TRUE(c);
    atacar(c, "escupitajo", 2.4);
    // 1 s of gliding to 170 px right of him, 36 px over the low line; 0.4 s of warning; shots
    // 0.36 s apart, from 25.6 px in front of the ball, aimed at his centre at 190 px/s.
    const double tiempos[] = {1.4, 1.76, 2.12};
    const eng::Vec2 desde{370 - 25.6f, 250 - 36};
    const eng::Vec2 objetivo = c->jugador_pos();
    ASSERT_EQ(reg_.tiros.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Hecho& t = reg_.tiros[i];
        EXPECT_NEAR(t.t, tiempos[i], HOLGURA) << i;
        const eng::Vec2 p = vec(t.c["pos"]), v = vec(t.c["vel"]);
        EXPECT_NEAR(p.x, desde.x, 0.01) << i;
        EXPECT_NEAR(p.y, desde.y, 0.01) << i;
        EXPECT_NEAR(v.length(), 190, 0.01) << i;
        const eng::Vec2 d = objetivo - p;
        EXPECT_NEAR(v.x * d.y - v.y * d.x, 0, 0.5) << "apunta al heroe " << i;
        EXPECT_LT(v.x, 0) << i;
    }
}

TEST_F(TiemposJefes, CandilejaSeParteEnDos) {
    auto* c = abrir_jefe<Candileja>(2, "candileja", 200);
    ASSERT_TRUE(c);
    c->fase_ = 2;
    atacar(c, "partir", 1.2);
    ASSERT_EQ(reg_.tiros.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? -1.0f : 1.0f;
        const Hecho& t = reg_.tiros[i];
        EXPECT_NEAR(t.t, 1.0, HOLGURA) << i;
        EXPECT_EQ(vec(t.c["pos"]), eng::Vec2(MARCA_X + 20 * s, 250 - 70 - 6)) << i;
        EXPECT_EQ(vec(t.c["vel"]), eng::Vec2(130 * s, -170)) << i;
        EXPECT_EQ(t.c["rebota"], 3);
        EXPECT_EQ(t.c["escala"], 2.0);
    }
}

}  // namespace
