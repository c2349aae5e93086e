// The automatic player's two reading helpers. It reads the other components only through
// these, read-only, and never changes them: a member is read from a node of the owner's type,
// and anything else (no node, a node queued for freeing, a node of another kind) gives the
// fallback the caller names, so a missing component or member costs that one case only.
#pragma once

#include <type_traits>

#include "engine/core/node.h"
#include "engine/core/node2d.h"

namespace piloto {

// The owner's view of a node, or null.
template <class T>
const T* como(const eng::Node* o) {
    if (!o || o->is_queued_for_deletion()) return nullptr;
    return dynamic_cast<const T*>(o);
}

// `_v(o, &Duenno::miembro, reserva)`: the member of o, or `reserva`.
template <class T, class R, class Q>
    requires(!std::is_function_v<R>)
R _v(const eng::Node* o, R T::*miembro, Q&& reserva) {
    const T* t = como<T>(o);
    return t ? t->*miembro : R(std::forward<Q>(reserva));
}

// The same for an operation without arguments (`caja`, `hay_dialogo`, `vivo`...).
template <class T, class R, class Q>
R _v(const eng::Node* o, R (T::*operacion)() const, Q&& reserva) {
    const T* t = como<T>(o);
    return t ? (t->*operacion)() : R(std::forward<Q>(reserva));
}

// `_vivo(n)`: present, a 2D node not queued for freeing, with a box, and not dead (a node
// that cannot tell whether it lives counts as alive).
bool _vivo(const eng::Node* n);

// The box of a node that has one (enemies, bosses, candles, moving platforms), or nothing.
bool caja_de(const eng::Node* n, eng::Rect2* caja);

}  // namespace piloto
