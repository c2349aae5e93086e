// The level tick: plays one room, once per physics step while the level is the current screen
// and the tree runs. It observes the level, then chooses exactly one behaviour in a fixed
// order of priority; the first that acts fills the wanted actions and ends the tick.
#include "actores/jugador/jugador.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;

void Piloto::_nivel(Nivel* niv, double dt, piloto::Deseo& /*desea*/) {
    Jugador* j = _v(niv, &Nivel::jugador, eng::Handle<Jugador>()).get();
    if (!j || !_v(niv, &Nivel::_mapa, eng::Handle<Mapa>()).get()) return;
    if (_hitos_nivel(niv, j, dt)) return;

    _contar_aciertos(niv, j);
    const std::string atq = _v(j, &Jugador::_atq, std::string());
    if (atq == "atq3" && _atq_previo != "atq3") ++combos;
    _atq_previo = atq;

    // The gate: nothing is pressed outside the room's play.
    const std::string estado = _v(niv, &Nivel::estado, std::string());
    const eng::Node* hud = _v(niv, &Nivel::hud_nodo, eng::Handle<eng::Node>()).get();
    if ((estado != "jugando" && estado != "jefe") || _v(hud, &HudNivel::hay_dialogo, false) ||
        _v(j, &Jugador::muerto, false) || _v(j, &Jugador::bloqueado, false) ||
        _v(j, &Jugador::caminando_solo, false))
        return;
    // Asked to die: stand idle until the first death.
    if (_morir && muertes == 0) return;
}
