// The cart on a campaign-sized arena. Its walls for a 130 px box are x 105 and 727 (half the
// box and 8 px in from 32 and 800), a span of 622 px: backing from the mark (560) to 727 takes
// 167 / 150 = 1.113 s, a charge 622 / 260 = 2.392 s, and a charge from 727 drops its souls at
// 509.3 (35 %) and 291.6 (70 %), one from 105 at 322.7 and 540.4.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actores/enemigo.h"
#include "actores/jefes/carreton.h"
#include "engine/util/files.h"
#include "game/actores/jefes/escena_jefes.h"
#include "game/ui/lienzo_prueba.h"

namespace {

using eng::Json;
using jefes_prueba::arena_campana::SUELO;
using jefes_prueba::PASO;

// It runs the attacks it is given, in order, and then stands still.
using CarretonGuion = jefes_prueba::Guion<Carreton>;

// One row of what the cart did in a step.
struct Muestra {
    double t;
    float x;
    int dir;
    bool pasando, contacto;
    double aviso;
    size_t caidas;
    bool congelado;
};

class CarretonEscena : public jefes_prueba::EscenaJefe {
protected:
    void SetUp() override {
        EscenaJefe::SetUp();
        registrar_jefe<CarretonGuion>("carreton");
    }
    CarretonGuion* cart(std::vector<std::string> guion, int fase = 1) {
        return pelear_con_guion<Carreton>("carreton", std::move(guion), fase);
    }
    // Steps until the cart has run its whole script, sampling each step.
    void hasta_acabar(CarretonGuion* b, double tope = 20) {
        ASSERT_TRUE(hasta_que([&] {
            m_.push_back({reg_.t, b->position.x, b->dir, b->_pasando, b->contacto, b->_aviso_t, b->caidas_pendientes().size(), nivel_->congelado()});
            if (b->_pasando && caidas_.size() < 2 && (m_.size() < 2 || !m_[m_.size() - 2].pasando))
                caidas_.push_back(b->caidas_pendientes());
            return b->hechos == static_cast<int>(b->guion.size());
        }, tope));
    }
    // Times at which `_pasando` turned on and off.
    std::vector<std::pair<double, double>> pasadas() const {
        std::vector<std::pair<double, double>> r;
        for (size_t i = 0; i < m_.size(); ++i) {
            const bool antes = i > 0 && m_[i - 1].pasando;
            if (m_[i].pasando && !antes) r.push_back({m_[i].t, -1});
            if (!m_[i].pasando && antes) r.back().second = m_[i].t;
        }
        return r;
    }
    // Seconds of unfrozen steps in (desde, hasta]: a hit on the hero stops the fight a moment.
    double sin_paron(double desde, double hasta) const {
        int n = 0;
        for (const Muestra& s : m_)
            if (s.t > desde + 1e-9 && s.t <= hasta + 1e-9 && !s.congelado) ++n;
        return n / 60.0;
    }
    // The largest warning time seen in [desde, hasta).
    double aviso_max(double desde, double hasta) const {
        double a = 0;
        for (const Muestra& s : m_)
            if (s.t >= desde && s.t < hasta) a = std::max(a, s.aviso);
        return a;
    }
    std::vector<Muestra> m_;
    std::vector<std::vector<double>> caidas_;
};

TEST_F(CarretonEscena, LaArenaEsLaDeLaCampana) {
    CarretonGuion* b = cart({});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->arena, (eng::Rect2{32, 64, 768, 256}));
    EXPECT_FLOAT_EQ(b->suelo_y, SUELO);
    EXPECT_DOUBLE_EQ(b->x_izq(), 105);
    EXPECT_DOUBLE_EQ(b->x_der(), 727);
    EXPECT_EQ(b->nombre(), "El Carretón de la Trinidad");
    EXPECT_EQ(b->hp(), 200);
    EXPECT_EQ(b->materia(), "madera");
}

// Phase 1: back to the wall on its side of the hero, warn 0.9 s, charge across; one soul at
// 35 % (the second at 70 % is a coin toss); the hero in its path is hurt once, for 2.
TEST_F(CarretonEscena, UnaPasadaEnFase1) {
    CarretonGuion* b = cart({"pasada"});
    ASSERT_TRUE(b);
    poner({184, SUELO});
    hasta_acabar(b);

    double llega = -1;
    for (const Muestra& s : m_)
        if (llega < 0 && s.x >= 726.99f) llega = s.t;
    EXPECT_NEAR(llega, 167.0 / 150, PASO);
    const auto p = pasadas();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].first - llega, 0.9, PASO);
    EXPECT_NEAR(aviso_max(llega - PASO, p[0].first), 0.9, PASO);
    // The hit on the hero stops the fight a moment; the step a stop ends in is read as unfrozen.
    EXPECT_NEAR(sin_paron(p[0].first, p[0].second), 622.0 / 260, 2 * PASO);
    EXPECT_FLOAT_EQ(b->position.x, 105);
    EXPECT_EQ(b->dir, -1);
    for (const Muestra& s : m_) EXPECT_EQ(s.contacto, !s.pasando) << s.t;

    ASSERT_EQ(caidas_.size(), 1u);
    ASSERT_GE(caidas_[0].size(), 1u);
    EXPECT_NEAR(caidas_[0][0], 509.3, 1e-3);
    if (caidas_[0].size() == 2) {
        EXPECT_NEAR(caidas_[0][1], 291.6, 1e-3);
    }
    EXPECT_EQ(b->caidas_pendientes().size(), 0u);

    // Each soul comes out 71.5 px behind the cart (55 % of 130) and 40 px above the floor,
    // the step the cart reaches its drop point, awake.
    ASSERT_EQ(reg_.almas.size(), caidas_[0].size());
    for (size_t i = 0; i < reg_.almas.size(); ++i) {
        const double x = caidas_[0][i] + 71.5;
        EXPECT_NEAR(reg_.almas[i].c["pos"][0].get<double>(), x, 6) << i;
        EXPECT_NEAR(reg_.almas[i].c["pos"][1].get<double>(), SUELO - 40, 2) << i;
        EXPECT_NEAR(sin_paron(p[0].first, reg_.almas[i].t), (727 - caidas_[0][i]) / 260, 2 * PASO) << i;
    }
    EXPECT_EQ(b->almas_propias(), static_cast<int>(reg_.almas.size()));

    ASSERT_EQ(reg_.heridas.size(), 1u);
    EXPECT_EQ(reg_.heridas[0].dmg, 2);
    EXPECT_GT(reg_.heridas[0].t, p[0].first);
    EXPECT_LT(reg_.heridas[0].t, p[0].second);
}

// Phase 2: two charges, the second warned 0.7 s and started at once from the wall where the
// first ended; both drop at 35 % and 70 %; the fourth drop finds three souls alive and passes.
TEST_F(CarretonEscena, DosPasadasEnFase2YNoMasDeTresAlmas) {
    CarretonGuion* b = cart({"pasada"}, 2);
    ASSERT_TRUE(b);
    poner({184, SUELO});
    bool movido = false;
    ASSERT_TRUE(hasta_que([&] {
        m_.push_back({reg_.t, b->position.x, b->dir, b->_pasando, b->contacto, b->_aviso_t, b->caidas_pendientes().size(), nivel_->congelado()});
        if (b->_pasando && (m_.size() < 2 || !m_[m_.size() - 2].pasando)) caidas_.push_back(b->caidas_pendientes());
        // Once the first charge is over, the hero stands right of the cart.
        if (!movido && pasadas().size() == 1 && !b->_pasando) {
            movido = true;
            poner({400, SUELO});
        }
        return b->hechos == 1;
    }, 20));
    const auto p = pasadas();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(sin_paron(p[1].first, p[1].second), 622.0 / 260, 2 * PASO);
    // Between the charges: dust and 0.3 s, the 0.7 s warning, no backing up.
    EXPECT_NEAR(sin_paron(p[0].second, p[1].first), 0.3 + 0.7, 2 * PASO);
    EXPECT_NEAR(aviso_max(p[0].second, p[1].first), 0.7, PASO);
    for (const Muestra& s : m_)
        if (s.t >= p[0].second && s.t < p[1].first) {
            EXPECT_FLOAT_EQ(s.x, 105) << s.t;
        }
    EXPECT_FLOAT_EQ(b->position.x, 727);

    ASSERT_EQ(caidas_.size(), 2u);
    ASSERT_EQ(caidas_[0].size(), 2u);
    ASSERT_EQ(caidas_[1].size(), 2u);
    EXPECT_NEAR(caidas_[0][0], 509.3, 1e-3);
    EXPECT_NEAR(caidas_[0][1], 291.6, 1e-3);
    EXPECT_NEAR(caidas_[1][0], 322.7, 1e-3);
    EXPECT_NEAR(caidas_[1][1], 540.4, 1e-3);
    ASSERT_EQ(reg_.almas.size(), 3u);
    // The third soul came from the second charge, going right: 71.5 px behind is to the left.
    EXPECT_NEAR(reg_.almas[2].c["pos"][0].get<double>(), 322.7 - 71.5, 6);
    EXPECT_EQ(b->almas_propias(), 3);
}

// The shots, facing left from the mark with the hero at x 300: the wheel from 73 px ahead
// (half the box and 8) and 24 px up; the lantern point 20 px ahead and 90 up; the flames 0.7 rad
// either side of straight up.
struct CasoTiros {
    int fase;
    std::vector<double> t_ruedas;  // after the start
    std::vector<double> vel_ruedas;
    double vel_llama;
};

class CarretonTiros : public CarretonEscena, public testing::WithParamInterface<CasoTiros> {};

TEST_P(CarretonTiros, RuedasYFarol) {
    const CasoTiros& c = GetParam();
    CarretonGuion* b = cart({"rueda", "farol"}, c.fase);
    ASSERT_TRUE(b);
    poner({300, SUELO});
    hasta_acabar(b);
    const size_t n = c.t_ruedas.size();
    ASSERT_EQ(reg_.tiros.size(), n + 3);
    for (size_t i = 0; i < n; ++i) {
        const Json& t = reg_.tiros[i].c;
        EXPECT_NEAR(reg_.tiros[i].t, c.t_ruedas[i], (i + 1) * PASO);
        EXPECT_EQ(t["pos"], Json::array({487.0, 296.0}));
        EXPECT_EQ(t["vel"], Json::array({-c.vel_ruedas[i], 40.0}));
        EXPECT_EQ(t["dibujo"], "rueda");
        EXPECT_EQ(t["dmg"], 3);
        EXPECT_EQ(t["grav"], 700);
        EXPECT_EQ(t["rebota"], 1);
        EXPECT_EQ(t["bote"], 0.2);
        EXPECT_EQ(t["vida"], 5.0);
        EXPECT_EQ(t["luz"], true);
        EXPECT_EQ(t["jugador"], false);
    }
    // After the last wheel: 0.35 s, frame 0 and 0.35 s; then the 0.5 s warning.
    const double t_farol = reg_.tiros[n - 1].t + 0.35 + 0.35 + 0.5;
    const double vx = std::sin(0.7) * c.vel_llama, vy = std::cos(0.7) * c.vel_llama;
    const double vels[3][2] = {{-vx, -vy}, {0, -c.vel_llama}, {vx, -vy}};
    for (int k = 0; k < 3; ++k) {
        const jefes_prueba::Hecho& h = reg_.tiros[n + k];
        EXPECT_NEAR(h.t, t_farol + 0.25 * k, 2 * PASO) << k;
        EXPECT_EQ(h.c["pos"], Json::array({540.0, 230.0}));
        EXPECT_NEAR(h.c["vel"][0].get<double>(), vels[k][0], 1e-3) << k;
        EXPECT_NEAR(h.c["vel"][1].get<double>(), vels[k][1], 1e-3) << k;
        EXPECT_EQ(h.c["dibujo"], "fuego");
        EXPECT_EQ(h.c["dmg"], 2);
        EXPECT_EQ(h.c["sigue"], 0.9);
        EXPECT_EQ(h.c["escala"], 1.5);
        EXPECT_EQ(h.c["vida"], 4.0);
        EXPECT_EQ(h.c["rompible"], true);
        EXPECT_EQ(h.c["suelo"], false);
        EXPECT_NEAR(h.c["color"][1].get<double>(), 1.0, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Fases, CarretonTiros,
                         testing::Values(CasoTiros{1, {0.45}, {165}, 70},
                                         CasoTiros{2, {0.45, 0.45 + 0.35 + 0.4}, {165, 190}, 85}));

// The real routine, traced: the turn count goes on across the phase change, so after three
// attacks of phase 1 the first of phase 2 is its table's entry 3, another charge.
TEST_F(CarretonEscena, ElTurnoSigueTrasElCambioDeFase) {
    registrar_jefe<Carreton>("carreton");
    G.debug.jefe = true;
    testing::internal::CaptureStdout();
    auto* b = pelear<Carreton>("carreton");
    ASSERT_TRUE(b);
    // The third attack (the wheels) has begun: its warning is on.
    const bool tercero = hasta_que([&] { return b->_turno == 2 && b->_aviso_t > 0; }, 20);
    if (tercero) b->recibir(100, 1, "machete");
    const bool cuarto = tercero && hasta_que([&] { return b->_turno == 3; }, 20);
    pasos(1.0);  // its recovery, then the next choice
    const std::string salida = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(cuarto);
    EXPECT_EQ(b->fase(), 2);
    EXPECT_NE(salida.find("JEFE carreton f1 pasada\nJEFE carreton f1 farol\nJEFE carreton f1 rueda\n"
                          "JEFE carreton f2 pasada\n"),
              std::string::npos)
        << salida;
}

// A fall in mid-charge stops the cart where it is, with its charge flag off and its body
// contact back.
TEST_F(CarretonEscena, CaerEnMitadDeLaPasada) {
    CarretonGuion* b = cart({"pasada"});
    ASSERT_TRUE(b);
    poner({184, SUELO});
    ASSERT_TRUE(hasta_que([&] { return b->_pasando && b->position.x < 600; }));
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    paso();
    const float x = b->position.x;
    EXPECT_FALSE(b->_pasando);
    EXPECT_TRUE(b->contacto);
    EXPECT_TRUE(b->caidas_pendientes().empty());
    pasos(0.4);
    EXPECT_FLOAT_EQ(b->position.x, x);
}

// Without art the cart cannot be split: two harmless wheels fly off through the level and the
// cart sinks 8 px; its souls are released.
TEST_F(CarretonEscena, SinArteSoltaDosRuedasYSeHunde) {
    CarretonGuion* b = cart({"pasada"}, 2);
    ASSERT_TRUE(b);
    poner({184, SUELO});
    ASSERT_TRUE(hasta_que([&] { return b->almas_propias() >= 1 && !b->_pasando; }));
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    const size_t antes = reg_.tiros.size();
    ASSERT_TRUE(hasta_que([&] { return nivel_->estado != "jefe" && reg_.tiros.size() >= antes + 2; }, 10));
    float x = b->position.x;
    ASSERT_TRUE(hasta_que([&] { return b->position.y >= SUELO + 8; }, 5));
    pasos(1.0);
    EXPECT_FLOAT_EQ(b->position.y, SUELO + 8);
    x = b->position.x;
    ASSERT_EQ(reg_.tiros.size(), antes + 2);
    for (int k = 0; k < 2; ++k) {
        const Json& t = reg_.tiros[antes + k].c;
        const double lado = k == 0 ? -1 : 1;
        EXPECT_NEAR(t["pos"][0].get<double>(), x + lado * 45.5, 1e-3);
        EXPECT_NEAR(t["pos"][1].get<double>(), SUELO - 12, 1e-3);
        EXPECT_EQ(t["vel"], Json::array({lado * 70, -40.0}));
        EXPECT_EQ(t["dmg"], 0);
        EXPECT_EQ(t["jugador"], false);
        EXPECT_EQ(t["vida"], 1.6);
    }
    EXPECT_EQ(b->almas_propias(), 0);
    for (eng::Node* n : arbol_->get_nodes_in_group("enemigo")) {
        const auto* e = dynamic_cast<const EnemigoNivel*>(n);
        EXPECT_FALSE(e && e->tipo() == "anima") << "a soul is still there";
    }
}

// With its strip the cart breaks: the sprite hides behind its box and two wheels; the box
// drops by the band cut off under it (20 px of a 100 px frame), the back wheel rolls back
// 70 x 0.6 = 42 px and the front one ahead 80 x 0.6 = 48 px, and both end lying flat.
TEST_F(CarretonEscena, ConArteSeRompeEnCajaYRuedas) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    // The real strip, cached before the arena is built on the fixture's tree.
    eng::files::set_resource_root(std::string(EVA_TEST_DIR) + "/..");
    ASSERT_TRUE(G.tira("jefe_carreton").tex);
    eng::files::set_resource_root(jefes_prueba::FIX_JEFES);
    CarretonGuion* b = cart({});
    ASSERT_TRUE(b);
    poner({184, SUELO});
    paso();
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    std::vector<PiezaJefe*> piezas;
    ASSERT_TRUE(hasta_que([&] {
        piezas.clear();
        for (const auto& h : b->children())
            if (auto* p = dynamic_cast<PiezaJefe*>(h.get())) piezas.push_back(p);
        return piezas.size() == 3;
    }, 5));
    EXPECT_FALSE(b->spr->visible);
    const int d = b->dir;
    const float y_caja = piezas[0]->desplazamiento.y;
    const float x_atras = piezas[1]->position.x, x_delante = piezas[2]->position.x;
    EXPECT_FLOAT_EQ(y_caja, -100);
    pasos(2.0);
    EXPECT_FLOAT_EQ(piezas[0]->desplazamiento.y, y_caja + 20);
    EXPECT_NEAR(piezas[1]->position.x - x_atras, -d * 42.0, 1.5);
    EXPECT_NEAR(piezas[2]->position.x - x_delante, d * 48.0, 1.5);
    for (int i : {1, 2}) {
        EXPECT_FLOAT_EQ(piezas[i]->scale.y, Carreton::ACOSTADA);
        EXPECT_FLOAT_EQ(piezas[i]->rotation, 0.0f);
        EXPECT_NEAR(piezas[i]->position.y, -21 * Carreton::ACOSTADA, 1e-3);
    }
}

}  // namespace
