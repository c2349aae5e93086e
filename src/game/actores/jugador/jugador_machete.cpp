// The machete: a three-step ground combo, the upward cut and the downward stab that bounces off
// what it hits. The level decides who is hurt; the hero only keeps one attack from hitting the
// same thing twice (its `_atq_ya` list) and reports each attack once.
#include "actores/jugador/jugador.h"

#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

bool Jugador::atacando() const { return ataque_de(_atq) != nullptr; }

std::string_view Jugador::_siguiente_paso(int combo) { return combo == 1 ? "atq2" : "atq3"; }

void Jugador::auto_atacar() {
    if (muerto || modo != Modo::normal || _golpe_en_curso()) return;
    const bool sigue = _combo_t > 0 && (_combo == 1 || _combo == 2) && en_suelo();
    _empezar_ataque(sigue ? _siguiente_paso(_combo) : "atq1");
}

// A press of "ataque". During "atq1" or "atq2", from 60 % of it on, it queues the next step;
// earlier it waits in its buffer.
void Jugador::_pedir_golpe(int dx, bool en_suelo) {
    if (_golpe_en_curso()) {
        const Ataque* a = ataque_de(_atq);
        if (a && (_atq == "atq1" || _atq == "atq2") && eng::time_reached(_atq_t, COLA_DESDE * a->dur)) {
            _cola = true;
            _gastar(Bufer::ataque);
        }
        return;
    }
    _gastar(Bufer::ataque);
    if (dx != 0) dir = dx;
    if (_pulsada("arriba")) _empezar_ataque("arriba");
    else if (!en_suelo && _pulsada("abajo")) _empezar_ataque("abajo");
    else if (en_suelo && _combo_t > 0 && (_combo == 1 || _combo == 2)) _empezar_ataque(_siguiente_paso(_combo));
    else _empezar_ataque("atq1");
}

void Jugador::_empezar_ataque(std::string_view tipo) {
    const Ataque* a = ataque_de(tipo);
    _atq = std::string(tipo);
    _atq_t = 0;
    _atq_ya.clear();
    _arco_hecho = false;
    _arma_avisada = false;
    _cola = false;
    _combo_t = 0;
    _combo = tipo == "atq1" ? 1 : tipo == "atq2" ? 2 : tipo == "atq3" ? 3 : 0;
    spr->reproducir(_atq, true);
    if (a) Snd().sfx("machete", a->tono * _azar.randf_range(0.96, 1.04));
    if (tipo == "abajo") {
        velocity.y = std::max(velocity.y, static_cast<float>(ABAJO_MIN));
        _saltando = false;
    }
}

// Facing left, the box is mirrored about the feet.
eng::Rect2 Jugador::_caja_golpe(eng::Rect2 r) const {
    const float x = dir >= 0 ? position.x + r.pos.x : position.x - (r.pos.x + r.size.x);
    return {x, position.y + r.pos.y, r.size.x, r.size.y};
}

void Jugador::_avanzar_ataque(double dt, bool en_suelo) {
    _atq_t += dt;
    if (_es_latigo()) {
        _avanzar_latigo();
        return;
    }
    if (_atq == "lanzar") {
        _avanzar_lanzar();
        return;
    }
    const Ataque* a = ataque_de(_atq);
    if (!a) return;
    if (eng::time_reached(_atq_t, a->ini) && _atq_t <= a->fin + eng::TIME_EPS) {
        const eng::Rect2 caja = _caja_golpe(a->caja);
        if (!_arco_hecho) {
            _arco_hecho = true;
            if (_atq == "atq3") _arco_final(caja);
            else if (Efectos* fx = Fx()) fx->arco(caja.center(), dir, std::string(a->arco), eng::WHITE);
        }
        MundoJugador* m = _mundo();
        const int golpes = m ? m->golpear(caja, G.dano_machete(a->dmg), dir, _atq_ya, "machete") : 0;
        if (golpes > 0 && !_arma_avisada) {
            _arma_avisada = true;
            m->arma_usada("machete", true);
        }
        if (_atq == "abajo" && golpes > 0) {
            // Pogo: one stab bounces once.
            rebotar(V_REBOTE);
            _quite_aire = true;
            _terminar_ataque(false, en_suelo);
            return;
        }
    }
    if (_atq == "abajo" && en_suelo && _atq_t > ABAJO_SUELO + eng::TIME_EPS) {
        _terminar_ataque(false, en_suelo);
        return;
    }
    if (eng::time_reached(_atq_t, a->dur)) _terminar_ataque(true, en_suelo);
}

// The combo's finisher: two vertical slashes and an afterimage.
void Jugador::_arco_final(eng::Rect2 caja) {
    Efectos* fx = Fx();
    if (!fx) return;
    const eng::Vec2 c = caja.center();
    fx->arco(c + eng::Vec2{7.0f * dir, -4}, dir, "vert", {1, 0.95f, 0.75f, 0.55f});
    fx->arco(c, dir, "vert", {1, 0.95f, 0.75f});
    fx->estela(spr, {1, 0.9f, 0.6f, 0.45f}, 0.18);
}

void Jugador::_terminar_ataque(bool natural, bool en_suelo) {
    if (atacando() && !_arma_avisada) {
        if (MundoJugador* m = _mundo()) m->arma_usada("machete", false);
    }
    const std::string fue = _atq;
    const bool paso_corto = fue == "atq1" || fue == "atq2";
    const bool encadena = natural && _cola && !_quiere(Bufer::sub) && paso_corto;
    _atq.clear();
    _cola = false;
    if (encadena) {
        if (const int dx = _entrada_x(); dx != 0) dir = dx;
        _empezar_ataque(en_suelo ? _siguiente_paso(_combo) : "atq1");
    } else if (natural && paso_corto) {
        _combo_t = T_ENCADENAR;
    } else {
        _combo = 0;
        _combo_t = 0;
    }
}

void Jugador::_cancelar_ataque() {
    _atq.clear();
    _cola = false;
    _combo = 0;
    _combo_t = 0;
}
