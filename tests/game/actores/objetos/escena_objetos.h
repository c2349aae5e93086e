// Scenario tests of the world actors on a real level: the fixture rooms of
// tests/fixtures/objetos, the real projectile, hazard and objects components, and recording
// sound and effects services.
//
// Room 0 "campo": 20 x 9 cells, walls in columns 0 and 19 (inner x 32..608), floor top at
// y 224, the hero at (80, 224). The whole room fits in the view.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actores/objetos/objetos.h"
#include "actores/objetos/peligro.h"
#include "actores/objetos/tiro.h"
#include "fx/fx.h"
#include "game/nivel/ayuda_nivel.h"
#include "sonido/snd.h"

namespace obj_prueba {

inline const std::string FIX_OBJETOS = std::string(EVA_TEST_DIR) + "/fixtures/objetos";
inline constexpr float SUELO = 224;

struct Sonado {
    std::string nombre;
    double tono, volumen;
};
struct SonidoGrabado : Sonido {
    std::vector<Sonado>* oidos;
    explicit SonidoGrabado(std::vector<Sonado>* o) : oidos(o) {}
    void sfx(const std::string& nombre, double tono, double volumen) override { oidos->push_back({nombre, tono, volumen}); }
};

struct Efecto {
    std::string que;
    eng::Vec2 pos;
    eng::Color color;
    double n = 0, v = 0;
};
struct FxGrabado : Efectos {
    std::vector<Efecto> hechos;
    int luces = 0, llamas = 0;
    void chispas(eng::Vec2 p, eng::Color c, int n, double v) override { hechos.push_back({"chispas", p, c, double(n), v}); }
    void polvo(eng::Vec2 p, int n) override { hechos.push_back({"polvo", p, {}, double(n), 0}); }
    void humo(eng::Vec2 p, int n) override { hechos.push_back({"humo", p, {}, double(n), 0}); }
    void anillo(eng::Vec2 p, double r, double d, eng::Color c) override { hechos.push_back({"anillo", p, c, r, d}); }
    void texto(eng::Vec2 p, const std::string& t, eng::Color c) override { hechos.push_back({"texto:" + t, p, c}); }
    Luz* luz(eng::Node*, double, eng::Color, double, eng::Vec2) override {
        ++luces;
        return nullptr;
    }
    Llama* llama(eng::Node*, eng::Vec2, double, eng::Color) override {
        ++llamas;
        return nullptr;
    }
    int cuantos(const std::string& que) const {
        int k = 0;
        for (const Efecto& e : hechos) k += e.que == que;
        return k;
    }
};

// The narrations piece, only to count the weapon reports that reach it.
struct RelatosContados : PiezaRelatos {
    std::vector<std::string>* armas;
    explicit RelatosContados(std::vector<std::string>* a) : armas(a) {}
    void arma_usada(const std::string& origen) override { armas->push_back(origen); }
};

class Escena : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        nivel_prueba::Escena::SetUp();
        eng::files::set_resource_root(FIX_OBJETOS);
        componentes::registrar(comp::TIRO, [] { return std::make_unique<Tiro>(); });
        componentes::registrar(comp::PELIGRO, [] { return std::make_unique<Peligro>(); });
        componentes::registrar(comp::OBJETOS, [] { return std::make_unique<Objetos>(); });
        componentes::registrar(comp::RELATOS, [this] { return std::make_unique<RelatosContados>(&armas_); });
        instalar_snd(std::make_unique<SonidoGrabado>(&oidos_));
        fx_ = arbol_->root()->add_child(std::make_unique<FxGrabado>());
    }
    void TearDown() override {
        nivel_prueba::Escena::TearDown();
        instalar_snd(nullptr);
    }

    Tiro* disparar(eng::Json c) { return dynamic_cast<Tiro*>(nivel_->disparar(c)); }
    Peligro* peligro(eng::Json c) { return dynamic_cast<Peligro*>(nivel_->peligro(c)); }
    template <class T>
    std::vector<T*> en_grupo(const std::string& g) {
        std::vector<T*> r;
        for (eng::Node* n : arbol_->get_nodes_in_group(g))
            if (auto* t = dynamic_cast<T*>(n); t && !n->is_queued_for_deletion()) r.push_back(t);
        return r;
    }
    nivel_prueba::FalsoEnemigo* enemigo(eng::Vec2 pies, int vida = 100) {
        auto e = std::make_unique<nivel_prueba::FalsoEnemigo>();
        e->position = pies;
        e->vida = vida;
        return nivel_->capa_actores->add_child(std::move(e));
    }
    // Moves the hero out of the way of shots fired across the room.
    void apartar_heroe() { poner({40, SUELO}); }
    int oido(const std::string& n) const {
        int k = 0;
        for (const Sonado& s : oidos_) k += s.nombre == n;
        return k;
    }

    std::vector<Sonado> oidos_;
    std::vector<std::string> armas_;
    FxGrabado* fx_ = nullptr;
};

}  // namespace obj_prueba
