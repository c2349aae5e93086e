// The room's own physics step, after every actor has moved: hazards, chapels and the
// checkpoint, exits, the pieces' checks, the touch controls' context, and the camera.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nivel/nivel.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"
#include "engine/util/log.h"

namespace {

constexpr eng::Color CHISPA_AGUA{0.6f, 0.8f, 0.85f};
constexpr eng::Color ANILLO_CAPILLA{1.0f, 0.82f, 0.4f, 0.9f};
constexpr eng::Color CHISPA_CAPILLA{1.0f, 0.85f, 0.4f};
// Half extents in pixels, compared strictly and against the hero's position: a chapel 19 px to the
// side counts, one at exactly 20 does not.
constexpr float CAPILLA_X = 20, CAPILLA_Y = 40;
constexpr float CAM_ALTO = 52;         // the camera looks this far above the feet
constexpr float CAM_CAIDA = 24;        // and this far below them in a fast fall
constexpr double CAIDA_RAPIDA = 220;   // px/s
constexpr double RITMO_SUELO = 5, RITMO_CAIDA = 8;
// Since y grows downward, these bound the camera's height to between 130 px above the hero's feet
// and 70 px below them.
constexpr float CAM_ARRIBA = 130, CAM_ABAJO = 70;
constexpr double LEAN_JEFE = 0.35;
constexpr float LEAN_BORDE = 110;
constexpr double MEZCLA_EMB_SUBE = 0.5, MEZCLA_EMB_BAJA = 0.6;
constexpr double MEZCLA_CINE_PLANO = 0.25, MEZCLA_CINE = 0.8;

// Smoothstep: eases a linear 0..1 mix at both ends, so 0.25 becomes 0.0625 * 2.5 = 0.156, while 0,
// 0.5 and 1 stay put.
double suave(double k) {
    k = std::clamp(k, 0.0, 1.0);
    return k * k * (3 - 2 * k);
}

}  // namespace

// ------------------------------------------------------------------ the step

void Nivel::_physics_process(double dt) {
    Jugador* j = jugador.get();
    if (!j || !_mapa) return;
    if (estado == "jugando" || estado == "jefe") {
        _t_sala += dt;
        _peligros();
        _capillas();
        if (_pelear)
            if (PiezaRecorrido* r = recorrido()) r->bot(dt);
    }
    if (estado == "jugando") {
        if (PiezaEmboscadas* e = emboscadas()) e->paso(dt);
        // The state is read again before each stage because the one before may have changed it; a
        // step that starts a death or a transition must not go on to narrations or exits.
        if (estado == "jugando")
            if (PiezaRelatos* r = relatos()) r->paso(dt);
        if (estado == "jugando") _revisar_aparicion();
        // An active ambush keeps the exits shut, whatever the hero touches.
        if (estado == "jugando" && !en_emboscada()) _salidas_paso();
    }
    if (estado == "jefe") {
        _t_jefe += dt;
        _vigilar_jefe();
        _merced_fase2();
    }
    if (PiezaRecorrido* r = recorrido()) {
        if (G.debug.auto_) r->paso(dt);
        if (!G.debug.capturas.empty()) r->capturas();
    }
    _tactil();
    // Last, so the camera frames where the hero ended the step, including any jump the route run
    // has just given him.
    _cam_actualizar(dt);
}

// ------------------------------------------------------------------ hazards

void Nivel::_peligros() {
    Jugador* j = jugador.get();
    Mapa* m = _mapa.get();
    if (!j || !m || j->muerto) return;
    if (j->position.y > m->alto_px() + CAIDA_MARGEN) {
        _caida();
        return;
    }
    // Probed 8 px above the feet, so standing level with the top of a liquid cell is not yet
    // falling in.
    const Celda agua = Mapa::celda_de(j->position - eng::Vec2{0, 8});
    if (m->simbolo(agua) == "~") {
        if (Efectos* fx = Fx()) fx->chispas({j->position.x, agua.y * float(Mapa::T) + 4}, CHISPA_AGUA, 8, 130);
        _caida();
        return;
    }
    const eng::Rect2 caja = j->caja();
    const Celda a = Mapa::celda_de(caja.pos);
    // The far corner is pulled in by a hair so that a box ending exactly on a cell border does not
    // count the next cell.
    const Celda b = Mapa::celda_de(caja.end() - eng::Vec2{0.01f, 0.01f});
    for (int y = a.y; y <= b.y; ++y) {
        for (int x = a.x; x <= b.x; ++x) {
            if (m->simbolo({x, y}) != "^") continue;
            // Only this inner part of the cell hurts: the top 14 px and the 4 px at the left are
            // harmless.
            const eng::Rect2 puas{float(x * Mapa::T + 4), float(y * Mapa::T + 14), 24, 18};
            if (!puas.intersects(caja)) continue;
            const double desde = x * Mapa::T + Mapa::T / 2.0;
            if (j->herir(DANO_PUAS, desde)) _al_herir(DANO_PUAS, desde);
            // The first spike overlapped ends the search even when herir() refused the blow, so a
            // row of spikes gives one attempt per step.
            return;
        }
    }
}

// Shared by pits and liquid. A fall that kills stops before the camera cut and the curtain,
// leaving the screen to the death sequence; otherwise the damage is reported as coming from just
// behind the hero.
void Nivel::_caida() {
    Jugador* j = jugador.get();
    if (!j) return;
    j->caer_al_vacio();
    if (j->muerto) return;
    _al_herir(DANO_PUAS, j->position.x - j->dir);
    _cam_centrar();
    poner_telon(0.9);
    start(abrir_telon(0.3));
}

// ------------------------------------------------------------------ chapels and checkpoint

void Nivel::_capillas() {
    const Jugador* j = jugador.get();
    if (!j) return;
    // Runs on every step spent near a chapel; punto_control() drops the repeats.
    for (eng::Vec2 p : _capillas_pts)
        if (std::abs(p.x - j->position.x) < CAPILLA_X && std::abs(p.y - j->position.y) < CAPILLA_Y) punto_control(p);
}

void Nivel::capilla_tocada(eng::Node2D* capilla) {
    if (!capilla) return;
    const eng::Vec2 p = capilla->position;
    if (Efectos* fx = Fx()) {
        fx->anillo(p - eng::Vec2{0, 20}, 60, 0.5, ANILLO_CAPILLA);
        for (int i = 0; i < 12; ++i) {
            const eng::Vec2 d{float(_azar.randf_range(-14, 14)), float(-_azar.randf_range(0, 30))};
            fx->chispas(p + d, CHISPA_CAPILLA, 1, 50);
        }
    }
    Snd().sfx("bell", 1.2, 0.4);
    if (PiezaRelatos* r = relatos()) r->narrar_relato(eng::strf("capilla_%02d", G.jornada));
    punto_control(p);
}

// Keeps a single checkpoint in G's metadata, the latest one overwriting the rest. Setting the same
// day, room and position again returns early, so standing at a chapel neither heals on every step
// nor repeats the sound and notice.
void Nivel::punto_control(eng::Vec2 pos, bool de_capilla) {
    const eng::Json& pc = G.get_meta("nivel_punto_control");
    if (pc.is_object() && eng::jsonu::integer(pc, "jornada", -1) == G.jornada &&
        eng::jsonu::integer(pc, "sala", -1) == G.sala) {
        const eng::Json& q = eng::jsonu::at(pc, "pos");
        if (q.is_array() && q.size() == 2 && q[0].get<float>() == pos.x && q[1].get<float>() == pos.y) return;
    }
    G.set_meta("nivel_punto_control", {{"jornada", G.jornada}, {"sala", G.sala}, {"pos", {pos.x, pos.y}}});
    // The refill belongs to chapel checkpoints only, and only when there is no object factory.
    if (de_capilla && !fabrica_objetos()) {
        G.hp = G.hp_max();
        Snd().sfx("heal");
        if (HudNivel* h = hud()) h->aviso("Capilla: aquí vuelves si caes", 2.0);
    }
}

bool Nivel::en_emboscada() const { return emb_ && emb_->activa(); }

eng::Json Nivel::_emb() const { return emb_ ? emb_->registro() : eng::Json::object(); }

// ------------------------------------------------------------------ exits

void Nivel::_salidas_paso() {
    const Jugador* j = jugador.get();
    if (!j || j->muerto) return;
    const eng::Rect2 caja = j->caja();
    for (const eng::Rect2& s : _salidas)
        if (s.intersects(caja)) {
            pasar_sala();
            return;
        }
}

void Nivel::pasar_sala() {
    if (estado != "jugando") return;
    // Changed before the coroutine starts: the exit is still being touched on the next step, and
    // the guard above then turns the second call away.
    estado = "transicion";
    if (Jugador* j = jugador.get()) j->bloqueado = true;
    start(_pasar_sala());
}

eng::Task Nivel::_pasar_sala() {
    // If another build replaces the room during the fade, the numbers differ and this coroutine
    // must not advance the room a second time.
    const int g = _gen;
    co_await fundir(1.0, 0.15);
    if (g != _gen) co_return;
    // With three rooms the last index is 2, so leaving room 2 ends the day; an empty list ends it
    // too.
    if (G.sala >= static_cast<int>(_salas.size()) - 1) {
        terminar_jornada();
        co_return;
    }
    _montar_sala(G.sala + 1);
    // The build raised the generation: the fade back is the new room's own.
    co_await fundir(0.0, 0.15);
}

// ------------------------------------------------------------------ touch controls

void Nivel::_tactil() {
    Main* m = G.main.get();
    eng::Node* t = m ? m->tactil.get() : nullptr;
    if (!t) return;
    const int visible = (estado == "jugando" || estado == "jefe") ? 1 : 0;
    if (visible != _tactil_visible) {
        _tactil_visible = visible;
        if (auto* c = dynamic_cast<ConMostrar*>(t)) c->mostrar(visible == 1);
    }
    const Jugador* j = jugador.get();
    const bool soga = j && j->argolla_al_alcance();
    const bool copla = estado == "jugando" && G.tiene("copla") && G.copla >= 100;
    // Packs both hints into one number, 3 meaning both, so the controls are told only when either
    // changes.
    const int contexto = (soga ? 1 : 0) | (copla ? 2 : 0);
    if (contexto != _tactil_contexto) {
        _tactil_contexto = contexto;
        if (auto* c = dynamic_cast<TactilNivel*>(t)) c->contexto(soga, copla);
    }
}

// ------------------------------------------------------------------ camera

eng::Vec2 Nivel::_vista() const {
    return {static_cast<float>(G.vw() / _zoom), static_cast<float>(G.vh() / _zoom)};
}

// Takes the wanted view centre and keeps the view inside the map: 2000 px of map and 640 of view
// give x from 320 to 1680. A map narrower than the view is centred, and a shorter one rests on the
// view's bottom edge; clamping there would get its bounds reversed.
eng::Vec2 Nivel::_cam_limitar(eng::Vec2 c) const {
    const Mapa* m = _mapa.get();
    if (!m) return c;
    const eng::Vec2 v = _vista();
    const float w = float(m->ancho_px()), h = float(m->alto_px());
    c.x = w <= v.x ? w / 2 : std::clamp(c.x, v.x / 2, w - v.x / 2);
    c.y = h <= v.y ? h - v.y / 2 : std::clamp(c.y, v.y / 2, h - v.y / 2);
    return c;
}

void Nivel::cine(bool activo, eng::Vec2 punto) {
    _cine_on = activo;
    // The old point is kept on switching off, because the camera still blends away from it.
    if (activo) _cine_punto = punto;
}

// Cuts to the hero with no easing. The zoom must be back at 1 before the update, which sizes the
// view by it, and a zero dt places the camera without advancing any blend.
void Nivel::_cam_centrar() {
    const Jugador* j = jugador.get();
    _cam_adelanto = 0;
    if (j) {
        _cam_ref_y = j->position.y;
        _cam_y = j->position.y - CAM_ALTO;
    }
    _cine_on = false;
    _cine_mezcla = 0;
    _dlg_plano = false;
    _zoom = 1;
    _cierre = false;
    _sac_fuerza = 0;
    _sac_t = 0;
    _cam_actualizar(0.0);
}

void Nivel::_cam_actualizar(double dt) {
    const Jugador* j = jugador.get();
    if (!j || !camara) return;
    const eng::Vec2 v = _vista();
    const eng::Vec2 p = j->position;

    // Below this speed the look-ahead holds its last value, so stopping does not swing the view
    // back.
    if (std::abs(j->velocity.x) > 50)
        _cam_adelanto = eng::move_toward(_cam_adelanto, CAM_ADELANTO * (j->velocity.x > 0 ? 1 : -1),
                                         CAM_ADELANTO_RITMO * dt);

    const bool suelo = j->en_suelo();
    // The reference height moves only on the ground, so an ordinary jump leaves the camera level
    // until the clamp below takes over.
    if (suelo) _cam_ref_y = p.y;
    float objetivo = _cam_ref_y - CAM_ALTO;
    double ritmo = RITMO_SUELO;
    if (!suelo && j->velocity.y > CAIDA_RAPIDA) {
        objetivo = p.y + CAM_CAIDA;
        ritmo = RITMO_CAIDA;
    }
    // Exponential approach, independent of step length: at rate 5, a tenth of a second closes
    // about 39% of the gap.
    _cam_y += static_cast<float>((objetivo - _cam_y) * (1.0 - std::exp(-ritmo * dt)));
    _cam_y = std::clamp(_cam_y, p.y - CAM_ARRIBA, p.y + CAM_ABAJO);

    float x = p.x + static_cast<float>(std::round(_cam_adelanto));
    const Mapa* m = _mapa.get();
    if (estado == "jefe" && m && m->ancho_px() > v.x)
        if (const JefeNivel* b = jefe()) {
            // Leans 35% of the way to the boss in place of the look-ahead: a boss 200 px away
            // shifts the view 70. The clamp then keeps the hero 110 px from the view's sides,
            // before the map limits apply.
            x = p.x + static_cast<float>((b->centro().x - p.x) * LEAN_JEFE);
            x = std::clamp(x, p.x - v.x / 2 + LEAN_BORDE, p.x + v.x / 2 - LEAN_BORDE);
        }
    eng::Vec2 c = _cam_limitar({x, _cam_y});

    const bool emb = en_emboscada();
    _emb_mezcla = eng::move_toward(_emb_mezcla, emb ? 1.0 : 0.0, dt / (emb ? MEZCLA_EMB_SUBE : MEZCLA_EMB_BAJA));
    if (_emb_mezcla > 0) {
        // Refreshed only while the ambush is active; afterwards the last point serves the blend
        // back to the hero.
        if (emb) _emb_punto = emboscadas()->centro(_cam_y);
        c = c.lerp(_cam_limitar(_emb_punto), static_cast<float>(suave(_emb_mezcla)));
    }
    if (_cierre) _seguir_cierre(dt, false);
    _cine_mezcla = eng::move_toward(_cine_mezcla, _cine_on ? 1.0 : 0.0,
                                    dt / (_dlg_plano ? MEZCLA_CINE_PLANO : MEZCLA_CINE));
    // Applied after the ambush framing, so a complete cinematic blend overrides it.
    if (_cine_mezcla > 0) c = c.lerp(_cam_limitar(_cine_punto), static_cast<float>(suave(_cine_mezcla)));
    // Stored before the shake is added, so the saved centre stays steady.
    _cam_centro = c;

    eng::Vec2 temblor;
    if (_sac_t > 0) {
        _sac_t -= dt;
        if (_sac_t <= 0) {
            _sac_t = 0;
            _sac_fuerza = 0;
        } else {
            // Fades linearly with the time left: strength 8 over 0.4 s has an amplitude of 2 px
            // when 0.1 s remains.
            const double amp = _sac_fuerza * _sac_t / _sac_dur;
            temblor = {float(_azar.randf_range(-amp, amp)), float(_azar.randf_range(-amp, amp))};
        }
    }
    const eng::Vec2 pos = c + temblor;
    // Whole pixels are used only for the node; the tracked height keeps its fraction, or slow
    // easing would stall.
    camara->position = {std::round(pos.x), std::round(pos.y)};
    camara->zoom = {static_cast<float>(_zoom), static_cast<float>(_zoom)};
}
