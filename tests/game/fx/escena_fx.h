// The effects service's scene tests: a real tree stepped at 1/60 s with the service under its
// root, and a stand-in level holding a small tile map and the effects layer it lends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actores/jugador/jugador_mundo.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/lector_nivel.h"
#include "nivel/mapa.h"

namespace fx_prueba {

inline constexpr double DT = 1.0 / 60.0;

// Ground tops: y = 192 under x < 320 (a ledge), y = 256 beyond it. No ground under x >= 640.
inline constexpr const char* SALA = R"(@sala fx
..............................
..............................
..............................
..............................
..............................
..............................
##########....................
##########....................
####################..........
@fin
)";
inline constexpr float CORNISA = 192, SUELO_BAJO = 256;

struct NivelFalso : eng::Node, MundoJugador {
    Mapa* mapa_ = nullptr;
    Mapa* mapa() const override { return mapa_; }
};

struct Escena {
    std::unique_ptr<eng::SceneTree> arbol = std::make_unique<eng::SceneTree>();
    Efectos* fx = nullptr;
    NivelFalso* nivel = nullptr;
    eng::Node2D* capa = nullptr;

    explicit Escena(uint64_t semilla = 7) {
        eng::Rng::global().set_seed(semilla);
        fx = arbol->root()->add_child(std::make_unique<Efectos>());
        nivel = arbol->root()->add_child(std::make_unique<NivelFalso>());
        auto m = std::make_unique<Mapa>();
        m->cargar(lector_nivel::leer_texto(SALA).at(0), "");
        nivel->mapa_ = nivel->add_child(std::move(m));
        capa = nivel->add_child(std::make_unique<eng::Node2D>("fx"));
        fx->mundo = capa;
    }
    // The pools as the one-call effects see them, layers built (for tests that spawn records
    // through the service's own constructors).
    Efectos& listo() {
        EXPECT_TRUE(fx->_listo());
        return *fx;
    }
    void pasos(int n = 1) {
        for (int i = 0; i < n; ++i) arbol->advance_frame(DT);
    }
    void segundos(double s) { pasos(static_cast<int>(s * 60.0 + 0.5)); }
    // What the level does on every room rebuild: every child of its effects layer goes at once.
    void reconstruir() {
        for (int i = capa->child_count() - 1; i >= 0; --i) capa->remove_child(capa->child(i)).reset();
    }
    int cuantas(Efectos::TipoParticula t) const {
        int n = 0;
        for (const auto& p : fx->particulas()) n += p.tipo == t;
        return n;
    }
};

}  // namespace fx_prueba
