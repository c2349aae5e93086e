// The automatic route run, the fight bot and the route screenshots.
#include "nivel/recorrido.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nivel/mapa.h"
#include "nivel/nivel.h"
#include "nucleo/ordenes.h"
#include "nucleo/pantallas.h"

namespace {

RegistroComponente registro(comp::RECORRIDO, [] { return std::make_unique<Recorrido>(); });

// The actions the fight bot presses.
const char* const ACCIONES_BOT[] = {"izq", "der", "ataque", "latigo", "sub", "salto"};

// True during the first `pasos` steps of every `periodo` seconds of a clock that has just grown
// by dt.
bool al_empezar(double t, double periodo, int pasos, double dt) {
    return std::fmod(t + eng::TIME_EPS, periodo) < pasos * dt - eng::TIME_EPS;
}

// A cell the hero can stand in: free with a free cell above, on solid ground or a platform,
// neither spikes nor liquid.
bool de_pie(const Mapa& m, Celda c) {
    if (m.es_solido(c) || m.es_solido({c.x, c.y - 1})) return false;
    const Celda abajo{c.x, c.y + 1};
    if (!m.es_solido(abajo) && !m.es_plataforma(abajo)) return false;
    const std::string s = m.simbolo(c);
    return s != "^" && s != "~";
}

Golpeable* golpeable_vivo(eng::Node* n) {
    if (!n || n->is_queued_for_deletion()) return nullptr;
    auto* g = dynamic_cast<Golpeable*>(n);
    return g && g->vivo() ? g : nullptr;
}

}  // namespace

Recorrido::Recorrido() : PiezaRecorrido("recorrido") { set_physics_priority(PRIORIDAD_BOT); }

void Recorrido::al_montar_sala() {
    _auto_paso = 0;
    _mitad_hecha = false;
    _aviso_jefe = false;
    _en_emboscada = false;
    _t_emboscada = 0;
    _t_salida = 0;
    _zonas_vistas.clear();
}

void Recorrido::_terminar(const std::string& linea) {
    if (_terminado) return;
    _terminado = true;
    eng::out(linea);
    if (eng::SceneTree* t = tree()) t->quit(1);
}

// ------------------------------------------------------------------ the route run

void Recorrido::paso(double dt) {
    Nivel* n = nivel();
    Jugador* j = n ? n->jugador.get() : nullptr;
    const Mapa* m = n ? n->mapa() : nullptr;
    if (!j || !m || _terminado) return;

    if (n->estado == "jugando" && n->en_emboscada()) {
        _en_emboscada = true;
        _t_emboscada += dt;
        if (eng::time_reached(_t_emboscada, EMBOSCADA_TOPE)) {
            const std::string id = eng::jsonu::str(eng::jsonu::at(n->_emb(), "e"), "id");
            _terminar(eng::strf("AUTO_ATASCADO: la emboscada %s sigue abierta tras %.0f s", id.c_str(), EMBOSCADA_TOPE));
            return;
        }
        _pilotar_emboscada();
        return;
    }
    if (_en_emboscada) {
        // The ambush may have pulled the hero away from the exit he was put in: go back to it.
        _en_emboscada = false;
        _t_emboscada = 0;
        if (_auto_paso == 2) _auto_paso = 1;
    }

    if (n->estado == "jugando") {
        if (_auto_paso == 0 && eng::time_reached(n->t_sala(), SALTO_MITAD) && !G.debug.capturas.empty()) {
            _auto_paso = 1;
            _mitad_hecha = true;
            if (std::optional<eng::Vec2> p = punto_medio(*m)) {
                j->position = *p;
                j->velocity = {};
            }
        }
        // Into a waiting ambush first; a zone that does not close on him sends him on to the next.
        if (_auto_paso < 2 && eng::time_reached(n->t_sala(), SALTO_SALIDA) && _saltar_a_emboscada()) {
            _auto_paso = 1;
        } else if (_auto_paso < 2 && eng::time_reached(n->t_sala(), SALTO_SALIDA)) {
            _auto_paso = 2;
            _t_salida = 0;
            if (n->_salidas.empty()) {
                _terminar(eng::strf("AUTO_AVISO: la sala %d no tiene salida (X)", G.sala));
                return;
            }
            const eng::Rect2& s = n->_salidas.front();
            j->position = {s.center().x, s.bottom()};
            j->velocity = {};
        } else if (_auto_paso == 2) {
            _t_salida += dt;
            if (eng::time_reached(_t_salida, SALIDA_TOPE))
                _terminar(eng::strf("AUTO_ATASCADO: la sala %d no se dejo tras %.0f s en su salida", G.sala, SALIDA_TOPE));
        }
        return;
    }

    if (n->estado == "jefe") _pelear_jefe();
}

// The exit usually lies past the room's ambushes: the run puts the hero in the middle of each
// waiting zone first, one after another, so that every ambush of the route is fought and won.
bool Recorrido::_saltar_a_emboscada() {
    Nivel* n = nivel();
    const PiezaEmboscadas* e = n->emboscadas();
    if (!e) return false;
    for (const eng::Json& z : e->zonas()) {
        const std::string id = eng::jsonu::str(z, "id");
        if (eng::jsonu::str(z, "estado") != "espera" || !_zonas_vistas.insert(id).second) continue;
        const int c = int((eng::jsonu::integer(z, "c0", 0) + eng::jsonu::integer(z, "c1", 0)) / 2);
        const int f0 = int(eng::jsonu::integer(z, "f0", 0)), f1 = int(eng::jsonu::integer(z, "f1", 0));
        // The first place to stand in the zone's middle column, from the top.
        for (int y = std::max(f0, 1); y <= f1; ++y) {
            if (!de_pie(*n->mapa(), {c, y})) continue;
            Jugador* j = n->jugador.get();
            j->position = Mapa::pies_celda({c, y});
            j->velocity = {};
            return true;
        }
    }
    return false;
}

void Recorrido::_pelear_jefe() {
    Nivel* n = nivel();
    JefeNivel* b = n->jefe();
    if (!b || !b->vivo()) return;
    if (!_aviso_jefe && eng::time_reached(n->t_jefe(), JEFE_TOPE)) {
        _aviso_jefe = true;
        _terminar(eng::strf("AUTO_ATASCADO: el jefe %s sigue en pie tras %.0f s (hp %d)", std::string(n->cfg.jefe).c_str(),
                            JEFE_TOPE, b->hp()));
        return;
    }
    const eng::Rect2 caja = b->caja();
    if (!caja.has_area()) return;
    const float ancho = float(n->mapa()->ancho_px());
    // y grows downward: the higher of the two is the smaller.
    _junto_a(*b, BORDE_SALA, ancho - BORDE_SALA, std::min(caja.bottom(), float(b->suelo_y)));
}

void Recorrido::_pilotar_emboscada() {
    Nivel* n = nivel();
    Jugador* j = n->jugador.get();
    const eng::Json emb = n->_emb();
    const eng::Json& vivos = eng::jsonu::at(emb, "vivos");
    if (!vivos.is_array()) return;

    Golpeable* objetivo = nullptr;
    float mejor = std::numeric_limits<float>::infinity();
    for (const eng::Json& id : vivos) {
        if (!id.is_number_unsigned() && !id.is_number_integer()) continue;
        Golpeable* g = golpeable_vivo(eng::node_by_id(id.get<uint64_t>()));
        if (!g || !g->caja().has_area()) continue;
        const float d = std::abs(g->caja().center().x - j->position.x);
        if (d < mejor) {
            mejor = d;
            objetivo = g;
        }
    }
    if (!objetivo) return;

    if (eng::jsonu::num(emb, "t_ol", 0.0) > OLEADA_LARGA) {
        objetivo->recibir(DANO_REZAGADO, -1, "copla");  // a blow from the right
        return;
    }
    // Inside the zone's columns; a record without them leaves the room's bounds.
    const eng::Json& e = eng::jsonu::at(emb, "e");
    const float ancho = float(n->mapa()->ancho_px());
    const int64_t c0 = eng::jsonu::integer(e, "c0", -1), c1 = eng::jsonu::integer(e, "c1", -1);
    const bool zona = c0 >= 0 && c1 > c0;
    _junto_a(*objetivo, zona ? float((c0 + 1) * Mapa::T) : BORDE_SALA, zona ? float(c1 * Mapa::T) : ancho - BORDE_SALA,
             std::nullopt);
}

// Puts the hero at rest beside the target's box on the side he stands, facing it, and strikes.
// Without a height given he stands on the first floor under the new x, or stays where he is.
void Recorrido::_junto_a(const Golpeable& objetivo, float x_min, float x_max, std::optional<float> y) {
    Nivel* n = nivel();
    Jugador* j = n->jugador.get();
    const eng::Rect2 caja = objetivo.caja();
    const float cx = caja.center().x;
    const bool izquierda = j->position.x <= cx;
    float x = cx + (izquierda ? -1.0f : 1.0f) * (caja.size.x / 2 + LADO_EXTRA);
    x = std::clamp(x, x_min, std::max(x_min, x_max));
    if (!y) {
        const float suelo = n->mapa()->suelo_bajo({x, j->position.y - EMB_SUBIDA}, EMB_ALCANCE);
        if (std::isfinite(suelo)) y = suelo;
    }
    if (y) j->position = {x, *y};
    j->velocity = {};
    j->dir = cx >= j->position.x ? 1 : -1;
    j->auto_atacar();
}

// ------------------------------------------------------------------ the middle point

std::optional<eng::Vec2> Recorrido::punto_medio(const Mapa& m) {
    const int medio = m.ancho / 2;
    for (int k = 0; k <= m.ancho; ++k) {
        for (int lado : {1, -1}) {
            if (k == 0 && lado == -1) continue;
            const int x = medio + (lado > 0 ? k : -k);
            if (x <= 0 || x >= m.ancho - 1) continue;
            for (int y = 1; y <= m.alto - 2; ++y)
                if (de_pie(m, {x, y})) return Mapa::pies_celda({x, y});
        }
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ screenshots

std::string Recorrido::_clave(const std::string& etiqueta) const {
    return eng::strf("j%02d_s%d_%s", G.jornada, G.sala, etiqueta.c_str());
}

void Recorrido::_pedir(const std::string& etiqueta) {
    if (!_pendiente.empty()) return;
    const std::string clave = _clave(etiqueta);
    if (!_claves.insert(clave).second) return;
    _tomadas.push_back(clave);
    _pendiente = clave;
}

void Recorrido::capturas() {
    Nivel* n = nivel();
    const Jugador* j = n ? n->jugador.get() : nullptr;
    const Mapa* m = n ? n->mapa() : nullptr;
    if (!j || !m) return;
    if (n->estado == "jugando") {
        if (eng::time_reached(n->t_sala(), FOTO_ENTRADA)) _pedir("entrada");
        const bool mitad = G.debug.auto_ ? _mitad_hecha && eng::time_reached(n->t_sala(), FOTO_MITAD)
                                         : std::abs(j->position.x - m->ancho_px() / 2.0f) <= FOTO_MITAD_CERCA;
        if (mitad) _pedir("mitad");
    } else if (n->estado == "jefe") {
        if (eng::time_reached(n->t_jefe(), FOTO_PELEA)) _pedir("pelea");
        if (eng::time_reached(n->t_jefe(), FOTO_PELEA2)) _pedir("pelea2");
    }
}

bool Recorrido::_captura_cerca() const {
    if (G.debug.capturas.empty() || _terminado) return false;
    const Nivel* n = nivel();
    const eng::SceneTree* t = tree();
    if (!n || !t || !n->jugador || !n->mapa()) return false;
    // The room and fight clocks grow by one step's delta at a time, which the time scale sets
    // (it comes back to the run's speed after a slow motion).
    const double escala = std::max({1.0, t->time_scale(), G.debug.velocidad});
    const double pasos = FOTO_PASOS_ANTES * escala / eng::SceneTree::PHYSICS_HZ;
    auto pronto = [&](double reloj, double hora) { return eng::time_reached(reloj + pasos, hora); };
    // A story scene holds the room clock and gives the room back to play.
    if (n->estado == "jugando" || n->estado == "cine") {
        if (!_tomada("entrada") && pronto(n->t_sala(), FOTO_ENTRADA)) return true;
        // Outside a route run the middle is a place, not a time: every frame until it is taken.
        // In one, the jump to the middle comes first (until the run has moved on past it).
        const bool mitad = !G.debug.auto_ || ((_mitad_hecha || _auto_paso == 0) && pronto(n->t_sala(), FOTO_MITAD));
        if (mitad && !_tomada("mitad")) return true;
    }
    if (n->estado == "jefe") {
        if (!_tomada("pelea") && pronto(n->t_jefe(), FOTO_PELEA)) return true;
        if (!_tomada("pelea2") && pronto(n->t_jefe(), FOTO_PELEA2)) return true;
    }
    return false;
}

void Recorrido::guardar_captura() {
    if (!_pendiente.empty()) _guardar_pendiente();
    if (_captura_cerca())
        if (eng::App* app = eng::App::get()) app->request_draw();
}

void Recorrido::_guardar_pendiente() {
    const std::string clave = std::move(_pendiente);
    _pendiente.clear();
    const eng::App* app = eng::App::get();
    const eng::Image img = app ? app->capture() : eng::Image();
    if (img.empty()) return;
    if (const eng::SceneTree* t = tree(); t && app->drawn_frame() + 1 != t->frame_count())
        eng::warnf("captura %s: el cuadro anterior no se dibujó", clave.c_str());

    std::string carpeta = G.debug.capturas;
    while (carpeta.size() > 1 && carpeta.back() == '/') carpeta.pop_back();
    const std::string ruta = carpeta + "/" + clave + ".png";
    int error = 0;
    errno = 0;
    if (!eng::files::mkdirs(carpeta)) error = errno ? errno : EIO;
    else if (std::string err; !img.save_png(ruta, &err, eng::Image::Png::Fast)) {
        error = errno ? errno : EIO;
        eng::warnf("captura: %s", err.c_str());
    }
    eng::out("CAPTURA " + ruta + (error ? eng::strf(" error %d", error) : std::string(" ok")));
}

// ------------------------------------------------------------------ a day without rooms

bool Recorrido::sin_niveles(int jornada, const std::string& niveles) {
    const eng::Json& hechas = G.get_meta("nivel_auto_jornadas");
    const int n = hechas.is_number() ? hechas.get<int>() : 0;
    if (n <= 0) {
        _terminar(eng::strf("RECORRIDO_VACIO: la jornada %d no tiene niveles (%s)", jornada, niveles.c_str()));
        return true;
    }
    eng::out(eng::strf("recorrido automatico: %d jornada(s); la jornada %d no tiene niveles", n, jornada));
    _terminado = true;
    if (Main* m = G.main.get()) {
        m->fin_recorrido();
    } else {
        eng::out("RECORRIDO_OK");
        if (eng::SceneTree* t = tree()) t->quit(0);
    }
    return true;
}

// ------------------------------------------------------------------ the fight bot

void Recorrido::bot(double dt) {
    Nivel* n = nivel();
    const Jugador* j = n ? n->jugador.get() : nullptr;
    _bot_t += dt;
    _bot_pausa -= dt;
    _deseo.clear();
    _deseo_nuevo = true;
    if (!j || j->muerto) return;

    const eng::Node2D* objetivo = nullptr;
    float mejor = std::numeric_limits<float>::infinity();
    if (eng::SceneTree* t = tree())
        for (eng::Node* e : t->get_nodes_in_group("enemigo")) {
            auto* e2 = dynamic_cast<eng::Node2D*>(e);
            if (!e2 || !golpeable_vivo(e)) continue;
            const float d = (e2->position - j->position).length();
            if (d < mejor) {
                mejor = d;
                objetivo = e2;
            }
        }

    int deseo = 1;
    if (objetivo && mejor < BOT_VISTA) {
        const double dx = objetivo->position.x - j->position.x;
        const int hacia = dx >= 0 ? 1 : -1;
        const bool mira = j->dir == hacia;
        const bool libre = _bot_pausa <= eng::TIME_EPS;
        deseo = hacia;
        if (std::abs(dx) < BOT_MACHETE) {
            if (mira || std::abs(dx) < BOT_ENCIMA) deseo = 0;
            if (libre && mira) {
                _deseo.insert("ataque");
                _bot_pausa = BOT_PAUSA_MACHETE;
            }
        } else if (std::abs(dx) < BOT_LATIGO) {
            if (mira) deseo = 0;
            if (libre && mira) {
                _deseo.insert(std::fmod(_bot_t, BOT_CICLO_ARMAS) < BOT_LATIGO_HASTA ? "latigo" : "sub");
                _bot_pausa = BOT_PAUSA_LATIGO;
            } else if (al_empezar(_bot_t, BOT_CICLO_PASO, BOT_PASOS, dt)) {
                deseo = hacia;
            }
        }
    }
    if (deseo > 0) _deseo.insert("der");
    if (deseo < 0) _deseo.insert("izq");
    if (deseo != 0 && std::abs(j->position.x - _bot_x_previa) < BOT_QUIETO && al_empezar(_bot_t, BOT_CICLO_SALTO, 1, dt))
        _deseo.insert("salto");
    _bot_x_previa = j->position.x;
}

// The bot decides in the level's step, after everyone moved; its presses are made at the start
// of the next step, before the hero reads his input, so that he sees each press as a fresh one
// and an action wanted on two steps running as held all along.
void Recorrido::_physics_process(double /*dt*/) {
    if (_deseo_nuevo) _aplicar_bot();
}

void Recorrido::_aplicar_bot() {
    _deseo_nuevo = false;
    eng::Input& in = eng::Input::get();
    for (const char* a : ACCIONES_BOT) {
        const bool quiere = _deseo.count(a) != 0;
        if (quiere == (_pulsadas.count(a) != 0)) continue;
        if (quiere) {
            in.action_press(a);
            _pulsadas.insert(a);
        } else {
            in.action_release(a);
            _pulsadas.erase(a);
        }
    }
}

void Recorrido::_exit_tree() {
    // Whatever the bot holds must not stay held on the next screen.
    eng::Input& in = eng::Input::get();
    for (const std::string& a : _pulsadas) in.action_release(a);
    _pulsadas.clear();
    _deseo.clear();
    _deseo_nuevo = false;
}
