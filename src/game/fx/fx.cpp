#include "fx/fx.h"

#include "engine/core/scene_tree.h"
#include "nucleo/g.h"

void Efectos::vibrar(int ms) { G.vibrar(ms); }

Efectos* Fx() {
    eng::SceneTree* t = eng::SceneTree::current();
    return t ? t->root()->find_child_as<Efectos>("Fx") : nullptr;
}
