// The hero's normal step: running, jumping with its grace rules, the air jumps, the glide,
// dropping through platforms, corner correction and run dust. Plain semi-implicit Euler at
// the physics delta: speeds change first, then the slide move uses the new speed.
#include <algorithm>
#include <cmath>
#include <optional>

#include "actores/jugador/jugador.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void Jugador::_fis_normal(double dt) {
    // 1. Horizontal input; a scripted walk ends on arrival.
    const int dx = _entrada_x();
    if (_cine && dx == 0) _fin_cine();
    // 2. Floor and coyote time.
    bool suelo = en_suelo();
    if (suelo) _coyote = T_COYOTE;
    // 3. Dash. A refused dash keeps its press for when the recharge ends.
    if (_quiere(Bufer::quite) && _empezar_quite(dx, suelo)) {
        _gastar(Bufer::quite);
        _fis_quite(dt);
        return;
    }
    // 4. Song: the press is spent even when the song can't start.
    if (_quiere(Bufer::copla)) {
        _gastar(Bufer::copla);
        if (_empezar_copla()) {
            _fis_copla(dt);
            return;
        }
    }
    // 5. Ring pull. Without a ring the press stays for the whip strike (12).
    if (_quiere(Bufer::latigo)) {
        if (const std::optional<eng::Vec2> p = argolla_objetivo()) {
            _gastar(Bufer::latigo);
            _empezar_jalon(*p);
            _fis_jalon(dt);
            return;
        }
    }
    // 6. Change of sub-weapon.
    if (_quiere(Bufer::cambiar)) {
        _gastar(Bufer::cambiar);
        _cambiar_sub();
    }
    // 7.
    if (!_pulsada("salto")) _salto_aire = false;
    // 8. Jump: drop-through, ground or coyote jump, or an air jump on a fresh press. A press
    // that makes no air jump stays buffered and becomes a ground jump on landing.
    if (_quiere(Bufer::salto)) {
        if (suelo && _pulsada("abajo") && _puede_bajar()) {
            _bajar();
            suelo = false;
        } else if (suelo || _coyote > 0) {
            _saltar(V_SALTO);
            _salto_aire = false;
            suelo = false;
        } else if (_fresca_de(Bufer::salto)) {
            _salto_aire = true;
            if (_brinco) _dar_brinco(false);
            else if (_doble && G.tiene("doble")) _dar_brinco(true);
        }
    }
    // 9 and 10. Jump cut.
    _sin_corte = descontar(_sin_corte, dt);
    if (_saltando) {
        if (velocity.y >= 0) {
            _saltando = false;
        } else if (velocity.y < V_CORTE && !_pulsada("salto") && _sin_corte <= 0) {
            velocity.y = static_cast<float>(V_CORTE);
            _saltando = false;
        }
    }
    // 11. Machete request.
    if (_quiere(Bufer::ataque)) _pedir_golpe(dx, suelo);
    // 12. Whip strike.
    if (_quiere(Bufer::latigo) && !_golpe_en_curso()) {
        _gastar(Bufer::latigo);
        if (dx != 0) dir = dx;
        _empezar_latigo();
    }
    // 13. Sub-weapon.
    if (_quiere(Bufer::sub) && !_golpe_en_curso()) {
        _gastar(Bufer::sub);
        _lanzar_sub();
    }
    // 14. Slingshot charge.
    _seguir_carga(dt);
    // 15. The running attack or throw.
    if (!_atq.empty()) _avanzar_ataque(dt, suelo);
    // 16. Horizontal speed.
    const Ataque* a = ataque_de(_atq);
    const bool lanza = _atq == "lanzar" && !_pose_china_activa();
    if (suelo && _es_latigo()) {
        const bool activo = eng::time_reached(_atq_t, LATIGO_INI) && _atq_t <= LATIGO_FIN + eng::TIME_EPS;
        const double tope = activo ? VEL * LATIGO_FRENO : VEL;
        const double vx = velocity.x;
        if (std::fabs(vx) > tope) {
            velocity.x = static_cast<float>(activo ? signo(vx) * tope
                                                   : eng::move_toward(vx, dx * tope, FRENO_SUELO * dt));
        } else {
            const double ritmo = dx != 0 ? ACEL_SUELO : FRENO_SUELO;
            velocity.x = static_cast<float>(eng::move_toward(vx, dx * tope, ritmo * dt));
        }
    } else if (suelo && (a || lanza)) {
        const bool paso = a && a->nombre.starts_with("atq");
        const bool lanzado = paso && _atq_t <= a->fin + eng::TIME_EPS && _atq_ya.empty();
        const double objetivo = lanzado ? dir * AVANCE_GOLPE : 0.0;
        velocity.x = static_cast<float>(eng::move_toward(velocity.x, objetivo, FRENO_SUELO * dt));
    } else {
        if (dx != 0 && !_ocupado()) dir = dx;
        _mover_x(dx, suelo, dt);
    }
    // 17. Touch aiming turns him.
    _mirar_punteria();
    // 18. Run dust.
    _polvo_carrera(dx, suelo, dt);
    // 19 and 20. Glide and gravity.
    _planeando = _seguir_planeo(suelo, dt);
    double vy = velocity.y;
    if (_planeando) {
        vy = vy > CAIDA_PLANEO ? eng::move_toward(vy, CAIDA_PLANEO, PLANEO_FRENO * dt)
                               : std::min(vy + GRAVEDAD * dt, CAIDA_PLANEO);
    } else {
        vy = std::min(vy + GRAVEDAD * dt, CAIDA_MAX);
    }
    velocity.y = static_cast<float>(vy);
    // 21 to 23.
    _vy_previa = velocity.y;
    _librar_esquina(dt);
    _mover(dt);
}

// The run rule: toward the held direction at the ground or air rate, braking without input on
// the floor, twice as hard against the motion; a speed above the top dies slowly in the air.
void Jugador::_mover_x(int dx, bool en_suelo, double dt) {
    const double tope = _cine ? VEL_CINE : VEL;
    const double vx = velocity.x;
    if (!en_suelo && std::fabs(vx) > tope && (dx == 0 || dx == signo(vx))) {
        velocity.x = static_cast<float>(eng::move_toward(vx, signo(vx) * tope, ARRASTRE_AIRE * dt));
        return;
    }
    double ritmo = en_suelo ? ACEL_SUELO : ACEL_AIRE;
    if (en_suelo && dx == 0) ritmo = FRENO_SUELO;
    if (dx * vx < 0) ritmo *= 2;
    velocity.x = static_cast<float>(eng::move_toward(vx, dx * tope, ritmo * dt));
}

void Jugador::_saltar(double v) {
    velocity.y = static_cast<float>(v);
    _saltando = true;
    _coyote = 0;
    _gastar(Bufer::salto);
    Snd().sfx("jump", v == V_SALTO ? 1.0 : 1.15);
    _estirar(ESTIRON, ESTIRON_DUR);
}

// A hop (after a ring pull) or a spur jump: either uses up both.
void Jugador::_dar_brinco(bool espuelas) {
    _brinco = false;
    _doble = false;
    _saltar(espuelas ? V_DOBLE : V_BRINCO);
    _sin_corte = BRINCO_SIN_CORTE;
    _brinco_techo = espuelas ? 0.0 : BRINCO_TECHO;
    if (Efectos* fx = Fx()) {
        const eng::Color chispa{1, 0.85f, 0.35f};
        fx->chispas(_pies() + eng::Vec2{-4, -2}, chispa, 3, 80);
        fx->chispas(_pies() + eng::Vec2{4, -2}, chispa, 3, 80);
        fx->anillo(_pies(), 12, 0.1, {1, 0.9f, 0.5f, 0.8f});
    }
    if (espuelas) Snd().sfx("hit", 2.0, 0.25);
    if (MundoJugador* m = _mundo()) m->arma_usada("brinco", true);
}

// Only off a one-way platform: among the floor contacts of the last move none is terrain.
bool Jugador::_puede_bajar() const {
    const eng::PhysicsWorld* w = _fisica();
    if (!w) return false;
    bool plataforma = false;
    for (const eng::Contact& c : w->last_slide(cuerpo_).contacts) {
        if (c.normal.dot(eng::UP_DIRECTION) <= NORMAL_SUELO) continue;
        if (c.layer & CAPA_TERRENO) return false;
        if (c.layer & CAPA_PLATAFORMAS) plataforma = true;
    }
    return plataforma;
}

void Jugador::_bajar() {
    _gastar(Bufer::salto);
    _bajar_t = T_BAJAR;
    _coyote = 0;
    _plataformas(false);
    velocity.y = std::max(velocity.y, static_cast<float>(V_BAJADA));
}

// The blanket opens on a jump press made in the air, held while falling, for at most
// PLANEO_MAX per airtime.
bool Jugador::_seguir_planeo(bool en_suelo, double dt) {
    const bool sigue = G.tiene("cobija") && !en_suelo && velocity.y > 0 && _salto_aire && _pulsada("salto") &&
                       _atq != "abajo" && !eng::time_reached(_planeo_t, PLANEO_MAX);
    if (!sigue) return false;
    if (!_planeando) Snd().sfx("jump", 0.7, 0.4);
    _planeo_t += dt;
    return true;
}

// While rising into a ledge's corner, slip up to 5 px sideways when that frees the rise: the
// side of the motion first, then the other; without motion right before left.
void Jugador::_librar_esquina(double dt) {
    if (velocity.y >= 0) return;
    const eng::PhysicsWorld* w = _fisica();
    if (!w) return;
    const eng::Vec2 subida{0, static_cast<float>(velocity.y * dt)};
    if (!w->test_move(cuerpo_, subida, position)) return;
    const int s = signo(std::round(velocity.x));
    const int lados[4] = {s, -s, 1, -1};
    for (int d = 1; d <= ESQUINA_MAX; ++d) {
        int probados[4] = {0, 0, 0, 0};
        int n = 0;
        for (int lado : lados) {
            if (lado == 0 || std::find(probados, probados + n, lado) != probados + n) continue;
            probados[n++] = lado;
            const eng::Vec2 paso{static_cast<float>(lado * d), 0};
            if (w->test_move(cuerpo_, paso, position) || w->test_move(cuerpo_, subida, position + paso)) continue;
            _colocar(position + paso);
            return;
        }
    }
}

void Jugador::_polvo_carrera(int dx, bool en_suelo, double dt) {
    if (!en_suelo) {
        _polvo_t = 0;
        _vuelta_hecha = false;
        return;
    }
    const double vx = velocity.x;
    Efectos* fx = Fx();
    if (dx == 0 || dx * vx > 0) {
        _vuelta_hecha = false;
    } else if (dx * vx < 0 && std::fabs(vx) > POLVO_VUELTA && !_vuelta_hecha) {
        _vuelta_hecha = true;
        if (fx) fx->polvo(_pies(), 3);
    }
    if (std::fabs(vx) <= POLVO_CARRERA) {
        _polvo_t = 0;
        return;
    }
    _polvo_t += dt;
    if (!eng::time_reached(_polvo_t, POLVO_CADA)) return;
    _polvo_t = 0;
    if (fx) fx->polvo(_pies() - eng::Vec2{static_cast<float>(signo(vx) * POLVO_ATRAS), 0}, 1);
}
