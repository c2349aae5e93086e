// Stepping a scene tree at 1/60 s for scene tests, one frame at a time.
#pragma once

#include "engine/core/scene_tree.h"

namespace pasos {

// One frame, with `antes` run after the frame began (where a device's press lands).
template <class F>
void cuadro(eng::SceneTree& arbol, F antes) {
    arbol.begin_frame();
    antes();
    arbol.physics_step();
    arbol.process_frame(1.0 / 60);
    arbol.end_frame();
}

inline void cuadros(eng::SceneTree& arbol, int n) {
    for (int i = 0; i < n; ++i) cuadro(arbol, [] {});
}

// Frames until the predicate holds (counting the one where it first does), or -1.
template <class P>
int hasta(eng::SceneTree& arbol, P pred, int tope = 1200) {
    for (int i = 1; i <= tope; ++i) {
        cuadros(arbol, 1);
        if (pred()) return i;
    }
    return -1;
}

}  // namespace pasos
