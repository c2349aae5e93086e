// The weeping woman on a campaign-sized arena: floor y 320, so she floats at y 220 and screams
// at 256; her side points are x 200.96 and 631.04 (22 % and 78 % of 768 px from x 32), the
// arena's centre 416.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "actores/jefes/llorona.h"
#include "game/actores/jefes/escena_jefes.h"
#include "sonido/snd.h"

namespace {

using eng::Json;
using jefes_prueba::arena_campana::SUELO;
using jefes_prueba::PASO;

constexpr double PI = std::numbers::pi;
constexpr float LADO_IZQ = 200.96f, LADO_DER = 631.04f;

using LloronaGuion = jefes_prueba::Guion<Llorona>;

// The music's ducking as she leaves it: the factor it reports, and every request.
class OidoMusica : public Sonido {
public:
    double factor = 1.0;
    std::vector<std::pair<double, double>>* pedidos;  // (factor, seconds)
    explicit OidoMusica(std::vector<std::pair<double, double>>* p) : pedidos(p) {}
    void atenuar(double f, double d) override { pedidos->push_back({f, d}); }
    double _f_aten() const override { return factor; }
};

class LloronaEscena : public jefes_prueba::EscenaJefe {
protected:
    void SetUp() override {
        EscenaJefe::SetUp();
        registrar_jefe<LloronaGuion>("llorona");
    }
    void TearDown() override {
        instalar_snd(nullptr);
        EscenaJefe::TearDown();
    }
    LloronaGuion* ella(std::vector<std::string> guion, int fase = 1) {
        return pelear_con_guion<Llorona>("llorona", std::move(guion), fase);
    }
    bool acabar(LloronaGuion* b, double tope = 20) {
        return hasta_que([&] { return b->hechos == static_cast<int>(b->guion.size()); }, tope);
    }
    eng::Node* alma(eng::Vec2 p) { return nivel_->crear_enemigo("anima", p); }
    std::vector<eng::Vec2> almas() const {
        std::vector<eng::Vec2> r;
        for (eng::Node* n : arbol_->get_nodes_in_group("enemigo")) {
            const auto* e = dynamic_cast<const EnemigoNivel*>(n);
            if (e && e->tipo() == "anima") r.push_back(dynamic_cast<eng::Node2D*>(n)->position);
        }
        return r;
    }
};

TEST_F(LloronaEscena, FlotaSobreLaOrillaYSeMece) {
    LloronaGuion* b = ella({});
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->position.y, SUELO - 100);
    EXPECT_EQ(b->caja(), (eng::Rect2{540, 178, 40, 84}));
    EXPECT_FLOAT_EQ(static_cast<float>(b->x_lado_izq()), LADO_IZQ);
    EXPECT_FLOAT_EQ(static_cast<float>(b->x_lado_der()), LADO_DER);
    EXPECT_EQ(b->nombre(), "La Llorona");
    EXPECT_EQ(b->hp(), 170);
    EXPECT_EQ(b->materia(), "anima");
    float alto = 0, bajo = 0;
    for (int i = 0; i < 200; ++i) {
        paso();
        alto = std::max(alto, b->spr->position.y);
        bajo = std::min(bajo, b->spr->position.y);
    }
    EXPECT_NEAR(alto, 4, 0.05);
    EXPECT_NEAR(bajo, -4, 0.05);
    EXPECT_FLOAT_EQ(b->position.y, SUELO - 100);
}

// A ring of 8 tears in phase 1; in phase 2 a ring of 10 and, 0.8 s later, 10 more set between
// them. All from her centre at 70 px/s.
TEST_F(LloronaEscena, AnillosDeLagrimas) {
    struct Caso {
        int fase;
        int por_anillo;
        int anillos;
    } casos[] = {{1, 8, 1}, {2, 10, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fase);
        if (c.fase == 2) {
            TearDown();
            SetUp();
        }
        LloronaGuion* b = ella({"llanto"}, c.fase);
        ASSERT_TRUE(b);
        poner({300, SUELO});
        ASSERT_TRUE(acabar(b));
        ASSERT_EQ(reg_.tiros.size(), static_cast<size_t>(c.por_anillo * c.anillos));
        const double paso_ang = 2 * PI / c.por_anillo;
        const double a0 = std::atan2(reg_.tiros[0].c["vel"][1].get<double>(), reg_.tiros[0].c["vel"][0].get<double>());
        for (size_t i = 0; i < reg_.tiros.size(); ++i) {
            const Json& t = reg_.tiros[i].c;
            const int anillo = static_cast<int>(i) / c.por_anillo, k = static_cast<int>(i) % c.por_anillo;
            EXPECT_NEAR(reg_.tiros[i].t, 0.5 + 0.8 * anillo, (anillo + 1) * PASO) << i;
            const double vx = t["vel"][0].get<double>(), vy = t["vel"][1].get<double>();
            EXPECT_NEAR(std::hypot(vx, vy), 70, 1e-3) << i;
            const double esperado = a0 + paso_ang * k + anillo * paso_ang / 2;
            EXPECT_NEAR(std::remainder(std::atan2(vy, vx) - esperado, 2 * PI), 0, 1e-4) << i;
            EXPECT_EQ(t["pos"], Json::array({560.0, 220.0}));
            EXPECT_EQ(t["dibujo"], "lagrima");
            EXPECT_EQ(t["dmg"], 2);
            EXPECT_EQ(t["vida"], 6.0);
            EXPECT_EQ(t["suelo"], false);
            EXPECT_EQ(t["rompible"], true);
        }
    }
}

// Two drifts: to the side point opposite her half, then an eased glide 30 % of the way back to
// the centre and 11 px lower: from the mark to 265.47 (200.96 + 0.3 x 215.04), then to 566.53.
TEST_F(LloronaEscena, DerivaDeLadoALado) {
    LloronaGuion* b = ella({"deriva", "deriva"});
    ASSERT_TRUE(b);
    bool intangible = false;
    ASSERT_TRUE(hasta_que([&] {
        intangible = intangible || b->_intangible;
        return b->hechos == 1;
    }));
    EXPECT_TRUE(intangible);
    EXPECT_NEAR(b->position.x, 265.472, 1e-3);
    EXPECT_NEAR(b->position.y, 231, 1e-3);
    ASSERT_TRUE(acabar(b));
    EXPECT_NEAR(b->position.x, 566.528, 1e-3);
    EXPECT_NEAR(b->position.y, 231, 1e-3);
}

// Three hands, each under the hero where he is when it is cast, never nearer than 24 px to a
// wall: 44 x 92 standing on the floor.
TEST_F(LloronaEscena, ManosBajoElHeroe) {
    struct Caso {
        int fase;
        double aviso, entre;
    } casos[] = {{1, 0.5, 0.6}, {2, 0.38, 0.4}};
    const float heroe[3] = {50, 400, 790};
    const double centro[3] = {56, 400, 776};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fase);
        if (c.fase == 2) {
            TearDown();
            SetUp();
        }
        LloronaGuion* b = ella({"manos"}, c.fase);
        ASSERT_TRUE(b);
        poner({heroe[0], SUELO});
        size_t vistos = 0;
        ASSERT_TRUE(hasta_que([&] {
            if (reg_.peligros.size() > vistos && ++vistos < 3) poner({heroe[vistos], SUELO});
            return b->hechos == 1;
        }));
        ASSERT_EQ(reg_.peligros.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const Json& p = reg_.peligros[i].c;
            EXPECT_NEAR(reg_.peligros[i].t, 0.4 + c.entre * i, (i + 1) * PASO) << i;
            EXPECT_EQ(p["rect"], Json::array({centro[i] - 22, 228.0, 44.0, 92.0})) << i;
            EXPECT_EQ(p["aviso"], c.aviso);
            EXPECT_EQ(p["dura"], 0.35);
            EXPECT_EQ(p["dmg"], 3);
            EXPECT_EQ(p["dibujo"], "manos_agua");
            EXPECT_EQ(p["jugador"], false);
        }
        // After the last: its wait, frame 0, and the hazard's warning + 0.3 s.
        EXPECT_NEAR(reg_.t - reg_.peligros[2].t, c.entre + c.aviso + 0.3, 3 * PASO);
    }
}

// The scream: down to 256, the waves from 24 px ahead along the floor (and behind her in
// phase 2), the music ducked to half and, 0.6 s later, back to the larger of what it was and
// half, even when it was lower before.
TEST_F(LloronaEscena, GritoOndasYMusica) {
    struct Caso {
        int fase;
        double antes, vuelve;
    } casos[] = {{1, 0.3, 0.5}, {2, 0.8, 0.8}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fase);
        if (c.fase == 2) {
            TearDown();
            SetUp();
        }
        std::vector<std::pair<double, double>> pedidos;
        auto oido = std::make_unique<OidoMusica>(&pedidos);
        oido->factor = c.antes;
        LloronaGuion* b = ella({"grito"}, c.fase);
        ASSERT_TRUE(b);
        poner({300, SUELO});
        float mas_bajo = 0;
        instalar_snd(std::move(oido));
        ASSERT_TRUE(hasta_que([&] {
            mas_bajo = std::max(mas_bajo, b->position.y);
            return !reg_.tiros.empty();
        }));
        EXPECT_FLOAT_EQ(mas_bajo, SUELO - 64);
        EXPECT_NEAR(reg_.tiros[0].t, 0.35 + 0.5 + 0.4, 3 * PASO);
        ASSERT_EQ(reg_.tiros.size(), static_cast<size_t>(c.fase));
        for (int k = 0; k < c.fase; ++k) {
            const Json& t = reg_.tiros[k].c;
            const double lado = k == 0 ? -1 : 1;  // she faces the hero, on her left
            EXPECT_EQ(t["pos"], Json::array({560 + lado * 24, 296.0})) << k;
            EXPECT_EQ(t["vel"], Json::array({lado * 230, 0.0})) << k;
            EXPECT_EQ(t["dibujo"], "onda");
            EXPECT_EQ(t["escala"], 2.4);
            EXPECT_EQ(t["atraviesa"], true);
            EXPECT_EQ(t["suelo"], false);
            EXPECT_EQ(t["dmg"], 3);
            EXPECT_EQ(t["vida"], 4.0);
        }
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0], (std::pair<double, double>{0.5, 0.05}));
        pasos(0.6 - 2 * PASO);
        EXPECT_EQ(pedidos.size(), 1u);
        pasos(3 * PASO);
        ASSERT_EQ(pedidos.size(), 2u);
        EXPECT_EQ(pedidos[1], (std::pair<double, double>{c.vuelve, 0.3}));
        ASSERT_TRUE(acabar(b));
        EXPECT_FLOAT_EQ(b->position.y, SUELO - 100);
        instalar_snd(nullptr);
    }
}

// The souls attack keeps two about her: with two present it ends at once, with no warning.
TEST_F(LloronaEscena, AnimasConDosNoHaceNada) {
    LloronaGuion* b = ella({"pausa", "animas"}, 2);
    ASSERT_TRUE(b);
    alma({300, 200});
    alma({500, 200});
    bool aviso = false;
    ASSERT_TRUE(hasta_que([&] {
        aviso = aviso || b->_aviso_t > 0;
        return b->hechos == 2;
    }, 1));
    EXPECT_NEAR(reg_.t, 0.1, PASO);  // in the step its pause ended
    EXPECT_FALSE(aviso);
    EXPECT_EQ(almas().size(), 2u);
}

// With one present it warns and calls one more, at the left side point, 70 px above the floor.
TEST_F(LloronaEscena, AnimasConUnaLlamaOtra) {
    LloronaGuion* b = ella({"pausa", "animas"}, 2);
    ASSERT_TRUE(b);
    alma({500, 200});
    ASSERT_TRUE(acabar(b));
    EXPECT_NEAR(reg_.t, 0.1 + 0.45 + 0.6, 2 * PASO);
    EXPECT_EQ(almas().size(), 2u);
    ASSERT_EQ(reg_.almas.size(), 2u);
    EXPECT_NEAR(reg_.almas[1].t, 0.1 + 0.45, 2 * PASO);
    EXPECT_NEAR(reg_.almas[1].c["pos"][0].get<double>(), LADO_IZQ, 3);
    EXPECT_NEAR(reg_.almas[1].c["pos"][1].get<double>(), SUELO - 70, 3);
}

// Entering phase 2 with no soul about calls up two at once, one at each side point.
TEST_F(LloronaEscena, LaFase2LlamaDosAlmas) {
    LloronaGuion* b = ella({});
    ASSERT_TRUE(b);
    paso();
    ASSERT_TRUE(b->recibir(85, 1, "machete"));
    EXPECT_EQ(b->fase(), 2);
    const std::vector<eng::Vec2> a = almas();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NEAR(a[0].x, LADO_IZQ, 1e-3);
    EXPECT_NEAR(a[1].x, LADO_DER, 1e-3);
    EXPECT_NEAR(a[0].y, SUELO - 70, 1e-3);
}

// Her fall: the souls vanish, she settles with the bottom row of her frame on the floor (the
// 84 px placeholder without art: y 320 - (83.16 - 42)), three tears fall to the floor on the
// frame clock, and she ends pale and see-through.
TEST_F(LloronaEscena, LaCalmaDeLaDoliente) {
    LloronaGuion* b = ella({});
    ASSERT_TRUE(b);
    alma({300, 200});
    poner({300, SUELO});
    paso();
    ASSERT_TRUE(b->recibir(1000, 1, "machete"));
    std::vector<eng::Handle<Lagrima>> lagrimas;
    bool cayo_en_paron = false;
    ASSERT_TRUE(hasta_que([&] {
        for (const auto& h : b->parent()->children())
            if (auto* l = dynamic_cast<Lagrima*>(h.get())) {
                bool nueva = true;
                for (const auto& v : lagrimas) nueva = nueva && v.get() != l;
                if (nueva) {
                    lagrimas.push_back(l->handle<Lagrima>());
                    EXPECT_NEAR(l->position.y, 278.84, 1.0);
                    const float dx = (lagrimas.size() == 2 ? 7.6f + 2 : 7.6f) * b->dir;
                    EXPECT_NEAR(l->position.x, b->position.x + dx, 1e-3);
                    // A hit-stop does not hold a falling tear.
                    if (lagrimas.size() == 1) {
                        nivel_->parar_golpe(0.1);
                        const float y = l->position.y;
                        paso();
                        cayo_en_paron = nivel_->congelado() && l->position.y > y;
                    }
                }
            }
        return b->modulate.a < 0.71f;
    }, 10));
    EXPECT_TRUE(cayo_en_paron);
    EXPECT_NEAR(b->position.y, 278.84, 0.01);
    EXPECT_TRUE(almas().empty());
    EXPECT_EQ(lagrimas.size(), 3u);
    EXPECT_NEAR(b->modulate.r, 0.85, 1e-3);
    EXPECT_NEAR(b->modulate.g, 0.92, 1e-3);
    pasos(1.0);
    for (const auto& l : lagrimas) EXPECT_FALSE(l.get()) << "a tear never reached the floor";
}

}  // namespace
