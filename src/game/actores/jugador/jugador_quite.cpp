// The dash ("quite"), a short untouchable burst along the facing, and the song attack
// ("copla"), which empties the full song meter into a screen-wide blow.
#include "actores/jugador/jugador.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

bool Jugador::_empezar_quite(int dx, bool en_suelo) {
    if (_quite_recarga > 0) return false;
    if (!en_suelo && !_quite_aire) return false;
    _cortar_acciones();
    modo = Modo::quite;
    if (MundoJugador* m = _mundo()) m->arma_usada("quite", true);
    _quite_t = QUITE_DUR;
    if (dx != 0) dir = dx;
    _quite_aereo = !en_suelo;
    if (_quite_aereo) {
        _quite_aire = false;
    } else if (Efectos* fx = Fx()) {
        fx->polvo(_pies(), 4);
    }
    _saltando = false;
    _estela_t = 0;
    Snd().sfx("jump", 0.62, 0.7);
    return true;
}

// An aerial dash keeps its height; a ground dash follows the ground down ledges and slopes.
void Jugador::_fis_quite(double dt) {
    velocity.x = static_cast<float>(dir * QUITE_VEL);
    velocity.y = _quite_aereo ? 0.0f : static_cast<float>(std::min(velocity.y + GRAVEDAD * dt, CAIDA_MAX));
    _estela_t = descontar(_estela_t, dt);
    if (_estela_t <= 0) {
        if (Efectos* fx = Fx()) fx->estela(spr, {0.75f, 0.9f, 1, 0.55f}, 0.22);
        _estela_t = QUITE_ESTELA;
    }
    _vy_previa = velocity.y;
    _mover(dt);
    _quite_t = descontar(_quite_t, dt);
    if (_quite_t > 0) return;
    _invul = std::max(_invul, QUITE_INVUL_SALIDA);
    modo = Modo::normal;
    _quite_recarga = QUITE_RECARGA;
    velocity.x = static_cast<float>(dir * VEL);
}

bool Jugador::_empezar_copla() {
    if (!G.tiene("copla") || G.copla < COPLA_LLENA) return false;
    _cortar_acciones();
    modo = Modo::copla;
    _copla_t = 0;
    _copla_hecha = false;
    _saltando = false;
    G.copla = 0;
    return true;
}

// He hangs where he is, in the air too, while the verse rings out.
void Jugador::_fis_copla(double dt) {
    _copla_t += dt;
    velocity = {};
    if (!_copla_hecha && eng::time_reached(_copla_t, COPLA_GOLPE)) {
        _copla_hecha = true;
        Snd().sfx("verse", 1.15);
        if (Efectos* fx = Fx()) {
            fx->anillo(centro(), 420, 0.55, {1, 0.9f, 0.55f});
            fx->anillo(centro(), 250, 0.4, {1, 1, 0.9f});
        }
        if (MundoJugador* m = _mundo()) m->copla_desatada(centro());
    }
    if (eng::time_reached(_copla_t, T_COPLA)) modo = Modo::normal;
}
