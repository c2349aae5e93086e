// The Silbón: the whistle-cut rules and cool-down, the stun of a cut whistle, the giant strides
// and the rise of phase 2, on the fixture's arena (x_izq 60, x_der 772 at scale 1).
#include "actores/jefes/silbon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "escena_jefes.h"

namespace {

using jefes_prueba::arena_nivel::MARCA_X;
using jefes_prueba::arena_nivel::SUELO;

// The real boss, with a routine a test may replace by one attack or by nothing.
class SilbonPrueba : public Silbon {
public:
    enum class Guion { real, nada, zancada };
    // What the next boss made starts with.
    static inline Guion guion_inicial = Guion::nada;
    static inline float x_inicial = MARCA_X;
    Guion guion = Guion::nada;

protected:
    void _config() override {
        Silbon::_config();
        guion = guion_inicial;
        position.x = x_inicial;
    }
    Sec _rutina() override {
        if (guion == Guion::real) {
            const bool r = co_await Silbon::_rutina();
            co_return r;
        }
        if (guion == Guion::zancada) {
            if (const bool ok = co_await _zancada(); !ok) co_return false;
            guion = Guion::nada;
        }
        {
        const bool fin = co_await esperar(1000);
        co_return fin;
    }
    }
};

class SilbonPelea : public jefes_prueba::SalaJefe {
protected:
    void SetUp() override {
        SalaJefe::SetUp();
        con_fondo();
    }
    // The boss with that routine, standing at x when the fight starts.
    SilbonPrueba* jefe(SilbonPrueba::Guion g, float x = MARCA_X) {
        SilbonPrueba::guion_inicial = g;
        SilbonPrueba::x_inicial = x;
        return abrir_jefe<SilbonPrueba>("silbon");
    }
};

// ------------------------------------------------------------------ pure rules

TEST(Silbon, ZancadasPorDistancia) {
    struct Caso {
        double dist;
        int n;
    };
    // dist / 230 rounded half away from zero, held to 1..3.
    for (const Caso& c : {Caso{0, 1}, Caso{114, 1}, Caso{115, 1}, Caso{344, 1}, Caso{345, 2}, Caso{574, 2},
                          Caso{575, 3}, Caso{2000, 3}, Caso{-575, 3}})
        EXPECT_EQ(Silbon::zancadas(c.dist), c.n) << c.dist;
}

TEST(Silbon, SilbidoSuaveCercaFuerteLejos) {
    EXPECT_DOUBLE_EQ(Silbon::volumen_silbido(0), 0.25);
    EXPECT_DOUBLE_EQ(Silbon::volumen_silbido(-139.9), 0.25);
    EXPECT_DOUBLE_EQ(Silbon::volumen_silbido(140), 1.0);
    EXPECT_DOUBLE_EQ(Silbon::volumen_silbido(-300), 1.0);
}

TEST(Silbon, DesvanecerseTrasLaEspaldaOAnteElHeroeContraLaPared) {
    struct Caso {
        double heroe_x;
        int heroe_dir;
        double x;
    };
    // Half his width 20: 92 px from the hero; the span is 60..772.
    for (const Caso& c : {Caso{400, 1, 308}, Caso{400, -1, 492}, Caso{400, 0, 308},
                          Caso{100, 1, 192},    // his back is at the left wall: in front of him
                          Caso{740, -1, 648},   // and at the right wall
                          Caso{30, -1, 122}})
        EXPECT_DOUBLE_EQ(Silbon::x_tras_heroe(c.heroe_x, c.heroe_dir, 20, 60, 772), c.x)
            << c.heroe_x << " " << c.heroe_dir;
    // Both sides outside a narrow span: kept in it.
    EXPECT_DOUBLE_EQ(Silbon::x_tras_heroe(80, 1, 20, 60, 100), 100);
}

// ------------------------------------------------------------------ taking hits

TEST_F(SilbonPelea, ElLatigoHiereDobleYCortaElSilbidoSoloTrasEnfriarse) {
    SilbonPrueba* b = jefe(SilbonPrueba::Guion::nada);
    ASSERT_TRUE(b);
    struct Golpe {
        const char* origen;
        bool silbando;
        double reloj;
        bool corta;
        int dano;
    };
    // One fight, in this order: the first cut is possible at once, the next 3 s of boss clock
    // after it.
    const Golpe golpes[] = {
        {"machete", true, 1.0, false, 3},  // a machete never cuts
        {"latigo", false, 1.0, false, 6},  // outside a window: double, no cut
        {"latigo", true, 1.0, true, 6},
        {"latigo", true, 3.99, false, 6},  // 2.99 s after the cut
        {"latigo", true, 4.0, true, 6},
    };
    int hp = b->hp();
    for (const Golpe& g : golpes) {
        b->_corte = false;
        b->_silbando = g.silbando;
        b->_reloj = g.reloj;
        ASSERT_TRUE(b->recibir(3, 1, g.origen)) << g.origen << " " << g.reloj;
        EXPECT_EQ(b->hp(), hp - g.dano) << g.origen << " " << g.reloj;
        hp = b->hp();
        EXPECT_EQ(b->_corte, g.corta) << g.origen << " " << g.reloj;
        if (g.corta) {
            EXPECT_FALSE(b->_silbando);
            EXPECT_DOUBLE_EQ(b->_corte_listo_en, g.reloj + 3.0);
        }
    }
}

TEST_F(SilbonPelea, UnSilbidoCortadoLoAturdeEnSuSitioYSinCorteSeDesvaneceTrasElHeroe) {
    for (const bool cortar : {false, true}) {
        SilbonPrueba* b = jefe(SilbonPrueba::Guion::real);
        ASSERT_TRUE(b);
        poner({400, SUELO});
        heroe()->dir = 1;
        // The opening 0.5 s, then the first attack of the table, "silbido", opens its window.
        ASSERT_GT(hasta([&] { return b->_silbando; }, 120), 0);
        const float x0 = b->position.x;
        if (cortar) {
            ASSERT_TRUE(b->recibir(1, 1, "latigo"));
        }
        bool temblo = false;
        for (int i = 0; i < 70; ++i) {
            cuadros(1);
            temblo = temblo || (b->spr && std::abs(b->spr->position.x) == 2.0f);
        }
        if (cortar) {
            EXPECT_FLOAT_EQ(b->position.x, x0);
            EXPECT_TRUE(temblo);
            EXPECT_FALSE(b->_intangible);
        } else {
            EXPECT_FLOAT_EQ(b->position.x, 308);  // behind the hero's back
        }
        nivel_->queue_free();
        cuadros(1);
    }
}

// ------------------------------------------------------------------ strides and the rise

TEST_F(SilbonPelea, LasZancadasMarcanCadaLlegadaYTerminanAlOtroLado) {
    // At x_izq: 712 px to x_der, three strides.
    SilbonPrueba* b = jefe(SilbonPrueba::Guion::zancada, 60);
    ASSERT_TRUE(b);
    const auto marcas = [&] { return con_dibujo(reg_.peligros, "sombra"); };
    ASSERT_GE(hasta([&] { return marcas().size() == 3; }, 30), 0);
    const double llegadas[] = {60 + 712.0 / 3, 60 + 2 * 712.0 / 3, 772};
    const double avisos[] = {0.9, 1.51, 2.12};
    for (int i = 0; i < 3; ++i) {
        const eng::Rect2 r{marcas()[i].c["rect"][0].get<float>(), marcas()[i].c["rect"][1].get<float>(),
                           marcas()[i].c["rect"][2].get<float>(), marcas()[i].c["rect"][3].get<float>()};
        EXPECT_NEAR(r.center().x, llegadas[i], 0.01) << i;
        EXPECT_FLOAT_EQ(r.size.x, 48);
        EXPECT_FLOAT_EQ(r.bottom(), SUELO);
        EXPECT_NEAR(marcas()[i].c["aviso"].get<double>(), avisos[i], 1e-9) << i;
    }
    // Each stride lands as its marker's warning ends.
    const int pasos = hasta([&] { return std::abs(b->position.x - 772) < 0.5f && b->position.y == SUELO; }, 300);
    EXPECT_NEAR(pasos / 60.0, 2.12, 0.05);
}

TEST_F(SilbonPelea, LaFase2LoYergueUnCuartoMasAltoYVaciaElSaco) {
    SilbonPrueba* b = jefe(SilbonPrueba::Guion::real);
    ASSERT_TRUE(b);
    for (int i = 0; i < 600 && b->fase() == 1; ++i)
        if (!b->recibir(40, 1, "machete")) cuadros(1);
    EXPECT_EQ(b->fase(), 2);
    EXPECT_TRUE(b->_yerguerse_pendiente);
    ASSERT_GT(hasta([&] { return b->escala >= 1.25; }, 600), 0);
    EXPECT_FLOAT_EQ(b->tam.x, 50);
    EXPECT_FLOAT_EQ(b->tam.y, 147.5f);
    ASSERT_TRUE(b->spr);
    EXPECT_FLOAT_EQ(b->spr->scale.y, 1.25f);
    // Right after the rise he empties his sack: six bones, alternately right and left.
    reg_.tiros.clear();
    ASSERT_GT(hasta([&] { return reg_.tiros.size() >= 6; }, 240), 0);
    for (int k = 0; k < 6; ++k) {
        const double vx = reg_.tiros[k].c["vel"][0].get<double>();
        EXPECT_NEAR(vx, (110.0 + 50.0 * (k / 2)) / 0.8 * (k % 2 == 0 ? 1 : -1), 1e-6) << k;
    }
}

}  // namespace
