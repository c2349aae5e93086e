// The title screen in a real tree under the real root node, stepped at 1/60 s, with stand-ins
// for every other screen: the cursor, each menu row's result, the confirmation, the day
// chooser, the settings (steps, taps, saving), the desktop and phone menus and their pitches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/pantallas/ayuda_pantallas.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/titulo.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Json;

// The audio service as a list of what was asked of it.
class Grabadora : public Sonido {
public:
    std::vector<std::string> llamadas;
    void sfx(const std::string& n, double tono, double) override {
        llamadas.push_back("sfx " + n + eng::strf(" %.1f", tono));
    }
    void musica(const std::string& n, const std::string& r, bool, bool) override {
        llamadas.push_back("musica " + n + " " + r);
    }
    void callar_voz() override { llamadas.push_back("callar_voz"); }
    void aplicar_ajustes() override { llamadas.push_back("aplicar_ajustes"); }
};

class PantallaTitulo : public prueba::EscenaDePantalla {
protected:
    void SetUp() override {
        EscenaDePantalla::SetUp();
        Titulo::_volver_a.clear();
        auto g = std::make_unique<Grabadora>();
        snd_ = g.get();
        instalar_snd(std::move(g));
        con_componentes({"pantallas/relato", "nivel/nivel", "pantallas/codice", "pantallas/leyenda",
                         "pantallas/leyendas", "pantallas/cancionero", "pantallas/mapa_viaje"});
        componentes::registrar("pantallas/titulo", [] { return std::make_unique<Titulo>(); });
    }
    void TearDown() override {
        instalar_snd(nullptr);
        Titulo::_volver_a.clear();
        EscenaDePantalla::TearDown();
    }

    // A fresh tree, whose clock the input edges are measured against.
    void nuevo_arbol() {
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
    }
    // The title as the first screen, after the start wait (0.6 s: the menu shows).
    Titulo* abrir(std::vector<std::string> args = {}, int esperar = 36) {
        args.insert(args.begin(), "--pantalla=titulo");
        arrancar(std::move(args));
        cuadros(esperar);
        return titulo();
    }
    Titulo* titulo() const { return dynamic_cast<Titulo*>(main_->actual.get()); }

    // The screen asked for and made after the fade.
    const prueba::Creada* pedida() {
        cuadros(20);
        return creadas_.empty() ? nullptr : &creadas_.back();
    }
    int fila(const std::string& id) const {
        const auto& o = titulo()->_opciones;
        for (size_t i = 0; i < o.size(); ++i)
            if (o[i].id == id) return static_cast<int>(i);
        return -1;
    }
    void elegir(const std::string& id) {
        titulo()->_sel = fila(id);
        pulsar("ok");
    }
    void con_avance(bool empezada, bool prologo_visto) {
        G.persistir = true;
        ASSERT_TRUE(eng::files::write_atomic(
            archivo("avance.json"), eng::jsonu::dump(Json{{"empezada", empezada}, {"prologo_visto", prologo_visto}})));
    }
    int cuenta(const std::string& llamada) const {
        return static_cast<int>(std::count(snd_->llamadas.begin(), snd_->llamadas.end(), llamada));
    }

    Grabadora* snd_ = nullptr;
};

std::vector<std::string> ids(const Titulo* t) {
    std::vector<std::string> v;
    for (const auto& o : t->_opciones) v.push_back(o.id);
    return v;
}

}  // namespace

// ------------------------------------------------------------------ start and cursor

TEST_F(PantallaTitulo, StartsWithMenuMusicAndNewGameWithoutAGame) {
    Titulo* t = abrir();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_EQ(t->_sel, 0);
    EXPECT_FALSE(t->_opciones[1].activa) << "Continuar is dimmed without a game";
    ASSERT_GE(snd_->llamadas.size(), 2u);
    EXPECT_EQ(snd_->llamadas[0], "callar_voz");
    EXPECT_EQ(snd_->llamadas[1], "musica cancion_j01 title");
}

TEST_F(PantallaTitulo, CursorRepeatsAndSkipsTheDimmedRow) {
    // "abajo" held from the very first frame: the press lands before 0.25 s and is lost, so
    // the first step is the repeat at 0.38 s (frame 24), then one every 0.11 s (7 frames).
    arrancar({"--pantalla=titulo"});
    Titulo* t = titulo();
    eng::Input::get().action_press("abajo");
    std::vector<int> sel;
    for (int i = 1; i <= 38; ++i) {
        cuadros(1);
        sel.push_back(t->_sel);
    }
    eng::Input::get().action_release("abajo");
    EXPECT_EQ(sel[22], 0);  // frame 23
    EXPECT_EQ(sel[23], 2);  // frame 24: past the dimmed "Continuar"
    EXPECT_EQ(sel[29], 2);  // frame 30
    EXPECT_EQ(sel[30], 3);  // frame 31
    EXPECT_EQ(sel[37], 4);  // frame 38
    EXPECT_EQ(cuenta("sfx select 1.2"), 3);

    // Up from row 0 wraps to the last row; up from row 2 skips row 1.
    t->_sel = 0;
    pulsar("arriba");
    EXPECT_EQ(t->_sel, 9);
    t->_sel = 2;
    pulsar("arriba");
    EXPECT_EQ(t->_sel, 0);
}

TEST_F(PantallaTitulo, InputIsIgnoredAtFirst) {
    arrancar({"--pantalla=titulo"});
    cuadros(5);
    pulsar("ok");
    EXPECT_FALSE(titulo()->_saliendo);
    // A tap on the menu's place before 0.5 s: no zones yet.
    cuadros(10);  // 0.28 s
    dibujar();
    EXPECT_TRUE(titulo()->_zonas.empty());
    tocar({320, 120});
    EXPECT_FALSE(titulo()->_saliendo);
    cuadros(20);
    EXPECT_TRUE(creadas_.empty()) << "no other screen was asked for";
}

// ------------------------------------------------------------------ the menu rows

TEST_F(PantallaTitulo, DesktopAndPhoneRows) {
    Titulo* t = abrir();
    EXPECT_EQ(ids(t), (std::vector<std::string>{"nueva", "continuar", "cancionero", "leyendas", "codice", "mapa",
                                                "controles", "ajustes", "completa", "salir"}));
    EXPECT_EQ(t->_opciones[7].txt, "Sonido");
    EXPECT_EQ(t->_opciones[8].txt, "Pantalla completa: no");
    EXPECT_EQ(t->_medidas_menu().paso, 23);

    nuevo_arbol();
    G.reiniciar();
    t = abrir({"--tactil"});
    EXPECT_EQ(ids(t), (std::vector<std::string>{"nueva", "continuar", "cancionero", "leyendas", "codice", "mapa",
                                                "controles", "ajustes"}));
    EXPECT_EQ(t->_opciones[7].txt, "Ajustes");
    EXPECT_EQ(t->_medidas_menu().paso, 28);
}

TEST_F(PantallaTitulo, RowPitches) {
    struct Caso {
        const char* margen;
        bool movil;
        double paso, arriba;
    };
    // Free height from 96 to (360 - bottom margin - 6), less 16, over the rows.
    const Caso casos[] = {
        {"--margen=6,4,6,4", false, 23, 96},   // 10 rows: 238 / 10
        {"--margen=6,4,6,4", true, 28, 96},    // 8 rows: 238 / 8 = 29, at most 28
        {"--margen=6,4,6,40", true, 26, 88},   // 202 / 8 = 25: rises by 8, then 210 / 8 = 26
        {"--margen=6,4,6,60", true, 26, 88},   // 190 / 8 = 23: rises, still 24, at least 26
        {"--margen=6,4,6,40", false, 22, 96},  // 202 / 10 = 20, at least 22, no rise on desktops
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.margen) + (c.movil ? " phone" : " desktop"));
        nuevo_arbol();
        G.reiniciar();
        std::vector<std::string> args{c.margen};
        if (c.movil) args.push_back("--tactil");
        Titulo* t = abrir(args, 1);
        const Titulo::MedidasMenu m = t->_medidas_menu();
        EXPECT_EQ(m.paso, c.paso);
        EXPECT_EQ(m.panel.pos.y, c.arriba);
        EXPECT_EQ(m.panel.size.x, 268);
    }
}

TEST_F(PantallaTitulo, CollectionsAreAskedForAndRememberedOnce) {
    for (const char* id : {"cancionero", "leyendas", "codice", "mapa"}) {
        SCOPED_TRACE(id);
        nuevo_arbol();
        creadas_.clear();
        abrir();
        elegir(id);
        EXPECT_TRUE(titulo()->_saliendo);
        EXPECT_EQ(Titulo::_volver_a, id);
        const prueba::Creada* p = pedida();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->nombre, id);
        EXPECT_EQ(p->datos, Json::object());

        // Back on the title, that row is selected, and a submenu returns to it.
        main_->ir("titulo");
        cuadros(40);
        Titulo* t = titulo();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->_opciones[t->_sel].id, id);
        EXPECT_EQ(Titulo::_volver_a, "");
        // A second visit without a collection selects the default again.
        main_->ir("titulo");
        cuadros(40);
        EXPECT_EQ(titulo()->_sel, 0);
    }
}

TEST_F(PantallaTitulo, NewGameWithoutWonDaysStartsAtOnce) {
    con_avance(true, true);
    G.secretos["j01_S_3_4_0"] = true;
    Titulo* t = abrir();
    EXPECT_EQ(t->_sel, 1) << "a started game selects Continuar";
    elegir("nueva");
    EXPECT_EQ(t->_estado(), "menu") << "no won days: nothing to confirm";
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "nivel");
    EXPECT_EQ(p->datos, Json({{"arranque", true}}));
    EXPECT_TRUE(G.secretos.empty());
    EXPECT_TRUE(main_->avance.empezada);
    EXPECT_FALSE(main_->avance.prologo_visto);
    // Saved through the save rules: the new game is on disk.
    auto txt = eng::files::read_text(archivo("partida.json"));
    ASSERT_TRUE(txt);
    EXPECT_EQ(eng::jsonu::parse(*txt)["superadas"], 0);
}

TEST_F(PantallaTitulo, NewGameAsksFirstWhenDaysWouldBeLost) {
    G.superadas = 2;
    Titulo* t = abrir();
    elegir("nueva");
    EXPECT_EQ(t->_estado(), "confirmar");
    EXPECT_EQ(t->_sel, 1) << "No, volver";
    pulsar("pausa");
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_EQ(t->_opciones[t->_sel].id, "nueva");

    elegir("nueva");
    pulsar("ok");  // "No, volver"
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_EQ(G.superadas, 2);

    elegir("nueva");
    pulsar("arriba");
    EXPECT_EQ(t->_sel, 0);
    pulsar("ok");  // "Sí, empezar"
    EXPECT_EQ(G.superadas, 0);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "nivel");
    EXPECT_EQ(p->datos, Json({{"arranque", true}}));
}

TEST_F(PantallaTitulo, ContinueWithoutWonDays) {
    struct Caso {
        bool prologo_visto;
        const char* pantalla;
        Json datos;
        int sala;
    };
    // Day 1 from its opening level until the prologue has been seen; then from its title card.
    const Caso casos[] = {{false, "nivel", {{"arranque", true}}, 0}, {true, "tarjeta", Json::object(), 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.prologo_visto);
        nuevo_arbol();
        creadas_.clear();
        G.reiniciar();
        con_avance(true, c.prologo_visto);
        Titulo* t = abrir();
        pulsar("ok");
        EXPECT_EQ(t->_estado(), "menu") << "no chooser without a won day";
        const prueba::Creada* p = pedida();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->nombre, c.pantalla);
        EXPECT_EQ(p->datos, c.datos);
        EXPECT_EQ(G.jornada, 1);
        EXPECT_EQ(G.sala, c.sala);
    }
}

TEST_F(PantallaTitulo, ContinueChoosesAmongWonDaysAndTheNext) {
    struct Caso {
        int superadas, dias;
    };
    for (const Caso& c : {Caso{3, 4}, Caso{9, 10}, Caso{10, 10}}) {
        SCOPED_TRACE(c.superadas);
        nuevo_arbol();
        creadas_.clear();
        G.reiniciar();
        G.superadas = c.superadas;
        Titulo* t = abrir();
        EXPECT_EQ(t->_sel, 1);
        pulsar("ok");
        ASSERT_EQ(t->_estado(), "continuar");
        EXPECT_EQ(t->_jornadas(), c.dias);
        EXPECT_EQ(t->_sel, c.dias - 1) << "the latest day offered";
        pulsar("abajo");
        EXPECT_EQ(t->_sel, c.dias) << "Volver";
        pulsar("abajo");
        EXPECT_EQ(t->_sel, 0) << "wraps";
        pulsar("arriba");
        pulsar("arriba");
        EXPECT_EQ(t->_sel, c.dias - 1);
        pulsar("ok");
        const prueba::Creada* p = pedida();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->nombre, "tarjeta");
        EXPECT_EQ(G.jornada, c.dias);
    }
    // "Volver" goes back to the menu with Continuar selected.
    nuevo_arbol();
    G.reiniciar();
    G.superadas = 3;
    Titulo* t = abrir();
    pulsar("ok");
    pulsar("abajo");
    pulsar("ok");
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_EQ(t->_sel, 1);
}

TEST_F(PantallaTitulo, ControlsFullScreenAndQuit) {
    Titulo* t = abrir();
    elegir("controles");
    EXPECT_EQ(t->_estado(), "controles");
    pulsar("ok");
    EXPECT_EQ(t->_estado(), "menu");
    elegir("controles");
    cuadros(1);
    dibujar();
    tocar({5, 5});  // anywhere
    EXPECT_EQ(t->_estado(), "menu");
    cuadros(20);  // "ok" right after a touch is the platform's echo of it, and is held back

    elegir("completa");
    EXPECT_TRUE(G.ajustes.completa);
    EXPECT_EQ(t->_opciones[fila("completa")].txt, "Pantalla completa: sí");
    elegir("completa");
    EXPECT_FALSE(G.ajustes.completa);
    EXPECT_FALSE(t->_saliendo);

    elegir("salir");
    EXPECT_TRUE(t->_saliendo);
    EXPECT_TRUE(arbol_->quit_requested());
    EXPECT_EQ(arbol_->exit_code(), 0);
}

// A key tapped faster than a frame: pressed and let go before the frame runs, it is not held
// when the cursor looks, yet its press moves the selection one row, as a slow frame's taps do.
TEST_F(PantallaTitulo, ATapInsideOneFrameMovesOneRow) {
    G.superadas = 2;  // every row of the menu can be chosen
    Titulo* t = abrir();
    const eng::Binding* tecla = nullptr;
    for (const eng::Binding& b : eng::Input::get().bindings("abajo"))
        if (b.type == eng::InputType::Key) tecla = &b;
    ASSERT_TRUE(tecla);
    auto tocar_tecla = [&](int veces) {
        for (int i = 0; i < veces; ++i)
            for (bool abajo : {true, false}) {
                eng::InputEvent ev;
                ev.type = eng::InputType::Key;
                ev.code = tecla->code;
                ev.pressed = abajo;
                eng::Input::get().feed(ev);
                arbol_->dispatch_input(ev);
            }
    };
    const int filas = static_cast<int>(t->_opciones.size());
    ASSERT_GT(filas, 6);
    const int desde = t->_sel;
    for (int k = 1; k <= 6; ++k) {
        tocar_tecla(1);
        cuadros(1);
        EXPECT_EQ(t->_sel, (desde + k) % filas) << "tap " << k;
    }
    // Three taps within one slow frame: three rows.
    tocar_tecla(3);
    cuadros(1, 0.2);
    EXPECT_EQ(t->_sel, (desde + 9) % filas);
    EXPECT_EQ(cuenta("sfx select 1.2"), 9) << "a step sounds for every tap";
}

TEST_F(PantallaTitulo, AutoModeStartsANewGame) {
    G.superadas = 4;
    arrancar({"--pantalla=titulo", "--auto"});
    cuadros(45);  // 0.75 s, keys pressed meanwhile change nothing
    eng::Input::get().action_press("abajo");
    cuadros(1);
    EXPECT_FALSE(titulo()->_saliendo);
    EXPECT_EQ(titulo()->_sel, 1);
    cuadros(5);  // 0.85 s
    EXPECT_TRUE(titulo()->_saliendo);
    EXPECT_EQ(G.superadas, 0);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "nivel");
    EXPECT_EQ(p->datos, Json({{"arranque", true}}));
}

// ------------------------------------------------------------------ settings

TEST_F(PantallaTitulo, SettingsStepAndSaveOnLeaving) {
    G.persistir = true;
    Titulo* t = abrir();
    elegir("ajustes");
    ASSERT_EQ(t->_estado(), "ajustes");
    EXPECT_EQ(t->_sel, 0);
    // 0.6 down six times: 0.5 ... 0.0, then held at 0; heard at once each time.
    for (int i = 0; i < 7; ++i) pulsar("izq");
    EXPECT_EQ(G.ajustes.musica, 0.0);
    EXPECT_EQ(cuenta("aplicar_ajustes"), 7);
    pulsar("der");
    EXPECT_DOUBLE_EQ(G.ajustes.musica, 0.1);
    pulsar("abajo");
    pulsar("der");
    pulsar("der");
    EXPECT_DOUBLE_EQ(G.ajustes.sfx, 1.0) << "0.8 up twice, held at 1";
    EXPECT_FALSE(eng::files::exists(archivo("partida.json"))) << "nothing saved while in the settings";
    // On "Volver", left and right do nothing and ok goes back.
    pulsar("abajo");
    pulsar("izq");
    EXPECT_DOUBLE_EQ(G.ajustes.sfx, 1.0);
    pulsar("ok");
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_EQ(t->_opciones[t->_sel].id, "ajustes");
    auto txt = eng::files::read_text(archivo("partida.json"));
    ASSERT_TRUE(txt);
    const Json guardado = eng::jsonu::parse(*txt);
    EXPECT_DOUBLE_EQ(guardado["ajustes"]["musica"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(guardado["ajustes"]["sfx"].get<double>(), 1.0);

    // Leaving by "pausa" saves too.
    elegir("ajustes");
    pulsar("izq");
    pulsar("pausa");
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_EQ(eng::jsonu::parse(*eng::files::read_text(archivo("partida.json")))["ajustes"]["musica"], 0.0);
}

TEST_F(PantallaTitulo, PhoneSettingsVibrationAndOpacity) {
    Titulo* t = abrir({"--tactil"});
    elegir("ajustes");
    ASSERT_EQ(t->_ajustes.size(), 4u);
    EXPECT_EQ(t->_ajustes[2].id, "vibrar");
    EXPECT_EQ(t->_ajustes[3].id, "opacidad_tactil");
    t->_sel = 2;
    pulsar("izq");  // no steps on a yes/no row
    EXPECT_TRUE(G.ajustes.vibrar);
    pulsar("ok");
    EXPECT_FALSE(G.ajustes.vibrar);
    pulsar("ok");
    EXPECT_TRUE(G.ajustes.vibrar);
    pulsar("abajo");
    for (int i = 0; i < 6; ++i) pulsar("izq");
    EXPECT_DOUBLE_EQ(G.ajustes.opacidad_tactil, 0.2) << "0.55 down: 0.5, 0.4 ... held at 0.2";
    pulsar("der");
    EXPECT_DOUBLE_EQ(G.ajustes.opacidad_tactil, 0.3);
}

TEST_F(PantallaTitulo, SettingsTaps) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    Titulo* t = abrir({"--tactil"});
    elegir("ajustes");
    cuadros(1);
    dibujar();
    ASSERT_EQ(t->_zonas.size(), 5u);
    const eng::Rect2 musica = *t->_zonas[0].barra;
    const eng::Rect2 botones = *t->_zonas[3].barra;
    EXPECT_EQ(musica.size, eng::Vec2(118, 14));
    struct Caso {
        int fila;
        float x;
        const char* id;
        double valor;
    };
    const Caso casos[] = {
        {0, musica.left() + 30, "musica", 0.3},                 // inside the third cell
        {0, musica.left() + 1, "musica", 0.1},                  // the first cell
        {0, musica.right() - 1, "musica", 1.0},                 // the last cell
        {0, musica.left() - 40, "musica", 0.9},                 // on the label: one step down
        {0, musica.right() + 3, "musica", 1.0},                 // right of the bar: one up
        {3, botones.left(), "opacidad_tactil", 0.2},             // the very left edge: 0, held at 0.2
        {3, botones.left() + 60, "opacidad_tactil", 0.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.id) + eng::strf(" %g", c.x));
        tocar({c.x, t->_zonas[c.fila].rect.center().y});
        EXPECT_EQ(t->_sel, c.fila);
        EXPECT_DOUBLE_EQ(c.id == std::string("musica") ? G.ajustes.musica : G.ajustes.opacidad_tactil, c.valor);
        dibujar();
    }
    // A tap on the yes/no row flips it; on "Volver" it goes back to the menu.
    tocar(t->_zonas[2].rect.center());
    EXPECT_FALSE(G.ajustes.vibrar);
    dibujar();
    tocar(t->_zonas[4].rect.center());
    EXPECT_EQ(t->_estado(), "menu");
}

TEST_F(PantallaTitulo, MenuTapsAndTheDimmedRow) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    Titulo* t = abrir();
    dibujar();
    ASSERT_EQ(t->_zonas.size(), 10u);
    EXPECT_EQ(t->_zonas[1].rect.size, eng::Vec2(262, 23));
    tocar(t->_zonas[1].rect.center());  // "Continuar" without a game
    EXPECT_EQ(t->_sel, 0);
    EXPECT_FALSE(t->_saliendo);
    tocar({20, 20});  // outside every zone
    EXPECT_EQ(t->_estado(), "menu");
    tocar(t->_zonas[6].rect.center());
    EXPECT_EQ(t->_estado(), "controles");
}

TEST_F(PantallaTitulo, BackRequestOnlyOutsideTheMenu) {
    Titulo* t = abrir({"--tactil"});
    eng::Display::get().back_request.emit();
    cuadros(4);
    EXPECT_EQ(t->_estado(), "menu");
    EXPECT_FALSE(t->_saliendo);
    elegir("ajustes");
    eng::Display::get().back_request.emit();
    cuadros(4);
    EXPECT_EQ(t->_estado(), "menu");
}

// ------------------------------------------------------------------ pictures

TEST_F(PantallaTitulo, PictureOfThePhoneSettings) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    if (!Ui::fuente()) GTEST_SKIP() << "the pixel font is not in the resource tree";
    G.ajustes.musica = 0.3;
    G.ajustes.vibrar = false;
    abrir({"--tactil"}, 60);
    elegir("ajustes");
    pulsar("abajo");
    cuadros(20);
    EXPECT_TRUE(ui_prueba::como_golden(dibujar(), "titulo_ajustes_movil", 24, 150));
}
