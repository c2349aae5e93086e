// The headless rider in the fixture's arena (room 2 of j00: free x 32..800, floor y 128; his
// range x_izq 85 .. x_der 747): his timings, his contact, the dash lesson, the fire trail, the
// cut of his frame and both gestures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actores/jefes/jinete.h"
#include "game/actores/jefes/escena_jefes.h"

namespace {

using eng::Json;
using jefes_prueba::arena_nivel::SUELO;
using jefes_prueba::PASO;

enum class Ataque { ninguno, embestida, tajo, cabeza };

// The rider with his routine held still, so that a test runs one attack at a time.
class JinetePrueba : public Jinete {
public:
    Ataque pedido = Ataque::ninguno;
    bool hecho = false;
    void lanzar(Ataque a) {
        pedido = a;
        hecho = false;
        start(eng::as_task(_uno()));
    }
    Sec _uno() {
        bool ok = false;
        if (pedido == Ataque::embestida) ok = co_await _embestida();
        else if (pedido == Ataque::tajo) ok = co_await _tajo();
        else ok = co_await _cabeza();
        hecho = ok;
        co_return ok;
    }
    void gesto() { start(eng::as_task(_gesto_final())); }

protected:
    Sec _rutina() override { co_return co_await esperar(1000); }
};

class RelatosFalsos : public PiezaRelatos {
public:
    static std::vector<std::string>* registro;
    RelatosFalsos() : PiezaRelatos("relatos") {}
    void leccion(const std::string& tipo) override {
        if (registro) registro->push_back(tipo);
    }
};
std::vector<std::string>* RelatosFalsos::registro = nullptr;

class JineteEscena : public jefes_prueba::SalaJefe {
protected:
    void SetUp() override {
        SalaJefe::SetUp();
        G.debug.inmortal = false;  // his body's hits are read on the hero's health
        componentes::registrar(comp::RELATOS, [] { return std::make_unique<RelatosFalsos>(); });
        RelatosFalsos::registro = &lecciones_;
    }
    void TearDown() override {
        RelatosFalsos::registro = nullptr;
        SalaJefe::TearDown();
    }
    JinetePrueba* pelea() { return abrir_jefe<JinetePrueba>("jinete"); }
    // Steps until the predicate holds, keeping the hero at x on the floor (or in the air).
    template <class P>
    int pasos_hasta(P pred, float x_heroe, float alto = 0, int tope = 900) {
        for (int i = 1; i <= tope; ++i) {
            cuadro([&] { poner({x_heroe, SUELO - alto}); });
            if (pred()) return i;
        }
        return -1;
    }
    std::vector<std::string> lecciones_;
};

// ------------------------------------------------------------------ timings

TEST_F(JineteEscena, TiemposDeSusAtaques) {
    JinetePrueba* b = pelea();
    ASSERT_TRUE(b);
    b->position.x = float(b->x_der());
    const float lejos = 60;  // the hero at the left wall, away from the galloping horse
    heroe()->_invul = 100;

    struct Medida {
        const char* que;
        double esperado;  // s
        int pasos;
    };
    std::vector<Medida> medidas;
    auto medir = [&](const char* que, double esperado, auto empieza, auto acaba) {
        pasos_hasta(empieza, lejos);
        medidas.push_back({que, esperado, pasos_hasta(acaba, lejos)});
    };
    b->lanzar(Ataque::embestida);
    // From the right end: warning, the first (slow) gallop over 662 px, the panting.
    medidas.push_back({"aviso de embestida", 1.0, pasos_hasta([&] { return b->_embistiendo; }, lejos)});
    medidas.push_back({"primer galope a 210", 662 / 210.0, pasos_hasta([&] { return !b->_embistiendo; }, lejos)});
    medir("resoplido", 1.5, [&] { return b->_cansado > 0; }, [&] { return b->_cansado <= 0; });
    pasos_hasta([&] { return b->hecho; }, lejos);
    EXPECT_FLOAT_EQ(b->position.x, float(b->x_izq()));
    // The second gallop, back to the right end, at full speed.
    b->lanzar(Ataque::embestida);
    pasos_hasta([&] { return b->_embistiendo; }, 780);
    medidas.push_back({"segundo galope a 300", 662 / 300.0, pasos_hasta([&] { return !b->_embistiendo; }, 780)});
    pasos_hasta([&] { return b->hecho; }, 780);
    // A slash whose stop point lies 565 px away: the trot is held to 2 s.
    b->lanzar(Ataque::tajo);
    medir("trote largo del tajo", 2.0, [&] { return b->_ciclo_fps > 0; }, [&] { return b->_aviso_t > 0; });
    pasos_hasta([&] { return b->hecho; }, 100);
    // Phase 2: a shorter warning before each gallop.
    b->pasar_a_fase(2);
    cuadros(70);
    b->position.x = float(b->x_izq());
    b->lanzar(Ataque::embestida);
    medidas.push_back({"aviso de embestida en fase 2", 0.8, pasos_hasta([&] { return b->_embistiendo; }, 780)});

    for (const Medida& m : medidas) EXPECT_NEAR(m.pasos * PASO, m.esperado, PASO + 1e-9) << m.que;
}

TEST_F(JineteEscena, SuCuerpoSoloHiereAlTrotarHaciaElTajoOAlGalopar) {
    JinetePrueba* b = pelea();
    ASSERT_TRUE(b);
    const int vida = G.hp;
    EXPECT_FALSE(b->contacto);
    // Standing on the idle rider for 2 s: nothing.
    pasos_hasta([] { return false; }, b->position.x, 0, 120);
    EXPECT_EQ(G.hp, vida);
    // The gallop's horse hurts a hero in its way.
    b->position.x = float(b->x_der());
    b->lanzar(Ataque::embestida);
    pasos_hasta([&] { return G.hp < vida || b->hecho; }, 300);
    EXPECT_EQ(G.hp, vida - 2);
}

TEST_F(JineteEscena, UnQuiteAtraviesaElGalopeSinDanoNiPilares) {
    JinetePrueba* b = pelea();
    ASSERT_TRUE(b);
    b->pasar_a_fase(2);
    cuadros(70);
    b->position.x = float(b->x_der());
    const int vida = G.hp;
    heroe()->set_physics_process(false);  // his mode is what the test sets
    b->lanzar(Ataque::embestida);
    pasos_hasta([&] { return b->_embistiendo; }, 60);
    // The hero dashes while the horse is within 200 px of him (x 100..500).
    for (int i = 0; i < 400 && b->_embistiendo; ++i) {
        cuadro([&] {
            poner({300, SUELO});
            const bool cerca = std::abs(b->position.x - 300) < 200;
            heroe()->modo = cerca ? Modo::quite : Modo::normal;
        });
    }
    EXPECT_EQ(G.hp, vida);
    // Pillars every 88 px from 747, 34 px behind him: at 693 and 605; the next ones (517, 429,
    // ...) fall while the hero dashes or within 80 px of him, and the last ones (165) within
    // 0.4 s of his dash.
    // He moves 5 px a step, so each lands within 5 px of those.
    ASSERT_EQ(reg_.peligros.size(), 2u);
    EXPECT_NEAR(reg_.peligros[0].c["rect"][0].get<double>() + 15, 693, 5);
    EXPECT_NEAR(reg_.peligros[1].c["rect"][0].get<double>() + 15, 605, 10);
}

// ------------------------------------------------------------------ the dash lesson

TEST_F(JineteEscena, LaLeccionDelQuiteUnaVezAnteUnHeroeEnElSuelo) {
    struct Caso {
        const char* que;
        int superadas;
        bool detras;  // the hero keeps 100 px behind the rider, else he stands at x 300
        float alto;
        bool da;
    } casos[] = {
        {"delante, en el suelo", 0, false, 0, true},
        {"con un dia ganado", 1, false, 0, false},
        {"en el aire", 0, false, 60, false},
        {"detras", 0, true, 0, false},
    };
    for (const Caso& c : casos) {
        G.superadas = c.superadas;
        lecciones_.clear();
        JinetePrueba* b = pelea();
        ASSERT_TRUE(b);
        b->position.x = float(b->x_der());
        heroe()->_invul = 100;
        b->lanzar(Ataque::embestida);
        for (int i = 0; i < 900 && !b->hecho; ++i)
            cuadro([&] { poner({c.detras ? b->position.x - 100.0f * b->dir : 300.0f, SUELO - c.alto}); });
        EXPECT_EQ(lecciones_, c.da ? std::vector<std::string>{"quite"} : std::vector<std::string>{}) << c.que;
        nivel_->queue_free();
        cuadros(1);
    }
}

// ------------------------------------------------------------------ the cut

TEST_F(JineteEscena, ElCorteSeparaCaballoJineteYCabeza) {
    // A 100 x 100 frame: a cold horse below, a warm rider and head above, a warm boot low down.
    eng::Image f(100, 100);
    const eng::Color frio{0.1f, 0.15f, 0.35f}, calido{0.88f, 0.24f, 0.16f};
    f.fill_rect({0, 60, 100, 30}, frio);   // the horse's body, rows 60..89
    f.fill_rect({40, 20, 15, 40}, calido); // the rider, rows 20..59
    f.fill_rect({60, 20, 8, 10}, calido);  // the head, x 60..67, rows 20..29
    f.fill_rect({45, 66, 4, 4}, calido);   // a boot in the stirrup, rows 66..69 (dropped)
    const std::optional<Jinete::Piezas> p = Jinete::partir(f);
    ASSERT_TRUE(p);
    struct Caso {
        int x, y;
        char donde;  // c: horse, j: rider, h: head, -: nowhere
    } casos[] = {{45, 25, 'j'}, {62, 25, 'h'}, {45, 58, 'j'}, {10, 70, 'c'}, {46, 67, 'c'}, {62, 40, '-'}};
    for (const Caso& c : casos) {
        const bool caballo = p->caballo.get_pixel(c.x, c.y).a > 0.5f, jinete = p->jinete.get_pixel(c.x, c.y).a > 0.5f,
                   cabeza = p->cabeza.get_pixel(c.x, c.y).a > 0.5f;
        EXPECT_EQ(caballo, c.donde == 'c') << c.x << "," << c.y;
        EXPECT_EQ(jinete, c.donde == 'j') << c.x << "," << c.y;
        EXPECT_EQ(cabeza, c.donde == 'h') << c.x << "," << c.y;
    }
    // The boot's hole in the horse takes the horse's colour from its left.
    EXPECT_EQ(p->caballo.get_rgba(46, 67), f.get_rgba(10, 70));
    // Legs of 3 px (0.031 x 100 rounds to 3) from row 57 to row 74, the last row of the window.
    EXPECT_GT(p->jinete.get_pixel(43, 70).a, 0.5f);
    EXPECT_GT(p->jinete.get_pixel(48, 74).a, 0.5f);
    EXPECT_EQ(p->jinete.get_pixel(43, 75).a, 0.0f);
    EXPECT_EQ(p->jinete.get_pixel(46, 70).a, 0.0f);  // between the two legs
}

TEST_F(JineteEscena, SinArteElGestoEsElSencillo) {
    JinetePrueba* b = pelea();
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->spr->falta_arte());
    b->_en_gesto = true;
    b->gesto();
    cuadros(150);
    EXPECT_EQ(b->child_count(), 1) << "no pieces without art";
    EXPECT_NEAR(b->modulate.r, 0.72f, 1e-3);
    EXPECT_NEAR(b->modulate.a, 0.5f, 1e-3);
}

}  // namespace

namespace {

// The committed strip: the fractions of the cut fit it. The head comes off whole in front of the
// rider, the rider with his legs, and the horse keeps nothing warm of him inside the window.
TEST(JineteArte, ElCorteCuadraConLaTira) {
    const eng::Image tira = eng::Image::load_png(std::string(EVA_TEST_DIR) + "/../assets/sprites/jefe_jinete.png");
    ASSERT_FALSE(tira.empty());
    ASSERT_EQ(tira.height(), 104);
    const eng::Image f = tira.sub_image({0, 0, 120, 104});
    const std::optional<Jinete::Piezas> p = Jinete::partir(f);
    ASSERT_TRUE(p);
    const eng::IRect cabeza = p->cabeza.used_rect(0.04f), jinete = p->jinete.used_rect(0.04f);
    // The head: about 14 px across, right of the rider's neck.
    EXPECT_GE(cabeza.w, 12);
    EXPECT_GE(cabeza.h, 12);
    EXPECT_GE(cabeza.x, 68);
    // The rider from his neck (row 22) to the bottom of the drawn legs (row 77).
    EXPECT_LE(jinete.y, 23);
    EXPECT_EQ(jinete.y + jinete.h - 1, 77);
    // No warm pixel of the rider is left on the horse inside the window.
    int calidos = 0;
    for (int y = 17; y < 78; ++y)
        for (int x = 39; x < 84; ++x) {
            const eng::Color c = p->caballo.get_pixel(x, y);
            float h = 0, s = 0, v = 0;
            c.to_hsv(h, s, v);
            if (c.a > 0.04f && (h < 0.17f || h > 0.95f) && s > 0.22f && v > 0.22f) ++calidos;
        }
    EXPECT_EQ(calidos, 0);
}

}  // namespace
