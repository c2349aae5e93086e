// Scene tests of the screens: presses, taps and drawings of the whole tree, and a screen in a
// real tree under the real root node over a resource tree of its own in a temporary folder: "data/" for the test's files and the game's font, so that texts measure as
// in the game. The actions are registered, input goes to the tree, warnings are quiet, and the
// travel map's cached files are forgotten on the way in and out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/mapa_pais.h"
#include "pantallas/titulo.h"

namespace prueba {

// The root node's tree with a screen in it, driven as a player would: the actions are
// registered, input goes to the tree, and warnings are quiet.
class EscenaDePantalla : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::Input::get().clear_actions();
        registrar_acciones();
        eng::Input::get().set_tree(arbol_.get());
        eng::set_warnings_quiet(true);
    }
    void TearDown() override {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        eng::Input::get().clear_actions();
        eng::set_warnings_quiet(false);
        Escena::TearDown();
    }
    // A press held for one frame, then released for one.
    void pulsar(const char* accion) {
        eng::Input::get().action_press(accion);
        cuadros(1);
        eng::Input::get().action_release(accion);
        cuadros(1);
    }
    // A finger down and up at `p`, then a frame.
    void tocar(eng::Vec2 p) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Touch;
        ev.pressed = true;
        ev.position = p;
        arbol_->dispatch_input(ev);
        ev.pressed = false;
        ev.handled = false;
        arbol_->dispatch_input(ev);
        cuadros(1);
    }
    // One drawing of the whole tree on the base screen.
    eng::Image dibujar() {
        eng::CanvasDrawer d;
        return ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.draw(*arbol_, c, {640, 360}, nullptr); });
    }
};

class PantallaEnCarpeta : public EscenaDePantalla {
protected:
    void SetUp() override {
        EscenaDePantalla::SetUp();
        raiz_ = carpeta_temporal();
        raiz_vieja_ = eng::files::resource_root();
        for (const char* d : {"/data", "/assets/fonts"}) std::filesystem::create_directories(raiz_ + d);
        std::filesystem::copy_file(fuente() + "/assets/fonts/pixel.ttf", raiz_ + "/assets/fonts/pixel.ttf");
        eng::files::set_resource_root(raiz_);
        mapa_viaje::_olvidar();
    }
    void TearDown() override {
        EscenaDePantalla::TearDown();
        Titulo::_volver_a.clear();
        mapa_viaje::_olvidar();
        eng::files::set_resource_root(raiz_vieja_);
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }

    // The game's own tree, where the test's copies come from.
    static std::string fuente() { return std::string(EVA_TEST_DIR) + "/.."; }
    void pasar(int n) { cuadros(n, 1.0 / 60); }
    // The title's menu option `opcion` opens screen `nombre` (a T), and "pausa" there brings the
    // title back with that option still selected.
    template <class T>
    void del_titulo_y_de_vuelta(const std::string& opcion, const std::string& nombre) {
        componentes::registrar("pantallas/titulo", [] { return std::make_unique<Titulo>(); });
        arrancar({"--pantalla=titulo"});
        pasar(40);
        auto* t = dynamic_cast<Titulo*>(main_->actual.get());
        ASSERT_TRUE(t);
        for (size_t i = 0; i < t->_opciones.size(); ++i)
            if (t->_opciones[i].id == opcion) t->_sel = static_cast<int>(i);
        pulsar("ok");
        pasar(40);
        ASSERT_TRUE(dynamic_cast<T*>(main_->actual.get())) << "the title's " << opcion << " opens " << nombre;
        EXPECT_EQ(main_->nombre_actual, nombre);
        pulsar("pausa");
        pasar(40);
        t = dynamic_cast<Titulo*>(main_->actual.get());
        ASSERT_TRUE(t) << "pausa goes back to the title";
        EXPECT_EQ(t->_opciones[static_cast<size_t>(t->_sel)].id, opcion);
    }
    // The screen the one under test asked for, half a second on.
    const Creada* pedida() {
        pasar(30);
        return creadas_.empty() ? nullptr : &creadas_.back();
    }

    std::string raiz_, raiz_vieja_;
};

}  // namespace prueba
