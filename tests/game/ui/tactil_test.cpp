// The touch controls in a real tree stepped at 1/60 s: layout, the hit test, the floating stick
// and its hysteresis, the slingshot's aim, sliding fingers, holders, sleeping fingers, and the
// release of everything on hiding, pausing and losing the focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/platform/display.h"
#include "nucleo/acciones.h"
#include "nucleo/g.h"
#include "ui/tactil.h"

namespace {

using eng::Vec2;

// A hero that records what the controls tell its slingshot.
class HeroeFalso : public eng::Node2D, public HeroeTactil {
public:
    double carga = 0;
    bool argolla = false;
    std::vector<Vec2> apuntes;
    int sueltas = 0, canceladas = 0;
    double carga_china() const override { return carga; }
    bool argolla_al_alcance() const override { return argolla; }
    void china_apuntar(Vec2 d) override { apuntes.push_back(d); }
    void china_soltar() override { ++sueltas; }
    void china_cancelar() override { ++canceladas; }

protected:
    void _enter_tree() override { add_to_group("jugador"); }
};

class Controles : public ::testing::Test {
protected:
    void SetUp() override {
        G.reiniciar();
        G.persistir = false;
        G.margen_prueba = {6, 4, 6, 4};
        registrar_acciones();
        eng::Input::get().release_all();
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        t_ = arbol_->root()->make_child<Tactil>();
        t_->mostrar(true);
        cuadros(1);
    }
    void TearDown() override {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        arbol_.reset();
        G.reiniciar();
    }
    void cuadros(int n) {
        for (int i = 0; i < n; ++i) arbol_->advance_frame(1.0 / 60);
    }
    HeroeFalso* con_heroe() { return arbol_->root()->make_child<HeroeFalso>(); }
    static bool pulsada(const std::string& a) { return eng::Input::get().is_action_pressed(a); }

    std::unique_ptr<eng::SceneTree> arbol_;
    Tactil* t_ = nullptr;
};

TEST_F(Controles, DisposicionDentroDeLosMargenes) {
    struct Caso {
        std::string id;
        Vec2 minimos, anchos;  // with margins 6,4,6,4 and with 40,20,40,20
    } casos[] = {
        {"salto", {598, 320}, {564, 304}}, {"ataque", {526, 316}, {492, 300}}, {"latigo", {514, 252}, {480, 236}},
        {"sub", {582, 246}, {548, 230}},   {"quite", {452, 306}, {418, 290}},  {"copla", {540, 192}, {506, 176}},
        {"pausa", {620, 18}, {586, 34}},
    };
    for (const Caso& c : casos) EXPECT_EQ(t_->centro_boton(c.id), c.minimos) << c.id;
    EXPECT_EQ(t_->reposo_palanca(), Vec2(64, 298));
    G.margen_prueba = {40, 20, 40, 20};
    for (const Caso& c : casos) EXPECT_EQ(t_->centro_boton(c.id), c.anchos) << c.id;
    EXPECT_EQ(t_->reposo_palanca(), Vec2(98, 282));
}

TEST_F(Controles, ElToqueMasCercanoGanaYLosEmpatesVanAlPrimero) {
    struct Caso {
        Vec2 p;
        std::string accion;  // "" for none
    } casos[] = {
        {{600, 330}, "salto"},   // 10.2 px from the jump centre, inside its 44
        {{562, 318}, "salto"},   // exactly between jump and machete
        {{556, 318}, "ataque"},  // in the reach of both (42 px from the jump), nearer the machete (30)
        {{566, 318}, "salto"},   // in the reach of both, nearer the jump (32 px against 40)
        {{526, 316}, "ataque"},
        {{620, 18}, "pausa"},
        {{300, 30}, ""},         // the status strip, right half... 
        {{100, 40}, ""},         // ...and left half
    };
    for (const Caso& c : casos) {
        t_->tocar(7, c.p);
        for (const char* a : {"salto", "ataque", "pausa", "izq", "der", "arriba", "abajo"})
            EXPECT_EQ(pulsada(a), a == c.accion) << c.p.x << "," << c.p.y << " " << a;
        EXPECT_FALSE(t_->palanca_tomada()) << c.p.x << "," << c.p.y;
        t_->levantar(7);
        cuadros(1);
    }
}

TEST_F(Controles, LaPalancaFlotaYTieneHisteresis) {
    ASSERT_TRUE(t_->tocar(1, {200, 200}));
    EXPECT_EQ(t_->centro_palanca(), Vec2(200, 200));
    struct Paso {
        Vec2 p;
        bool izq, der, arriba, abajo;
    } pasos[] = {
        {{188, 200}, true, false, false, false},    // 12 px: 0.353
        {{190.4f, 200}, true, false, false, false}, // 9.6 px: 0.282, still held
        {{190.6f, 200}, false, false, false, false},// 9.4 px: 0.276, let go
        {{200, 181.4f}, false, false, false, false},// up needs 18.7 px: 18.6 is short
        {{200, 181.2f}, false, false, true, false}, // 18.8
        {{200, 224}, false, false, false, false},   // down 24 px is not yet 25.5
        {{200, 225.5f}, false, false, false, true},
        {{200, 200}, false, false, false, false},
    };
    for (const Paso& p : pasos) {
        t_->arrastrar(1, p.p);
        EXPECT_EQ(pulsada("izq"), p.izq) << p.p.x << "," << p.p.y;
        EXPECT_EQ(pulsada("der"), p.der) << p.p.x << "," << p.p.y;
        EXPECT_EQ(pulsada("arriba"), p.arriba) << p.p.x << "," << p.p.y;
        EXPECT_EQ(pulsada("abajo"), p.abajo) << p.p.x << "," << p.p.y;
    }
    // 60 px right drags the centre 26 px after the thumb; 10 px back lets nothing go.
    t_->arrastrar(1, {260, 200});
    EXPECT_TRUE(pulsada("der"));
    EXPECT_EQ(t_->centro_palanca(), Vec2(226, 200));
    t_->arrastrar(1, {250, 200});
    EXPECT_TRUE(pulsada("der"));
    // A second finger on the left half while the stick is held does nothing.
    EXPECT_FALSE(t_->tocar(2, {100, 250}));
    t_->levantar(1);
    for (const char* a : {"izq", "der", "arriba", "abajo"}) EXPECT_FALSE(pulsada(a)) << a;
}

TEST_F(Controles, LaPalancaNaceLejosDeLosBordes) {
    // Near the left and bottom edges the centre moves in so a full push still fits.
    t_->tocar(1, {5, 350});
    EXPECT_NEAR(t_->centro_palanca().x, 12.9f, 1e-4);
    EXPECT_NEAR(t_->centro_palanca().y, 333.5f, 1e-4);
    for (const char* a : {"izq", "der", "arriba", "abajo"}) EXPECT_FALSE(pulsada(a)) << "the first touch presses nothing";
}

TEST_F(Controles, LaChinaApuntaPorSectoresConHisteresis) {
    HeroeFalso* h = con_heroe();
    cuadros(1);
    const Vec2 sub = t_->centro_boton("sub");
    // A tap without dragging: only the zero vector, then the shot; "sub" itself is never pressed.
    t_->tocar(3, sub);
    cuadros(2);
    EXPECT_FALSE(pulsada("sub"));
    t_->levantar(3);
    ASSERT_FALSE(h->apuntes.empty());
    for (Vec2 v : h->apuntes) EXPECT_EQ(v, Vec2());
    EXPECT_EQ(h->sueltas, 1);

    // 20 px up: sector 2, (0, -1) every frame; back to 8 px: the aim is dropped.
    h->apuntes.clear();
    t_->tocar(3, sub);
    t_->arrastrar(3, sub + Vec2{0, -20});
    cuadros(3);
    EXPECT_EQ(t_->sector_china(), 2);
    EXPECT_EQ(h->apuntes.back(), Vec2(0, -1));
    t_->arrastrar(3, sub + Vec2{0, -8});
    cuadros(1);
    EXPECT_EQ(h->apuntes.back(), Vec2());

    // Sector 0 holds up to 28.5 degrees.
    auto a_grados = [&](double g) {
        const double r = g * 3.14159265358979323846 / 180.0;
        t_->arrastrar(3, sub + Vec2{static_cast<float>(30 * std::cos(r)), static_cast<float>(-30 * std::sin(r))});
        return t_->sector_china();
    };
    EXPECT_EQ(a_grados(0), 0);
    EXPECT_EQ(a_grados(28), 0);
    EXPECT_EQ(a_grados(29), 1);
    EXPECT_EQ(a_grados(-150), 5);  // 210 degrees: the nearest sector, 225
    EXPECT_EQ(a_grados(-170), 4);  // 190: 35 from 225, past the band; nearest 180
    EXPECT_EQ(a_grados(-155), 4);  // 205: nearer 225, but within 28.5 of 180: held
    t_->levantar(3);
    EXPECT_EQ(h->sueltas, 2);
    EXPECT_EQ(h->canceladas, 0);
}

TEST_F(Controles, OtraArmaPulsaSub) {
    G.sub = "cuchillo";
    t_->tocar(3, t_->centro_boton("sub"));
    EXPECT_TRUE(pulsada("sub"));
    t_->levantar(3);
    EXPECT_FALSE(pulsada("sub"));
}

TEST_F(Controles, DedosQueResbalanDeBotonEnBoton) {
    // From jump onto machete: the thumb rolls across.
    t_->tocar(1, t_->centro_boton("salto"));
    EXPECT_TRUE(pulsada("salto"));
    t_->arrastrar(1, t_->centro_boton("ataque") + Vec2{10, 0});
    EXPECT_FALSE(pulsada("salto"));
    EXPECT_TRUE(pulsada("ataque"));
    t_->levantar(1);
    EXPECT_FALSE(pulsada("ataque"));
    // Off the whip button: still held.
    t_->tocar(2, t_->centro_boton("latigo"));
    t_->arrastrar(2, t_->centro_boton("latigo") + Vec2{0, 60});
    EXPECT_TRUE(pulsada("latigo"));
    t_->levantar(2);
    // A free finger on the right half presses machete once within its own 30 px.
    const Vec2 m = t_->centro_boton("ataque");
    EXPECT_FALSE(t_->tocar(4, m + Vec2{-60, 30}));
    EXPECT_FALSE(t_->arrastrar(4, m + Vec2{-31, 0}));
    EXPECT_FALSE(pulsada("ataque"));
    EXPECT_TRUE(t_->arrastrar(4, m + Vec2{-29, 0}));
    EXPECT_TRUE(pulsada("ataque"));
    t_->levantar(4);
}

TEST_F(Controles, DosDedosSobreUnBotonNoLoSueltanAntes) {
    t_->tocar(1, t_->centro_boton("salto"));
    t_->tocar(2, t_->centro_boton("salto") + Vec2{3, 3});
    t_->levantar(1);
    EXPECT_TRUE(pulsada("salto"));
    t_->levantar(2);
    EXPECT_FALSE(pulsada("salto"));
}

TEST_F(Controles, ElBotonDeLaCoplaSeVaSoltando) {
    t_->contexto(false, true);
    t_->tocar(1, t_->centro_boton("copla"));
    EXPECT_TRUE(pulsada("copla"));
    t_->contexto(false, false);
    EXPECT_FALSE(pulsada("copla"));
    EXPECT_EQ(t_->pulsadas("copla"), 0);
}

// Whatever takes the controls away (hiding, a pause, the window's focus) releases everything;
// a thumb that stays on the stick drives it again from its next move once they are back.
TEST_F(Controles, TodoSeSueltaYElDedoDeLaPalancaDuerme) {
    struct Caso {
        const char* que;
        std::function<void(eng::SceneTree&, Tactil&)> quitar, volver;
    } casos[] = {
        {"ocultar", [](eng::SceneTree&, Tactil& t) { t.mostrar(false); }, [](eng::SceneTree&, Tactil& t) { t.mostrar(true); }},
        {"pausa", [](eng::SceneTree& a, Tactil&) { a.set_paused(true); }, [](eng::SceneTree& a, Tactil&) { a.set_paused(false); }},
        {"foco", [](eng::SceneTree&, Tactil&) { eng::Display::get().focus_out.emit(); }, [](eng::SceneTree&, Tactil&) {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        t_->tocar(1, {200, 200});
        t_->arrastrar(1, {230, 200});
        t_->tocar(2, t_->centro_boton("salto"));
        ASSERT_TRUE(pulsada("der"));
        ASSERT_TRUE(pulsada("salto"));
        c.quitar(*arbol_, *t_);
        cuadros(1);
        EXPECT_FALSE(pulsada("der"));
        EXPECT_FALSE(pulsada("salto"));
        EXPECT_FALSE(t_->palanca_tomada());
        c.volver(*arbol_, *t_);
        cuadros(1);
        ASSERT_TRUE(t_->operativa());
        // The jump finger does nothing more; the stick finger takes the stick where it is.
        t_->arrastrar(2, t_->centro_boton("salto") + Vec2{1, 0});
        EXPECT_FALSE(pulsada("salto"));
        EXPECT_TRUE(t_->arrastrar(1, {231, 200}));
        EXPECT_FALSE(pulsada("der")) << "woken at rest";
        EXPECT_EQ(t_->centro_palanca(), Vec2(231, 200));
        t_->arrastrar(1, {250, 200});
        EXPECT_TRUE(pulsada("der"));
        t_->levantar(1);
        t_->levantar(2);
    }
}

TEST_F(Controles, LaPausaSePulsaYSeSueltaAlAbrirse) {
    t_->tocar(1, t_->centro_boton("pausa"));
    EXPECT_TRUE(pulsada("pausa"));
    arbol_->set_paused(true);
    cuadros(1);
    EXPECT_FALSE(pulsada("pausa"));
    EXPECT_FALSE(t_->operativa());
    EXPECT_FALSE(t_->tocar(3, t_->centro_boton("salto"))) << "inoperative while paused";
    arbol_->set_paused(false);
}

TEST_F(Controles, ResaltarTraduceLasAcciones) {
    struct Caso {
        std::string accion, boton;
    } casos[] = {{"esquivar", "quite"}, {"china", "sub"}, {"daga", "sub"}, {"ataque", "ataque"}, {"salto", "salto"}};
    for (const Caso& c : casos) {
        t_->resaltar(c.accion, true);
        cuadros(15);  // a quarter of a beat later
        EXPECT_GT(t_->escala_boton(c.boton), 1.05f) << c.accion;
        t_->resaltar(c.accion, false);
        EXPECT_EQ(t_->escala_boton(c.boton), 1.0f) << c.accion;
    }
    t_->resaltar("pausa", true);  // no button row: ignored
    EXPECT_EQ(t_->escala_boton("pausa"), 1.0f);
}

TEST_F(Controles, LatidoYPulsoDeUnBoton) {
    // Heartbeat: 1.15 at the peak, half a beat (1 / 2.4 s) after it began.
    t_->resaltar("salto", true);
    const double inicio = t_->reloj();
    while (t_->reloj() - inicio < 1.0 / 2.4 - 1e-9) cuadros(1);
    EXPECT_NEAR(t_->escala_boton("salto"), 1.15f, 0.002f);
    EXPECT_EQ(std::round(32 * t_->escala_boton("salto")), 37);
    t_->resaltar("salto", false);
    // A press: 0.88 for 0.06 s, back to 1 by 0.14 s.
    t_->tocar(1, t_->centro_boton("ataque"));
    EXPECT_FLOAT_EQ(t_->escala_boton("ataque"), 0.88f);
    cuadros(3);
    EXPECT_FLOAT_EQ(t_->escala_boton("ataque"), 0.88f);
    cuadros(6);
    EXPECT_FLOAT_EQ(t_->escala_boton("ataque"), 1.0f);
}

TEST_F(Controles, EventosDeToqueYElRatonComoDedo) {
    eng::InputEvent toque;
    toque.type = eng::InputType::Touch;
    toque.pressed = true;
    toque.finger = 0;
    toque.position = t_->centro_boton("salto");
    arbol_->dispatch_input(toque);
    EXPECT_TRUE(toque.handled);
    EXPECT_TRUE(pulsada("salto"));
    toque.pressed = false;
    toque.handled = false;
    arbol_->dispatch_input(toque);
    EXPECT_FALSE(pulsada("salto"));

    // The mouse is finger 1000 only under "--tactil", and never a mouse made up from a touch.
    eng::InputEvent raton;
    raton.type = eng::InputType::MouseButton;
    raton.code = 1;
    raton.pressed = true;
    raton.position = t_->centro_boton("ataque");
    arbol_->dispatch_input(raton);
    EXPECT_FALSE(pulsada("ataque"));
    G.debug.tactil = true;
    raton.emulated = true;
    arbol_->dispatch_input(raton);
    EXPECT_FALSE(pulsada("ataque"));
    raton.emulated = false;
    arbol_->dispatch_input(raton);
    EXPECT_TRUE(pulsada("ataque"));
    EXPECT_TRUE(raton.handled);
    raton.pressed = false;
    raton.handled = false;
    arbol_->dispatch_input(raton);
    EXPECT_FALSE(pulsada("ataque"));
}

TEST_F(Controles, SinHeroeLaCargaSeCuentaAqui) {
    t_->tocar(3, t_->centro_boton("sub"));
    cuadros(15);
    EXPECT_NEAR(t_->carga_china(), 0.5, 1e-6);  // a quarter second of the half second shown full
    cuadros(30);
    EXPECT_EQ(t_->carga_china(), 1.0);
    t_->levantar(3);
    cuadros(1);
    EXPECT_EQ(t_->carga_china(), 0.0);
}

}  // namespace
