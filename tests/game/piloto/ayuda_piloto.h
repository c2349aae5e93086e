// Shared set-up of the automatic player's scene tests: a clean G on the player's fixture tree,
// a registry with the root node's screens that a test asks for and the player itself (whose
// lines the test keeps), and a tree stepped at 1/60 s with one physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actores/enemigo.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "nivel/nivel.h"
#include "nucleo/acciones.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"
#include "piloto/piloto.h"

namespace piloto_prueba {

inline const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/piloto";
inline const std::string FIX_MODELO = std::string(EVA_TEST_DIR) + "/fixtures/piloto_modelo";

// An enemy that stands still: its health and life are the test's to set.
class EnemigoQuieto : public Enemigo {
public:
    EnemigoQuieto() {
        tipo_ = "esqueleto";
        set_physics_process(false);
        set_process(false);
    }
};

class Escena : public ::testing::Test {
protected:
    // The resource tree of the test; empty for the game's own.
    virtual std::string raiz() const { return FIX; }
    void SetUp() override {
        respaldo_ = componentes::todos();
        componentes::reemplazar({});
        componentes::registrar(COMPONENTE_PILOTO, [this] {
            auto p = std::make_unique<Piloto>();
            p->salida = [this](const std::string& l) { lineas_.push_back(l); };
            return p;
        });
        raiz_antes_ = eng::files::resource_root();
        if (!raiz().empty()) eng::files::set_resource_root(raiz());
        char plantilla[] = "/tmp/eva_piloto_XXXXXX";
        const char* d = ::mkdtemp(plantilla);
        dir_ = d ? d : "/tmp";
        eng::files::set_user_dir(dir_);
        G.reiniciar();
        G.persistir = false;
        G.leer_textos(eng::files::res("data/textos.json"));
        registrar_acciones();
        arbol_ = std::make_unique<eng::SceneTree>();
        arbol_->set_one_step_per_frame(true);
        eng::Input::get().set_tree(arbol_.get());
    }
    void TearDown() override {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        arbol_.reset();
        G.reiniciar();
        componentes::reemplazar(respaldo_);
        eng::files::set_resource_root(raiz_antes_);
        eng::files::set_user_dir("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void con(const std::string& componente, FabricaComponente f) { componentes::registrar(componente, std::move(f)); }
    void con_nivel() {
        con("nivel/nivel", [] { return std::make_unique<Nivel>(); });
    }
    // The root node with these program arguments; it makes the player under "--piloto".
    Main* arrancar(std::vector<std::string> args) {
        main_ = arbol_->root()->make_child<Main>(std::move(args));
        return main_;
    }
    Piloto* piloto() const { return main_ ? main_->find_child_as<Piloto>("piloto") : nullptr; }
    Nivel* nivel() const { return main_ ? dynamic_cast<Nivel*>(main_->actual.get()) : nullptr; }
    void cuadros(int n) {
        for (int i = 0; i < n; ++i) arbol_->advance_frame(1.0 / 60);
    }
    // The lines printed since the start (or the last call), then forgotten.
    std::vector<std::string> tomar() { return std::exchange(lineas_, {}); }
    // The printed lines that begin with this text, the " t=..." tail cut off.
    std::vector<std::string> con_prefijo(const std::string& prefijo) const {
        std::vector<std::string> out;
        for (const std::string& l : lineas_) {
            if (l.rfind(prefijo, 0) != 0) continue;
            const size_t t = l.rfind(" t=");
            out.push_back(t == std::string::npos ? l : l.substr(0, t));
        }
        return out;
    }
    bool dijo(const std::string& linea) const {
        const auto v = con_prefijo(linea);
        return std::find(v.begin(), v.end(), linea) != v.end();
    }

    std::map<std::string, FabricaComponente> respaldo_;
    std::string raiz_antes_;
    std::string dir_;
    std::unique_ptr<eng::SceneTree> arbol_;
    Main* main_ = nullptr;
    std::vector<std::string> lineas_;
};

}  // namespace piloto_prueba
