// The Sayona in the fixture's arena (free cells x 32..800, floor y 128): the hair timeline, the
// harmless body, the scream's refusal and ring, the copies of phase 2, the lift of her lying
// body, and the order of the two tints of a badly hurt Sayona.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actores/jefes/sayona.h"
#include "actores/jugador/jugador.h"
#include "game/actores/jefes/escena_jefes.h"
#include "engine/math/mathf.h"
#include "ui/anim.h"

namespace {

using jefes_prueba::arena_nivel::SUELO;

// The same Sayona with one attack table for both phases.
class SayonaDe : public Sayona {
public:
    std::vector<std::string> tabla{"cabellos"};
    const std::vector<std::string>& orden(int) const override { return tabla; }
};

class Sayonas : public jefes_prueba::SalaJefe {};

TEST_F(Sayonas, LosTresMechonesAvisanYPeganConSuRitmoEnCadaFase) {
    struct Caso {
        int fase;
        int entre;         // frames between two bands
        float x0, ancho;   // the lash's span
    };
    // She stands at 496 facing the hero at 112: the lash starts 10 px ahead of her and runs 320
    // px (phase 1) or the arena's width (phase 2, cut at the wall).
    const Caso casos[] = {{1, 36, 166, 320}, {2, 30, 32, 454}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fase);
        reg_.peligros.clear();
        auto* b = abrir_jefe<SayonaDe>("sayona");
        ASSERT_TRUE(b);
        if (c.fase == 2) b->pasar_a_fase(2);
        ASSERT_GT(hasta([&] { return con_dibujo(reg_.peligros, "sombra").size() == 3; }, 400), 0);
        const std::vector<jefes_prueba::Hecho> bandas = con_dibujo(reg_.peligros, "sombra");
        std::vector<double> alturas;
        for (size_t i = 0; i < bandas.size(); ++i) {
            const eng::Json& p = bandas[i].c;
            EXPECT_DOUBLE_EQ(p["aviso"].get<double>(), 0.45);
            EXPECT_DOUBLE_EQ(p["dura"].get<double>(), 0.2);
            EXPECT_EQ(p["dmg"].get<int>(), 3);
            const eng::Json& r = p["rect"];
            EXPECT_NEAR(r[0].get<double>(), c.x0, 0.01);
            EXPECT_NEAR(r[2].get<double>(), c.ancho, 0.01);
            EXPECT_NEAR(r[3].get<double>(), 16, 0.01);
            alturas.push_back(SUELO - (r[1].get<double>() + 16));
            if (i > 0) {
                EXPECT_EQ(bandas[i].cuadro - bandas[i - 1].cuadro, uint64_t(c.entre));
            }
        }
        std::sort(alturas.begin(), alturas.end());
        EXPECT_NEAR(alturas[0], 4, 0.01);
        EXPECT_NEAR(alturas[1], 28, 0.01);
        EXPECT_NEAR(alturas[2], 80, 0.01);
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Sayonas, ElOrdenDeLosMechonesCambiaDeUnLatigazoAOtro) {
    auto* b = abrir_jefe<SayonaDe>("sayona");
    ASSERT_TRUE(b);
    std::vector<std::string> ordenes;
    for (int vez = 0; vez < 6; ++vez) {
        const size_t antes = con_dibujo(reg_.peligros, "sombra").size();
        ASSERT_GT(hasta([&] { return con_dibujo(reg_.peligros, "sombra").size() == antes + 3; }, 600), 0);
        const std::vector<jefes_prueba::Hecho> bandas = con_dibujo(reg_.peligros, "sombra");
        std::string o;
        for (size_t i = antes; i < antes + 3; ++i) o += std::to_string(int(bandas[i].c["rect"][1].get<double>())) + " ";
        ordenes.push_back(o);
    }
    std::sort(ordenes.begin(), ordenes.end());
    EXPECT_GT(std::unique(ordenes.begin(), ordenes.end()) - ordenes.begin(), 1) << "six lashes, one order";
}

TEST_F(Sayonas, SuCuerpoNoHiereYElGritoLaHaceIntocable) {
    G.debug.inmortal = false;
    auto* b = abrir_jefe<SayonaDe>("sayona");
    ASSERT_TRUE(b);
    b->tabla = {"grito"};
    const int hp = G.hp;
    // The hero stands inside her box through the whole scream.
    int rehusados = 0, intocable = 0;
    for (int i = 0; i < 150; ++i) {
        poner({b->position.x, SUELO});
        cuadros(1);
        if (b->invulnerable) {
            ++intocable;
            if (!b->recibir(1, 1, "latigo")) ++rehusados;
        }
    }
    EXPECT_EQ(G.hp, hp) << "her body never hurts";
    EXPECT_EQ(intocable, 42) << "0.7 s of scream";
    EXPECT_EQ(rehusados, intocable);
    const std::vector<jefes_prueba::Hecho> ondas = con_dibujo(reg_.tiros, "onda");
    ASSERT_EQ(ondas.size(), 12u);
    for (const auto& o : ondas) {
        EXPECT_DOUBLE_EQ(o.c["vida"].get<double>(), 4.0);
        EXPECT_FALSE(o.c["suelo"].get<bool>());
        const eng::Json& v = o.c["vel"];
        EXPECT_NEAR(std::hypot(v[0].get<double>(), v[1].get<double>()), 130, 1e-3);
    }
}

TEST_F(Sayonas, EnFaseDosDosCopiasFingenLaGarraYSeVanCuandoCae) {
    auto* b = abrir_jefe<SayonaDe>("sayona");
    ASSERT_TRUE(b);
    b->tabla = {"aparicion"};
    b->pasar_a_fase(2);
    poner({400, SUELO});
    auto copias = [&] {
        int n = 0;
        for (const auto& c : nivel_->capa_actores->children())
            n += dynamic_cast<Sayona::Copia*>(c.get()) && !c->is_queued_for_deletion();
        return n;
    };
    ASSERT_GT(hasta([&] { return copias() > 0; }, 200), 0);
    EXPECT_EQ(copias(), 2) << "room on both sides of the hero";
    // Hits are refused while she comes out of her teleport.
    ASSERT_GT(hasta([&] { return !b->_intangible; }, 60), 0);
    EXPECT_EQ(copias(), 2);
    ASSERT_TRUE(b->recibir(10000, 1, "latigo"));
    cuadros(2);
    EXPECT_EQ(copias(), 0);
}

TEST_F(Sayonas, JuntoAlHeroeSaleDelLadoLibreYQuedaEnLaArena) {
    auto* b = abrir_jefe<SayonaDe>("sayona", false);
    ASSERT_TRUE(b);
    // Her span: 32 + 18 + 8 = 58 to 800 - 18 - 8 = 774.
    struct Caso {
        float hx;
        int lado;
        double x;
    };
    const Caso casos[] = {{400, -1, 336}, {400, 1, 464}, {80, -1, 144}, {760, 1, 696}};
    for (const Caso& c : casos) {
        poner({c.hx, SUELO});
        EXPECT_NEAR(b->_x_junto(c.lado, 64), c.x, 0.01) << c.hx << " " << c.lado;
    }
}

TEST(SayonaAcostada, ElAlzadoLlegaAlBordeOpacoDelLadoQueQuedaAbajo) {
    // A 20-px frame whose opaque columns are 3 to 12; the origin is column 10.
    eng::Image img(20, 8);
    img.fill_rect({3, 0, 10, 8}, eng::WHITE);
    EXPECT_NEAR(Sayona::alzado(img, false, 1, 0.92f), 7 * 0.92, 1e-5);   // her left side goes down
    EXPECT_NEAR(Sayona::alzado(img, false, -1, 1.0f), 3, 1e-5);          // 13 - 10
    EXPECT_NEAR(Sayona::alzado(img, true, -1, 1.0f), 7, 1e-5);           // mirrored: columns 7 to 16
    eng::Image vacia(20, 8);
    EXPECT_LT(Sayona::alzado(vacia, false, 1, 1.0f), 0) << "no opaque pixel: the caller takes half her width";
}

// Both tints act on her sprite in every step of a badly hurt Sayona: the base's pale tint toward
// (1, 0.82, 0.82) by 2 x step, then her own toward (1, 0.7, 0.7) by 1.5 x step, always in that
// order. Worked out by hand, the green and blue then settle where
//   g = (g (1 - 1/30) + 0.82/30) (1 - 1/40) + 0.7/40,  g = 0.04415 / 0.0575 = 0.7678.
TEST_F(Sayonas, MalheridaSusDosTintesAcabanSiempreEnElMismoColor) {
    auto* b = abrir_jefe<SayonaDe>("sayona");
    ASSERT_TRUE(b);
    b->tabla = {"grito"};
    b->recibir(290 - 72, 1, "latigo");
    ASSERT_LE(b->hp() * 4, 290);
    cuadros(900);
    ASSERT_TRUE(b->vivo());
    const eng::Color c = b->spr->self_modulate;
    EXPECT_NEAR(c.r, 1.0, 1e-4);
    EXPECT_NEAR(c.g, 0.7678, 5e-4);
    EXPECT_NEAR(c.b, 0.7678, 5e-4);
}

TEST_F(Sayonas, ConElGestoLaEntierranBajoSuCruz) {
    G.debug.gesto = true;
    auto* b = abrir_jefe<SayonaDe>("sayona");
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->vivo());
    const Sayona::Tumba* cruz = nullptr;
    const Sayona::Tumba* monticulo = nullptr;
    auto buscar = [&] {
        for (const auto& n : b->children())
            if (auto* t = dynamic_cast<const Sayona::Tumba*>(n.get())) (t->frente ? monticulo : cruz) = t;
        return monticulo && monticulo->alto > 1 - 1e-9;
    };
    ASSERT_GT(hasta(buscar, 900), 0) << "the mound rose over her";
    ASSERT_TRUE(cruz);
    EXPECT_EQ(cruz->z_index, -1);
    EXPECT_EQ(monticulo->z_index, 1);
    EXPECT_NEAR(cruz->modulate.a, 1, 1e-4);
    EXPECT_NEAR(cruz->largo, 108, 1e-9);
    // On her back, her head away from the wall she faces; without art the lift is half her width.
    EXPECT_NEAR(b->spr->rotation, -b->dir * eng::PI / 2, 1e-4);
    EXPECT_NEAR(b->spr->position.y, -18, 1e-4);
}

TEST(TiraDeLaSayona, CumpleElContratoDeCuadros) { jefes_prueba::tira_cumple("jefe_sayona", 6, {{64, 20}, {70, 20}}); }

}  // namespace
