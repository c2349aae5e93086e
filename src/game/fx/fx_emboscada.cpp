// The ambush barrier and ceiling, and the screen flash with its fallback layer.
#include "fx/fx_emboscada.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_layer.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "fx/fx_dibujo.h"
#include "nivel/nivel_vecinos.h"

using namespace emboscada_fx;
using fx_dibujo::finito;

namespace {

// Runs the ambush barrier and ceiling as nodes with two clocks, one counting from creation and one
// from the order to sink, negative until then. `factor` joins both into one amount that the
// drawing code turns into height or spike length, and `_process` queues the node for deletion when
// the sinking ends. The `Efectos` methods create these nodes under the world, or hand them to
// `_guardar_suelto` when there is no world in a tree. The screen flash goes to the level's HUD if
// that can show it; otherwise a layer of its own is made on first use and faded by
// `_paso_destello`.
eng::Rng& azar() { return eng::Rng::global(); }

// Fast at first, slowing; the sinking factor multiplies it, so it sinks slow, then fast.
double factor(double t, double hundir_t) {
    double k = std::clamp(t / SUBIDA, 0.0, 1.0);
    // Multiplying instead of switching lets the sinking begin halfway up without a jump. Half
    // risen and halfway through sinking gives 0.5 x 0.5 = 0.25.
    if (hundir_t >= 0) k *= 1 - std::clamp(hundir_t / HUNDIDA, 0.0, 1.0);
    return k;
}

void triangulo(eng::Canvas& c, eng::Vec2 a, eng::Vec2 b, eng::Vec2 d, eng::Color col) {
    const eng::Vertex v[3] = {{a, col, {}}, {b, col, {}}, {d, col, {}}};
    c.triangles(v);
}

}  // namespace

// ------------------------------------------------------------------ barrier

Barrera::Barrera(double alto_) : eng::Node2D("barrera"), alto(alto_) { unshaded = true; }

double Barrera::subida() const {
    const double k = factor(t_, hundir_t_);
    // Eases the joint factor: 0.5 already gives 0.75. On the way down the same curve keeps the
    // stakes high at first and drops them late.
    return 1 - (1 - k) * (1 - k);
}

void Barrera::hundir() {
    // The sinking is timed by `_process`, so a node outside the tree could not count on ever
    // reaching its end.
    if (!is_inside_tree()) {
        queue_free();
        return;
    }
    // Just the first call starts the clock; repeated calls would otherwise restart the sinking and
    // delay the release.
    if (hundir_t_ < 0) hundir_t_ = 0;
}

void Barrera::_process(double dt) {
    t_ += dt;
    if (hundir_t_ >= 0) {
        hundir_t_ += dt;
        if (hundir_t_ >= HUNDIDA) {
            queue_free();
            return;
        }
    }
    // The chance scales with the step, so about eight motes a second appear at any frame rate
    // while there is room. At 60 steps a second it is about 0.13 per step. New motes start in the
    // top fifth of the current height.
    if (static_cast<int>(motas_.size()) < TOPE_MOTAS && azar().randf() < dt * 8)
        motas_.push_back({static_cast<float>(azar().randf_range(-7, 7)),
                          static_cast<float>(-subida() * alto * azar().randf_range(0.8, 1.0)), 0});
    // Walks backward so that erasing a mote shifts just those already handled, and none is
    // skipped.
    for (int i = static_cast<int>(motas_.size()) - 1; i >= 0; --i) {
        Mota& m = motas_[static_cast<size_t>(i)];
        m.edad += dt;
        m.y -= static_cast<float>(26 * dt);
        // The index shifts the phase of the sway, so neighbouring motes do not swing together.
        m.x += static_cast<float>(std::sin(m.edad * 6 + i) * 6 * dt);
        // This limit pairs with the division by 0.9 in `_draw`: motes that remain have an opacity
        // of zero or more.
        if (m.edad > 0.9) motas_.erase(motas_.begin() + i);
    }
}

void Barrera::_draw(eng::Canvas& c) {
    const double s = subida();
    if (s <= 0.01) return;
    static constexpr float XS[3] = {-7, 0, 7};
    static constexpr double ALTOS[3] = {0.86, 1.0, 0.92};
    for (int j = 0; j < 3; ++j) {
        // Heights are cut to whole pixels. Fully risen at the default 170, the stakes measure 146,
        // 170 and 156.
        const float h = std::floor(static_cast<float>(ALTOS[j] * alto * s));
        const float x = XS[j] - 2;
        c.rect({x, -h, 4, h}, ESTACA);
        c.rect({x + 3, -h, 1, h}, SOMBRA_ESTACA);
        triangulo(c, {x, -h}, {x + 4, -h}, {x + 2, -h - 6}, ESTACA);
        // Two flame frames swap eight times a second; adding `j` puts the middle flame in the
        // opposite frame to the outer two.
        const int cuadro = (static_cast<int>(t_ * 8) + j) % 2;
        const float lh = static_cast<float>(7 + 2 * cuadro);
        c.circle({x + 2, -h - 8}, 7, VERDE.with_alpha(0.18f));
        triangulo(c, {x - 1, -h - 5}, {x + 5, -h - 5}, {x + 2 + 2 * cuadro - 1, -h - 5 - lh}, VERDE);
        c.rect({x + 1, -h - 8, 2, 3}, NUCLEO);
    }
    // The two bindings sit at fixed fractions of the current height, so they rise and sink with
    // the stakes.
    for (double frac : {0.35, 0.68}) {
        const float y = -std::floor(static_cast<float>(alto * s * frac));
        c.line({-10, y}, {10, y - 4}, AMARRE, 2);
    }
    for (const Mota& m : motas_)
        c.rect({std::floor(m.x), std::floor(m.y), 1, 1}, VERDE.with_alpha(static_cast<float>(1 - m.edad / 0.9)));
}

// ------------------------------------------------------------------ ceiling

Techo::Techo(double ancho_) : eng::Node2D("techo"), ancho(ancho_) { unshaded = true; }

// Linear, unlike the barrier's eased rise: half the time gives half the spike length.
double Techo::salida() const { return factor(t_, hundir_t_); }

void Techo::hundir() {
    if (!is_inside_tree()) {
        queue_free();
        return;
    }
    if (hundir_t_ < 0) hundir_t_ = 0;
}

std::vector<int> Techo::puas() const {
    std::vector<int> xs;
    // Spikes stand 12 apart and keep clear of both ends. A width of 128 gives ten, from 8 to 116;
    // the minimum of 32 that `techo` allows gives two, at 8 and 20.
    for (int x = 8; x < ancho - 4; x += 12) xs.push_back(x);
    return xs;
}

void Techo::_process(double dt) {
    t_ += dt;
    if (hundir_t_ >= 0) {
        hundir_t_ += dt;
        if (hundir_t_ >= HUNDIDA) queue_free();
    }
}

void Techo::_draw(eng::Canvas& c) {
    const double k = salida();
    if (k <= 0.01) return;
    const float w = static_cast<float>(ancho);
    // The beam shows at full size as soon as the factor passes 0.01; just the spikes grow and
    // shrink with it.
    c.rect({0, -3, w, 6}, ESTACA);
    c.rect({0, 2, w, 1}, AMARRE);
    const float largo = std::floor(static_cast<float>(10 * k));
    const std::vector<int> xs = puas();
    for (size_t j = 0; j < xs.size(); ++j) {
        const float x = static_cast<float>(xs[j]);
        triangulo(c, {x - 2, 3}, {x + 2, 3}, {x, 3 + largo}, ESTACA);
        if (j % 2 == 0) {
            const int cuadro = (static_cast<int>(t_ * 8) + static_cast<int>(j)) % 2;
            c.rect({x - 1, 3 + largo, 2, static_cast<float>(2 + cuadro)}, VERDE.with_alpha(0.8f));
        }
    }
}

// ------------------------------------------------------------------ the service's side

Barrera* Efectos::barrera(eng::Vec2 pos_pies, double alto) {
    // Must come before the clamp, which would let a NaN through. Bad input is replaced rather than
    // refused here, because the caller expects a node back.
    if (!finito(alto)) alto = 170;
    if (!finito(pos_pies)) pos_pies = {};
    auto b = std::make_unique<Barrera>(std::clamp(alto, 24.0, 200.0));
    b->position = fx_dibujo::piso(pos_pies);
    eng::Node* m = mundo.get();
    // The dust further down is skipped on this path, as there is no live world to hold it.
    if (!m || !m->is_inside_tree()) return _guardar_suelto(std::move(b));
    // Ownership passes to the world; the raw pointer is for the caller to steer the barrier with.
    Barrera* raw = m->add_child(std::move(b));
    polvo(pos_pies, 6);
    return raw;
}

Techo* Efectos::techo(eng::Vec2 pos_izq, double ancho) {
    if (!finito(ancho)) ancho = 128;
    if (!finito(pos_izq)) pos_izq = {};
    auto t = std::make_unique<Techo>(std::max(ancho, 32.0));
    t->position = fx_dibujo::piso(pos_izq);
    eng::Node* m = mundo.get();
    if (!m || !m->is_inside_tree()) return _guardar_suelto(std::move(t));
    return m->add_child(std::move(t));
}

// ------------------------------------------------------------------ flash

// The fallback flash: one full-screen rectangle on a layer of its own.
class Efectos::VeloDestello : public eng::Node2D {
public:
    VeloDestello() : eng::Node2D("destello") { visible = false; }
    eng::Color color = eng::TRANSPARENT;
    void _draw(eng::Canvas& c) override {
        // Asked on each draw, so the rectangle follows a change of the logical size.
        const eng::Vec2 tam = eng::Display::get().logical_size();
        c.rect({0, 0, tam.x, tam.y}, color);
    }
};

void Efectos::destello(eng::Color color, double dur) {
    if (!finito(color) || !finito(dur)) return;
    eng::Node* m = mundo.get();
    if (!m) return;
    // The HUD is looked for under the world's parent, so a world without a parent goes straight to
    // the fallback layer.
    if (eng::Node* nivel = m->parent()) {
        eng::Node* nodo = nivel->find_child("hud");
        auto* hud = dynamic_cast<HudNivel*>(nodo);
        // A HUD about to be deleted would take the flash with it, so it is passed over.
        if (hud && !nodo->is_queued_for_deletion() && hud->tiene_destello()) {
            hud->destello(color, dur);
            return;
        }
    }
    // Built once and then reused. The layer owns the veil, so `_velo` is valid exactly when
    // `_capa_destello` was set here.
    if (!_capa_destello) {
        auto capa = std::make_unique<eng::CanvasLayer>("capa_destello");
        capa->layer = CAPA_DESTELLO;
        _velo = capa->make_child<VeloDestello>();
        _capa_destello = add_child(std::move(capa));
    }
    // The full colour is kept apart because each fade step works from it, not from the already
    // faded veil. A new flash replaces a running one.
    _destello_color = color;
    // The lower bound also keeps the division in `_paso_destello` away from zero.
    _destello_dur = std::max(0.02, dur);
    _destello_resta = _destello_dur;
    _velo->color = color.with_alpha(color.a * 0.85f);
    _velo->visible = true;
}

void Efectos::_paso_destello(double dt) {
    if (!_capa_destello || _destello_resta <= 0) return;
    _destello_resta -= dt;
    // A remainder within the tolerance counts as finished, so rounding cannot leave a faint veil
    // for one more step.
    if (_destello_resta <= eng::TIME_EPS) {
        _destello_resta = 0;
        _velo->visible = false;
        return;
    }
    // Fades in a straight line from 0.85 of the given alpha: an opaque colour is at 0.425 when
    // half the time is left.
    _velo->color.a = static_cast<float>(_destello_color.a * 0.85 * _destello_resta / _destello_dur);
}

eng::Color Efectos::destello_propio() const {
    // The layer is tested first because `_velo` has nothing to point to before the first fallback
    // flash.
    if (!_capa_destello || !_velo->visible) return eng::TRANSPARENT;
    return _velo->color;
}
