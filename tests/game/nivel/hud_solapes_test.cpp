// Boxes of the overlay that share a place on screen never show one over the other: the ambush
// banner and the narrator box, the sub-weapon's name and the dialogue box. Every frame, the
// rects of whatever is drawn are compared.
#include "hud_prueba.h"
#include "ui/ui.h"

namespace {

using hud_prueba::EscenaHud;

class SolapesHud : public EscenaHud {
protected:
    static bool se_ve(const eng::Node2D* l) { return l && l->visible && l->modulate.a > 0; }
    // The narrator box as drawn this frame, or empty.
    eng::Rect2 narrador() {
        if (!se_ve(hud_->lienzo("narrar"))) return {};
        return hud_->caja_narrador(static_cast<int>(hud_->maquina_narracion().lineas.size()), hud_->narracion_tam());
    }
    eng::Rect2 banner() { return se_ve(hud_->lienzo("emboscada")) ? hud_->caja_banner() : eng::Rect2{}; }
    // Frames until both are done, checking each one; counts the frames each box was seen.
    void sin_solape_banner(const char* caso, int& con_narrador, int& con_banner, int tope = 600) {
        for (int i = 0; i < tope && (hud_->narrando() || hud_->narraciones_en_espera() > 0 ||
                                     !hud_->banner().estado.empty() || se_ve(hud_->lienzo("narrar")));
             ++i) {
            cuadros(1);
            const eng::Rect2 n = narrador(), b = banner();
            con_narrador += n.has_area();
            con_banner += b.has_area();
            if (n.has_area() && b.has_area()) {
                ADD_FAILURE() << caso << ": frame " << i << ": the narrator box and the banner overlap";
                return;
            }
        }
    }
};

const std::string TEXTO = "El llano no tiene bordes hoy";  // 3.5 s without voice

TEST_F(SolapesHud, ElLetreroDeEmboscadaYLaCajaDelNarradorNoSeTapan) {
    // They share the top of the screen: the fault only shows when both are up at once.
    abrir();
    ASSERT_TRUE(hud_->caja_banner().intersects(hud_->caja_narrador(1, Ui::CUERPO)));
    struct Caso {
        const char* nombre;
        const char* estado;
        int narrar_en;  // frame of the narration, counted from the banner's (negative: before it)
    };
    const Caso casos[] = {
        {"narration fired with the way-open banner", "abre", 0},
        {"narration fired half way through the banner", "abre", 50},
        {"narration fired as the banner fades out", "abre", 85},
        {"banner over a narration on screen", "abre", -40},
        {"ambush banner over a narration on screen", "cierra", -40},
    };
    for (const Caso& c : casos) {
        TearDown();
        SetUp();
        abrir();
        cuadros(1);
        if (c.narrar_en < 0) {
            hud_->narrar(TEXTO);
            cuadros(-c.narrar_en);
            ASSERT_TRUE(narrador().has_area()) << c.nombre;
        }
        hud_->emboscada(c.estado, 1, 2);
        if (c.narrar_en > 0) cuadros(c.narrar_en);
        if (c.narrar_en >= 0) hud_->narrar(TEXTO);
        int con_narrador = 0, con_banner = 0;
        sin_solape_banner(c.nombre, con_narrador, con_banner);
        // Both were shown, and a narration that waited for the banner kept its whole time.
        EXPECT_GT(con_banner, 0) << c.nombre;
        if (c.narrar_en >= 0) EXPECT_GE(con_narrador, 200) << c.nombre;
        else EXPECT_GT(con_narrador, 0) << c.nombre;
    }
}

TEST_F(SolapesHud, ElNombreDelArmaEsperaMientrasElDialogoTapaSuSitio) {
    // A block whose line wraps to many rows makes the box reach up to the status panel.
    std::string larga;
    for (int i = 0; i < 44; ++i) larga += "palabra larga ";
    struct Caso {
        const char* nombre;
        std::string texto;
        const char* quien;
        bool tapa;
    };
    const Caso casos[] = {
        {"a short line at the bottom", "Buenas noches", "Evaristeo", false},
        {"a tall box, the hero speaking", larga, "Evaristeo", true},
        {"a tall box, someone else", larga, "El Jinete", true},
        {"a tall box, the narrator", larga, "", true},
    };
    for (const Caso& c : casos) {
        TearDown();
        SetUp();
        abrir();
        cuadros(1);
        eng::Json linea = c.quien[0] ? eng::Json{{"quien", c.quien}, {"texto", c.texto}} : eng::Json(c.texto);
        hud_->dialogo(eng::Json::array({linea}), {});
        cuadros(2);
        ASSERT_EQ(hud_->dlg_estado(), Hud::Dlg::ABIERTO) << c.nombre;
        G.sub = "agua";
        EXPECT_EQ(hud_->caja_dialogo_en_pantalla().intersects(hud_->caja_nombre_sub()), c.tapa) << c.nombre;
        int visto = 0;
        bool solape = false;
        // One frame with an action held or let go before it, then what is on screen.
        auto cuadro_visto = [&](const char* accion, bool pulsada) {
            cuadro([&] {
                if (!accion) return;
                if (pulsada) eng::Input::get().action_press(accion);
                else eng::Input::get().action_release(accion);
            });
            if (!hud_->nombre_sub_a_la_vista()) return;
            ++visto;
            const eng::Rect2 d = hud_->caja_dialogo_en_pantalla();
            if (!solape && d.has_area() && d.intersects(hud_->caja_nombre_sub())) {
                solape = true;
                ADD_FAILURE() << c.nombre << ": the name is drawn over the dialogue";
            }
        };
        for (int i = 0; i < 150; ++i) cuadro_visto(nullptr, false);
        // The player reads on and closes the box: one press shows the whole line, one passes it.
        for (int k = 0; k < 2; ++k) {
            cuadro_visto("ok", true);
            cuadro_visto("ok", false);
            for (int i = 0; i < 20; ++i) cuadro_visto(nullptr, false);
        }
        EXPECT_EQ(hud_->dlg_estado(), Hud::Dlg::CERRADO) << c.nombre;
        for (int i = 0; i < 200; ++i) cuadro_visto(nullptr, false);
        // Its 1.8 s are shown whole, after the box when it covered the place, at once otherwise.
        EXPECT_NEAR(visto, 108, 1) << c.nombre;
    }
}

}  // namespace
