// Damage with stun, knock-back and invulnerability; the inert step of the hurt and the dead;
// the fall into the void; death; and the small gifts of the world (health, faith, victory).
#include "actores/jugador/jugador.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

constexpr eng::Color COLOR_DANO{1, 0.4f, 0.35f};

}  // namespace

// The least health a loss may leave: the level's minimum, never above the present health.
int Jugador::_piso_vida() const {
    const MundoJugador* m = _mundo();
    return std::min(G.hp, m ? m->vida_minima() : 0);
}

void Jugador::_numero(eng::Vec2 pies, int valor) {
    if (Efectos* fx = Fx()) fx->numero(pies - eng::Vec2{0, static_cast<float>(ALTO_NUMERO)}, valor, COLOR_DANO);
}

bool Jugador::herir(int dmg, double desde_x) {
    if (muerto || bloqueado || _cine || modo == Modo::quite || modo == Modo::copla || _invul > 0) return false;
    if (G.debug.inmortal) return false;
    G.hp = std::max(G.hp - dmg, _piso_vida());
    _cortar_acciones();
    Snd().sfx("player_hurt");
    if (G.hp <= 0) G.vibrar(300);
    // The number shows the hit as asked, even where the floor kept the loss smaller.
    _numero(position, dmg);
    MundoJugador* m = _mundo();
    if (m) m->sacudir(3.0, 0.15);
    if (G.hp <= 0) {
        _morir(desde_x);
        return true;
    }
    modo = Modo::dano;
    _aturdido = T_ATURDIDO;
    _invul = T_INVUL;
    const int lado = position.x != desde_x ? (position.x > desde_x ? 1 : -1) : -dir;
    velocity = {lado * RETROCESO.x, RETROCESO.y};
    _saltando = false;
    return true;
}

// Modes "dano" and "muerto": gravity, ground friction, no input; the stun runs out in "dano".
void Jugador::_fis_inerte(double dt) {
    velocity.y = static_cast<float>(std::min(velocity.y + GRAVEDAD * dt, CAIDA_MAX));
    if (en_suelo()) {
        const double freno = modo == Modo::dano ? FRENO_DANO : FRENO_MUERTO;
        velocity.x = static_cast<float>(eng::move_toward(velocity.x, 0.0, freno * dt));
    }
    _vy_previa = velocity.y;
    _mover(dt);
    if (modo != Modo::dano) return;
    _aturdido = descontar(_aturdido, dt);
    if (_aturdido <= 0) modo = Modo::normal;
}

// Never refused while alive: invulnerability, a block, the dash and the song don't protect.
void Jugador::caer_al_vacio() {
    if (muerto) return;
    _cortar_acciones();
    _colocar(_suelo_seguro_vigente());
    _suelo_seguro = position;
    velocity = {};
    _estaba_en_suelo = true;
    _bajar_t = 0;
    _plataformas(true);
    Snd().sfx("player_hurt");
    if (!G.debug.inmortal) {
        G.hp = std::max(G.hp - DANO_VACIO, _piso_vida());
        _numero(position, DANO_VACIO);
    }
    if (G.hp <= 0) {
        _morir(position.x);
        return;
    }
    modo = Modo::dano;
    _aturdido = T_ATURDIDO_VACIO;
    _invul = T_INVUL;
}

void Jugador::_morir(double desde_x) {
    muerto = true;
    modo = Modo::muerto;
    _cancelar_ataque();
    _cortar_carga();
    _plataformas(true);
    const int lado = position.x != desde_x ? (position.x > desde_x ? 1 : -1) : -dir;
    velocity = {lado * SALTO_MUERTE.x, SALTO_MUERTE.y};
    Snd().sfx("death");
    if (MundoJugador* m = _mundo()) m->jugador_murio();
}

void Jugador::curar(int n) { G.hp = std::clamp(G.hp + n, 0, G.hp_max()); }

void Jugador::sumar_fe(int n) { G.fe = std::clamp(G.fe + n, 0, G.fe_max()); }

void Jugador::celebrar() {
    _victoria = true;
    _cancelar_ataque();
}

void Jugador::rebotar(double vy) {
    velocity.y = static_cast<float>(vy);
    _saltando = false;
    _doble = true;
    _coyote = 0;
}
