// The codex in a real tree under the real root node, over a resource tree of its own with small
// legend and codex files and two boss strips: the screen data, the cursor's wrap-arounds, paging
// a long page with "ok", taps on tabs, rows and "Volver", a drag that only scrolls, a hidden
// boss drawn as a silhouette, the wheel, and the title menu's way in and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/pantallas/ayuda_pantallas.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/codice.h"
#include "pantallas/mapa_pais.h"
#include "pantallas/titulo.h"

namespace {

using eng::Json;

// Word order matters here: both words come from this list, so the words' tab shows sabana on row 0
// and estero on row 1, which the tap test counts on.
const char* LEYENDAS = R"({
  "palabras": [{"palabra": "sabana", "significa": "Llanura de pasto.", "ejemplo": "La sabana no tiene bordes."},
               {"palabra": "estero", "significa": "Tierra que se inunda."}],
  "cultura": [{"id": "joropo", "titulo": "El joropo", "texto": ["Se baila.", "Se canta."]}]
})";

// Three bosses of days 1 to 3 (the third with a page far longer than its area), two enemies and
// a character of its own.
std::string codice_prueba() {
    // Thirty paragraphs make the page more than two text areas tall, which the paging test asserts
    // before it presses "ok".
    Json largo = Json::array();
    for (int i = 0; i < 30; ++i) largo.push_back("Un párrafo del hachador que ocupa su renglón y algo más, para que la página crezca.");
    Json e = Json::array();
    // The bosses are pushed as days 2, 1 and 3, so the tests also see the sort by day: the rows
    // become jinete, candileja, hachador, and "sel:2" means hachador. Keep the days distinct, or
    // the row numbers in the tests shift.
    e.push_back({{"tipo", "jefe"}, {"id", "candileja"}, {"nombre", "La Bola"}, {"jornada", 2}, {"texto", "Rueda."}});
    e.push_back({{"tipo", "jefe"}, {"id", "jinete"}, {"nombre", "El Jinete"}, {"jornada", 1}, {"texto", "Galopa."},
                 {"cita", "Yo también busco lo mío."}});
    e.push_back({{"tipo", "jefe"}, {"id", "hachador"}, {"nombre", "El Hachador"}, {"jornada", 3}, {"texto", largo}});
    e.push_back({{"tipo", "enemigo"}, {"id", "perro"}, {"nombre", "Perro"}, {"jornada", 1}});
    e.push_back({{"tipo", "enemigo"}, {"id", "caiman"}, {"nombre", "Caimán"}, {"jornada", 5}});
    // With no "reliquia" entry in this list, tab 3 stays empty, and several tests need such a tab.
    e.push_back({{"tipo", "personaje"}, {"id", "evaristeo"}, {"nombre", "Evaristeo"}});
    return Json{{"entradas", e}}.dump();
}

class PantallaCodice : public prueba::PantallaEnCarpeta {
protected:
    void SetUp() override {
        PantallaEnCarpeta::SetUp();
        std::filesystem::create_directories(raiz_ + "/assets/sprites");
        eng::files::write_atomic(raiz_ + "/data/leyendas.json", LEYENDAS);
        // Both data files must be on disk before a test starts the screen, so they are written
        // here and not in abrir().
        eng::files::write_atomic(raiz_ + "/data/codice.json", codice_prueba());
        // The bosses' pictures.
        for (const char* s : {"jefe_jinete", "jefe_hachador"})
            for (const char* ext : {".png", ".json"})
                std::filesystem::copy_file(fuente() + "/assets/sprites/" + s + ext, raiz_ + "/assets/sprites/" + s + ext);
        con_componentes({"pantallas/titulo", "pantallas/mapa_viaje"});
        // The factory builds a real Codice, so the cast in codice() succeeds while this screen is
        // the current one.
        componentes::registrar("pantallas/codice", [] { return std::make_unique<Codice>(); });
    }

    // The default wait of 20 frames, a third of a second at 60 a second, outlasts the quarter
    // second in which the screen ignores input. A test about that wait passes a smaller number.
    Codice* abrir(std::vector<std::string> args = {}, int esperar = 20) {
        args.insert(args.begin(), "--pantalla=codice");
        arrancar(args);
        pasar(esperar);
        return codice();
    }
    // Null when the current screen is not a codex. The pointer is only borrowed from main_, so it
    // must not be kept once the screen is replaced.
    Codice* codice() const { return dynamic_cast<Codice*>(main_->actual.get()); }
    // Sends one raw event straight to the tree without passing a frame, so a test can build a drag
    // step by step. The value is used for the wheel's turn, where -1 scrolls the page down.
    void evento(eng::InputType tipo, bool pulsado, eng::Vec2 p, double valor = 0) {
        eng::InputEvent ev;
        ev.type = tipo;
        ev.pressed = pulsado;
        ev.position = p;
        ev.value = static_cast<float>(valor);
        arbol_->dispatch_input(ev);
    }
    // Callers draw first, so that the zones match the tab and rows now showing. A zone that is not
    // found fails the test but does not stop it: the caller goes on with the zero point.
    eng::Vec2 centro_zona(const std::string& k, int i = 0) const {
        for (const auto& z : codice()->_zonas)
            if (z.k == k && z.i == i) return z.rect.center();
        ADD_FAILURE() << "no zone " << k << " " << i;
        return {};
    }
    // An empty tab has no entry and gives "", which lets the table below compare it like the other
    // cases.
    std::string elegida() const {
        const Codice::Entrada* e = codice()->entrada();
        return e ? e->id : "";
    }
};

TEST_F(PantallaCodice, ScreenDataOpensATabAndARow) {
    struct Caso {
        const char* datos;
        int tab;
        const char* id;
    };
    // A row past the end is held at the last: "sel:9" on two enemies gives row 1, caiman. An
    // unknown tab falls back to tab 0 but keeps the row asked for, so "tab:nada,sel:1" gives
    // candileja.
    const Caso casos[] = {
        {"", 0, "jinete"},
        {"tab:jefe,sel:2", 0, "hachador"},
        {"tab:1,sel:9", 1, "caiman"},
        {"tab:palabra", 4, "sabana"},
        {"tab:nada,sel:1", 0, "candileja"},
        // The relics' tab is empty here: no row, no page, and nothing read out of range.
        {"tab:reliquia,sel:3", 3, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.datos);
        arbol_ = std::make_unique<eng::SceneTree>();
        // Each case has a fresh tree, and Input must be pointed at it before the presses below, or
        // they would go to the previous case's tree.
        eng::Input::get().set_tree(arbol_.get());
        Codice* s = abrir(c.datos[0] ? std::vector<std::string>{std::string("--datos=") + c.datos} : std::vector<std::string>{});
        ASSERT_TRUE(s);
        EXPECT_EQ(s->_tab, c.tab);
        EXPECT_EQ(elegida(), c.id);
        if (ui_prueba::renderer_listo()) dibujar();
        // These two presses have no expectation after them; they run the row and paging code on
        // each tab, the empty one included.
        pulsar("abajo");
        pulsar("ok");
    }
}

TEST_F(PantallaCodice, CursorWrapsRowsAndTabs) {
    Codice* s = abrir({"--datos=tab:jefe,sel:2"});
    pulsar("abajo");
    EXPECT_EQ(s->_sel, 0) << "down from the last row is the first";
    pulsar("arriba");
    EXPECT_EQ(s->_sel, 2);
    pulsar("der");
    EXPECT_EQ(s->_tab, 1);
    EXPECT_EQ(s->_sel, 0) << "a new tab starts at its first row";
    // Four steps from tab 1 reach tab 5, the last of the six.
    for (int i = 0; i < 4; ++i) pulsar("der");
    EXPECT_EQ(s->_tab, 5);
    pulsar("der");
    EXPECT_EQ(s->_tab, 0) << "right from the last tab is the first";
    pulsar("izq");
    EXPECT_EQ(s->_tab, 5);
    // On an empty tab the rows do not move.
    for (int i = 0; i < 2; ++i) pulsar("izq");
    ASSERT_EQ(s->_tab, 3);
    pulsar("abajo");
    EXPECT_EQ(s->_sel, 0);
}

TEST_F(PantallaCodice, InputWaitsAQuarterOfASecond) {
    Codice* s = abrir({"--datos=tab:jefe"}, 2);
    pulsar("abajo");
    EXPECT_EQ(s->_sel, 0);
    // The early press is dropped, not queued: after these 14 frames one more press gives row 1,
    // where a kept one would have led to row 2.
    pasar(14);
    pulsar("abajo");
    EXPECT_EQ(s->_sel, 1);
}

TEST_F(PantallaCodice, OkPagesDownALongPageAndBackToTheTop) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    // The hachador belongs to day 3, and a boss opens only once its day is won, so fewer than 3
    // would hide the long page.
    G.superadas = 3;
    Codice* s = abrir({"--datos=tab:jefe,sel:2"});
    dibujar();
    ASSERT_GT(s->_max_pagina, 2 * s->_alto_texto) << "the fixture's page is longer than two areas";
    // A step is 14 px short of the visible height, so the bottom strip of one view is still there
    // at the top of the next.
    const double paso = s->_alto_texto - 14;
    pulsar("ok");
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, paso);
    pulsar("ok");
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, 2 * paso);
    while (s->_scroll_pagina < s->_max_pagina) pulsar("ok");
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, s->_max_pagina) << "the last step stops at the end";
    pulsar("ok");
    EXPECT_EQ(s->_scroll_pagina, 0) << "at the end, back to the top";
    // Another row starts at its top; a page that fits does not move.
    pulsar("ok");
    // Up from row 2 lands on candileja, whose single short paragraph fits; the next draw therefore
    // measures nothing to scroll.
    pulsar("arriba");
    EXPECT_EQ(s->_scroll_pagina, 0);
    dibujar();
    EXPECT_EQ(s->_max_pagina, 0);
    pulsar("ok");
    EXPECT_EQ(s->_scroll_pagina, 0);
}

TEST_F(PantallaCodice, TapsOnTabsRowsAndVolver) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    Codice* s = abrir();
    dibujar();
    tocar(centro_zona("tab", 4));
    EXPECT_EQ(s->_tab, 4);
    dibujar();
    tocar(centro_zona("fila", 1));
    EXPECT_EQ(elegida(), "estero");
    // A press that travels more than 10 px is a drag, not a tap.
    dibujar();
    // The drag starts on row 0 while row 1 is selected, so a drag mistaken for a tap would show as
    // sabana. Each move is only 6 px; it is the 12 px from the press that pass the limit of 10.
    const eng::Vec2 fila = centro_zona("fila", 0);
    evento(eng::InputType::Touch, true, fila);
    evento(eng::InputType::Drag, true, fila + eng::Vec2{0, 6});
    evento(eng::InputType::Drag, true, fila + eng::Vec2{0, 12});
    evento(eng::InputType::Touch, false, fila + eng::Vec2{0, 12});
    pasar(1);
    EXPECT_EQ(elegida(), "estero");
    // Every tab's rows fit its list here, so nothing scrolls.
    EXPECT_EQ(s->_scroll_lista, 0);
    dibujar();
    tocar(centro_zona("volver"));
    EXPECT_TRUE(s->_saliendo);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "titulo");
    EXPECT_EQ(p->datos, Json::object());
}

TEST_F(PantallaCodice, DragAndWheelScrollTheLongPage) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    G.superadas = 3;
    Codice* s = abrir({"--datos=tab:jefe,sel:2"});
    dibujar();
    const eng::Vec2 medio = s->_rect_pagina.center();
    // One notch moves two rows of text, and the pointer has to be over the page.
    evento(eng::InputType::MouseWheel, false, medio, -1);
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, 2 * Codice::FILA);
    evento(eng::InputType::MouseWheel, false, medio, 1);
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, 0);
    evento(eng::InputType::MouseWheel, false, medio, 1);
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, 0) << "held at the top";
    evento(eng::InputType::Touch, true, medio);
    // The finger goes up 40 px and the page follows pixel for pixel, so the scroll grows by 40.
    evento(eng::InputType::Drag, true, medio - eng::Vec2{0, 40});
    evento(eng::InputType::Touch, false, medio - eng::Vec2{0, 40});
    EXPECT_DOUBLE_EQ(s->_scroll_pagina, 40);
    EXPECT_EQ(elegida(), "hachador");
}

TEST_F(PantallaCodice, AHiddenBossIsADarkSilhouette) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    G.superadas = 2;
    Codice* s = abrir({"--datos=tab:jefe,sel:2"});
    ASSERT_FALSE(s->_abierta(*s->entrada()));
    const eng::Image oculta = dibujar();
    // Only the progress changes between the two pictures, on the same screen, so whether a boss is
    // open has to be worked out again at each draw.
    G.superadas = 3;
    const eng::Image abierta = dibujar();
    // The picture box: the page's top-left, 10 px inside its frame.
    const int x0 = static_cast<int>(s->_rect_pagina.pos.x) + 10, y0 = static_cast<int>(s->_rect_pagina.pos.y) + 10;
    // Mean of red + green + blue over a 68 x 68 px square of the box, from 0 to 765. The lowest
    // byte of the pixel, its alpha, is left out.
    auto brillo = [&](const eng::Image& img) {
        long suma = 0;
        for (int y = y0 + 2; y < y0 + 70; ++y)
            for (int x = x0 + 2; x < x0 + 70; ++x) {
                const uint32_t p = img.get_rgba(x, y);
                suma += ((p >> 24) & 0xff) + ((p >> 16) & 0xff) + ((p >> 8) & 0xff);
            }
        return suma / (68 * 68);
    };
    // An all-black box would pass this check too, which is why the figure's pixels are counted
    // below.
    EXPECT_GT(brillo(abierta), 2 * brillo(oculta));
    // The silhouette is there, only dark: its pixels stand apart from the box's own fill.
    const uint32_t fondo = oculta.get_rgba(x0 + 3, y0 + 3);
    // Counts the pixels that differ from one taken near the box's corner, which works while the
    // figure leaves that corner bare. The figure must cover more than 300 of the 4624.
    int figura = 0;
    for (int y = y0 + 2; y < y0 + 70; ++y)
        for (int x = x0 + 2; x < x0 + 70; ++x) figura += oculta.get_rgba(x, y) != fondo;
    EXPECT_GT(figura, 300);
}

TEST_F(PantallaCodice, TheTitleOpensItAndItReturnsThere) { del_titulo_y_de_vuelta<Codice>("codice", "codice"); }

TEST_F(PantallaCodice, InAutomaticModeItLeavesAfterASecondAndAHalf) {
    // Started without abrir(), whose 20 frames of waiting would count towards the time measured
    // here.
    arrancar({"--pantalla=codice", "--auto"});
    // At 60 frames a second, 88 frames are 1.47 s and the 4 after them make 1.53 s, one on each
    // side of the second and a half.
    pasar(88);
    EXPECT_FALSE(codice()->_saliendo);
    pasar(4);
    EXPECT_TRUE(codice()->_saliendo);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "titulo");
}

}  // namespace
