// The overlay's pause menu: opening and closing, what keeps it shut, its options, the two-step
// exit and the resume two frames after closing; and the picture of the menu.
#include "engine/platform/display.h"
#include "hud_prueba.h"
#include "comun/golden.h"
#include "game/ui/lienzo_prueba.h"

namespace {

using hud_prueba::EscenaHud;

class PausaHud : public EscenaHud {
protected:
    void abrir_menu() {
        pulsar("pausa");
        ASSERT_TRUE(hud_->pausa_abierta());
    }
    // The centre of option i's tap zone on the 640 x 360 screen.
    static eng::Vec2 opcion(int i) { return {320, 98 + 66 + 30.0f * i + 10}; }
};

TEST_F(PausaHud, PausaAbreLaSiguienteCierraYElArbolSigueDosCuadrosDespues) {
    abrir();
    abrir_menu();
    EXPECT_TRUE(arbol_->paused());
    EXPECT_EQ(snd_.voz_pausada, std::vector<bool>{true});
    EXPECT_EQ(cuantos("select@1.00"), 1);
    cuadros(5);
    EXPECT_TRUE(hud_->pausa_abierta());  // the press is not taken twice
    cuadro([] { eng::Input::get().action_press("pausa"); });
    EXPECT_FALSE(hud_->pausa_abierta());
    EXPECT_TRUE(arbol_->paused());
    cuadro([] { eng::Input::get().action_release("pausa"); });
    EXPECT_TRUE(arbol_->paused());  // not on the first frame after closing...
    cuadros(1);
    EXPECT_FALSE(arbol_->paused());  // ...but on the second
    EXPECT_EQ(snd_.voz_pausada, (std::vector<bool>{true, false}));
}

TEST_F(PausaHud, NoAbreConDialogoTarjetaCineArbolYaPausadoNiEnModoAutomatico) {
    struct Caso {
        const char* que;
        std::function<void(Hud*, eng::SceneTree*)> preparar;
    };
    const std::vector<Caso> casos{
        {"dialogo", [](Hud* h, eng::SceneTree*) { h->dialogo(eng::Json::array({"Hola"}), {}); }},
        {"tarjeta", [](Hud* h, eng::SceneTree*) { h->tarjeta_jefe("Jinete", "", 2.2); }},
        {"cine", [](Hud* h, eng::SceneTree*) { h->barras_cine(true); }},
        {"pausado", [](Hud*, eng::SceneTree* t) { t->set_paused(true); }},
        {"auto", [](Hud*, eng::SceneTree*) {}},
    };
    for (const Caso& c : casos) {
        TearDown();
        SetUp();
        G.debug.auto_ = std::string(c.que) == "auto";
        abrir();
        c.preparar(hud_, arbol_.get());
        cuadros(1);
        pulsar("pausa");
        EXPECT_FALSE(hud_->pausa_abierta()) << c.que;
        if (G.debug.auto_) {
            hud_->pausa(true);
            EXPECT_FALSE(hud_->pausa_abierta()) << c.que;
        }
    }
}

TEST_F(PausaHud, ElCursorDaLaVueltaYCadaPasoSuena) {
    abrir();
    abrir_menu();
    pulsar("arriba");
    EXPECT_EQ(hud_->menu_pausa().sel, 2);  // up from "Continuar" is "Volver al título"
    pulsar("abajo");
    EXPECT_EQ(hud_->menu_pausa().sel, 0);
    pulsar("abajo");
    EXPECT_EQ(hud_->menu_pausa().sel, 1);
    EXPECT_EQ(cuantos("select@1.20"), 3);
}

// "abajo" pressed and let go again inside one frame (a quick tap, or a slow frame): the
// press is counted from its event and moves the selection one row, every time.
TEST_F(PausaHud, UnToqueDentroDeUnCuadroBajaUnaFila) {
    abrir();
    abrir_menu();
    ASSERT_EQ(hud_->menu_pausa().sel, 0);
    for (int k = 1; k <= 6; ++k) {
        cuadro([] {
            eng::Input::get().action_press("abajo");
            eng::Input::get().action_release("abajo");
        });
        EXPECT_EQ(hud_->menu_pausa().sel, k % 3) << "tap " << k;
    }
    EXPECT_EQ(cuantos("select@1.20"), 6);
    // Two taps in one frame: two rows.
    cuadro([] {
        for (int i = 0; i < 2; ++i) {
            eng::Input::get().action_press("abajo");
            eng::Input::get().action_release("abajo");
        }
    });
    EXPECT_EQ(hud_->menu_pausa().sel, 2);
}

TEST_F(PausaHud, VolverAlTituloPideDosVecesEnTresSegundos) {
    abrir();
    abrir_menu();
    pulsar("arriba");
    pulsar("ok");
    EXPECT_GT(hud_->menu_pausa().confirmar_t, 0);
    EXPECT_FALSE(hud_->saliendo());
    // The confirmation runs out after 3 s: the next choice asks again.
    cuadros(181);
    EXPECT_EQ(hud_->menu_pausa().confirmar_t, 0);
    pulsar("ok");
    EXPECT_FALSE(hud_->saliendo());
    // A move of the cursor between the two choices cancels it.
    pulsar("abajo");
    pulsar("arriba");
    EXPECT_EQ(hud_->menu_pausa().confirmar_t, 0);
    pulsar("ok");
    cuadros(30);
    pulsar("ok");
    EXPECT_TRUE(hud_->saliendo());
    EXPECT_EQ(snd_.callar, 1);
    EXPECT_TRUE(arbol_->paused());  // the screen change resumes it

    // From then on no input is taken and the menu stays open.
    pulsar("pausa");
    tocar(opcion(0));
    cuadros(10);
    EXPECT_TRUE(hud_->pausa_abierta());
    EXPECT_TRUE(arbol_->paused());
}

TEST_F(PausaHud, LosToquesEligenLaOpcionYUnToqueEnOtraAnulaLaConfirmacion) {
    abrir();
    abrir_menu();
    tocar(opcion(2));
    EXPECT_EQ(hud_->menu_pausa().sel, 2);
    EXPECT_GT(hud_->menu_pausa().confirmar_t, 0);
    tocar(opcion(1));  // "Controles"
    EXPECT_EQ(hud_->menu_pausa().confirmar_t, 0);
    EXPECT_EQ(hud_->menu_pausa().vista, "controles");
    tocar({5, 5});  // any tap goes back to the menu
    EXPECT_EQ(hud_->menu_pausa().vista, "menu");
    tocar({5, 5});  // outside the zones: nothing
    EXPECT_TRUE(hud_->pausa_abierta());
    tocar(opcion(0));
    EXPECT_FALSE(hud_->pausa_abierta());
}

TEST_F(PausaHud, EnControlesOkYPausaVuelvenAlMenuSinCerrar) {
    abrir();
    abrir_menu();
    pulsar("abajo");
    pulsar("ok");
    ASSERT_EQ(hud_->menu_pausa().vista, "controles");
    pulsar("pausa");
    EXPECT_EQ(hud_->menu_pausa().vista, "menu");
    EXPECT_TRUE(hud_->pausa_abierta());
    pulsar("ok");
    pulsar("ok");
    EXPECT_EQ(hud_->menu_pausa().vista, "menu");
    EXPECT_TRUE(hud_->pausa_abierta());
}

TEST_F(PausaHud, LosRelojesDelHudSiguenEnPausaMenosElDeLaNarracion) {
    abrir();
    hud_->narrar("Una narración cualquiera");
    abrir_menu();
    hud_->aviso("Capilla", 2.0);
    hud_->destello(eng::WHITE, 0.5);
    hud_->tarjeta_jefe("Jinete", "", 1.0);
    const double t_narr = hud_->narracion_t();
    cuadros(30);
    EXPECT_NEAR(hud_->aviso_actual().t, 0.5, 1e-9);
    EXPECT_NEAR(hud_->destello_actual().t, 0.0, 1e-9);
    EXPECT_NEAR(hud_->tarjeta().t, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(hud_->narracion_t(), t_narr);
}

TEST_F(PausaHud, PerderElFocoAbreElMenuSoloEnUnaPartidaNormal) {
    for (bool persistir : {false, true}) {
        TearDown();
        SetUp();
        G.persistir = persistir;
        abrir();
        cuadros(1);
        eng::Display::get().focus_out.emit();
        EXPECT_EQ(hud_->pausa_abierta(), persistir);
    }
    TearDown();
    SetUp();
    G.persistir = true;
    G.debug.auto_ = true;
    abrir();
    eng::Display::get().app_paused.emit();
    EXPECT_FALSE(hud_->pausa_abierta());
}

// The menu drawn over black, the third option chosen once (its confirmation label showing).
TEST_F(PausaHud, ImagenDelMenu) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    abrir();
    abrir_menu();
    pulsar("arriba");
    pulsar("ok");
    cuadros(20);  // 0.7 s clock phase and full opacity are reached well before
    const eng::Image img = ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { hud_->_dibujar_pausa(c); });
    EXPECT_TRUE(ui_prueba::como_golden(img, "hud_pausa"));
}

}  // namespace
