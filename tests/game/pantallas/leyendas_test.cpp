// The legends list: the teaser, the text cut, the order of the sheets and the choice of the
// first row as rules; then the list in a real tree over a legend file of its own: moving,
// crossfading, the read and hear buttons, taps, a list that scrolls, the empty list, leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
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
#include "pantallas/leyendas.h"
#include "pantallas/mapa_pais.h"
#include "pantallas/titulo.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Json;
using eng::Vec2;
namespace mv = mapa_viaje;

TEST(Leyendas, TeaserIsTheFirstSentence) {
    struct Case {
        const char* leyenda;
        const char* adelanto;
    };
    // A sentence ends at the first full stop, question mark or exclamation mark that has a blank
    // or the end of the text after it. In "3.5 metros. Sí." the first dot is followed by a 5, so
    // the cut comes at the second. Outer blanks are trimmed, and a first paragraph without text is
    // not replaced by the second.
    for (Case k : {Case{R"(["Uno. Dos. Tres."])", "Uno."}, Case{R"(["¿Quién? Nadie! Sí."])", "¿Quién?"},
                   Case{R"(["Ay! Qué. Tal"])", "Ay!"}, Case{R"(["  Sin punto final  "])", "Sin punto final"},
                   Case{R"(["Termina en punto."])", "Termina en punto."}, Case{R"(["3.5 metros. Sí."])", "3.5 metros."},
                   Case{R"([])", ""}, Case{R"("no es lista")", ""}, Case{R"(["", "Segundo."])", ""}})
        EXPECT_EQ(Leyendas::adelanto(mv::ficha_de(Json::parse(std::string(R"({"leyenda": )") + k.leyenda + "}"))),
                  k.adelanto)
            << k.leyenda;
}

TEST(Leyendas, TextCutToAWidth) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    const std::string t = "El Carretón de la Trinidad";
    // A width exactly equal to the limit still fits.
    EXPECT_EQ(Leyendas::_recortar(t, Ui::ancho(t)), t) << "fits whole";
    const std::string c = Leyendas::_recortar(t, Ui::ancho("El Carretón de..."));
    EXPECT_EQ(c, "El Carretón de...") << "blanks before the dots go";
    EXPECT_LE(Ui::ancho(Leyendas::_recortar(t, 60)), 60);
    // Here the result is wider than the limit, so callers can't count on the width when the space
    // is tiny.
    EXPECT_EQ(Leyendas::_recortar(t, 1), "E...") << "one character is left at least";
    EXPECT_EQ(Leyendas::_recortar(t, 10, Ui::CUERPO), "E...");
    EXPECT_EQ(Leyendas::_recortar(t, Ui::ancho("El Carretón de...", Ui::CUERPO), Ui::CUERPO), "El Carretón de...")
        << "measured at its own size";
}

TEST(Leyendas, SheetsInTheOrderOfTheDaysAndTheFirstRow) {
    // Three entries must go: the empty id, the missing id and the bare 7. A sheet without a day
    // sorts first, and "c" stays ahead of "c2" because equal days keep the file's order.
    const Json d = Json::parse(R"({"fichas": [
        {"id": "c", "jornada": 3}, {"id": "", "jornada": 1}, {"id": "sin"}, {"jornada": 2},
        {"id": "a", "jornada": 1}, {"id": "c2", "jornada": 3}, 7]})");
    std::vector<std::string> ids;
    const auto fs = Leyendas::ordenadas(d);
    for (const auto& f : fs) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"sin", "a", "c", "c2"}));

    struct Case {
        const char* datos;
        const char* recordada;
        int sel;
    };
    // The rows are sin, a, c, c2. An id in the data decides alone: an unknown one gives row 0 and
    // not the remembered c2. An empty id counts as none. Then comes "sel", as number or text,
    // clamped to the rows: 9 gives 3 and -2 gives 0. With neither, the remembered id is looked up.
    for (Case k : {Case{R"({"id": "c"})", "a", 2}, Case{R"({"id": "nadie"})", "c2", 0}, Case{R"({"sel": 3})", "a", 3},
                   Case{R"({"sel": "3"})", "a", 3}, Case{R"({"sel": 9})", "a", 3}, Case{R"({"sel": -2})", "a", 0},
                   Case{R"({"id": "", "sel": 2})", "a", 2}, Case{R"({})", "c", 2}, Case{R"({})", "nadie", 0}})
        EXPECT_EQ(Leyendas::seleccion(Json::parse(k.datos), fs, k.recordada), k.sel) << k.datos << " " << k.recordada;
    // Row 0 is the answer even when there are no rows, so the list has to be checked before it is
    // used as an index.
    EXPECT_EQ(Leyendas::seleccion(Json::parse(R"({"sel": 4})"), {}, "a"), 0) << "no rows";
}

// ------------------------------------------------------------------ in a tree

class Grabadora : public Sonido {
public:
    std::vector<std::string> llamadas;
    // The songs that exist. It starts empty, so the hear button is missing unless a test adds one.
    std::set<std::string> canciones;
    void sfx(const std::string& n, double tono, double) override { llamadas.push_back("sfx " + n + eng::strf(" %.1f", tono)); }
    void musica(const std::string& n, const std::string& r, bool, bool) override {
        llamadas.push_back("musica " + n + " " + r);
    }
    bool existe_musica(const std::string& n) const override { return canciones.contains(n); }
};

class ListaLeyendas : public prueba::EscenaDePantalla {
protected:
    void SetUp() override {
        EscenaDePantalla::SetUp();
        raiz_ = eng::files::resource_root();
        datos_ = prueba::carpeta_temporal();
        std::filesystem::create_directory_symlink(std::filesystem::path(raiz_) / "assets", datos_ + "/assets");
        std::string fichas;
        // Written from day 10 down to day 1, so that a list showing l1 first has really been
        // sorted.
        for (int j = 10; j >= 1; --j)
            fichas += eng::strf(R"(%s{"id": "l%d", "jornada": %d, "nombre": "Leyenda %d", "donde": "En el llano.",
                                   "leyenda": ["Empieza la %d. Sigue."]})",
                                j == 10 ? "" : ",", j, j, j, j);
        escribir_leyendas("{\"fichas\": [" + fichas + "]}");
        eng::files::set_resource_root(datos_);
        // The remembered legend is static and would choose the first row of the next test.
        Leyendas::_recordada.clear();
        auto g = std::make_unique<Grabadora>();
        snd_ = g.get();
        instalar_snd(std::move(g));
        con_todas_las_pantallas();
        componentes::registrar("pantallas/leyendas", [] { return std::make_unique<Leyendas>(); });
    }
    void TearDown() override {
        instalar_snd(nullptr);
        mv::_olvidar();
        Leyendas::_recordada.clear();
        // The margin lives in the shared G, and some tests here change it.
        G.margen_prueba = {};
        eng::files::set_resource_root(raiz_);
        std::filesystem::remove_all(datos_);
        EscenaDePantalla::TearDown();
    }
    void escribir_leyendas(const std::string& texto) {
        eng::files::write_atomic(datos_ + "/data/leyendas.json", texto);
        // Lets a test replace the file at any time: the next read goes to the disk.
        mv::_olvidar();
    }
    // A new tree and root node, the run's memories kept.
    Leyendas* abrir(std::vector<std::string> args = {}, int esperar = 20) {
        // G is not reset, so a safe margin set before the call holds, and the remembered legend
        // carries over as it does when the player comes back from the reader. Pointers to the
        // earlier list are dead after this.
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        creadas_.clear();
        args.insert(args.begin(), "--pantalla=leyendas");
        arrancar(std::move(args));
        // The usual 20 frames are a third of a second, past the 0.25 s in which the list ignores
        // taps.
        cuadros(esperar);
        return lista();
    }
    Leyendas* lista() const { return dynamic_cast<Leyendas*>(main_->actual.get()); }
    // A negative index takes the first zone of that type. Null means the zone isn't laid out now,
    // as for a row scrolled out of view. The pointer leads into the list's own vector and holds
    // until the zones are laid again.
    const Leyendas::Zona* zona(const std::string& tipo, int i = -1) const {
        for (const auto& z : lista()->_zonas)
            if (z.tipo == tipo && (i < 0 || z.i == i)) return &z;
        return nullptr;
    }
    const prueba::Creada* pedida() {
        // Gives the transition time to finish, so the screen asked for has been created.
        cuadros(20);
        return creadas_.empty() ? nullptr : &creadas_.back();
    }
    int cuenta(const std::string& llamada) const {
        return static_cast<int>(std::count(snd_->llamadas.begin(), snd_->llamadas.end(), llamada));
    }

    std::string raiz_, datos_;
    Grabadora* snd_ = nullptr;
};

TEST_F(ListaLeyendas, RowsMoveAndWrapAndReadOpensTheReader) {
    Leyendas* l = abrir();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->_fichas.size(), 10u);
    EXPECT_EQ(l->_fichas[0].id, "l1") << "in the order of the days";
    EXPECT_EQ(cuenta("musica cancion_j01 title"), 1);
    EXPECT_EQ(l->_sel, 0);
    pulsar("arriba");
    EXPECT_EQ(l->_sel, 9) << "up from the first row wraps";
    // The row being left is kept so that it can fade out while the new one fades in.
    EXPECT_EQ(l->_ant, 0);
    EXPECT_LT(l->_cambio, 0.1) << "a crossfade started";
    pulsar("abajo");
    EXPECT_EQ(l->_sel, 0);
    // One sound for each of the two moves so far, the wrap included.
    EXPECT_EQ(cuenta("sfx select 1.2"), 2);
    pulsar("abajo");
    EXPECT_EQ(Leyendas::_recordada, "l2");
    pulsar("der");
    EXPECT_EQ(l->_foco, 0) << "no song: the focus stays on reading";
    pulsar("ok");
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "leyenda");
    // The whole object is compared, so an extra key would fail too. "siguiente" is what brings the
    // reader back to this list.
    EXPECT_EQ(p->datos, (Json{{"id", "l2"}, {"siguiente", "leyendas"}, {"biblioteca", true}}));

    // Back from the reader the same legend stands selected, with no crossfade.
    l = abrir();
    EXPECT_EQ(l->_sel, 1);
    // No previous row, so nothing fades on opening.
    EXPECT_EQ(l->_ant, -1);
}

TEST_F(ListaLeyendas, HearOnlyWhenTheSongExists) {
    // Row 1 holds day 2, the one legend with a song here.
    snd_->canciones = {"cancion_j02"};
    Leyendas* l = abrir({"--datos=sel:1"});
    ASSERT_TRUE(l);
    pulsar("der");
    EXPECT_EQ(l->_foco, 1);
    pulsar("der");
    EXPECT_EQ(cuenta("sfx select 1.2"), 1) << "a focus that does not change is silent";
    // Row 2 has no song, so a focus left on hearing would point at a button that isn't there.
    pulsar("abajo");
    EXPECT_EQ(l->_foco, 0) << "a new selection puts the focus back on reading";
    pulsar("arriba");
    pulsar("der");
    pulsar("ok");
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "cancionero");
    EXPECT_EQ(p->datos, (Json{{"id", "cancion_j02"}, {"volver", "leyendas"}}));

    l = abrir({"--datos=id:l2"});
    dibujar();
    EXPECT_TRUE(zona("oir"));
    // Set directly, past the code that handles a move. One frame is enough, because the zones are
    // worked out again from the selection on each update.
    l->_sel = 2;
    cuadros(1);
    EXPECT_FALSE(zona("oir")) << "no song for day 3";
}

TEST_F(ListaLeyendas, TapsAndScrollingNeedNoDrawnFrame) {
    // Headless runs draw only the frames something reads: the zones, the rows' height and the
    // scroll come from the frame's update, and the picture drawn afterwards matches them.
    G.margen_prueba = {6, 90, 6, 4};
    Leyendas* l = abrir();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->_paso, Leyendas::FILA_MIN);
    EXPECT_GT(l->_scroll_max, 0);
    ASSERT_TRUE(zona("fila", 3));
    tocar(zona("fila", 3)->rect.center());
    EXPECT_EQ(l->_sel, 3);
    // Four steps up from row 3: 2, 1, 0 and then around to 9.
    pulsar("arriba");
    pulsar("arriba");
    pulsar("arriba");
    pulsar("arriba");
    EXPECT_EQ(l->_sel, 9);
    EXPECT_EQ(l->_scroll, l->_scroll_max) << "the last row was scrolled into view";
    const Leyendas::Zona* ultima = zona("fila", 9);
    ASSERT_TRUE(ultima);
    EXPECT_FALSE(zona("fila", 0));
    // A copy, since the list's own vector is what drawing might change.
    const std::vector<Leyendas::Zona> antes = l->_zonas;
    const eng::Image img = dibujar();
    ASSERT_EQ(l->_zonas.size(), antes.size()) << "drawing lays nothing down";
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(l->_zonas[i].rect, antes[i].rect);
    // The selected row's gold edge is drawn where its zone is.
    const eng::Color borde = img.get_pixel(static_cast<int>(ultima->rect.pos.x), static_cast<int>(ultima->rect.center().y));
    EXPECT_GT(borde.r, 0.6f);
    EXPECT_GT(borde.r, borde.b + 0.2f);
    tocar(ultima->rect.center());
    EXPECT_TRUE(l->_saliendo) << "a tap on the selected row reads it";
    EXPECT_EQ(pedida()->datos.at("id"), "l10");
}

TEST_F(ListaLeyendas, TapsSelectThenRead) {
    Leyendas* l = abrir();
    dibujar();
    const Leyendas::Zona* z = zona("fila", 3);
    ASSERT_TRUE(z);
    // The point is copied out because the zones are laid again in the frames that follow.
    const Vec2 p = z->rect.center();
    tocar(p);
    EXPECT_EQ(l->_sel, 3);
    EXPECT_FALSE(l->_saliendo) << "the first tap only selects";
    dibujar();
    tocar(p);
    EXPECT_TRUE(l->_saliendo);
    EXPECT_EQ(pedida()->datos.at("id"), "l4");

    // Five frames are under 0.1 s, so the first tap falls in the time when taps are ignored; 15
    // more take the list past it.
    l = abrir({}, 5);
    dibujar();
    tocar(zona("volver")->rect.center());
    EXPECT_FALSE(l->_saliendo) << "taps before 0.25 s do nothing";
    cuadros(15);
    dibujar();
    tocar(zona("volver")->rect.center());
    EXPECT_EQ(pedida()->nombre, "titulo");
}

TEST_F(ListaLeyendas, AShortListScrollsTheSelectionIntoView) {
    G.margen_prueba = {6, 90, 6, 4};  // a tall safe margin leaves room for fewer than ten rows
    Leyendas* l = abrir();
    dibujar();
    EXPECT_EQ(l->_paso, Leyendas::FILA_MIN);
    EXPECT_GT(l->_scroll_max, 0);
    EXPECT_FALSE(zona("fila", 9)) << "the last row is out of view";
    pulsar("arriba");
    dibujar();
    ASSERT_TRUE(zona("fila", 9)) << "moving onto it scrolls it in";
    EXPECT_EQ(l->_scroll, l->_scroll_max);
    EXPECT_FALSE(zona("fila", 0));
    // Wraps from the last row to the first, and the scroll has to follow all the way back.
    pulsar("abajo");
    dibujar();
    EXPECT_EQ(l->_scroll, 0);
    EXPECT_TRUE(zona("fila", 0));

    // A drag that starts in the list scrolls it; one that never moves far is a tap.
    eng::InputEvent ev;
    ev.type = eng::InputType::Touch;
    ev.pressed = true;
    ev.position = zona("fila", 2)->rect.center();
    arbol_->dispatch_input(ev);
    ev.type = eng::InputType::Drag;
    ev.pressed = true;
    ev.handled = false;
    ev.position.y -= 40;
    arbol_->dispatch_input(ev);
    ev.type = eng::InputType::Touch;
    ev.pressed = false;
    ev.handled = false;
    arbol_->dispatch_input(ev);
    cuadros(1);
    // The finger moves up 40 px and the list follows by as much, or stops earlier if it has less
    // to scroll.
    EXPECT_NEAR(l->_scroll, std::min(40.0, l->_scroll_max), 1e-6);
    EXPECT_EQ(l->_sel, 0) << "a drag is no tap";

    // A wheel step moves two rows, wherever the pointer is, and stops at the ends.
    eng::InputEvent rueda;
    rueda.type = eng::InputType::MouseWheel;
    rueda.value = -1;
    arbol_->dispatch_input(rueda);
    EXPECT_EQ(l->_scroll, l->_scroll_max) << "down: forward, clamped";
    rueda.value = 1;
    rueda.handled = false;
    arbol_->dispatch_input(rueda);
    EXPECT_NEAR(l->_scroll, l->_scroll_max - 2 * l->_paso, 1e-6);
}

TEST_F(ListaLeyendas, ButtonsStackInANarrowWindow) {
    Leyendas* l = abrir();
    dibujar();
    EXPECT_FALSE(l->_m.al_lado) << "at 640 px the window leaves under 300 px beside the buttons";
    // The room beside the buttons is the usable width less the button and a gap of 14. Under
    // TEXTO_LADO the text would be too narrow, so the buttons go below it.
    EXPECT_LT(l->_m.util - l->_m.boton_w - 14, Leyendas::TEXTO_LADO);
    const Leyendas::Zona* leer = zona("leer");
    ASSERT_TRUE(leer);
    EXPECT_GT(leer->rect.pos.y, l->_m.franja_y + 40 + l->_m.texto_h) << "under the text";
}

TEST_F(ListaLeyendas, EmptyDataShowsTheEmptyStateAndStillLeaves) {
    // The one sheet has no id and is dropped, so the list is empty although the file isn't. Row 5
    // is asked for as well, to see that it does no harm.
    escribir_leyendas(R"({"fichas": [{"nombre": "sin id"}]})");
    Leyendas* l = abrir({"--datos=sel:5"});
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->_fichas.empty());
    dibujar();
    EXPECT_FALSE(zona("leer"));
    pulsar("ok");
    pulsar("abajo");
    EXPECT_FALSE(l->_saliendo) << "nothing to read";
    // Leaving must not depend on there being rows, or the player would be stuck here.
    pulsar("pausa");
    EXPECT_EQ(pedida()->nombre, "titulo");
}

TEST_F(ListaLeyendas, AutomaticModeLeavesAfterItsWait) {
    // 80 frames are 1.33 s and 92 are 1.53 s, so the wait ends between the two.
    Leyendas* l = abrir({"--auto"}, 80);
    EXPECT_FALSE(l->_saliendo);
    cuadros(12);
    EXPECT_TRUE(l->_saliendo);
    EXPECT_EQ(pedida()->nombre, "titulo");
}

TEST_F(ListaLeyendas, TheTitleMenuOpensTheListAndTheListComesBack) {
    // Registered over the recording screen, because this test needs the real menu to go back to.
    componentes::registrar("pantallas/titulo", [] { return std::make_unique<Titulo>(); });
    // The title's remembered row is static: cleared first so that an earlier test can't set it,
    // and at the end so that this one leaves nothing.
    Titulo::_volver_a.clear();
    arrancar({"--pantalla=titulo"});
    cuadros(36);
    // Asks for the current screen each time, since coming back builds a new title and a kept
    // pointer would be dead.
    auto titulo = [&] { return dynamic_cast<Titulo*>(main_->actual.get()); };
    ASSERT_TRUE(titulo());
    const auto& o = titulo()->_opciones;
    // Finds the row by its id, so the test survives a reordered menu.
    const int fila = static_cast<int>(std::find_if(o.begin(), o.end(), [](const auto& x) { return x.id == "leyendas"; }) - o.begin());
    titulo()->_sel = fila;
    pulsar("ok");
    cuadros(30);
    ASSERT_TRUE(lista()) << "the menu's Leyendas opens the list";
    pulsar("pausa");
    cuadros(30);
    ASSERT_TRUE(titulo()) << "and the list goes back";
    EXPECT_EQ(titulo()->_sel, fila) << "onto the same row";
    Titulo::_volver_a.clear();
}

}  // namespace
