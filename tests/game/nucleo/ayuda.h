// Shared set-up of the shell tests: a clean G, a private user-data folder, and a registry of
// stand-in components whose instances record what the root node handed them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/util/files.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"

namespace prueba {

inline std::string carpeta_temporal() {
    char plantilla[] = "/tmp/eva_shell_XXXXXX";
    const char* d = ::mkdtemp(plantilla);
    return d ? d : "/tmp";
}

// What a stand-in screen saw when it was made.
struct Creada {
    std::string nombre;
    std::string modo;
    eng::Json datos;
};

// A screen that records its metadata and counts its frames.
class PantallaFalsa : public eng::Node, public ConEstado {
public:
    explicit PantallaFalsa(std::vector<Creada>* registro) : registro_(registro) {}
    std::string estado = "menu";
    int cuadros = 0;
    std::string _estado() const override { return estado; }

protected:
    void _ready() override {
        registro_->push_back({name(), get_meta("modo").get<std::string>(), get_meta("datos")});
    }
    void _process(double) override { ++cuadros; }

private:
    std::vector<Creada>* registro_;
};

// A clean G and registry for each test, and a tree to run the root node in.
class Escena : public ::testing::Test {
protected:
    void SetUp() override {
        respaldo_ = componentes::todos();
        componentes::reemplazar({});
        G.reiniciar();
        G.persistir = false;
        dir_ = carpeta_temporal();
        eng::files::set_user_dir(dir_);
        arbol_ = std::make_unique<eng::SceneTree>();
    }
    void TearDown() override {
        arbol_.reset();
        G.reiniciar();
        componentes::reemplazar(respaldo_);
        eng::files::set_user_dir("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Registers stand-ins for these component names.
    void con_componentes(std::initializer_list<const char*> nombres) {
        for (const char* n : nombres)
            componentes::registrar(n, [this] { return std::make_unique<PantallaFalsa>(&creadas_); });
    }
    void con_todas_las_pantallas() {
        con_componentes({"pantallas/relato", "pantallas/titulo", "nivel/nivel", "pantallas/codice",
                         "pantallas/leyenda", "pantallas/leyendas", "pantallas/cancionero", "pantallas/mapa_viaje"});
    }
    Main* arrancar(std::vector<std::string> args = {}) {
        main_ = arbol_->root()->make_child<Main>(std::move(args));
        return main_;
    }
    void cuadros(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) arbol_->advance_frame(dt);
    }
    // Runs frames until the root node is still and returns how many it took.
    int hasta_quieto(int tope = 600) {
        for (int i = 1; i <= tope; ++i) {
            cuadros(1);
            if (main_->fase() == Main::Fase::QUIETO) return i;
        }
        return -1;
    }
    std::string archivo(const std::string& nombre) const { return dir_ + "/" + nombre; }

    std::map<std::string, FabricaComponente> respaldo_;
    std::string dir_;
    std::unique_ptr<eng::SceneTree> arbol_;
    Main* main_ = nullptr;
    std::vector<Creada> creadas_;
};

}  // namespace prueba
