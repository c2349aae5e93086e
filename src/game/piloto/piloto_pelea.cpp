// Fighting: which enemy to fight, and tick by tick which weapon to use against it from where.
// The machete at head height and close, the whip at its band, upward strokes at enemies
// overhead, the slingshot at range (straight, at 45 degrees or straight up, a blessed stone
// every fourth), the song when the meter is full and enemies crowd in, and the taps that sing
// the Devil's final verses. Also the climb onto a ledge where an enemy stands out of reach,
// and the walk down toward an enemy below. The boss's own dodges come first inside a boss
// fight; they live in piloto_esquiva.cpp.
#include <algorithm>
#include <cmath>

#include "actores/enemigo.h"
#include "actores/enemigos/tipos.h"
#include "actores/jefe.h"
#include "actores/jefes/diablo.h"
#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/util/log.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;
using piloto::_vivo;
using piloto::Deseo;

namespace {

// Equal positions give 1, so the result is never 0; callers that may stand still test the distance
// first.
int hacia(double desde, double a) { return a >= desde ? 1 : -1; }

// The box overlaps the band from `abajo` to `arriba` px above the feet at y.
bool en_banda(const eng::Rect2& c, double y, double abajo, double arriba) {
    // Screen y grows downward, so the band runs from y - arriba to y - abajo. With feet at 200 and
    // a band of 28 to 46 it covers 154 to 172; a box that merely touches an edge does not count.
    return c.top() < y - abajo && c.bottom() > y - arriba;
}

}  // namespace

// ------------------------------------------------------------------ small readings

bool Piloto::_volador(const eng::Node* e) {
    // Common enemies and bosses keep this under different fields, so both are asked.
    return _v(e, &EnemigoNivel::vuela, false) || _v(e, &Jefe::flota, false);
}

bool Piloto::_invulnerable(const eng::Node* e) {
    return _v(e, &Enemigo::invulnerable, false) || _v(e, &Jefe::invulnerable, false);
}

// Distances run from the feet to the near side of the box and stop at 0 when the two overlap. Feet
// at x 100 and a box 30 wide centred at 150 give lado 1, borde 35 and hueco 28.
Piloto::Medida Piloto::medir(eng::Vec2 pies, const eng::Rect2& c) {
    Medida m;
    m.lado = c.center().x >= pies.x ? 1 : -1;
    m.borde = std::max(0.0, std::fabs(static_cast<double>(c.center().x - pies.x)) - c.size.x / 2.0);
    m.hueco = std::max(0.0, m.borde - 7);
    m.cabeza = en_banda(c, pies.y, 4, 56);
    // The whip band lies inside the head band, so latigo true implies cabeza true; _pelear relies
    // on this when it tests the machete first.
    m.latigo = en_banda(c, pies.y, 28, 46);
    return m;
}

// Seconds left before a shown attack lands: the warning length for the type less the enemy's own
// clock. No value means no warning is showing; the result goes negative once the clock passes that
// length.
std::optional<double> Piloto::_aviso_resta(const eng::Node* e) {
    if (!_v(e, &EnemigoNivel::avisando, false)) return std::nullopt;
    const std::string tipo = _v(e, &EnemigoNivel::tipo, std::string());
    auto it = _aviso_k.find(tipo);
    // The length is looked up once per type and kept; a type without one is stored as AVISO_SIN.
    if (it == _aviso_k.end()) it = _aviso_k.emplace(tipo, aviso_de(tipo).value_or(AVISO_SIN)).first;
    return it->second - _v(e, &Enemigo::t, 0.0);
}

// Tells _pelear whether to walk past whip range and use the machete.
bool Piloto::_acercarse(const eng::Node* e) const {
    if (_invulnerable(e)) return false;
    const auto inmune = _v(e, &Enemigo::inmune_a, std::vector<std::string>{});
    if (std::find(inmune.begin(), inmune.end(), "machete") != inmune.end()) return false;
    // At two points of health or fewer he keeps the whip's distance, unless the debug immortality
    // is on.
    if (G.hp <= 2 && !G.debug.inmortal) return false;
    auto a = [this](const char* k) {
        auto it = aciertos.find(k);
        return it == aciertos.end() ? 0 : it->second;
    };
    // Keeps both weapons in use. With no whip hits he closes in until the machete has 3; with 2
    // whip hits, until it has 9.
    return a("machete") < 3 * (a("latigo") + 1);
}

// ------------------------------------------------------------------ the target

const eng::Node* Piloto::_objetivo(Nivel* niv, const Jugador* j, bool emb, bool es_jefe) {
    const eng::SceneTree* arbol = niv ? niv->tree() : nullptr;
    if (!arbol) return nullptr;
    const eng::Vec2 p = j->position;
    const double centro_y = p.y - Jugador::ALTO_CENTRO;
    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    const std::vector<eng::Node*> enemigos = arbol->get_nodes_in_group("enemigo");

    // In a boss fight: an enemy close at hand first, else the boss.
    if (es_jefe) {
        const eng::Node* cerca = nullptr;
        // The starting value doubles as the reach: an escort at ESCOLTA_CERCA or farther never
        // wins.
        double mejor = ESCOLTA_CERCA;
        for (const eng::Node* n : enemigos) {
            eng::Rect2 c;
            if (n == jefe || !_vivo(n) || !piloto::caja_de(n, &c)) continue;
            if (_v(n, &EnemigoNivel::entrada, 0.0) > 0 || _invulnerable(n)) continue;
            const double borde = medir(p, c).borde;
            if (borde < mejor && std::fabs(c.center().y - centro_y) <= ESCOLTA_DY) {
                mejor = borde;
                cerca = n;
            }
        }
        if (cerca) return cerca;
        // While the boss is intangible the choice falls through to the common search, which skips
        // him and may well return nothing.
        if (_vivo(jefe) && !_v(jefe, &Jefe::_intangible, false)) return jefe;
    }

    std::set<uint64_t> miembros;
    if (emb) {
        // Ids of the ambush enemies still alive. They are exempt from the forgotten list, the
        // sideways distance, the screen test and the score ceiling below, since the ambush needs
        // them beaten.
        const eng::Json vivos = eng::jsonu::at(_v(niv, &Nivel::_emb, eng::Json::object()), "vivos");
        if (vivos.is_array())
            for (const eng::Json& id : vivos)
                if (id.is_number_unsigned() || id.is_number_integer()) miembros.insert(id.get<uint64_t>());
    }
    const eng::Node* elegido = nullptr;
    double mejor = INF;
    bool elegido_miembro = false;
    for (const eng::Node* n : enemigos) {
        eng::Rect2 c;
        if (n == jefe || !_vivo(n) || !piloto::caja_de(n, &c) || _v(n, &EnemigoNivel::entrada, 0.0) > 0) continue;
        const bool miembro = miembros.count(n->id()) != 0;
        if (!miembro) {
            // A target dropped by the fight watch stays out until its time passes.
            auto it = _olvidados.find(n->id());
            if (it != _olvidados.end() && t < it->second) continue;
        }
        const double dy = std::fabs(c.center().y - centro_y);
        const Medida m = medir(p, c);
        // The height limit binds ambush members too; the sideways one does not.
        if (dy > OBJ_DY || (m.hueco > OBJ_LEJOS && !miembro)) continue;
        // A walker with its feet this far below is skipped unless it belongs to the ambush; that
        // leaves the case _bajar handles.
        if (!miembro && !_volador(n) && c.bottom() > p.y + OBJ_BAJO) continue;
        if (!miembro && !niv->en_pantalla(c.center(), 8)) continue;
        // The lowest score wins. A gap of 80 and a height difference of 40 give 100; an ambush
        // member would get 40, and outside an ambush an enemy on the side away from the heading
        // 260. Invulnerable ones stay eligible but come late.
        double puntos = m.hueco + dy * 0.5;
        if (miembro) puntos -= 60;
        else if (!emb && m.lado != _dir_meta && m.hueco > 60) puntos += 160;
        if (_invulnerable(n)) puntos += 200;
        if (puntos < mejor) {
            mejor = puntos;
            elegido = n;
            elegido_miembro = miembro;
        }
    }
    if (elegido && mejor > OBJ_TOPE && !elegido_miembro) return nullptr;
    return elegido;
}

// ------------------------------------------------------------------ the fight

int Piloto::_pelear(Nivel* niv, const Jugador* j, const eng::Node* e, Deseo& desea) {
    // The returned direction is for the mover: lado goes in, -lado backs off, 0 stays. Buttons go
    // straight into desea. The steps run in order of urgency, so moving one changes which danger
    // is answered first.
    eng::Rect2 c;
    if (!piloto::caja_de(e, &c)) return 0;
    const eng::Vec2 p = j->position;
    const Medida m = medir(p, c);
    const int lado = m.lado;
    const bool es_jefe = e == _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    const bool volador = _volador(e);
    const std::string atq = _v(j, &Jugador::_atq, std::string("?"));
    const bool libre = atq.empty();
    const int mira = _v(j, &Jugador::dir, 1);
    auto golpe = [&](const char* arma) {
        _contar(arma);
        _marcar_arma(arma);
    };

    // 1. The boss's own attacks are dodged first.
    if (es_jefe) {
        if (const auto d = _esquivar_jefe(niv, j, e, desea)) return *d;
    }
    // 2. A boss that hurts by touch: keep off it while it closes in.
    if (es_jefe && _v(e, &Jefe::contacto, true) && !_v(e, &Jefe::_intangible, false)) {
        // Closing speed in px per second, positive when the boss comes nearer. Hero on the left,
        // boss moving from x 200 to 196 in 0.02 s: -200 times -1 is 200. A sample older than 0.2 s
        // is ignored, as it would give a false speed.
        double acerca = 0;
        if (_jefe_pt > 0 && t - _jefe_pt > 0 && t - _jefe_pt < 0.2)
            acerca = (c.center().x - _jefe_px) / (t - _jefe_pt) * -lado;
        _jefe_px = c.center().x;
        _jefe_pt = t;
        if ((acerca > JEFE_ACERCA && m.hueco < 80) || m.hueco < 10) return -lado;
    } else {
        // Zero marks that there is no earlier sample, so a later boss tick does not measure across
        // the gap.
        _jefe_pt = 0;
    }
    // 3. An enemy showing its attack: strike first, dash away or back off.
    if (!es_jefe) {
        if (const auto resta = _aviso_resta(e)) {
            // A flyer above and nearly overhead is answered by stepping out from under it.
            if (volador && std::fabs(c.center().x - p.x) < 70 && c.bottom() < p.y - 30) return -lado;
            if (!volador && m.cabeza) {
                // Striking first needs more than 0.14 s of warning left. Failing that, the dash is
                // kept for the last 0.22 s at close range, and in between he simply walks away.
                if (m.hueco < 34 && libre && *resta > 0.14 && _puede_tocar("ataque")) {
                    desea.poner("ataque");
                    if (mira != lado) _dir(desea, lado);
                    golpe("machete");
                    return 0;
                }
                if (m.hueco < 72) {
                    if (*resta < 0.22 && m.hueco < 44 && _quite_listo(j) && _puede_tocar("quite")) {
                        _quitar_hacia(-lado, desea);
                        _esquive_t = 0.5;
                        return 0;
                    }
                    return -lado;
                }
            }
        }
    }
    // 4. The machete, chaining strokes when the last has run long enough.
    if (m.cabeza && m.hueco < 40) {
        // The first two strokes of the chain may be followed up once the fraction ENCADENA of
        // their duration has run. The epsilon absorbs rounding in the summed clock, which could
        // otherwise cost a tick.
        const bool encadena = (atq == "atq1" || atq == "atq2") &&
                              _v(j, &Jugador::_atq_t, 0.0) >= ENCADENA * ATQ_DURA - eng::TIME_EPS;
        if ((libre || encadena) && _puede_tocar("ataque")) {
            desea.poner("ataque");
            if (mira != lado) _dir(desea, lado);
            golpe("machete");
        }
        // He keeps closing to 18 px whether or not a stroke was pressed this tick.
        return m.hueco > 18 ? lado : 0;
    }
    // 5-6. At the whip's height: walk in for the machete, or lash.
    if (m.latigo && m.hueco < 100) {
        // The gap here is at least 40, because anything nearer in this band was taken by the
        // machete step.
        if (!volador && _acercarse(e)) return lado;
        if (libre && _latigazo(j, lado, false, desea)) golpe("latigo");
        return 0;
    }
    // 7. Overhead: an upward lash, or an upward stroke when close under it.
    const double h = std::fabs(c.center().x - p.x);
    if (c.bottom() <= p.y - 40) {
        // The lash covers a narrow column up to 142 px above the feet. The stroke below it reaches
        // 92 px but a wider column, so it serves enemies slightly to the side.
        if (h < 9 + c.size.x / 2 && c.bottom() > p.y - 142 && libre && !_hay_argolla(j) &&
            _latigazo(j, lado, true, desea)) {
            golpe("latigo");
            return 0;
        }
        if (h < 22 + c.size.x / 2 && c.bottom() > p.y - 92 && libre && _puede_tocar("ataque")) {
            desea.poner("ataque");
            desea.poner("arriba");
            golpe("machete");
            return 0;
        }
    }
    // 8. The slingshot at range.
    if (m.hueco < OBJ_LEJOS) {
        const std::vector<std::string> apunte = apunte_china(p, lado, c.center());
        const bool puede = (libre || atq == "lanzar") && _v(j, &Jugador::_china_recarga, 1.0) <= 0 && _puede_tocar("sub");
        bool tiro = puede;
        if (!volador && m.latigo) {
            // A walker at whip height is shot at from 150 px or more, with 1.1 s between stones;
            // nearer than that he walks in instead. Other targets need 0.5 s.
            if (m.hueco < 150 || t - _china_t < 1.1) tiro = false;
        } else if (t - _china_t < 0.5) {
            tiro = false;
        }
        const double boca_y = p.y - 40;
        // In the air a straight stone is thrown only while the target's box spans the height it
        // leaves from, 40 px above the feet.
        if (!_v(j, &Jugador::en_suelo, false) && apunte.empty() && !(c.top() <= boca_y && c.bottom() >= boca_y))
            tiro = false;
        // A straight shot goes the way he faces, so this tick only turns him and the stone waits.
        // Diagonal aims already carry the direction.
        if (tiro && apunte.empty() && mira != lado) {
            _dir(desea, lado);
            return 0;
        }
        if (tiro) {
            desea.poner("sub");
            for (const std::string& a : apunte) desea.poner(a);
            golpe("china");
            ++_chinas;
            _china_t = t;
            // Setting the clock to 0 hands the following ticks to _seguir_carga, which _nivel runs
            // before any fighting. The aim is saved because the target is not looked at again
            // during the charge.
            if (_chinas % 4 == 0 && G.fe >= 1) {
                _carga_t = 0.0;
                _apunte_guardado = apunte;
            }
            return 0;
        }
        if (volador) return h > 48 ? lado : 0;
        return m.hueco > 30 ? lado : 0;
    }
    // 9. Farther away: go to it.
    return lado;
}

// The angle is taken from a point 12 px ahead and 40 px above the feet. Feet at (100, 200) facing
// right put it at (112, 160); a target at (212, 60) is at 45 degrees, giving up and right. A
// target below has a negative angle and gets the straight shot.
std::vector<std::string> Piloto::apunte_china(eng::Vec2 pies, int lado, eng::Vec2 blanco) {
    const eng::Vec2 boca{pies.x + 12.0f * static_cast<float>(lado), pies.y - 40.0f};
    const double ang = eng::rad_to_deg(std::atan2(boca.y - blanco.y, std::fabs(blanco.x - boca.x)));
    if (ang > 66) return {"arriba"};
    if (ang > 24) return {"arriba", lado > 0 ? "der" : "izq"};
    return {};
}

// The blessed stone: "sub" held with the kept aim until the charge is full, then let go.
void Piloto::_seguir_carga(double dt, Deseo& desea) {
    _carga_t += dt;
    // Returning without "sub" is what lets the stone go; -1 marks that no charge is running.
    if (eng::time_reached(_carga_t, CARGA_BENDITA)) {
        _carga_t = -1.0;
        _contar("bendita");
        _marcar_arma("china");
        return;
    }
    desea.poner("sub");
    for (const std::string& a : _apunte_guardado) desea.poner(a);
}

// ------------------------------------------------------------------ the songs

bool Piloto::_cantar_copla(Nivel* niv, const Jugador* j, bool emb, bool es_jefe, Deseo& desea) {
    if (!G.tiene("copla") || G.copla < 100 || !_puede_tocar("copla") || t - _copla_ult < COPLA_ENTRE) return false;
    const eng::SceneTree* arbol = niv->tree();
    if (!arbol) return false;
    const eng::Vec2 p = j->position;
    int cerca = 0;
    for (const eng::Node* n : arbol->get_nodes_in_group("enemigo"))
        if (_vivo(n) && (_v(n, &eng::Node2D::position, eng::Vec2{}) - p).length() <= COPLA_RADIO) ++cerca;
    bool jefe_cerca = false;
    if (es_jefe) {
        const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
        eng::Rect2 c;
        jefe_cerca = _vivo(jefe) && piloto::caja_de(jefe, &c) && std::fabs(c.center().x - p.x) <= COPLA_JEFE;
    }
    // The boss in range is enough alone; otherwise it takes two enemies within the radius, or one
    // during an ambush.
    if (!jefe_cerca && cerca < 2 && !(emb && cerca >= 1)) return false;
    desea.poner("copla");
    _copla_ult = t;
    _contar("copla");
    _hito("copla");
    return true;
}

// True means the verses are on and _nivel must end its tick, even when nothing was pressed.
bool Piloto::_copla_final(Nivel* niv) {
    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    if (!piloto::como<eng::Node2D>(jefe) || !_v(jefe, &Diablo::_en_copla, false)) return false;
    const int verso = _v(jefe, &Diablo::_verso, -1);
    if (_v(jefe, &Diablo::_cantado, true)) {
        if (verso >= 0 && verso != _verso_visto) {
            _verso_visto = verso;
            _hito(eng::strf("verso_cantado n=%d", verso + 1));
        }
    } else if (verso >= 0 && t - _verso_ok_t >= VERSO_OK_ENTRE - eng::TIME_EPS && !_ok_fisica) {
        // The press goes to the input system directly, not through desea. While _ok_fisica is set
        // no second press is made.
        eng::Input& in = eng::Input::get();
        if (in.has_action("ok")) {
            in.action_press("ok");
            _ok_fisica = true;
            _verso_ok_t = t;
        }
    }
    return true;
}

// ------------------------------------------------------------------ the ledge climb

bool Piloto::_trepar(const Jugador* j, const Mapa* m, const eng::Node* e, double dt, Deseo& desea) {
    // Phase 0 waits and walks to the take-off point, 1 holds the jump, 2 presses the second jump,
    // 3 steers onto the ledge. True means the climb owns the tick. A new target resets the whole
    // state, failures included.
    const uint64_t id = e ? e->id() : 0;
    if (id != _trepa_obj) {
        _trepa_obj = id;
        _trepa_nodo = e;
        _trepa_hp = -1;
        _trepa_techo = INF;
        _trepa_quieto = 0.0;
        _trepa_fase = 0;
        _trepa_lado = 0;
        _trepa_fallos = 0;
        _trepa_camino = 0.0;
    }
    eng::Rect2 c;
    auto veto = _trepa_veto.find(id);
    if (!e || !m || !_vivo(e) || !piloto::caja_de(e, &c) || !G.tiene("doble") || _volador(e) ||
        (veto != _trepa_veto.end() && t < veto->second)) {
        _trepa_fase = 0;
        return false;
    }
    const eng::Vec2 p = j->position;
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    const eng::Vec2 vel = _v(j, &Jugador::velocity, eng::Vec2{});
    const double techo = c.bottom();
    if (_trepa_fase == 0) {
        // In the air the last floor height is used, so his own jumps do not change the measured
        // ledge height.
        const double alto = (suelo ? p.y : _suelo_y) - techo;
        const int hp = _v(e, &Enemigo::hp, 0);
        if (!(alto > TREPA_MIN && alto < TREPA_MAX)) {
            _trepa_quieto = 0.0;
            return false;
        }
        // The still clock runs only while the ledge stays where it was and the enemy unhurt.
        if (hp != _trepa_hp || std::fabs(techo - _trepa_techo) > TREPA_MISMO_ALTO) {
            _trepa_hp = hp;
            _trepa_techo = techo;
            _trepa_quieto = 0.0;
            return false;
        }
        _trepa_quieto += dt;
        if (_trepa_quieto < TREPA_ESPERA) return false;
    }
    const Celda base = Mapa::celda_de({c.center().x, c.bottom() + 4});
    auto firme = [m](Celda k) { return m->es_solido(k) || m->es_plataforma(k); };
    if (!firme(base)) {
        _trepa_fase = 0;
        return false;
    }
    // He starts from the side he is already on.
    if (_trepa_lado == 0) _trepa_lado = p.x < c.center().x ? -1 : 1;
    // Follows the enemy's ledge to its end and returns a point 9 px beyond it, clear of the
    // overhang. If the ledge ends at cell 12 on the right, that is 13 * T + 9. The 40 steps bound
    // the search.
    auto despegue = [&](int lado) {
        Celda k = base;
        for (int i = 0; i < 40 && firme({k.x + lado, k.y}); ++i) k.x += lado;
        const double borde = lado > 0 ? (k.x + 1) * Mapa::T : k.x * Mapa::T;
        return borde + 9.0 * lado;
    };
    double x_despegue = despegue(_trepa_lado);

    switch (_trepa_fase) {
    case 0: {
        _trepa_camino += dt;
        // Too much time walking, or three failed jumps, gives this enemy up for OLVIDO seconds so
        // that the tick can move on to something else.
        if (_trepa_camino > TREPA_CAMINO || _trepa_fallos >= 3) {
            _hito(eng::strf("trepa_desiste fallos=%d", _trepa_fallos));
            _trepa_veto[id] = t + OLVIDO;
            _trepa_fase = 0;
            _trepa_fallos = 0;
            _trepa_camino = 0.0;
            return false;
        }
        if (std::fabs(p.x - x_despegue) > 4) {
            // The stored x changes only after more than 2 px of movement, so slow walking still
            // counts as progress. After a second without it he tries the other end of the ledge.
            if (std::fabs(p.x - _trepa_px) > 2) {
                _trepa_px = p.x;
                _trepa_atasco = 0.0;
            } else {
                _trepa_atasco += dt;
                if (_trepa_atasco > 1.0) {
                    _trepa_atasco = 0.0;
                    _trepa_lado = -_trepa_lado;
                    x_despegue = despegue(_trepa_lado);
                }
            }
            _dir(desea, hacia(p.x, x_despegue));
            return true;
        }
        // The jump waits until he is nearly still, since leftover speed would carry him off the
        // take-off point.
        if (suelo && std::fabs(vel.x) < 20 && _puede_tocar("salto") && _v(j, &Jugador::_atq, std::string("?")).empty()) {
            _trepa_fase = 1;
            _trepa_t = 0.0;
            _trepa_min = p.y;
            _hito(eng::strf("trepa techo dy=%d", static_cast<int>(techo - p.y)));
            desea.poner("salto");
            _contar("salto");
        }
        return true;
    }
    case 1:
        _trepa_t += dt;
        if (suelo && vel.y >= 0) {
            // Still on the floor after 0.3 s means the jump never started, so the climb goes back
            // to phase 0.
            if (_trepa_t > 0.3) _trepa_fase = 0;
            else desea.poner("salto");
            return true;
        }
        // Negative speed is upward: the button is held until the rise has almost ended, which gets
        // the full height from the first jump.
        if (vel.y < -30) {
            desea.poner("salto");
            return true;
        }
        _trepa_fase = 2;  // the jump is let go in this step
        return true;
    case 2:
        _trepa_t += dt;
        desea.poner("salto");  // a fresh press in the air: the double jump
        _contar("doble");
        _trepa_fase = 3;
        return true;
    default: {
        _trepa_t += dt;
        _trepa_min = std::min(_trepa_min, static_cast<double>(p.y));
        if ((suelo && _trepa_t > 0.2) || _trepa_t > 3.0) {
            // Success is judged by height: feet within 6 px of the enemy's. Anything else counts
            // toward the three failures.
            const bool arriba = std::fabs(p.y - techo) <= 6;
            _hito(eng::strf("trepa_fin arriba=%s x=%d y=%d alto=%d", arriba ? "true" : "false", static_cast<int>(p.x),
                            static_cast<int>(p.y), static_cast<int>(_trepa_min)));
            _trepa_fase = 0;
            _trepa_quieto = 0.0;
            // No real reading matches -1, so the still clock has to start over before another
            // climb.
            _trepa_hp = -1;
            _trepa_camino = 0.0;
            if (!arriba) ++_trepa_fallos;
            return false;
        }
        desea.poner("salto");
        // Steering in waits until the feet are 2 px above the ledge; sooner, he would push against
        // its side or pass beneath it.
        if (p.y < techo - 2) _dir(desea, -_trepa_lado);
        return true;
    }
    }
}

// ------------------------------------------------------------------ walking down

bool Piloto::_bajar(const Jugador* j, const Mapa* m, const eng::Node* e, Deseo& desea) {
    eng::Rect2 c;
    const eng::Vec2 p = j->position;
    if (!piloto::caja_de(e, &c) || _volador(e) || c.bottom() <= p.y + OBJ_BAJO || !_v(j, &Jugador::en_suelo, false)) {
        _bajar_dir = 0;
        return false;
    }
    // The direction is kept between ticks so that he does not turn back and forth as the enemy
    // moves beneath him.
    int d = _bajar_dir;
    if (d == 0) d = std::fabs(c.center().x - p.x) > 24 ? hacia(p.x, c.center().x) : _canto_cercano(m, p);
    // The walk is first run in the movement model and taken only if it ends well; otherwise the
    // direction is dropped and _pelear takes the tick.
    const piloto::Resultado r = _modelo.sim(p, _v(j, &Jugador::velocity, eng::Vec2{}), d, BAJAR_SIM, false);
    if (!r.ok) {
        _bajar_dir = 0;
        return false;
    }
    _bajar_dir = d;
    _dir(desea, d);
    return true;
}

// Searches outward along the row under the feet, up to 59 cells each way. The left wins a tie, and
// with no opening found the answer is right.
int Piloto::_canto_cercano(const Mapa* m, eng::Vec2 p) {
    if (!m) return 1;
    const Celda fila = Mapa::celda_de({p.x, p.y + 4});
    auto hueco = [m](Celda k) {
        const Celda arriba{k.x, k.y - 1};
        // The cell above must be free of solid ground too, or a wall standing there would pass for
        // a way down.
        return !m->es_solido(k) && !m->es_plataforma(k) && !m->es_solido(arriba);
    };
    for (int d = 1; d < 60; ++d) {
        if (hueco({fila.x - d, fila.y})) return -1;
        if (hueco({fila.x + d, fila.y})) return 1;
    }
    return 1;
}
