// Small rooms for the tile map's tests: a room record from rows, and a live tree holding a map.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "nivel/lector_nivel.h"
#include "nivel/mapa.h"

namespace mapa_prueba {

inline const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/mapa/";

inline lector_nivel::Sala sala(std::vector<std::string> filas, std::map<std::string, std::string> attrs = {},
                               std::map<std::string, std::string> leyenda = {}) {
    lector_nivel::Sala s;
    s.nombre = "prueba";
    s.attrs = std::move(attrs);
    s.leyenda = std::move(leyenda);
    s.filas = std::move(filas);
    return s;
}

// A rectangle given in cells, in pixels.
inline eng::Rect2 en_celdas(float x, float y, float w, float h) {
    return {x * Mapa::T, y * Mapa::T, w * Mapa::T, h * Mapa::T};
}

// A tree whose root holds one loaded map.
struct Escena {
    eng::SceneTree arbol;
    Mapa* mapa = nullptr;
    explicit Escena(const lector_nivel::Sala& s, const std::string& tema = "") {
        mapa = arbol.root()->add_child(std::make_unique<Mapa>());
        mapa->cargar(s, tema);
    }
    // One whole frame (deferred calls and frees included).
    void cuadro(double dt = 1.0 / 60.0) { arbol.advance_frame(dt); }
};

}  // namespace mapa_prueba
