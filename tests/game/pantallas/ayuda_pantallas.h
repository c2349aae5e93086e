// A screen in a real tree under the real root node, over a resource tree of its own in a
// temporary folder: "data/" for the test's files and the game's font, so that texts measure as
// in the game. The actions are registered, input goes to the tree, warnings are quiet, and the
// travel map's cached files are forgotten on the way in and out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/input/input.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "nucleo/acciones.h"
#include "pantallas/mapa_pais.h"
#include "pantallas/titulo.h"

namespace prueba {

class PantallaEnCarpeta : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        raiz_ = carpeta_temporal();
        raiz_vieja_ = eng::files::resource_root();
        for (const char* d : {"/data", "/assets/fonts"}) std::filesystem::create_directories(raiz_ + d);
        std::filesystem::copy_file(fuente() + "/assets/fonts/pixel.ttf", raiz_ + "/assets/fonts/pixel.ttf");
        eng::files::set_resource_root(raiz_);
        mapa_viaje::_olvidar();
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
        Titulo::_volver_a.clear();
        mapa_viaje::_olvidar();
        eng::files::set_resource_root(raiz_vieja_);
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }

    // The game's own tree, where the test's copies come from.
    static std::string fuente() { return std::string(EVA_TEST_DIR) + "/.."; }
    void pasar(int n) { cuadros(n, 1.0 / 60); }
    void pulsar(const char* accion) {
        eng::Input::get().action_press(accion);
        pasar(1);
        eng::Input::get().action_release(accion);
        pasar(1);
    }
    // The screen the one under test asked for, half a second on.
    const Creada* pedida() {
        pasar(30);
        return creadas_.empty() ? nullptr : &creadas_.back();
    }

    std::string raiz_, raiz_vieja_;
};

}  // namespace prueba
