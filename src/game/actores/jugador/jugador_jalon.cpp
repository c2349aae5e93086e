// The ring pull: a whip press with a ring in reach and in sight hooks it and pulls the hero to
// it in a straight line (mode "jalon"), at most twice per airtime and never to the same ring
// again within its rest. The choice favours the held direction (a cone with a tie margin that
// prefers the nearer ring), else the best score of distance, facing and height.
#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

struct Candidata {
    double clave;  // angle in degrees, or score
    eng::Vec2 p;
    double d;
};

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// ---------------------------------------------------------------- what the rings ask

double Jugador::respiro_de(eng::Vec2 p) const {
    for (const auto& [q, t] : _respiros)
        if (q == p) return t;
    for (const auto& [q, t] : _respiros)
        if (q.distance_to(p) <= 1.0f) return t;
    return 0.0;
}

int Jugador::jalones_libres() const { return std::max(0, JALONES_AIRE - _jalones); }

void Jugador::_contar_respiros(double dt) {
    for (auto& r : _respiros) r.second = descontar(r.second, dt);
    std::erase_if(_respiros, [](const auto& r) { return r.second <= 0; });
}

// ---------------------------------------------------------------- the choice of ring

// The held direction as a unit vector; zero with nothing held, or while he has no control.
eng::Vec2 Jugador::_direccion_sostenida() const {
    if (bloqueado || muerto || _cine) return {};
    const eng::Input& in = eng::Input::get();
    const eng::Vec2 v{float((in.is_action_pressed("der") ? 1 : 0) - (in.is_action_pressed("izq") ? 1 : 0)),
                      float((in.is_action_pressed("abajo") ? 1 : 0) - (in.is_action_pressed("arriba") ? 1 : 0))};
    return v == eng::Vec2{} ? v : v.normalized();
}

// The level's list of ring points, or, without one, the rings of the group "argolla".
std::vector<eng::Vec2> Jugador::_argollas() const {
    if (const MundoJugador* m = _mundo())
        if (std::optional<std::vector<eng::Vec2>> l = m->argollas_sala()) return *l;
    std::vector<eng::Vec2> l;
    if (!is_inside_tree()) return l;
    for (eng::Node* n : tree()->get_nodes_in_group("argolla"))
        if (auto* a = dynamic_cast<eng::Node2D*>(n); a && !a->is_queued_for_deletion()) l.push_back(a->global_position());
    return l;
}

std::optional<eng::Vec2> Jugador::argolla_objetivo() const {
    if (modo != Modo::normal || muerto || bloqueado || _cine || _jalones >= JALONES_AIRE || !is_inside_tree())
        return std::nullopt;
    const eng::Vec2 c = centro();
    const eng::Vec2 v = _direccion_sostenida();
    const bool suelo = en_suelo();
    if (suelo && v.y > 0) return std::nullopt;
    const bool con_dir = v != eng::Vec2{};
    std::vector<Candidata> cono, puntos;
    for (const eng::Vec2 p : _argollas()) {
        const double d = c.distance_to(p);
        if (d > JALON_ALCANCE || d < JALON_MIN || respiro_de(p) > 0) continue;
        const bool bajo = p.y > position.y;
        const eng::Vec2 hacia = p - c;
        if (con_dir && !(suelo && bajo)) {
            const double ang = eng::rad_to_deg(std::fabs(eng::angle_difference(v.angle(), hacia.angle())));
            if (ang <= JALON_CONO) cono.push_back({ang, p, d});
        }
        if (!bajo) {
            double nota = d;
            if ((p.x - c.x) * dir < -JALON_DETRAS) nota += JALON_CASTIGO_DETRAS;
            nota -= JALON_PREMIO_ALTO * std::clamp(double(c.y - p.y), 0.0, JALON_ALTO_MAX);
            puntos.push_back({nota, p, d});
        }
    }
    auto despejada = [&](const Candidata& k) { return !_rayo_terreno(c, k.p); };
    auto por_clave = [](const Candidata& a, const Candidata& b) { return a.clave < b.clave; };
    if (con_dir) {
        std::stable_sort(cono.begin(), cono.end(), por_clave);
        // Within the tie margin of the first ring in sight, the nearer one wins.
        std::optional<Candidata> elegida;
        double ancla = 0;
        for (const Candidata& k : cono) {
            if (elegida && k.clave >= ancla + JALON_EMPATE) break;
            if (!despejada(k)) continue;
            if (!elegida) ancla = k.clave;
            if (!elegida || k.d < elegida->d) elegida = k;
        }
        if (elegida) return elegida->p;
        if (v.y > 0) return std::nullopt;
    }
    std::stable_sort(puntos.begin(), puntos.end(), por_clave);
    for (const Candidata& k : puntos)
        if (despejada(k)) return k.p;
    return std::nullopt;
}

// ---------------------------------------------------------------- the pull

void Jugador::_empezar_jalon(eng::Vec2 p) {
    _cancelar_ataque();
    _planeando = false;
    modo = Modo::jalon;
    _jalon_p = p;
    _jalon_t = 0;
    _jalon_estela = 0;
    const eng::Vec2 hacia = p - _agarre();
    _jalon_dir = hacia == eng::Vec2{} ? eng::Vec2{float(dir), 0} : hacia.normalized();
    if (std::fabs(_jalon_dir.x) > 0.15f && _apunte_dedo == eng::Vec2{}) dir = signo(_jalon_dir.x);
    std::erase_if(_respiros, [&](const auto& r) { return r.first == p; });
    _respiros.emplace_back(p, JALON_RESPIRO);
    ++_jalones;
    _brinco = false;
    _brinco_pend = false;
    _bajar_t = 0;
    _plataformas(false);
    velocity = {};
    _saltando = false;
    _coyote = 0;
    _gastar(Bufer::salto);
    if (MundoJugador* m = _mundo()) m->arma_usada("jalon", true);
    if (Efectos* fx = Fx()) {
        fx->anillo(p, 18, 0.12, {1, 1, 1, 0.9f});
        fx->chispas(p, {1, 0.95f, 0.7f}, 8, 110);
    }
    _sonido("latigo", 1.25, 0.9, "knife", 1.0, 0.9);
    Snd().sfx("hit", 1.6, 0.35);
    G.vibrar(12);
}

void Jugador::_fis_jalon(double dt) {
    // The speed below is a distance over the step: a stopped or reversed clock moves nothing.
    if (!(dt > 0.0)) return;
    _jalon_t += dt;
    // A jump early in the pull waits for its end; a later one lets go at once.
    if (_quiere(Bufer::salto)) {
        _gastar(Bufer::salto);
        if (_jalon_t <= JALON_T_ENGANCHE + JALON_T_PACIENCIA + eng::TIME_EPS) {
            _brinco_pend = true;
        } else {
            _salto_aire = true;
            _fin_jalon(false);
            _fis_normal(dt);
            return;
        }
    }
    if (_quiere(Bufer::ataque) && !_golpe_en_curso()) {
        _gastar(Bufer::ataque);
        _empezar_ataque(_pulsada("arriba") ? "arriba" : "atq1");
    }
    _seguir_carga(dt);
    if (!_atq.empty()) _avanzar_ataque(dt, false);
    _mirar_punteria();
    _vy_previa = 0;  // a pull never lands hard
    if (!eng::time_reached(_jalon_t, JALON_T_ENGANCHE)) {
        velocity = {};
        return;
    }
    const eng::Vec2 hacia = _jalon_p - _agarre();
    const float largo = hacia.length();
    if (largo <= JALON_LLEGADA || hacia.dot(_jalon_dir) < 0) {
        _fin_jalon(false);
        return;
    }
    _jalon_dir = hacia / largo;
    const float paso = std::min(static_cast<float>(JALON_VEL * dt), largo);
    const eng::Vec2 antes = position;
    velocity = _jalon_dir * static_cast<float>(paso / dt);
    _mover(dt);
    velocity = _jalon_dir * static_cast<float>(JALON_VEL);
    _jalon_estela = descontar(_jalon_estela, dt);
    if (_jalon_estela <= 0) {
        if (Efectos* fx = Fx()) fx->estela(spr, {1, 0.9f, 0.6f, 0.5f}, 0.2);
        _jalon_estela = 0.04;
    }
    if (position.distance_to(antes) < paso / 2) _fin_jalon(true);
    else if (_agarre().distance_to(_jalon_p) <= JALON_LLEGADA ||
             eng::time_reached(_jalon_t - JALON_T_ENGANCHE, JALON_T_MAX))
        _fin_jalon(false);
}

// He always leaves rising, with a hop, the double jump and the air dash in hand.
void Jugador::_fin_jalon(bool pared) {
    if (modo != Modo::jalon) return;
    modo = Modo::normal;
    _plataformas(true);
    velocity = pared ? eng::Vec2{} : _jalon_dir * static_cast<float>(JALON_SALIDA);
    velocity.y = std::min(velocity.y, static_cast<float>(JALON_SUBIDA));
    _brinco = true;
    _doble = true;
    _quite_aire = true;
    _saltando = false;
    _coyote = 0;
    _enderezar();
    Snd().sfx("jump", 1.25, 0.6);
    if (_brinco_pend) {
        _brinco_pend = false;
        _salto_aire = true;
        _dar_brinco(false);
    }
}

void Jugador::_cortar_jalon() {
    if (modo != Modo::jalon) return;
    modo = Modo::normal;
    _plataformas(true);
    _brinco = false;
    _brinco_pend = false;
    _enderezar();
}
