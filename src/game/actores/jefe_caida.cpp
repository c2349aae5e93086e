// The boss's defeat: the bursts by material, the step aside, the boss's own gesture, the souls
// and the hand-over to the level; and the pixel cuts of a frame that gestures use.
#include <algorithm>
#include <cmath>

#include "actores/jefe.h"
#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"

namespace {

// Eight bursts 0.08 s apart take about 0.64 s; the step aside adds 0.3 s, so a gesture begins
// roughly 0.94 s after the fall starts.
constexpr int REVENTONES = 8;
constexpr double ENTRE_REVENTONES = 0.08;  // s of real time
constexpr double APARTARSE = 0.3;          // s of real time
constexpr int ALMAS = 3;
constexpr double ENTRE_ALMAS = 0.15;
constexpr eng::Color COLOR_ALMA{0.75f, 0.95f, 1.0f};
constexpr eng::Color CHISPA_FUEGO{1.0f, 0.55f, 0.15f};
constexpr eng::Color ASTILLA_MADERA{0.45f, 0.3f, 0.18f};
// Floor for the divisor in _dt_real: a time scale of 0 would otherwise divide by zero. At the
// floor a step is multiplied by 100 at most.
constexpr double ESCALA_TIEMPO_MIN = 0.01;
constexpr float ALFA_MIN_CUADRO = 0.0f;

}  // namespace

void Jefe::_empezar_caida() { start(eng::as_task(_caer())); }

// Undoes the slow motion in _dt and then applies the level's base speed, or 1.0 without a level.
// For example, a step of 0.004 at time scale 0.25 counts as 0.016 at base speed 1.
double Jefe::_dt_real() const {
    const eng::SceneTree* t = tree();
    const double escala = std::max(t ? t->time_scale() : 1.0, ESCALA_TIEMPO_MIN);
    const Nivel* n = nivel_();
    return _dt / escala * (n ? n->_velocidad_base() : 1.0);
}

// Default for bosses without a gesture: it ends without waiting, so _caer goes straight on to the
// souls. Candileja overrides it.
Sec Jefe::_gesto_final() { co_return true; }

Sec Jefe::_caer() {
    // This goes first: from here disparar, peligro and invocar return null, and the loops in
    // _bucle_rutina and rutina_por_turnos end when they next test it.
    vivo_ = false;
    invulnerable = true;
    // A teleport cut halfway can still have the boss intangible and half faded, so both are put
    // back here without waiting for aparecer_en to resume and do it.
    _intangible = false;
    _aviso_t = 0;
    _ciclo_fps = 0;
    modulate.a = 1.0f;
    // The level may be in the middle of a sweep over "enemigo": it walks a snapshot and skips
    // what left, and every shot and hazard below is freed at the end of the frame.
    remove_from_group("enemigo");
    if (Nivel* n = nivel_()) {
        n->limpiar_tiros_enemigos();
        n->sacudir(5.0, 0.5);
    }
    // Hazards are queued for deletion rather than destroyed on the spot, and those already queued
    // are left alone.
    if (eng::SceneTree* t = tree())
        for (eng::Node* p : t->get_nodes_in_group("peligro_e"))
            if (!p->is_queued_for_deletion()) p->queue_free();
    sonar("boss_die");
    _fijar(0);
    // Taken once, so all the bursts are scattered over the same box.
    const eng::Rect2 caja_caida = caja();
    if (spr) spr->position.x = 0;

    for (int i = 0; i < REVENTONES; ++i) {
        _reventar(i, caja_caida);
        // _pausa_real counts real time and asks neither for the cut nor for a freeze, so slow
        // motion does not stretch the bursts and the sequence always gets to its end.
        co_await _pausa_real(ENTRE_REVENTONES);
    }
    co_await _apartarse_para_el_gesto(APARTARSE);
    // _bucle_rutina clears this flag when it leaves its loop. If it is still set after the bursts
    // and the step aside, some routine ignored a wait that returned false and may go on moving the
    // boss during the gesture.
    if (_rutina_viva)
        eng::warnf("jefe %s: _rutina() sigue viva tras caer; revisa que cada await compruebe su resultado", id_.c_str());

    _en_gesto = true;
    if (ofrece_gesto && G.debug.gesto)
        eng::out(eng::strf("GESTO_INICIO %s cuadro %llu", id_.c_str(),
                           static_cast<unsigned long long>(tree() ? tree()->frame_count() : 0)));
    co_await _gesto_final();
    _en_gesto = false;

    // Read after the gesture, so the souls rise from wherever it left the boss.
    const eng::Vec2 c = centro();
    eng::Rng& azar = eng::Rng::global();
    for (int k = 0; k < ALMAS; ++k) {
        const eng::Vec2 p = c + eng::Vec2{static_cast<float>(azar.randf_range(-14, 14)),
                                          static_cast<float>(azar.randf_range(-10, 10))};
        if (Efectos* fx = Fx()) fx->anima(p, COLOR_ALMA, 2.0);
        if (k == 0) sonar("bell", 1.3, 0.4);
        // Unlike the bursts, the souls are spaced by _dt, so they follow the time scale.
        co_await _pausa(ENTRE_ALMAS);
    }
    // The level is told last, after the third soul's pause, so the gesture and the souls are over
    // by then.
    if (Nivel* n = nivel_()) n->jefe_vencido();
    co_return true;
}

// Odd turns are explosions and even turns show the material, four of each in the eight bursts. A
// material with no branch here gives only the flash.
void Jefe::_reventar(int i, eng::Rect2 caja_caida) {
    eng::Rng& azar = eng::Rng::global();
    const eng::Vec2 p{static_cast<float>(azar.randf_range(caja_caida.left(), caja_caida.right())),
                      static_cast<float>(azar.randf_range(caja_caida.top(), caja_caida.bottom()))};
    Efectos* fx = Fx();
    if (i % 2 == 1) {
        if (fx) fx->explosion(p, azar.randf_range(16, 30));
        return;
    }
    // The flash lasts as long as the gap to the next burst.
    _destello = ENTRE_REVENTONES;
    const std::string m = materia();
    if (m == "carne") {
        if (fx) fx->sangre(p, azar.chance(0.5) ? -1 : 1, 16, color_sangre_);
        sonar("sangre");
    } else if (!fx) {
        // Tested after the flesh branch because that one still has a sound to play without
        // effects; the branches below only draw.
        return;
    } else if (m == "hueso") {
        fx->astillas(p, 0, 10);
    } else if (m == "anima") {
        fx->luz_anima(p, 10);
        fx->sangre(p, 0, 8, color_sangre_);
    } else if (m == "fuego") {
        fx->chispas(p, CHISPA_FUEGO, 14);
    } else if (m == "madera") {
        fx->astillas(p, 0, 10, ASTILLA_MADERA);
    }
}

// Clears the stage for the gesture: the boss moves only if it is near a wall or on top of the
// hero, and it leaves in _dir_gesto the side that mirar_gesto will face.
Sec Jefe::_apartarse_para_el_gesto(double dur) {
    z_index = std::max(z_index, Z_GESTO);
    _dir_gesto = dir;
    const eng::Rect2 b = caja();
    const bool en_borde = b.left() - arena.left() < BORDE_GESTO || arena.right() - b.right() < BORDE_GESTO;
    const Jugador* j = heroe();
    // On top means the centres are closer than half the body plus 12 px: 44 px for a boss 64 wide.
    const bool encima = j && std::abs(j->centro().x - position.x) < tam.x / 2 + 12;
    if (!en_borde && !encima) {
        // Standing still takes the same time as moving, so the gesture starts at the same moment
        // either way.
        const bool sigue = co_await _pausa_real(dur);
        co_return sigue;
    }

    const double cx = x_centro();
    double corrimiento = std::clamp(cx - position.x, -RECORRIDO_GESTO, RECORRIDO_GESTO);
    _dir_gesto = cx >= position.x ? 1 : -1;
    // Within 8 px of the centre, a move towards it would hardly show, so the boss backs away from
    // the hero and faces him. With the centre at 300, the boss at 304 and the hero at 290, it goes
    // right and looks left.
    if (std::abs(position.x - cx) < 8) {
        const int lejos = position.x >= jugador_pos().x ? 1 : -1;
        corrimiento = RECORRIDO_GESTO * lejos;
        _dir_gesto = -lejos;
    }
    // Widening both limits to include the centre keeps the lower one from passing the upper one,
    // even in an arena too narrow for the boss.
    const double meta = acotar(position.x + corrimiento, std::min(x_izq(), cx), std::max(x_der(), cx));
    mirar(_dir_gesto);
    const float x0 = position.x;
    double t = 0;
    while (true) {
        // Waits on the step directly, so neither a cut nor a freeze can stop the move before it
        // arrives.
        co_await paso;
        t += _dt_real();
        const double k = dur <= 0 || eng::time_reached(t, dur) ? 1.0 : t / dur;
        // Eased at both ends: a quarter of the time covers about 16% of the way, and half the time
        // covers half.
        position.x = static_cast<float>(x0 + (meta - x0) * k * k * (3.0 - 2.0 * k));
        if (k >= 1.0) break;
    }
    position.x = static_cast<float>(meta);
    co_return true;
}

// ------------------------------------------------------------------ the gesture's frame

namespace {

// The bounding box of a local rect carried into world space.
eng::Rect2 en_mundo(const eng::Transform2D& t, eng::Rect2 r) {
    // All four corners are carried over because under a rotation or a mirror any of them may
    // become an extreme of the box.
    const eng::Vec2 a = t.xform(r.pos), b = t.xform({r.right(), r.top()});
    const eng::Vec2 c = t.xform(r.end()), d = t.xform({r.left(), r.bottom()});
    return eng::Rect2{a, {}}.expand_to(b).expand_to(c).expand_to(d);
}

}  // namespace

// For pieces that hang outside the boss, since encuadre walks only its own children. They are kept
// as handles because a piece may be freed before the frame is measured.
void Jefe::encuadrar(eng::Node2D* pieza) {
    if (pieza) _piezas_gesto.emplace_back(pieza);
}

// Zones add up: each call grows the stored rect to cover the new one too.
void Jefe::encuadrar(eng::Rect2 mundo) { _zona_gesto = _zona_gesto ? _zona_gesto->merge(mundo) : mundo; }

eng::Rect2 Jefe::encuadre() const {
    const auto* padre = dynamic_cast<const eng::Node2D*>(parent());
    // caja() is in the parent's space, like position, so it takes the parent's transform and not
    // the boss's own. With no Node2D above, it is already in world space.
    eng::Rect2 r = en_mundo(padre ? padre->global_transform() : eng::Transform2D{}, caja());
    auto sumar = [&](const eng::Node2D& n, eng::Rect2 local) {
        // A rect without width still counts (a sign whose font is missing keeps its height).
        if (n.is_visible_in_tree() && !n.is_queued_for_deletion() && (local.size.x > 0 || local.size.y > 0))
            r = r.merge(en_mundo(n.global_transform(), local));
    };
    if (spr) sumar(*spr, {spr->desplazamiento(), spr->region().size});
    for (const auto& h : children()) {
        if (const auto* p = dynamic_cast<const PiezaJefe*>(h.get()); p && p->tex)
            sumar(*p, {p->desplazamiento, p->tex->size()});
        else if (const auto* g = dynamic_cast<const PiezaGesto*>(h.get()))
            if (const auto* n = dynamic_cast<const eng::Node2D*>(h.get())) sumar(*n, g->caja_gesto());
    }
    // A registered node counts only if it is a PiezaGesto, which is what tells its box.
    for (const eng::Handle<eng::Node2D>& h : _piezas_gesto)
        if (const eng::Node2D* n = h.get())
            if (const auto* g = dynamic_cast<const PiezaGesto*>(n)) sumar(*n, g->caja_gesto());
    if (_zona_gesto) r = r.merge(*_zona_gesto);
    return r;
}

void Jefe::mirar_gesto() {
    if (_dir_gesto != 0) mirar(_dir_gesto);
}

// Keeps the whole body, not just its centre, clear of the border margin.
double Jefe::x_gesto(double x) const {
    const double lo = arena.left() + BORDE_GESTO + tam.x / 2, hi = arena.right() - BORDE_GESTO - tam.x / 2;
    // In an arena narrower than the body and its margins the limits cross, and std::clamp requires
    // them in order, so the centre is used.
    if (lo > hi) return x_centro();
    return std::clamp(x, lo, hi);
}

// ------------------------------------------------------------------ frame cuts

std::optional<eng::Image> Jefe::imagen_cuadro(int i) const {
    if (tira.empty() || i < 0) return std::nullopt;
    const Tira& t = G.tira(tira);
    const eng::Image* img = t.tex ? t.tex->image() : nullptr;
    if (!img || img->empty() || t.fw <= 0 || t.fh <= 0) return std::nullopt;
    const eng::IRect r{i * t.fw, 0, t.fw, t.fh};
    // Frames lie in one row. In a strip 256 wide with frames of 64, i = 3 ends exactly at the edge
    // and is the last one; i = 4 would end at 320 and gives nothing.
    if (r.x + r.w > img->width() || r.h > img->height()) return std::nullopt;
    eng::Image cuadro = img->sub_image(r);
    // A frame with no visible pixels counts as missing, so callers need not handle an empty cut.
    if (cuadro.used_rect(ALFA_MIN_CUADRO).empty()) return std::nullopt;
    return cuadro;
}

// The piece becomes a child of the boss and takes the sprite's offset and facing, so at first it
// lies exactly over the drawn frame.
PiezaJefe* Jefe::pieza(const eng::Image& img) {
    auto* p = make_child<PiezaJefe>();
    p->imagen = img;
    p->tex = eng::Texture::from_image(img);
    if (spr) {
        p->desplazamiento = spr->position + spr->desplazamiento();
        p->espejo = spr->mirando_izquierda();
    }
    return p;
}

void PiezaJefe::_draw(eng::Canvas& c) {
    if (!tex) return;
    const float w = float(tex->width()), h = float(tex->height());
    const eng::Rect2 origen{0, 0, w, h};
    // Mirrored, the rect starts at its right edge and runs backwards. With offset -16 and width 32
    // it goes from 16 to -16, covering the same pixels as the plain one.
    const eng::Rect2 destino =
        espejo ? eng::Rect2{desplazamiento.x + w, desplazamiento.y, -w, h} : eng::Rect2{desplazamiento, {w, h}};
    c.texture_region(tex, destino, origen);
    const float d = std::clamp(material.destello, 0.0f, 1.0f);
    if (d > 0) {
        // The flash is a second pass in flat colour over the first, with its strength as alpha.
        // The previous flat mode is put back so that later drawing is not affected.
        const bool plano = c.flat();
        c.set_flat(true);
        c.texture_region(tex, destino, origen, eng::Color(material.tinte.r, material.tinte.g, material.tinte.b, d));
        c.set_flat(plano);
    }
}
