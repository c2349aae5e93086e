// Shared set-up of the level's scene tests: a clean G on the fixture tree, a registry holding
// only the level (plus whatever stand-ins a test adds), and a tree stepped at 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comun/pasos.h"
#include "nucleo/acciones.h"
#include "actores/componentes_actor.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nivel/nivel.h"
#include "nucleo/pantallas.h"

namespace nivel_prueba {

inline const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/nivel";

// An enemy or boss target with a plain box standing on its position.
class FalsoEnemigo : public eng::Node2D, public EnemigoNivel {
public:
    int vida = 3;
    bool invulnerable = false;
    int golpes = 0;
    std::string tipo_ = "esqueleto";
    eng::Rect2 caja() const override { return {position.x - 10, position.y - 30, 20, 30}; }
    bool recibir(int dmg, int, const std::string&) override {
        if (invulnerable || vida <= 0) return false;
        ++golpes;
        vida -= dmg;
        if (vida <= 0) remove_from_group("enemigo");
        return true;
    }
    bool vivo() const override { return vida > 0; }
    std::string tipo() const override { return tipo_; }

protected:
    void _enter_tree() override { add_to_group("enemigo"); }
};

class FalsoJefe : public eng::Node2D, public JefeNivel {
public:
    int vida = 20;
    int merced_con = -1;
    int empezado = 0;
    int fase_ = 1;
    eng::Rect2 caja() const override { return {position.x - 16, position.y - 48, 32, 48}; }
    bool recibir(int dmg, int, const std::string&) override {
        if (!empezado || vida <= 0) return false;
        vida -= dmg;
        return true;
    }
    bool vivo() const override { return vida > 0; }
    int fase() const override { return fase_; }
    void merced(int m) override { merced_con = m; }
    void empezar() override { ++empezado; }
    int sangre_por_golpe() const override { return 18; }

protected:
    void _enter_tree() override { add_to_group("enemigo"); }
};

// The objects factory: records every object asked for.
struct Pedido {
    std::string tipo;
    eng::Vec2 pos;
    eng::Json datos;
};
class FalsaFabrica : public eng::Node, public FabricaObjetos {
public:
    explicit FalsaFabrica(std::vector<Pedido>* p) : pedidos(p) {}
    std::vector<Pedido>* pedidos;
    std::unique_ptr<eng::Node> crear(const std::string& tipo, eng::Node*, eng::Vec2 pos, const eng::Json& datos) override {
        pedidos->push_back({tipo, pos, datos});
        return std::make_unique<eng::Node2D>(tipo);
    }
};

class FalsoHud : public eng::CanvasLayer, public HudNivel {
public:
    bool con_pausa = false;
    int pausas = 0;
    std::vector<std::string> avisos;
    bool tiene_pausa() const override { return con_pausa; }
    void pausa(bool) override { ++pausas; }
    void aviso(const std::string& t, double) override { avisos.push_back(t); }
};

// A story screen that records the data it was opened with.
class FalsoRelato : public eng::Node {
public:
    explicit FalsoRelato(std::vector<eng::Json>* r) : registro(r) {}
    std::vector<eng::Json>* registro;

protected:
    void _ready() override { registro->push_back({{"modo", get_meta("modo")}, {"datos", get_meta("datos")}}); }
};

class Escena : public ::testing::Test {
protected:
    void SetUp() override {
        respaldo_ = componentes::todos();
        componentes::reemplazar({});
        componentes::registrar("nivel/nivel", [] { return std::make_unique<Nivel>(); });
        raiz_antes_ = eng::files::resource_root();
        eng::files::set_resource_root(FIX);
        G.reiniciar();
        G.persistir = false;
        G.jornada = 0;
        G.sala = 0;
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
    }

    void con_fabrica() {
        componentes::registrar(comp::OBJETOS, [this] { return std::make_unique<FalsaFabrica>(&pedidos_); });
    }
    void con_jefe() {
        componentes::registrar(comp::JEFE, [] { return nullptr; });
        componentes::registrar(std::string(comp::JEFES) + "jinete", [] { return std::make_unique<FalsoJefe>(); });
    }
    Nivel* abrir(eng::Json datos = eng::Json::object()) {
        auto n = std::make_unique<Nivel>();
        n->set_meta("datos", datos);
        nivel_ = arbol_->root()->add_child(std::move(n));
        return nivel_;
    }
    // One frame, with `antes` run after the frame began (where a device's press lands).
    template <class F>
    void cuadro(F antes) {
        pasos::cuadro(*arbol_, antes);
    }
    void cuadros(int n) { pasos::cuadros(*arbol_, n); }
    // Frames until the predicate holds (counting the one where it first does), or -1.
    template <class P>
    int hasta(P pred, int tope = 1200) {
        return pasos::hasta(*arbol_, pred, tope);
    }
    Jugador* heroe() const { return nivel_->jugador.get(); }
    // Moves the hero to a feet point, at rest, keeping what he knows (his safe ground).
    void poner(eng::Vec2 p) {
        heroe()->position = p;
        heroe()->velocity = {};
    }

    std::map<std::string, FabricaComponente> respaldo_;
    std::string raiz_antes_;
    std::unique_ptr<eng::SceneTree> arbol_;
    Nivel* nivel_ = nullptr;
    std::vector<Pedido> pedidos_;
};

}  // namespace nivel_prueba
