// The overlay's status panel: the health trail, the sub-weapon's name, the tap on the weapon
// well, the portrait cut from the hero's idle frame, and the panel's picture; and the level
// handing its pause to the overlay.
#include "comun/golden.h"
#include "game/nivel/ayuda_nivel.h"
#include "game/ui/lienzo_prueba.h"
#include "hud_prueba.h"

namespace {

using hud_prueba::EscenaHud;

class PanelHud : public EscenaHud {
protected:
    bool cambiar() const { return eng::Input::get().is_action_pressed("cambiar"); }
};

TEST_F(PanelHud, PerderCuatroDejaUnaEstelaQueEsperaYLuegoBajaADiezPorSegundo) {
    abrir();
    cuadros(1);
    G.hp = 12;
    cuadros(20);
    EXPECT_DOUBLE_EQ(hud_->panel().estela, 16);
    EXPECT_GT(hud_->panel().golpe_t, 0);
    cuadros(1);  // 0.35 s after the hit
    EXPECT_LT(hud_->panel().estela, 16);
    EXPECT_EQ(hasta([&] { return hud_->panel().estela == 12; }), 23);  // 4 points in 0.4 s
    // A heal shows at once, with a pale flash.
    G.hp = 16;
    cuadros(1);
    EXPECT_DOUBLE_EQ(hud_->panel().estela, 16);
    EXPECT_GT(hud_->panel().cura_t, 0);
}

TEST_F(PanelHud, ElNombreDelArmaNuevaDuraUnSegundoYOchoDecimas) {
    abrir();
    cuadros(1);
    G.sub = "agua";
    EXPECT_EQ(hasta([&] { return hud_->panel().nombre_t == 0; }), 108);
}

TEST_F(PanelHud, UnToqueEnElPozoDelArmaPulsaCambiarTresCuadros) {
    abrir();
    cuadros(1);
    const eng::Rect2 z = hud_->zona_arma();
    EXPECT_EQ(z, eng::Rect2(43, 6, 42, 34));
    tocar({z.pos.x - 3, z.pos.y + z.size.y + 7});  // inside the zone grown by 4 and 8
    EXPECT_TRUE(cambiar());
    cuadros(1);
    EXPECT_TRUE(cambiar());
    cuadros(1);
    EXPECT_FALSE(cambiar());
    tocar({z.pos.x - 5, z.pos.y + 10});  // outside it
    EXPECT_FALSE(cambiar());
}

TEST_F(PanelHud, NoCambiaConCineDialogoNiEnModoAutomatico) {
    struct Caso {
        const char* que;
        int cuadros_antes;
    };
    for (const Caso& c : {Caso{"cine", 6}, Caso{"dialogo", 1}, Caso{"auto", 1}}) {
        TearDown();
        SetUp();
        G.debug.auto_ = std::string(c.que) == "auto";
        abrir();
        if (std::string(c.que) == "cine") hud_->barras_cine(true);  // 0.1 s later the panel is at 0.5
        if (std::string(c.que) == "dialogo") hud_->dialogo(eng::Json::array({"Hola"}), {});
        cuadros(c.cuadros_antes);
        tocar(hud_->zona_arma().center());
        EXPECT_FALSE(cambiar()) << c.que;
    }
}

TEST_F(PanelHud, SalirDelArbolSueltaElCambiarInyectado) {
    abrir();
    cuadros(1);
    tocar(hud_->zona_arma().center());
    ASSERT_TRUE(cambiar());
    arbol_->root()->remove_child(hud_).reset();
    EXPECT_FALSE(cambiar());
}

// ------------------------------------------------------------------ portrait

// A 32 x 32 frame: a head at columns 14-17, rows 4-9, over a body at columns 8-23, rows 10-31.
eng::Image figura(int w) {
    eng::Image img(w, 32);
    img.fill_rect({14, 4, 4, 6}, eng::WHITE);
    img.fill_rect({8, 10, 16, 22}, eng::Color(1, 0, 0));
    return img;
}

TEST(RetratoHud, EnmarcaCabezaYHombrosUnPixelSobreLaFigura) {
    // used = (8, 4, 16, 28); its top 10 rows reach columns 8-23, so the centre is 16; the
    // 30 x 30 window starts at x 1 (16 - 15) and y 2 (at most 32 - 30).
    const eng::Image r = Hud::cortar_retrato(figura(32), 32, 32);
    ASSERT_EQ(r.width(), 30);
    ASSERT_EQ(r.height(), 30);
    EXPECT_EQ(r.get_pixel(13, 2), eng::WHITE);  // the head's top left, from (14, 4)
    EXPECT_EQ(r.get_pixel(13, 1).a, 0);
    EXPECT_EQ(r.get_pixel(7, 8), eng::Color(1, 0, 0));  // the body's left, from (8, 10)
    EXPECT_EQ(r.get_pixel(6, 8).a, 0);
}

TEST(RetratoHud, UnCuadroEstrechoSeCentraYUnoVacioNoDaRetrato) {
    // A frame 20 wide: the whole width is taken and placed 5 pixels in.
    const eng::Image r = Hud::cortar_retrato(figura(32), 20, 32);
    ASSERT_EQ(r.width(), 30);
    EXPECT_EQ(r.get_pixel(5 + 14, 2), eng::WHITE);
    EXPECT_EQ(r.get_pixel(5 + 8, 8), eng::Color(1, 0, 0));
    EXPECT_EQ(r.get_pixel(4, 8).a, 0);
    EXPECT_TRUE(Hud::cortar_retrato(eng::Image(32, 32), 32, 32).empty());
    EXPECT_TRUE(Hud::cortar_retrato(figura(32), 0, 32).empty());
}

// The panel at 7 of 16 (three cells and a half), the song meter full (pulsing towards gold),
// the holy water chosen with 1 faith of the 2 it costs (the count in the faded red), and the
// name of the weapon under the panel.
TEST_F(PanelHud, ImagenDelPanel) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    G.superadas = 5;  // the song ability is the fifth
    G.hp = 7;
    G.fe = 1;
    G.copla = 100;
    abrir();
    cuadros(1);
    G.sub = "agua";
    cuadros(30);
    const eng::Image img =
        ui_prueba::dibujar(180, 60, [&](eng::Canvas& c) { hud_->_dibujar_panel(c); }, eng::Color(0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(ui_prueba::como_golden(img, "hud_panel_estado"));
}

// ------------------------------------------------------------------ the level's pause

class NivelConHud : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        componentes::registrar(comp::HUD, [] { return std::make_unique<Hud>(); });
    }
};

TEST_F(NivelConHud, LaPausaDelNivelVaPorElMenuDelHud) {
    Nivel* n = abrir();
    cuadros(3);
    auto* h = dynamic_cast<Hud*>(n->hud());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->layer, 10);
    cuadro([] { eng::Input::get().action_press("pausa"); });
    cuadro([] { eng::Input::get().action_release("pausa"); });
    EXPECT_TRUE(h->pausa_abierta());
    EXPECT_FALSE(n->pausa_propia());
    EXPECT_TRUE(arbol_->paused());
    h->pausa(false);
    cuadros(3);
    // Outside "jugando" and "jefe" the menu stays shut.
    n->estado = "transicion";
    cuadro([] { eng::Input::get().action_press("pausa"); });
    cuadro([] { eng::Input::get().action_release("pausa"); });
    EXPECT_FALSE(h->pausa_abierta());
    EXPECT_FALSE(arbol_->paused());
}

}  // namespace
