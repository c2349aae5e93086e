// The hero's scenario tests: a real tree stepped at 1/60 s, a small room from the fixture
// file, a fake level that records what the hero asks of it, and recording sound and effects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nucleo/acciones.h"
#include "actores/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nivel/lector_nivel.h"
#include "nivel/mapa.h"
#include "sonido/snd.h"

namespace jug_prueba {

inline constexpr double DT = 1.0 / 60.0;
inline constexpr float G_DT = static_cast<float>(Jugador::GRAVEDAD * DT);  // speed gravity adds per step

inline lector_nivel::Sala sala(const std::string& nombre) {
    for (auto& s : lector_nivel::leer_archivo(std::string(EVA_TEST_DIR) + "/fixtures/jugador/salas.txt"))
        if (s.nombre == nombre) return s;
    ADD_FAILURE() << "no room " << nombre;
    return {};
}

struct SonidoGrabado : Sonido {
    std::vector<std::string>* oidos;
    explicit SonidoGrabado(std::vector<std::string>* o) : oidos(o) {}
    void sfx(const std::string& nombre, double, double) override { oidos->push_back(nombre); }
};

struct FxGrabado : Efectos {
    std::vector<int> polvos;     // puffs asked, per call
    std::vector<int> numeros;    // damage numbers shown
    std::vector<std::string> arcos;
    void polvo(eng::Vec2, int n) override { polvos.push_back(n); }
    void numero(eng::Vec2, int valor, eng::Color) override { numeros.push_back(valor); }
    void arco(eng::Vec2, int, const std::string& tipo, eng::Color) override { arcos.push_back(tipo); }
};

// A thing the hero can hit: the fake level hurts it when an attack's box meets its box.
struct Blanco : eng::Node {
    eng::Rect2 caja;
    std::vector<int> danos;
    explicit Blanco(eng::Rect2 c) : caja(c) {}
};

struct NivelFalso : eng::Node, MundoJugador {
    bool congelado_ = false;
    int vida_min = 0;
    Mapa* mapa_ = nullptr;
    int muertes = 0;
    std::vector<std::pair<double, double>> sacudidas;
    std::vector<std::pair<std::string, bool>> armas;
    struct Golpe {
        eng::Rect2 rect;
        int dmg, dir;
        std::string origen;
    };
    std::vector<Golpe> golpes;
    int coplas = 0;

    bool congelado() const override { return congelado_; }
    void sacudir(double f, double d) override { sacudidas.emplace_back(f, d); }
    void arma_usada(const std::string& o, bool a) override { armas.emplace_back(o, a); }
    int vida_minima() const override { return vida_min; }
    void jugador_murio() override { ++muertes; }
    void copla_desatada(eng::Vec2) override { ++coplas; }
    Mapa* mapa() const override { return mapa_; }
    int golpear(eng::Rect2 rect, int dmg, int dir, ListaGolpes& ya, const std::string& origen) override {
        golpes.push_back({rect, dmg, dir, origen});
        int n = 0;
        for (const auto& hijo : children()) {
            auto* b = dynamic_cast<Blanco*>(hijo.get());
            if (!b || !rect.intersects(b->caja)) continue;
            if (std::find(ya.begin(), ya.end(), eng::Handle<eng::Node>(b)) != ya.end()) continue;
            ya.push_back(b);
            b->danos.push_back(dmg);
            ++n;
        }
        return n;
    }
};

// One scene: G reset, the input actions registered, a tree with Fx, the fake level, the room's
// map and the hero standing at the room's "P" (or at `pies`).
struct Escena {
    std::vector<std::string> oidos;
    std::unique_ptr<eng::SceneTree> arbol;
    FxGrabado* fx = nullptr;
    NivelFalso* nivel = nullptr;
    Mapa* mapa = nullptr;
    Jugador* j = nullptr;

    explicit Escena(const std::string& nombre_sala, std::optional<eng::Vec2> pies = std::nullopt) {
        G.reiniciar();
        G.persistir = false;
        // Fresh actions: press edges are step numbers, and a press left by an earlier tree
        // would otherwise count as new when this tree reaches the same step.
        eng::Input::get().clear_actions();
        registrar_acciones();
        arbol = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol.get());
        instalar_snd(std::make_unique<SonidoGrabado>(&oidos));
        fx = arbol->root()->add_child(std::make_unique<FxGrabado>());
        nivel = arbol->root()->add_child(std::make_unique<NivelFalso>());
        mapa = nivel->add_child(std::make_unique<Mapa>());
        mapa->cargar(sala(nombre_sala), "");
        nivel->mapa_ = mapa;
        auto nuevo = std::make_unique<Jugador>();
        nuevo->nivel = nivel->handle();
        j = nivel->add_child(std::move(nuevo));
        const auto marcas = mapa->marcas("P");
        j->reiniciar(pies ? *pies : (marcas.empty() ? eng::Vec2{} : marcas.front()));
    }
    ~Escena() {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        instalar_snd(std::make_unique<Sonido>());
        arbol.reset();
        G.reiniciar();
    }
    Escena(const Escena&) = delete;
    Escena& operator=(const Escena&) = delete;

    void paso(int n = 1) {
        for (int i = 0; i < n; ++i) arbol->advance_frame(DT);
    }
    void pulsar(const char* a) { eng::Input::get().action_press(a); }
    void soltar(const char* a) { eng::Input::get().action_release(a); }
    // A press for one step, released before the next.
    void tocar(const char* a) {
        pulsar(a);
        paso();
        soltar(a);
    }
    // Steps until he stands (at most n steps); true when he does.
    bool asentar(int n = 30) {
        for (int i = 0; i < n && !j->en_suelo(); ++i) paso();
        return j->en_suelo();
    }
    Blanco* blanco(eng::Rect2 caja) { return nivel->add_child(std::make_unique<Blanco>(caja)); }
    int oidos_de(const std::string& nombre) const {
        return static_cast<int>(std::count(oidos.begin(), oidos.end(), nombre));
    }
};

}  // namespace jug_prueba
