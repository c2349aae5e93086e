// The start-up the level benchmarks share: a headless App that draws every frame (as a window
// shows them), the game's services started over the real resources, then a temporary resource
// tree that holds only the level file of the room under test (and, when the room needs them, a
// link to the game's own pictures), the effects service on the tree's root and the level of that
// day. Each bench writes its own room and measures its own scene; everything here is undone when
// the Banco goes, in the order the game needs (the level first, the registry of components as it
// was, then the services).
//
// Header only: every .cpp in bench/ is a benchmark program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"

namespace banco {

class Banco {
public:
    // `sala` is the text of the level file ("@sala ..." to "@fin"), written as day `jornada`'s;
    // `nombre` names the temporary folder. When the App cannot start, the state is skipped and
    // listo() is false: the bench returns at once.
    Banco(benchmark::State& state, const std::string& nombre, int jornada, const std::string& sala,
          bool con_arte = false)
        : app_(eng::parse_app_args({"--headless", "--draw-every-frame"})) {
        if (!app_.init(eng::AppConfig{})) {
            state.SkipWithError("no renderer");
            return;
        }
        G.iniciar({}, true);
        registro_ = componentes::todos();
        antes_ = eng::files::resource_root();
        std::string plantilla = "/tmp/eva_" + nombre + "_bench_XXXXXX";
        arbol_ = ::mkdtemp(plantilla.data()) ? plantilla : std::string();
        if (arbol_.empty()) {
            state.SkipWithError("no temporary folder");
            G.reiniciar();
            return;
        }
        std::filesystem::create_directories(arbol_ + "/data/niveles");
        if (con_arte)
            std::filesystem::create_directory_symlink(std::filesystem::absolute(antes_ + "/assets"), arbol_ + "/assets");
        std::ofstream(arbol_ + "/data/niveles/" + eng::strf("j%02d.txt", jornada)) << sala;
        eng::files::set_resource_root(arbol_);
        G.jornada = jornada;
        G.sala = 0;
        G.debug.inmortal = true;
        fx_ = escena()->make_child<Efectos>();
        listo_ = true;
    }

    ~Banco() {
        if (listo_) {
            if (nivel_) escena()->remove_child(nivel_).reset();
            escena()->remove_child(fx_).reset();
            componentes::reemplazar(registro_);
            G.reiniciar();
            eng::files::set_resource_root(antes_);
        }
        std::error_code ec;
        if (!arbol_.empty()) std::filesystem::remove_all(arbol_, ec);
    }

    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;

    bool listo() const { return listo_; }
    eng::App& app() { return app_; }
    eng::Node* escena() { return app_.tree().root(); }  // the scene tree's root
    Efectos* fx() const { return fx_; }

    // The level of the day, on the root. Call it once, after any change to the registry of
    // components (a bench may leave a component out or add its own before).
    Nivel* abrir_nivel() {
        auto n = std::make_unique<Nivel>();
        n->set_meta("datos", eng::Json::object());
        nivel_ = escena()->add_child(std::move(n));
        return nivel_;
    }

private:
    eng::App app_;
    bool listo_ = false;
    std::map<std::string, FabricaComponente> registro_;
    std::string antes_, arbol_;  // the resource root before, and the temporary tree
    Efectos* fx_ = nullptr;
    Nivel* nivel_ = nullptr;
};

}  // namespace banco
