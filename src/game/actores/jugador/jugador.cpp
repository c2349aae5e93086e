// The hero's body, inputs, the order of one physics step, his timers, landings, safe ground,
// squash and stretch, the scripted walk and the reset.
#include "actores/jugador/jugador.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/util/files.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nivel/mapa.h"
#include "sonido/snd.h"

const char* nombre_modo(Modo m) {
    switch (m) {
        case Modo::normal: return "normal";
        case Modo::dano: return "dano";
        case Modo::quite: return "quite";
        case Modo::jalon: return "jalon";
        case Modo::copla: return "copla";
        case Modo::muerto: return "muerto";
    }
    return "normal";
}

const Ataque* ataque_de(std::string_view nombre) {
    for (const Ataque& a : ATAQUES)
        if (a.nombre == nombre) return &a;
    return nullptr;
}

Jugador::Jugador() : eng::Node2D("jugador") {
    add_to_group("jugador");
    _preparar_sprite();
}

Jugador::~Jugador() = default;

// ---------------------------------------------------------------- body

void Jugador::_enter_tree() {
    mundo_fisico_ = &tree()->physics();
    cuerpo_ = mundo_fisico_->add_body(eng::BodyKind::Kinematic, position, id(), CAPA, mascara_);
    _pos_cuerpo = position;
    mundo_fisico_->add_shape(cuerpo_, FORMA);
}

// Where he was placed is the first safe ground (until the level's first reset).
void Jugador::_ready() {
    _suelo_seguro = position;
    _punto_reinicio = position;
}

void Jugador::_exit_tree() {
    if (mundo_fisico_) mundo_fisico_->remove_body(cuerpo_);
    mundo_fisico_ = nullptr;
    cuerpo_ = eng::NO_BODY;
}

eng::PhysicsWorld* Jugador::_fisica() const { return cuerpo_ != eng::NO_BODY ? mundo_fisico_ : nullptr; }

MundoJugador* Jugador::_mundo() const { return dynamic_cast<MundoJugador*>(nivel.get()); }

eng::Rect2 Jugador::caja() const { return {position + FORMA.pos, FORMA.size}; }

eng::Vec2 Jugador::centro() const { return position - eng::Vec2{0, ALTO_CENTRO}; }

bool Jugador::en_suelo() const {
    const eng::PhysicsWorld* w = _fisica();
    return w && w->last_slide(cuerpo_).on_floor;
}

bool Jugador::en_pared() const {
    const eng::PhysicsWorld* w = _fisica();
    return w && w->last_slide(cuerpo_).on_wall;
}

bool Jugador::en_techo() const {
    const eng::PhysicsWorld* w = _fisica();
    return w && w->last_slide(cuerpo_).on_ceiling;
}

uint32_t Jugador::mascara() const { return mascara_; }

void Jugador::mover_y_chocar(eng::Vec2 desplazamiento) {
    eng::PhysicsWorld* w = _fisica();
    if (!w) {
        position += desplazamiento;
        return;
    }
    _sincronizar_cuerpo(*w);
    w->move_and_collide(cuerpo_, desplazamiento);
    position = _pos_cuerpo = w->position(cuerpo_);
}

void Jugador::_sincronizar_cuerpo(eng::PhysicsWorld& w) {
    // A node moved by someone else (a reset, a test, a cutscene) takes the body with it; else
    // the body may have been carried by a moving platform since the last move, and the node
    // follows it.
    if (position != _pos_cuerpo) w.set_position(cuerpo_, position);
    else position = w.position(cuerpo_);
}

void Jugador::_colocar(eng::Vec2 pos) {
    position = _pos_cuerpo = pos;
    if (eng::PhysicsWorld* w = _fisica()) w->set_position(cuerpo_, pos);
}

// The slide move of every mode that moves.
void Jugador::_mover(double dt) {
    eng::PhysicsWorld* w = _fisica();
    if (!w) return;
    _sincronizar_cuerpo(*w);
    eng::MoverSettings ajustes;
    ajustes.floor_snap_length = AJUSTE_SUELO;
    // Leaving a moving platform keeps its speed, as the automatic player's model expects.
    ajustes.inherit_platform_velocity = true;
    const eng::SlideResult r = w->move_and_slide(cuerpo_, velocity, static_cast<float>(dt), ajustes);
    velocity = r.velocity;
    position = _pos_cuerpo = w->position(cuerpo_);
}

void Jugador::_plataformas(bool chocan) {
    mascara_ = chocan ? (mascara_ | CAPA_PLATAFORMAS) : (mascara_ & ~CAPA_PLATAFORMAS);
    if (eng::PhysicsWorld* w = _fisica()) w->set_mask(cuerpo_, mascara_);
}

// ---------------------------------------------------------------- one step

void Jugador::_physics_process(double dt) {
    _control = !(bloqueado || muerto || _cine);
    _leer_entradas();
    // Hit-stop: only the presses are kept; they stay fresh until the first step after it.
    if (MundoJugador* m = _mundo(); m && m->congelado()) return;
    // A stopped (or reversed) clock moves nothing and reaches no division by the step.
    if (!(dt > 0.0) || !std::isfinite(dt)) return;
    _contar_tiempos(dt);
    _vigilar_benditas();
    _paso_modo(dt);
    _despues_de_mover();
    _calcular_apunte();
    _animar();
    _aplicar_estiramiento(dt);
    _fresca.fill(false);
}

void Jugador::_leer_entradas() {
    if (!_control) {
        _buf.fill(0.0);
        _fresca.fill(false);
        return;
    }
    eng::Input& in = eng::Input::get();
    for (size_t i = 0; i < BUFERES.size(); ++i) {
        if (!in.is_action_just_pressed(std::string(BUFERES[i].nombre))) continue;
        _buf[i] = BUFERES[i].ventana;
        _fresca[i] = true;
    }
}

bool Jugador::_pulsada(const char* accion) const { return _control && eng::Input::get().is_action_pressed(accion); }

int Jugador::_entrada_x() const {
    if (_cine) {
        const double d = _cine_x - position.x;
        return std::fabs(d) <= CINE_LLEGADA ? 0 : (d > 0 ? 1 : -1);
    }
    if (!_control) return 0;
    return (_pulsada("der") ? 1 : 0) - (_pulsada("izq") ? 1 : 0);
}

void Jugador::_contar_tiempos(double dt) {
    for (double& b : _buf) b = descontar(b, dt);
    _coyote = descontar(_coyote, dt);
    _brinco_techo = descontar(_brinco_techo, dt);
    _quite_recarga = descontar(_quite_recarga, dt);
    _invul = descontar(_invul, dt);
    _china_recarga = descontar(_china_recarga, dt);
    _contar_respiros(dt);
    if (_cine) {
        _cine_t = descontar(_cine_t, dt);
        _cine_ref_t += dt;
        if (eng::time_reached(_cine_ref_t, CINE_CHEQUEO)) {
            if (std::fabs(position.x - _cine_ref_x) < CINE_ATASCO) _fin_cine();
            _cine_ref_x = position.x;
            _cine_ref_t = 0;
        }
        if (_cine_t <= 0) _fin_cine();
    }
    if (_combo_t > 0) {
        _combo_t = descontar(_combo_t, dt);
        if (_combo_t <= 0 && _atq.empty()) _combo = 0;
    }
    if (_bajar_t > 0) {
        _bajar_t = descontar(_bajar_t, dt);
        if (_bajar_t <= 0) _plataformas(true);
    }
}

void Jugador::_paso_modo(double dt) {
    switch (modo) {
        case Modo::muerto:
        case Modo::dano: _fis_inerte(dt); break;
        case Modo::quite: _fis_quite(dt); break;
        case Modo::copla: _fis_copla(dt); break;
        case Modo::jalon: _fis_jalon(dt); break;
        default: _fis_normal(dt); break;
    }
}

// ---------------------------------------------------------------- after the move

void Jugador::_despues_de_mover() {
    const bool suelo = en_suelo();
    if (suelo && !_estaba_en_suelo) _aterrizar();
    _estaba_en_suelo = suelo;
    if (_brinco_techo > 0 && modo == Modo::normal && !suelo && en_techo()) {
        _brinco = true;
        _brinco_techo = 0;
    }
    if (suelo && modo != Modo::jalon) {
        _jalones = 0;
        _brinco = false;
        _brinco_techo = 0;
        _planeo_t = 0;
        _planeando = false;
        _salto_aire = false;
    }
    if (suelo && modo == Modo::normal) _anotar_suelo_seguro();
}

void Jugador::_aterrizar() {
    _doble = true;
    _quite_aire = true;
    _saltando = false;
    const double v = _vy_previa;
    Efectos* fx = Fx();
    if (v > CAIDA_MEDIA) {
        Snd().sfx("land");
        _estirar(APLASTE, APLASTE_DUR);
        const bool fuerte = v > CAIDA_FUERTE;
        if (fx) fx->polvo(_pies(), fuerte ? 8 : 5);
        if (fuerte) {
            if (MundoJugador* m = _mundo()) m->sacudir(1.5, 0.08);
            G.vibrar(15);
        }
    } else if (v > CAIDA_LEVE) {
        Snd().sfx("land");
        if (fx) fx->polvo(_pies(), 3);
    }
}

// ---------------------------------------------------------------- safe ground

bool Jugador::_apoyo_valido(const Mapa& m, const Celda& c) const {
    if (c.x < 0 || c.x >= m.ancho) return false;
    if (!m.es_solido(c) && !m.es_plataforma(c)) return false;
    const Celda arriba{c.x, c.y - 1};
    const std::string s = m.simbolo(arriba);
    return s != "^" && s != "~" && !m.es_solido(arriba);
}

void Jugador::_anotar_suelo_seguro() {
    MundoJugador* mundo = _mundo();
    const Mapa* m = mundo ? mundo->mapa() : nullptr;
    if (!m) return;
    const Celda c = Mapa::celda_de(position + eng::Vec2{0, 4});
    if (_apoyo_valido(*m, c)) _suelo_seguro = {float(c.x * Mapa::T + Mapa::T / 2), float(c.y * Mapa::T)};
}

// The safe ground as it stands now. The ground under the noted point may have gone since (a
// breakable block): then the nearest cell that still holds him, else the last reset point, so
// a fall never puts him back over the same hole.
eng::Vec2 Jugador::_suelo_seguro_vigente() const {
    MundoJugador* mundo = _mundo();
    const Mapa* m = mundo ? mundo->mapa() : nullptr;
    if (!m) return _suelo_seguro;
    if (_apoyo_valido(*m, Mapa::celda_de(_suelo_seguro + eng::Vec2{0, 4}))) return _suelo_seguro;
    eng::Vec2 mejor = _punto_reinicio;
    float mejor_d = std::numeric_limits<float>::infinity();
    for (int y = 0; y < m->alto; ++y) {
        for (int x = 0; x < m->ancho; ++x) {
            if (!_apoyo_valido(*m, Celda{x, y})) continue;
            const eng::Vec2 p{float(x * Mapa::T + Mapa::T / 2), float(y * Mapa::T)};
            const float d = p.distance_to(_suelo_seguro);
            if (d < mejor_d) {
                mejor_d = d;
                mejor = p;
            }
        }
    }
    return mejor;
}

// ---------------------------------------------------------------- squash and stretch

void Jugador::_estirar(eng::Vec2 escala, double dur) {
    _estirando = true;
    _estira_desde = escala;
    _estira_t = 0;
    _estira_dur = std::max(0.01, dur);
}

void Jugador::_aplicar_estiramiento(double dt) {
    if (muerto || !_estirando) {
        _estirando = _estirando && !muerto;
        spr->scale = {1, 1};
        return;
    }
    const double k = eng::clampv(_estira_t / _estira_dur, 0.0, 1.0);
    const float e = static_cast<float>(1.0 - (1.0 - k) * (1.0 - k));
    spr->scale = _estira_desde + (eng::Vec2{1, 1} - _estira_desde) * e;
    if (k >= 1.0) _estirando = false;
    _estira_t += dt;
}

// ---------------------------------------------------------------- reset and scripted walk

// What damage, a fall, the dash and the song cut: a ring pull, the glide, the attack and the
// slingshot charge.
void Jugador::_cortar_acciones() {
    _cortar_jalon();
    _planeando = false;
    _cancelar_ataque();
    _cortar_carga();
}

// A level without a state of its own, or no level, counts as in play.
bool Jugador::_en_juego() const {
    const MundoJugador* m = _mundo();
    const std::optional<std::string> e = m ? m->estado_juego() : std::nullopt;
    return !e || *e == "jugando" || *e == "jefe";
}

// Some effects are optional files: without them another sound stands in at its own pitch.
void Jugador::_sonido(const std::string& nombre, double tono, double vol, const std::string& otro, double otro_tono,
                      double otro_vol) {
    if (eng::files::exists(eng::files::res("assets/audio/" + nombre + ".wav"))) Snd().sfx(nombre, tono, vol);
    else Snd().sfx(otro, otro_tono, otro_vol);
}

void Jugador::reiniciar(eng::Vec2 pos) {
    _cortar_jalon();
    _colocar(pos);
    velocity = {};
    _planeando = false;
    modo = Modo::normal;
    _brinco = false;
    _brinco_techo = 0;
    _salto_aire = false;
    _planeo_t = 0;
    muerto = false;
    bloqueado = false;
    _cine = false;
    _victoria = false;
    _buf.fill(0.0);
    _fresca.fill(false);
    _cancelar_ataque();
    _respiros.clear();
    _jalones = 0;
    _brinco_pend = false;
    _dedo_china = false;
    _dedo_cortado = false;
    _apunte_dedo = {};
    _puntos_apunte.clear();
    _cortar_carga();
    _china_recarga = 0;
    _benditas.clear();
    _coyote = 0;
    _saltando = false;
    _doble = true;
    _quite_aire = true;
    _quite_recarga = 0;
    _invul = 0;
    _aturdido = 0;
    _estaba_en_suelo = true;
    _suelo_seguro = pos;
    _punto_reinicio = pos;
    _bajar_t = 0;
    _plataformas(true);
    _estirando = false;
    _enderezar();
    spr->scale = {1, 1};
    spr->modulate.a = 1;
}

void Jugador::caminar_solo(double hasta_x) {
    _cortar_jalon();
    _cortar_carga();
    _planeando = false;
    _cine = true;
    _cine_x = hasta_x;
    _cine_t = T_CINE_MAX;
    _cine_ref_x = position.x;
    _cine_ref_t = 0;
}
