// The mover: turns the wished direction (-1, 0, +1) into the actions that carry the hero there,
// choosing among them by asking the movement model; and the rules every ring pull and whip
// stroke share: which rings are usable, how a pull is pressed so that the hero takes the ring
// chosen, how the whip strikes without pulling when a ring is near, and the plans that steer
// him in the air after a pull.
#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/util/log.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;
using piloto::Deseo;
using piloto::Resultado;

namespace {

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
eng::Vec2 v2(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

// 0 adds nothing, and a direction wished earlier is not taken out; whoever needs a clean slate
// must remove it first.
void Piloto::_dir(Deseo& desea, int d) {
    if (d > 0) desea.poner("der");
    else if (d < 0) desea.poner("izq");
}

// Starts a jump and marks it active, which makes _mover keep the button down while he rises. Test
// _puede_tocar before calling, as this does not.
void Piloto::_saltar(Deseo& desea) {
    desea.poner("salto");
    _salto_activo = true;
    _salto_t = t;
    _contar("salto");
}

// The plan's clock is not started here: _pulsar_jalon zeroes _plan_t, so a plan is fixed right
// after a pull that was accepted.
void Piloto::_fijar_plan(const std::string& plan, int dir) {
    _plan = plan;
    _plan_dir = dir;
}

// ------------------------------------------------------------------ rings

std::vector<eng::Vec2> Piloto::_argollas(Nivel* niv) const {
    std::vector<eng::Vec2> out;
    if (const eng::SceneTree* arbol = tree())
        for (eng::Node* n : arbol->get_nodes_in_group("argolla"))
            if (const auto* a = piloto::como<eng::Node2D>(n)) out.push_back(a->position);
    // The level's own list serves only when the tree holds no ring nodes.
    if (out.empty() && niv) out = niv->argollas();
    return out;
}

// Rings the hero could take right now: between JALON_MIN and alcance from his body's centre, not
// resting after a use, and in plain sight. With no pulls left the list is empty, and so it is
// under the boss fight's veto unless sin_veto lifts it.
std::vector<eng::Vec2> Piloto::_argollas_libres(const Jugador* j, double alcance, bool sin_veto) const {
    std::vector<eng::Vec2> out;
    if (!j || !_modelo.m || (_sin_jalon_jefe && _en_jefe && !sin_veto) || j->jalones_libres() <= 0) return out;
    const eng::Vec2 c = j->position - eng::Vec2{0, Jugador::ALTO_CENTRO};
    for (const eng::Vec2& a : _argollas(_niv.get())) {
        const double d = (a - c).length();
        if (d < JALON_MIN || d > alcance || j->respiro_de(a) > 0 || !_modelo.rayo_libre(c, a)) continue;
        out.push_back(a);
    }
    return out;
}

// The veto is ignored because the question is whether a ring is near enough to turn a whip stroke
// into a pull, not whether a pull is wanted.
bool Piloto::_hay_argolla(const Jugador* j) const { return !_argollas_libres(j, JALON_AVISO, true).empty(); }

std::optional<eng::Vec2> Piloto::_argolla_mas_cerca(const Jugador* j) const {
    std::optional<eng::Vec2> mejor;
    for (const eng::Vec2& a : _argollas_libres(j))
        if (!mejor || std::fabs(a.x - j->position.x) < std::fabs(mejor->x - j->position.x)) mejor = a;
    return mejor;
}

// Simulates a pull to each usable ring and keeps the one that carries him farthest toward ir. None
// is returned unless it gains more than 40 px and its landing is no trap.
std::optional<eng::Vec2> Piloto::_argolla_para_cruzar(const Jugador* j, int ir) const {
    if (ir == 0) return std::nullopt;
    const eng::Vec2 p = j->position;
    std::optional<eng::Vec2> mejor;
    double mejor_avance = 40;
    for (const eng::Vec2& a : _argollas_libres(j)) {
        if ((a.x - p.x) * ir < -48) continue;
        const piloto::ResultadoJalon r = _modelo.sim_jalon(p, a, ir);
        if (!r.ok) continue;
        // A landing more than 20 px higher is worth 48 px of advance, so a climb can win: 10 px
        // forward and 30 up scores 58 and passes the bar of 40.
        const double avance = (r.x - p.x) * ir + (r.y < p.y - 20 ? 48 : 0);
        if (avance <= mejor_avance) continue;
        Resultado llega;
        llega.ok = true;
        llega.x = r.x;
        llega.y = r.y;
        // The trap test starts from the last ground he stood on, not from his height in the air.
        if (_modelo.trampa(v2(p.x, _suelo_y), llega, ir)) continue;
        mejor = a;
        mejor_avance = avance;
    }
    return mejor;
}

// Looks at rings whether usable now or not, for _mover_suelo to judge if a jump could bring one
// within reach.
bool Piloto::_argolla_delante(const Jugador* j, int ir) const {
    const eng::Vec2 p = j->position;
    for (const eng::Vec2& a : _argollas(_niv.get()))
        if ((a.x - p.x) * ir >= -16 && std::fabs(a.x - p.x) <= 260 && a.y < p.y - 40) return true;
    return false;
}

// Presses the whip so that the game takes this ring. On false the wishes are untouched and the
// caller may try something else; on true it should fix a plan for the flight.
bool Piloto::_pulsar_jalon(const Jugador* j, eng::Vec2 a, const std::string& por, Deseo& desea) {
    if (!_puede_tocar("latigo") || t - _jalon_pt < JALON_ENTRE || !_v(j, &Jugador::_atq, std::string("?")).empty())
        return false;
    // The directions held choose the ring, so those wished earlier in the tick have to go first.
    for (const char* d : {"izq", "der", "abajo", "arriba"}) desea.quitar(d);
    const eng::Vec2 c = j->position - eng::Vec2{0, Jugador::ALTO_CENTRO};
    // A ring within 8 px sideways is aimed at straight up or down, with no side pressed.
    if (std::fabs(a.x - c.x) > 8) _dir(desea, signo(a.x - c.x));
    if (a.y < c.y - 8) desea.poner("arriba");
    else if (a.y > j->position.y && !_v(j, &Jugador::en_suelo, true)) desea.poner("abajo");
    desea.poner("latigo");
    // Keeps the aim as pressed, in the order left, right, up, down; _latigazo fills the same array
    // in that order.
    _fijas = std::array<bool, 4>{desea.tiene("izq"), desea.tiene("der"), desea.tiene("arriba"), desea.tiene("abajo")};
    _contar("jalon");
    _plan_t = 0.0;
    _aire_jalon = true;
    _jalon_pt = t;
    // Ends a "down" still held from a low whip stroke, which would spoil the aim.
    _abajo_hasta = -10.0;
    _hito(eng::strf("jalon x=%d y=%d por=%s", static_cast<int>(a.x), static_cast<int>(a.y), por.c_str()));
    return true;
}

bool Piloto::_latigazo(const Jugador* j, int hacia, bool arriba, Deseo& desea) {
    if (!_puede_tocar("latigo")) return false;
    // With a ring near, the stroke is made with "down" and no side, so that it strikes and does
    // not pull. That works only on the ground and not upward, hence the refusal.
    if (_hay_argolla(j)) {
        if (!_v(j, &Jugador::en_suelo, false) || arriba) return false;
        // The low stroke presses no side, so he must already face the target: this tick turns him,
        // and the stroke waits for a later call.
        if (_v(j, &Jugador::dir, 1) != hacia) {
            _dir(desea, hacia);
            return false;
        }
        desea.quitar("izq");
        desea.quitar("der");
        desea.poner("abajo");
        desea.poner("latigo");
        _fijas = std::array<bool, 4>{false, false, false, true};
        // "Down" stays held for ABAJO_LATIGO, unless a jump is wished in the same tick.
        if (!desea.tiene("salto")) _abajo_hasta = t + ABAJO_LATIGO;
        return true;
    }
    desea.poner("latigo");
    if (arriba) desea.poner("arriba");
    else _dir(desea, hacia);
    return true;
}

// ------------------------------------------------------------------ hops

bool Piloto::_puede_brincar(const Jugador* j) const {
    return _v(j, &Jugador::_brinco, false) || (G.tiene("doble") && _v(j, &Jugador::_doble, false));
}

// Counts twice, as a jump through _saltar and as a hop.
void Piloto::_brincar(int ir, Deseo& desea) {
    _saltar(desea);
    _contar("brinco");
    _dir(desea, ir);
    _hito(eng::strf("brinco plan=%s pt=%.2f", _plan.c_str(), _plan_t));
}

bool Piloto::_brinco_tras_jalon(const Jugador* j, int ir, Deseo& desea) {
    if (!_puede_brincar(j) || !_puede_tocar("salto")) return false;
    const eng::Vec2 p = j->position, v = j->velocity;
    const Resultado cae = _modelo.sim(p, v, ir, 2.5, true);
    // Still rising toward a good landing: the hop is saved for later.
    if (cae.ok && v.y < 0) return false;
    const Resultado brinco = _modelo.sim(p, v2(v.x, piloto::Modelo::V_BRINCO), ir, 2.5, true);
    if (!brinco.ok) return false;
    // The hop is spent only if it gains something: a landing where there was none, one more than
    // 16 px higher, or one more than 32 px farther on.
    if (!cae.ok || brinco.y < cae.y - 16 || (brinco.x - cae.x) * ir > 32) {
        _brincar(ir, desea);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ plans in the air

bool Piloto::_plan_esquiva(const Jugador* j, Deseo& desea) {
    // On the ground the plan steers no more. "sube" only holds its direction; "esquiva" also makes
    // one hop.
    if (_v(j, &Jugador::en_suelo, true)) return false;
    if (_plan == "sube") {
        _dir(desea, _plan_dir);
        return true;
    }
    if (_plan != "esquiva") return false;
    _dir(desea, _plan_dir);
    if (_plan_t >= _plan_brinco && _puede_brincar(j) && _puede_tocar("salto")) {
        _brincar(_plan_dir, desea);
        // INF puts the hop's time out of reach, so the plan does not ask for a second one.
        _plan_brinco = INF;
    } else if (_salto_activo && j->velocity.y < 0) {
        desea.poner("salto");
    }
    return true;
}

// ------------------------------------------------------------------ spikes

bool Piloto::_espinas_delante(eng::Vec2 p, int ir) const {
    const piloto::Terreno* m = _modelo.m;
    if (!m || ir == 0) return false;
    const int fila = static_cast<int>(std::floor((p.y - 8) / Mapa::T));
    const int col = static_cast<int>(std::floor((p.x + 7 * ir) / Mapa::T));
    for (int c : {col, col + ir}) {
        if (m->simbolo({c, fila}) != "^") continue;
        // The spikes are taken to begin 4 px into the cell from the left, or at 28 px when coming
        // from the right. With a cell starting at 320 and the hero's front at 310, the gap is 324
        // - 310 = 14, inside the window of -6 to 24.
        const double borde = c * Mapa::T + (ir > 0 ? 4 : 28);
        const double hueco = (borde - (p.x + 7 * ir)) * ir;
        if (hueco < -6 || hueco > 24) return false;
        // The dash is expected to end 76 px on. That spot must be free, with sure footing and no
        // hazard, or the spikes are not dashed.
        const double x = p.x + 76 * ir;
        return !_modelo.choca(x, p.y) && _modelo.apoyo_seguro(x, p.y + 1) && !_modelo.peligro(x, p.y);
    }
    return false;
}

// ------------------------------------------------------------------ the mover

void Piloto::_mover(Nivel* niv, const Jugador* j, int ir, Deseo& desea) {
    // Just after the press he may not be rising yet, so the button is held for SALTO_RECIENTE as
    // well; letting go at once would cut the jump short.
    const bool reciente = t - _salto_t < SALTO_RECIENTE;
    if (_salto_activo && (j->velocity.y < 0 || reciente)) desea.poner("salto");
    else if (!reciente) _salto_activo = false;
    if (_v(j, &Jugador::en_suelo, false)) _mover_suelo(niv, j, ir, desea);
    else _mover_aire(j, ir, desea);
}

void Piloto::_mover_aire(const Jugador* j, int ir, Deseo& desea) {
    const eng::Vec2 p = j->position, v = j->velocity;
    // With no direction wished, a drift above 20 px/s is kept as the first choice.
    const int pref = ir != 0 ? ir : (std::fabs(v.x) > 20 ? signo(v.x) : 0);
    const int hacia = pref != 0 ? pref : _dir_meta;
    if (_plan == "cruce") {
        // The route guide asked for a hop with this pull. The flag is cleared first, so it is made
        // once.
        if (_brinco_guia && _puede_brincar(j) && _puede_tocar("salto")) {
            _brinco_guia = false;
            _brincar(_plan_dir, desea);
            return;
        }
        if (!_brinco_tras_jalon(j, _plan_dir, desea)) _dir(desea, _plan_dir);
        // 0.12 s into the plan, another ring may be chained if the fall finds no landing or gains
        // less than 40 px.
        if (!desea.tiene("salto") && _plan_t > 0.12) {
            if (const auto a = _argolla_para_cruzar(j, _plan_dir)) {
                const Resultado cae = _modelo.sim(p, v, _plan_dir, 2.5, true);
                if ((!cae.ok || (cae.x - p.x) * _plan_dir < 40) && _pulsar_jalon(j, *a, "cadena", desea))
                    _dir(desea, _plan_dir);
            }
        }
        return;
    }
    // This jump was made only to reach a ring: he keeps heading for the goal until one can be
    // taken.
    if (_plan_jalon) {
        if (const auto a = _argolla_para_cruzar(j, _dir_meta); a && _pulsar_jalon(j, *a, "salto", desea)) {
            _plan_jalon = false;
            _fijar_plan("cruce", _dir_meta);
        } else {
            _dir(desea, _dir_meta);
        }
        return;
    }
    // Directions are tried in order of preference, and the first with a good landing wins: the
    // wished one, straight down, then the opposite.
    const std::array<int, 3> opciones = pref != 0 ? std::array<int, 3>{pref, 0, -pref} : std::array<int, 3>{0, 1, -1};
    // After a pull, depth is measured from the last ground; otherwise from the higher of that
    // ground and his present height.
    const eng::Vec2 ref = v2(p.x, _aire_jalon ? _suelo_y : std::min<double>(p.y, _suelo_y));
    std::optional<int> hoyo;
    for (int o : opciones) {
        const Resultado r = _modelo.sim(p, v, o, 2.0, true);
        if (!r.ok) continue;
        // In a boss fight any landing will do. Elsewhere one that ends in a trap is only
        // remembered in hoyo, in case nothing better turns up.
        if (_en_jefe || !_modelo.trampa(ref, r, o != 0 ? o : _dir_meta)) {
            _dir(desea, o);
            return;
        }
        if (!hoyo) hoyo = o;
    }
    const auto anillo = _argolla_para_cruzar(j, hacia);
    if (hoyo && anillo) {
        if (_pulsar_jalon(j, *anillo, "hoyo", desea)) _fijar_plan("cruce", hacia);
        // Returns even if the press was refused, so that the ring is tried again next tick and the
        // hop is not wasted.
        return;
    }
    const bool brinca = _puede_brincar(j);
    // A trap is still a landing: with neither ring nor hop it is better than a fall without one.
    if (hoyo && !brinca) {
        _dir(desea, *hoyo);
        return;
    }
    // No direction lands well, so the same three are tried again with the upward speed of a hop.
    if (brinca && _puede_tocar("salto")) {
        for (int o : opciones) {
            if (!_modelo.sim(p, v2(v.x, piloto::Modelo::V_BRINCO), o, 2.0, true).ok) continue;
            if (_v(j, &Jugador::_brinco, false)) {
                _brincar(o, desea);
            } else {
                _saltar(desea);
                _contar("doble");
                _dir(desea, o);
            }
            return;
        }
    }
    if (anillo) {
        if (_pulsar_jalon(j, *anillo, "caida", desea)) _fijar_plan("cruce", hacia);
        return;
    }
    _dir(desea, pref);
}

void Piloto::_mover_suelo(Nivel* niv, const Jugador* j, int ir, Deseo& desea) {
    const eng::Vec2 p = j->position, v = j->velocity;
    // The last ground he stood on; the air code, the trap tests and the ground wave check measure
    // from it.
    _suelo_y = p.y;
    const bool reciente = t - _salto_t < SALTO_RECIENTE;
    if (!reciente) _plan_jalon = false;
    // The jump has been pressed but he has not left the ground yet. Deciding again now could press
    // something else over it.
    if (reciente) {
        _dir(desea, ir);
        return;
    }
    _salto_activo = false;
    if (ir == 0) return;
    eng::Vec2 vs = v2(v.x, _modelo.k.V_SALTO);
    auto delante = [&](const Resultado& r) { return (r.x - p.x) * ir; };
    // Riding a moving platform: off it by a jump or a walk, else wait for it to come near.
    if (const int pl = _modelo.plat_bajo(p); pl >= 0) {
        // The platform's own speed is added to the jump, or the simulated landing would be off by
        // its motion.
        vs += _modelo.vel_plat(pl, 0);
        const Resultado s = _modelo.sim(p, vs, ir, 2.0, true);
        if (s.ok && !s.plat && delante(s) > 40 && !_modelo.trampa(p, s, ir)) {
            if (_puede_tocar("salto")) _saltar(desea);
            _dir(desea, ir);
            return;
        }
        const Resultado a = _modelo.sim(p, v, ir, 0.45, false);
        if (a.ok && !a.plat && delante(a) > 24) {
            _dir(desea, ir);
            return;
        }
        _esperando = true;
        return;
    }
    // The walk is tried 0.45 s ahead and must gain more than 24 px without ending in a trap.
    const Resultado anda = _modelo.sim(p, v, ir, 0.45, false);
    const bool anda_bien = anda.ok && delante(anda) > 24 && !_modelo.trampa(p, anda, ir);
    if (anda_bien) {
        _dir(desea, ir);
        return;
    }
    // A shorter look of 0.12 s tells whether the trouble is right in front (under 6 px gained) or
    // still some steps away.
    const Resultado corto = _modelo.sim(p, v, ir, 0.12, false);
    const bool bloqueado = !corto.ok || delante(corto) < 6 || _modelo.trampa(p, corto, ir);
    // A "B" cell 12 px ahead and 16 px above his feet is struck with the machete. He stays here
    // until it gives way, even on ticks when no stroke can start.
    if (bloqueado && _modelo.m && _modelo.m->simbolo(Mapa::celda_de(p + v2(12 * ir, -16))) == "B") {
        if (_v(j, &Jugador::_atq, std::string("?")).empty() && _puede_tocar("ataque")) {
            desea.poner("ataque");
            _dir(desea, ir);
            _contar("machete");
            _marcar_arma("machete");
        }
        return;
    }
    const Resultado salto = _modelo.sim(p, vs, ir, 2.0, true);
    if (salto.ok && delante(salto) > 16 && !_modelo.trampa(p, salto, ir)) {
        // The walk that does not take him on (it fails, stops short or ends in a pit) asks
        // for a jump too, when now is the moment.
        if (bloqueado || _modelo.salto_mejor(p, v, ir, salto)) {
            if (_puede_tocar("salto")) _saltar(desea);
        }
        _dir(desea, ir);
        return;
    }
    // The obstacle is not here yet, so he walks up to it and decides there.
    if (!bloqueado) {
        _dir(desea, ir);
        return;
    }
    if (_espinas_delante(p, ir)) {
        if (_quite_listo(j) && _puede_tocar("quite")) {
            desea.poner("quite");
            _dir(desea, ir);
            _dir_quite = ir;
            _contar("quite");
            _hito(eng::strf("quite_espinas x=%d", static_cast<int>(p.x)));
        }
        // Without the dash he waits before the spikes instead of trying the ways below.
        return;
    }
    if (const auto a = _argolla_para_cruzar(j, ir); a && _pulsar_jalon(j, *a, "cruce", desea)) {
        _fijar_plan("cruce", ir);
        return;
    }
    // No ring can be taken from the ground, but one hangs ahead: jump, and _mover_aire pulls once
    // it is usable.
    if (_argolla_delante(j, ir)) {
        _plan_jalon = true;
        if (_puede_tocar("salto")) _saltar(desea);
        _dir(desea, ir);
    }
    // Nothing leads on from here. He counts as waiting only if a platform's base lies within 320
    // px sideways and 160 px in height, both widened by pl.a.
    _esperando = false;
    for (const piloto::PlataformaModelo& pl : _modelo.plats)
        if (std::fabs(pl.base.x - p.x) <= 320 + pl.a && std::fabs(pl.base.y - p.y) <= 160 + pl.a) _esperando = true;
    (void)niv;
}
