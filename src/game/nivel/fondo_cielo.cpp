// The background's sky events: the storm with its lightning and thunder, the near strikes that
// light up the room, the birds, the fire glow on the horizon and the boss apparitions.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nivel/fondo.h"
#include "nivel/fondo_dibujo.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

using namespace fondo;

namespace {

// ---- storm ----
constexpr double ESPERA_MIN = 8, ESPERA_MAX = 17;      // s between strikes, after the flash
constexpr double TRUENO_MIN = 0.5, TRUENO_MAX = 1.3;   // s from a far flash to its thunder
constexpr double PARPADEO = 0.11, PARPADEO_OSCURO = 0.04, PARPADEO_DEBIL = 0.35;
constexpr int DIA_TORO = 6;

// ---- apparitions ----
constexpr double APARICION_ALTO = 58, APARICION_ALFA = 0.92, APARICION_X = 0.72, APARICION_FUERA = 80;
constexpr double APARICION_MIN = 0.1, LOMA_MIN = 0.05, FUNDIDO = 0.3;

// ---- birds ----
constexpr double AVES_MIN = 14, AVES_MAX = 26, AVES_VEL = 38;
constexpr eng::Color COL_BANDADA{0.05f, 0.04f, 0.06f, 0.8f};
constexpr eng::Color COL_CIRCULO{0.04f, 0.03f, 0.05f, 0.85f};

bool dia_en(int dia, std::initializer_list<int> dias) { return std::find(dias.begin(), dias.end(), dia) != dias.end(); }

}  // namespace

namespace fondo {

// Points are in pixels of one unscaled, unmirrored frame; the drawing code scales and flips them.
// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An unlisted strip gets an empty set, and then only its silhouette is drawn.
const Ojos& ojos_de(const std::string& tira) {
    static const std::vector<std::pair<std::string, Ojos>> OJOS = {
        {"jefe_jinete", {{{103, 47}}, {1.0f, 0.55f, 0.15f}, 4.0}},
        {"jefe_candileja", {{{92, 50}, {108, 52}}, {1.0f, 0.6f, 0.2f}, 1.5}},
        {"jefe_hachador", {{{60, 30}, {66, 30}}, {0.7f, 1.0f, 0.6f}, 1.5}},
        {"jefe_carreton", {{{125, 27}, {108, 19}, {112, 19}}, {0.8f, 1.0f, 0.5f}, 1.5}},
        {"jefe_llorona", {{{45, 25}, {52, 25}}, {0.7f, 0.9f, 1.0f}, 1.5}},
        {"jefe_juanmachete", {{{46, 27}, {51, 27}}, {1.0f, 0.25f, 0.12f}, 1.5}},
        {"jefe_sayona", {{{64, 20}, {70, 20}}, {1.0f, 0.25f, 0.12f}, 1.5}},
        {"jefe_enano", {{{31, 20}, {36, 20}}, {1.0f, 0.5f, 0.15f}, 1.5}},
        {"jefe_silbon", {{{77, 46}, {83, 47}}, {0.9f, 0.95f, 0.7f}, 1.5}},
        {"jefe_diablo1", {{{44, 17}, {49, 17}}, {1.0f, 0.15f, 0.08f}, 1.5}},
        {"jefe_toro", {{}, {1.0f, 0.3f, 0.1f}, 1.5}},
    };
    static const Ojos NINGUNO;
    for (const auto& [n, o] : OJOS)
        if (n == tira) return o;
    return NINGUNO;
}

}  // namespace fondo

// ------------------------------------------------------------------ asked for by the level

void Fondo::aparicion(const std::string& tira, int cuadro, double dur, int dir) {
    Aparicion a;
    a.tira = tira;
    a.cuadro = cuadro;
    // The minimum also protects the crossing speed, which is divided by the duration.
    a.dur = std::max(APARICION_MIN, dur);
    a.dir = dir > 0 ? 1 : (dir < 0 ? -1 : 0);
    a.alto = APARICION_ALTO;
    a.alfa = APARICION_ALFA;
    // Without a direction the figure stands at 72% of the view's width (460.8 of 640) and fades in
    // and out. With one it starts 80 pixels outside the edge it comes from and moves across
    // without fading.
    if (a.dir == 0) {
        a.x = vista_.x * APARICION_X;
        a.fundido = true;
    } else {
        a.x = a.dir > 0 ? -APARICION_FUERA : vista_.x + APARICION_FUERA;
    }
    apariciones_.push_back(a);
}

// Stages a figure that stands still and appears and vanishes at once, dx pixels from the middle of
// the view. A positive `escala` sets its size and `alto` is ignored; with `escala` at 0 the height
// in pixels counts, so one of the two must be positive.
void Fondo::aparicion_loma(const std::string& tira, double escala, double dx, double dur, double alto) {
    Aparicion a;
    a.tira = tira;
    a.escala = escala;
    a.alto = alto;
    a.dur = std::max(LOMA_MIN, dur);
    a.x = vista_.x / 2 + dx;
    a.alfa = 1.0;
    apariciones_.push_back(a);
}

void Fondo::relampago(bool cercano) {
    rayo_ = RAYO_DUR;
    if (!cercano) {
        // The countdown only runs once the flash is over, because the storm step returns early
        // while `rayo_` is positive. Another far strike before then replaces the pending thunder.
        trueno_ = rng_.randf_range(TRUENO_MIN, TRUENO_MAX);
        return;
    }
    Snd().sfx("thunder", 1.0, 0.8);
    Nivel* n = _nivel();
    if (n) n->sacudir(1.5, 0.2);
    // The level's colour is saved only when no near strike is still showing. Otherwise the
    // brightened colour would be taken for the resting one, and the room would stay bright after
    // the flash.
    if (n && n->_ambiente && rayo_cercano_ <= 0) {
        amb_nivel_ = n->_ambiente->color;
        const eng::Color a = amb_nivel_;
        const float k = static_cast<float>(CERCANO_BRILLO);
        // Each channel is multiplied by 1.6 and capped at 1.6: 0.8 becomes 1.28, while 1.2 would
        // give 1.92 and stops at 1.6. Alpha is kept.
        n->_ambiente->color = {std::min(k * a.r, k), std::min(k * a.g, k), std::min(k * a.b, k), a.a};
        rayo_cercano_ = CERCANO_DUR;
    }
    if (Efectos* fx = Fx()) fx->vibrar(30);
    if (dia_ == DIA_TORO) aparicion_loma("jefe_toro", 0, 180, 0.14, 60);
}

// ------------------------------------------------------------------ storm

bool Fondo::_se_puede_tronar() const {
    // A background without a level may thunder. Otherwise the level must be in one of these two
    // states, compared by exact name.
    const Nivel* n = _nivel();
    return !n || n->estado == "jugando" || n->estado == "jefe";
}

void Fondo::_avanzar_tormenta(double dt) {
    // While the flash lasts, neither the thunder nor the wait for the next strike counts down.
    if (rayo_ > 0) {
        _pintar_rayo(dt);
        return;
    }
    if (trueno_ >= 0) {
        // A negative value means no thunder is pending, so the sound can play only on the step
        // that crosses zero. If the level's state forbids it at that moment, that thunder is lost,
        // not delayed.
        trueno_ -= dt;
        if (trueno_ < 0 && _se_puede_tronar()) Snd().sfx("thunder", rng_.randf_range(0.8, 1.0), 0.3);
    }
    rayo_espera_ -= dt;
    if (rayo_espera_ > 0) return;
    rayo_espera_ = rng_.randf_range(ESPERA_MIN, ESPERA_MAX);
    ++rayos_cuenta_;
    // On the bull's day strikes 3, 6, 9 and so on are near ones; on other days the storm makes
    // only far ones.
    relampago(dia_ == DIA_TORO && rayos_cuenta_ % 3 == 0);
}

void Fondo::_pintar_rayo(double dt) {
    rayo_ -= dt;
    const double k = std::max(0.0, rayo_ / RAYO_DUR);
    // The flash flickers as it fades. Counting down from 0.32, it is bright to 0.26, dim to 0.22,
    // bright to 0.15, dim to 0.11, bright to 0.04 and dim to the end; the dim parts have 0.35 of
    // the current strength.
    const double s = std::fmod(std::max(0.0, rayo_), PARPADEO) > PARPADEO_OSCURO ? k : PARPADEO_DEBIL * k;
    const float f = static_cast<float>(s);
    // The flash colours are built up from white, not from the resting light, so both layers must
    // be given `luz_base_` back here or they would keep the last flash colour.
    if (rayo_ <= 0) {
        rayo_ = 0;
        _poner_luz(lejos_.get(), luz_base_);
        _poner_luz(medio_.get(), luz_base_);
        return;
    }
    // The far image reacts more than the middle one, and blue more than red and green. At full
    // strength the far layer gets (2.5, 2.5, 2.9) and the middle one (1.5, 1.5, 1.7).
    _poner_luz(lejos_.get(), {1 + 1.5f * f, 1 + 1.5f * f, 1 + 1.9f * f, 1});
    _poner_luz(medio_.get(), {1 + 0.5f * f, 1 + 0.5f * f, 1 + 0.7f * f, 1});
}

// Call it only while a near strike is showing: `amb_nivel_` holds the level's colour only after
// one has saved it.
void Fondo::_reponer_ambiente() {
    rayo_cercano_ = 0;
    if (Nivel* n = _nivel(); n && n->_ambiente) n->_ambiente->color = amb_nivel_;
}

// ------------------------------------------------------------------ the life step

void Fondo::_avanzar_vida(double dt) {
    if (rayo_cercano_ > 0) {
        rayo_cercano_ -= dt;
        if (rayo_cercano_ <= 0) _reponer_ambiente();
    }

    // Read before the expired ones are removed, so the overlay stays visible during the step in
    // which the last apparition ends and is hidden on the next.
    const bool habia = !apariciones_.empty();
    // Runs backwards so that erasing an entry shifts only those already visited.
    for (size_t i = apariciones_.size(); i-- > 0;) {
        Aparicion& a = apariciones_[i];
        a.t += dt;
        // The path is the view plus 80 pixels on each side, covered in `dur` seconds: 800 pixels
        // for a 640 view, or 400 per second when `dur` is 2.
        if (a.dir != 0) a.x += a.dir * (vista_.x + 2 * APARICION_FUERA) / a.dur * dt;
        if (eng::time_reached(a.t, a.dur)) apariciones_.erase(apariciones_.begin() + static_cast<long>(i));
    }

    if (dia_en(dia_, {1, 5, 6}) && !oscuro_) {
        // The wait runs only while the sky is empty, so it is counted from the moment the last
        // flock has left.
        if (bandada_.empty()) {
            aves_t_ -= dt;
            if (aves_t_ <= 0) {
                aves_t_ = rng_.randf_range(AVES_MIN, AVES_MAX);
                const int n = static_cast<int>(rng_.randi_range(5, 7));
                const double y0 = rng_.randf_range(40, 110);
                for (int k = 0; k < n; ++k) {
                    // Builds a V with the leader in front: bird 0 at (-20, y0), birds 1 and 2 at x
                    // = -29 and 5 pixels above and below, birds 3 and 4 at x = -38 and 10 pixels
                    // off.
                    const int r = (k + 1) / 2;
                    const double lado = k % 2 == 1 ? -1.0 : 1.0;
                    bandada_.push_back({static_cast<float>(-20 - 9 * r), static_cast<float>(y0 + 5 * r * lado)});
                }
            }
        } else {
            bool fuera = true;
            for (eng::Vec2& p : bandada_) {
                p.x += static_cast<float>(AVES_VEL * dt);
                if (p.x < vista_.x + 20) fuera = false;
            }
            // The flock is dropped as a whole, once its last bird is 20 pixels past the right
            // edge.
            if (fuera) bandada_.clear();
        }
    }

    _toques_del_dia(dt);

    // These days must include every one for which `_dibujar_sobre` paints a glow or circling birds
    // and for which flocks are made; a day left out would show them only during an apparition.
    const bool hace_falta = habia || (dia_en(dia_, {1, 5, 6, 9, 10}) && !oscuro_);
    // The layer is made the first time it is needed and afterwards only hidden. Its zero scroll
    // factor goes with drawing in view coordinates, which `vista_` and the horizon row are based
    // on.
    if (hace_falta && !sobre_) {
        auto* capa = _nueva_capa("sobre_lejos", {0, 0}, Z_LEJOS);
        capa->make_child<Sobre>(*this);
        sobre_ = capa;
    }
    if (eng::ParallaxLayer* s = sobre_.get()) s->visible = hace_falta;
}

// ------------------------------------------------------------------ drawing the overlay

void Fondo::_ave(eng::Canvas& c, eng::Vec2 p, float ala, eng::Color col) const {
    // The wing tips switch between level and one pixel up, three cycles a second. The x term
    // shifts the phase, so birds 9 pixels apart are 0.09 of a cycle out of step.
    const float aleteo = eng::fposmod(3 * t_ + 0.01 * p.x, 1.0) < 0.5 ? 1.0f : 0.0f;
    c.line({p.x - ala, p.y - aleteo}, p, col);
    c.line(p, {p.x + ala, p.y - aleteo}, col);
}

void Fondo::_dibujar_sobre(eng::Canvas& c) {
    const float h = static_cast<float>(eng::round_half_away(vista_.y * HORIZONTE));
    const float W = vista_.x;
    if (dia_en(dia_, {9, 10}) && !oscuro_) {
        // The glow breathes between 0.18 and 0.30 in strength, 0.7 times a second.
        const float a = static_cast<float>(0.24 + 0.06 * std::sin(eng::TAU * 0.7 * t_));
        c.rect({0, h - 40, W, 40}, {1.0f, 0.45f, 0.12f, 0.5f * a});
        c.rect({0, h - 16, W, 16}, {1.0f, 0.5f, 0.15f, a});
        const int f = static_cast<int>(std::floor(8 * t_)) % 2;
        for (int k = 0; k < 6; ++k) {
            // Spreads six flames unevenly but at fixed places: in a 640 view at 37, 150, 263, 376,
            // 489 and 602.
            const float x = static_cast<float>(eng::round_half_away(std::fmod(113.0 * k + 37.0, W)));
            // Neighbours differ in height, 6 and 4, and swap every eighth of a second.
            const float alto = (k + f) % 2 == 0 ? 6 : 4;
            c.rect({x, h - alto, 4, alto}, {1.0f, 0.6f, 0.2f, 0.85f});
            c.rect({x + 1, h - alto + 2, 2, alto - 2}, {1.0f, 0.9f, 0.5f, 0.9f});
        }
    }
    if (dia_en(dia_, {1, 9}) && !oscuro_)
        for (int k = 0; k < 3; ++k) {
            // Three birds a third of a turn apart follow an ellipse of 60 by 24 pixels, one round
            // in about 6.7 seconds.
            const double a = eng::TAU * 0.15 * t_ + k * eng::TAU / 3;
            const eng::Vec2 p{static_cast<float>(eng::round_half_away(0.68 * W + 30 * std::cos(a))),
                              static_cast<float>(eng::round_half_away(70 + 12 * std::sin(a)))};
            _ave(c, p, 3, COL_CIRCULO);
        }
    for (const eng::Vec2& p : bandada_)
        _ave(c, {static_cast<float>(eng::round_half_away(p.x)), static_cast<float>(eng::round_half_away(p.y))}, 2,
             COL_BANDADA);
    for (const Aparicion& a : apariciones_) _dibujar_aparicion(c, a);
}

void Fondo::_dibujar_aparicion(eng::Canvas& c, const Aparicion& a) const {
    const Tira& tira = G.tira(a.tira);
    if (!tira.tex) return;
    const double fw = tira.fw, fh = tira.fh;
    // A given scale wins; otherwise the frame is fitted to the height, so 58 pixels from a frame
    // of 116 gives 0.5. The lower limit of 1 avoids dividing by a zero frame height.
    const double s = a.escala > 0 ? a.escala : a.alto / std::max(1.0, fh);
    double alfa = a.alfa;
    // Fades over 0.3 seconds at each end. A duration under 0.6 does not reach full strength: at
    // 0.4 the peak is about 0.67 of `alfa`.
    if (a.fundido)
        alfa *= std::min(std::clamp(a.t / FUNDIDO, 0.0, 1.0), std::clamp((a.dur - a.t) / FUNDIDO, 0.0, 1.0));
    const double w = fw * s, hh = fh * s;
    const double suelo = eng::round_half_away(vista_.y * HORIZONTE);
    const eng::Vec2 esq{static_cast<float>(eng::round_half_away(a.x - w / 2)),
                        static_cast<float>(eng::round_half_away(suelo - hh))};
    const bool espejo = a.dir < 0;
    const eng::Rect2 src{static_cast<float>(a.cuadro * fw), 0, static_cast<float>(fw), static_cast<float>(fh)};
    // A negative width starting from the right edge mirrors the frame for figures moving left.
    const eng::Rect2 dst = espejo ? eng::Rect2{esq.x + static_cast<float>(w), esq.y, -static_cast<float>(w),
                                               static_cast<float>(hh)}
                                  : eng::Rect2{esq.x, esq.y, static_cast<float>(w), static_cast<float>(hh)};
    // The canvas's flat mode is saved and put back, so the silhouette's setting does not leak into
    // the eyes or whatever is drawn next.
    const bool plano = c.flat();
    c.set_flat(true);
    c.texture_region(tira.tex, dst, src, SILUETA.with_alpha(static_cast<float>(alfa)));
    c.set_flat(plano);
    const Ojos& o = ojos_de(a.tira);
    // Eyes scale with the figure but keep at least one pixel, so small apparitions still show
    // them.
    const float e = static_cast<float>(std::max(1.0, o.lado * s));
    for (const eng::Vec2& p : o.puntos) {
        // A mirrored figure measures its eyes from the other side: with a frame 100 wide at scale
        // 0.5, an eye at 30 lies 15 pixels from the left edge, or 35 when mirrored.
        const double ox = espejo ? w - p.x * s : p.x * s;
        const float cx = esq.x + static_cast<float>(ox), cy = esq.y + static_cast<float>(p.y * s);
        c.rect({static_cast<float>(eng::round_half_away(cx - e / 2)), static_cast<float>(eng::round_half_away(cy - e / 2)),
                e, e},
               o.color.with_alpha(static_cast<float>(alfa)));
    }
}
