/*
 * Tells the automatic player where another node is and whether it is alive, trying the known
 * component types in turn and going through `como` and `_v`, so null or queued nodes are turned
 * away first.
 */
#include "piloto/lectura.h"

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
#include "nivel/mapa.h"

namespace piloto {

bool caja_de(const eng::Node* n, eng::Rect2* caja) {
    if (!como<eng::Node2D>(n)) return false;
    // The first type that matches gives the box, so a node of several kinds uses the earliest one
    // here; on a false return `*caja` is left untouched.
    if (const auto* g = dynamic_cast<const Golpeable*>(n)) *caja = g->caja();
    else if (const auto* r = dynamic_cast<const Rompible*>(n)) *caja = r->caja();
    else if (const auto* p = dynamic_cast<const Plataforma*>(n)) *caja = p->caja();
    else if (const auto* j = dynamic_cast<const Jugador*>(n)) *caja = j->caja();
    else if (const auto* k = dynamic_cast<const Recogible*>(n)) *caja = k->caja();
    else if (const auto* c = dynamic_cast<const Capilla*>(n)) *caja = c->caja();
    else return false;
    return true;
}

bool _vivo(const eng::Node* n) {
    eng::Rect2 c;
    if (!caja_de(n, &c)) return false;
    return _v(n, &Golpeable::vivo, true);
}

}  // namespace piloto
