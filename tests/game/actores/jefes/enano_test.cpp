// The dwarf in the fixture's arena (free cells x 32..800, top y 32, floor y 128): the box that
// follows his scale, the growth and its grace for a hero caught inside, the bells' spacing and
// their single hit, and phase 2 opening with a stomp whose waves stop at the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actores/jefes/enano.h"
#include "actores/jugador/jugador.h"
#include "game/actores/jefes/escena_jefes.h"

namespace {

using jefes_prueba::arena_nivel::SUELO;

// Hops as its only phase-1 attack; phase 2 keeps the real table.
class EnanoDe : public Enano {
public:
    std::vector<std::string> tabla1{"saltitos"};
    const std::vector<std::string>& orden(int fase) const override { return fase >= 2 ? Enano::orden(2) : tabla1; }
};

class Enanos : public jefes_prueba::SalaJefe {};

TEST_F(Enanos, LaCajaSigueALaEscalaSinTope) {
    auto* b = abrir_jefe<EnanoDe>("enano", false);
    ASSERT_TRUE(b);
    struct Caso {
        double k;
        float w, h;
    };
    // 26 x 40 at scale 1, 70 x 115 at 115/40; the gesture's 1.25 gives about 31.9 x 50.
    const Caso casos[] = {{1.0, 26, 40}, {115.0 / 40.0, 70, 115}, {1.25, 31.87, 50}, {3.5, 84.67, 140}};
    for (const Caso& c : casos) {
        b->_fijar_escala(c.k);
        EXPECT_NEAR(b->tam.x, c.w, 0.01) << c.k;
        EXPECT_NEAR(b->tam.y, c.h, 0.01) << c.k;
        EXPECT_NEAR(b->spr->scale.x, c.k, 1e-6);
    }
}

TEST_F(Enanos, AlCambiarDeFaseCreceIntocableYNoHiereAlHeroeQueQuedoDentro) {
    auto* b = abrir_jefe<EnanoDe>("enano");
    ASSERT_TRUE(b);
    cuadros(20);
    ASSERT_TRUE(b->recibir(135, 1, "latigo"));  // 300 - 135 = 165: phase 2
    ASSERT_EQ(b->fase(), 2);
    EXPECT_TRUE(b->invulnerable);
    // The hops under way end at their next step; then the growth turns his touch off.
    ASSERT_GT(hasta([&] { return !b->contacto; }, 200), 0);
    G.debug.inmortal = false;
    const int hp = G.hp;
    // The hero stands where the giant rises and never moves.
    int crecido = -1, tocable = -1;
    for (int i = 0; i < 400 && tocable < 0; ++i) {
        poner({b->position.x + 10, SUELO});
        cuadros(1);
        if (crecido < 0 && b->tam.y > 114.9) crecido = i;
        if (crecido >= 0 && b->contacto && !b->invulnerable) tocable = i;
        if (tocable < 0) {
            EXPECT_TRUE(b->invulnerable) << i;
        }
    }
    ASSERT_GE(crecido, 0);
    ASSERT_GE(tocable, 0);
    // From the last growth step: its own 0.05 s, 0.35 s of rest, then the full 0.8 s of grace
    // for a hero who stays inside.
    EXPECT_EQ(tocable - crecido, 3 + 21 + 48);
    EXPECT_EQ(G.hp, hp) << "not hurt while the giant rose around him";
    EXPECT_NEAR(b->tam.x, 70, 0.01);
}

TEST_F(Enanos, LasCampanasDeUnPisotonCaenApartadas) {
    auto* b = abrir_jefe<EnanoDe>("enano", false);
    ASSERT_TRUE(b);
    for (double hx : {20.0, 112.0, 790.0}) {
        for (int vez = 0; vez < 20; ++vez) {
            const std::vector<double> xs = b->columnas_campanas(hx);
            ASSERT_EQ(xs.size(), 3u);
            EXPECT_NEAR(xs[0], std::clamp(hx, 48.0, 784.0), 1e-9) << "the first above the hero, 16 px inside";
            for (size_t i = 0; i < xs.size(); ++i)
                for (size_t j = i + 1; j < xs.size(); ++j) EXPECT_GE(std::abs(xs[i] - xs[j]), 70.0);
        }
    }
    // An arena of 150 px: columns 24 px inside its edges span 102 px, room for two bells at most.
    b->arena = {300, 32, 150, 96};
    for (int vez = 0; vez < 20; ++vez) EXPECT_LE(b->columnas_campanas(375).size(), 2u);
}

TEST_F(Enanos, UnaCampanaHiereUnaSolaVezDesdeQueCaeHastaQueSeVa) {
    G.debug.inmortal = false;
    auto* b = abrir_jefe<EnanoDe>("enano");
    ASSERT_TRUE(b);
    poner({200, SUELO});
    auto c = std::make_unique<Enano::Campana>();
    c->jefe = b;
    c->nivel = nivel_;
    c->x = 200;
    c->suelo = SUELO;
    c->techo = 40;
    c->aviso = 0.75;
    eng::Handle<Enano::Campana> campana = nivel_->capa_tiros->add_child(std::move(c));
    int golpes = 0, primero = -1, ultimo = 0, quietos = 0;
    int hp = G.hp;
    for (int i = 1; i <= 120; ++i) {
        poner({200, SUELO});
        cuadros(1);
        if (G.hp < hp) {
            ++golpes;
            if (primero < 0) primero = i;
        }
        hp = G.hp;
        if (campana.get()) ultimo = i;
        if (campana.get() && nivel_->congelado()) ++quietos;
    }
    EXPECT_EQ(golpes, 1);
    // It reaches the hero's head (44 px above the floor) during its 0.3-s fall, after the 0.75 s
    // of warning, and is gone 0.75 + 0.3 + 0.35 s after it was made.
    EXPECT_GT(primero, 45);
    EXPECT_LE(primero, 63);
    EXPECT_EQ(ultimo, 83 + quietos) << "the hit's own hit-stop holds it still";
    EXPECT_GT(quietos, 0);
    EXPECT_FALSE(campana.get());
}

TEST_F(Enanos, LaFaseDosEmpiezaConUnPisotonCuyaOndaNoSalePegadaAlMuro) {
    auto* b = abrir_jefe<EnanoDe>("enano");
    ASSERT_TRUE(b);
    cuadros(20);
    ASSERT_TRUE(b->recibir(135, 1, "latigo"));
    ASSERT_GT(hasta([&] { return b->tam.y > 114.9; }, 200), 0);
    // The giant at the left end of his span (32 + 35 + 8): his box's edge 8 px from the wall,
    // the hero just in front of him, so the stomp needs no walk.
    b->position.x = 75;
    poner({112, SUELO});
    reg_.tiros.clear();
    ASSERT_GT(hasta([&] { return !con_dibujo(reg_.tiros, "onda").empty(); }, 300), 0);
    cuadros(1);
    EXPECT_TRUE(con_dibujo(reg_.tiros, "brasa").empty()) << "no ember before the first stomp";
    const std::vector<jefes_prueba::Hecho> ondas = con_dibujo(reg_.tiros, "onda");
    ASSERT_EQ(ondas.size(), 1u) << "none toward the near wall";
    const eng::Json& o = ondas[0].c;
    EXPECT_NEAR(o["pos"][0].get<double>(), 110, 1e-4);
    EXPECT_NEAR(o["vel"][0].get<double>(), 190, 1e-4);
    EXPECT_NEAR(o["vida"].get<double>(), 690.0 / 190.0, 1e-6);  // it dies at the far wall
    EXPECT_TRUE(o["atraviesa"].get<bool>());
    EXPECT_FALSE(o["suelo"].get<bool>());
}

TEST_F(Enanos, ConElGestoVuelveATamanoDeHombreBajoSuCampanario) {
    G.debug.gesto = true;
    auto* b = abrir_jefe<EnanoDe>("enano");
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->vivo());
    const Enano::Campanario* torre = nullptr;
    auto buscar = [&] {
        for (const auto& n : nivel_->capa_actores->children())
            if (auto* t = dynamic_cast<const Enano::Campanario*>(n.get())) torre = t;
        return torre && torre->modulate.a > 1 - 1e-4;
    };
    ASSERT_GT(hasta(buscar, 900), 0) << "the bell tower faded in";
    EXPECT_NEAR(b->_escala, 1.25, 1e-6);
    EXPECT_NEAR(b->tam.y, 50, 0.01);
    EXPECT_NEAR(b->modulate.r, 1.2, 1e-4);
    // Its bells hang at the lower of the arena's top + 30 and the floor - 150, under him.
    EXPECT_NEAR(torre->position.y, 62, 1e-4);
    EXPECT_NEAR(torre->position.x, b->position.x, 1e-4);
    EXPECT_NEAR(torre->techo, -30, 1e-4);
    // Seven strokes swing the bells.
    ASSERT_GT(hasta([&] { return torre->_amp[0] > 0 && torre->_amp[1] > 0 && torre->_amp[2] > 0; }, 120), 0);
}

TEST(TiraDelEnano, CumpleElContratoDeCuadros) {
    // The eyes, and the cigar's tip 18 px ahead of his feet and 25 up.
    jefes_prueba::tira_cumple("jefe_enano", 6, {{31, 20}, {36, 20}, {32 + 18, 48 - 25}});
}

}  // namespace
