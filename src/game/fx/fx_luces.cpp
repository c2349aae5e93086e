/*
 * Makes the point lights and flames that the effects service hangs on other nodes, and shares out
 * at most TOPE_LUCES true lights. Efectos::luz() builds a Luz and decides at once whether it
 * starts lit; entering the tree puts it in the service's _luces list, and leaving the tree takes
 * it out and gives its place back. _repartir_luces() later decides afresh which lights are lit and
 * recounts _reales, the number luz() consults. A Luz drives its brightness from _process() through
 * _brillo(), lit or not, while a Llama steps a picture number and its embers, from which _draw()
 * computes the flame.
 */
#include "fx/fx_luces.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera2d.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "engine/render/renderer.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "fx/fx_dibujo.h"

using fx_dibujo::finito;

namespace {

eng::Rng& azar() { return eng::Rng::global(); }
constexpr double RADIO_MIN = 4.0;
constexpr double MITAD_TEXTURA = Efectos::LADO_LUZ / 2.0;

}  // namespace

// ------------------------------------------------------------------ halo

HaloLuz::HaloLuz() : eng::Node2D("halo") {
    unshaded = true;
    blend = eng::BlendMode::Add;
    z_index = -1;  // behind what carries the light
}

void HaloLuz::_draw(eng::Canvas& c) {
    if (lado <= 0 || color.a <= 0) return;
    Efectos::pintar_radial(c, {}, lado, color);
}

// ------------------------------------------------------------------ light

Luz::Luz(Efectos* fx, double radio_, eng::Color color, double energia_)
    : eng::Node2D("luz"), radio(std::max(RADIO_MIN, radio_)), energia(energia_), tinte(color), fx_(fx) {
    // A random phase keeps lights made together from flickering in step.
    fase_ = azar().randf_range(0, eng::TAU);
    luz_ = make_child<eng::PointLight2D>("luz_real");
    halo_ = make_child<HaloLuz>();
    actualizar();
}

void Luz::actualizar() {
    // The light map is drawn at 1 / LIGHT_MAP_DIVISOR of the frame: a glow made at that size is
    // copied 1:1 into it (the reach rounds to whole light-map pixels).
    constexpr int DIV = eng::Renderer::LIGHT_MAP_DIVISOR;
    const int lado = std::max(2, static_cast<int>(eng::round_half_away(2 * radio / DIV)));
    luz_->texture = Efectos::radial_de(lado);
    // The scale is worked out from lado_, so it must be the side of the picture really in use:
    // with radius 80 and a 40 px picture the scale is 160 / 40 = 4, and alcance() gives back 40 *
    // 4 / 2 = 80.
    lado_ = lado > Efectos::RADIAL_1A1 ? Efectos::LADO_LUZ : lado;  // too big for a picture of its own
    luz_->texture_scale = static_cast<float>(2 * radio / lado_);
    luz_->color = tinte.with_alpha(1.0f);
    halo_->lado = static_cast<float>(2 * radio * HALO);
    _brillo(1.0);
}

double Luz::alcance() const { return lado_ * static_cast<double>(luz_->texture_scale) / 2; }

// Scales energia by k without changing it, so a fade or flicker starts from the same base each
// frame. With energia 0.9 and k = 1 the halo's alpha is 0.3 * 0.9 = 0.27, times the tint's own;
// that product is capped at 0.6, the true light's energy is not.
void Luz::_brillo(double k) {
    brillo_ = k;
    luz_->energy = static_cast<float>(energia * k);
    const double alfa = std::clamp(HALO_ALFA * energia * k, 0.0, HALO_ALFA_MAX) * tinte.a;
    halo_->color = tinte.with_alpha(static_cast<float>(alfa));
}

// Leaves the service's count alone: the caller keeps _reales in step, as luz() and
// _repartir_luces() do.
void Luz::fijar_real(bool v) {
    real_ = v;
    luz_->enabled = v;
}

void Luz::_enter_tree() {
    if (registrada_) return;
    if (Efectos* fx = fx_.get()) fx->_registrar_luz(this);
    registrada_ = true;
}

void Luz::_exit_tree() {
    if (!registrada_) return;
    registrada_ = false;
    // The service may be gone before its lights, so the handle is resolved first. A lit light
    // gives its place back at once, letting luz() light a new one before the next sharing out.
    if (Efectos* fx = fx_.get()) {
        fx->_quitar_luz(this);
        if (real_) fx->_contar_real(-1);
    }
}

void Luz::_process(double dt) {
    edad_ += dt;
    if (vida > 0) {
        // Brightness falls with the square of the life left: at half of vida it is 0.25. The test
        // for k <= 0 must come before squaring, or an overdue light would brighten again.
        const double k = 1 - edad_ / vida;
        if (k <= 0) {
            queue_free();
            return;
        }
        _brillo(k * k);
        return;
    }
    if (parpadeo <= 0) return;
    // At the default parpadeo amp is 1 and k stays within 0.91 and 1.09; twice the default doubles
    // the swing. Two sines at 9 and 23 cycles a second hide the repetition.
    const double amp = parpadeo / PARPADEO;
    const double k = 1 + amp * (0.06 * std::sin(edad_ * eng::TAU * 9 + fase_) +
                                0.03 * std::sin(edad_ * eng::TAU * 23 + 1.7 * fase_));
    _brillo(k);
    halo_->lado = static_cast<float>(2 * radio * HALO * (0.94 + 0.06 * k));
}

// ------------------------------------------------------------------ the service's side

Luz* Efectos::luz(eng::Node* padre, double radio, eng::Color color, double energia, eng::Vec2 desfase) {
    if (!finito(radio)) radio = 80.0;
    if (!finito(color)) color = {1.0f, 0.8f, 0.5f};
    if (!finito(energia)) energia = 0.9;
    if (!finito(desfase)) desfase = {};
    auto nueva = std::make_unique<Luz>(this, radio, color, energia);
    nueva->position = desfase;
    // With eight lights already counted, a ninth starts with its halo alone and waits for
    // _repartir_luces().
    const bool encender = _reales < Luz::TOPE_LUCES;
    nueva->fijar_real(encender);
    if (encender) ++_reales;
    // The raw pointer is taken before the move empties the unique_ptr.
    Luz* l = nueva.get();
    if (padre && !padre->is_queued_for_deletion()) {
        padre->add_child(std::move(nueva));
        return l;
    }
    return _guardar_suelto(std::move(nueva));
}

void Efectos::_registrar_luz(Luz* l) {
    eng::Handle<Luz> h(l);
    if (std::find(_luces.begin(), _luces.end(), h) == _luces.end()) _luces.push_back(h);
}

void Efectos::_quitar_luz(Luz* l) {
    const uint64_t id = l->id();
    // Also sweeps out handles whose light no longer exists.
    std::erase_if(_luces, [id](const eng::Handle<Luz>& h) { return h.id() == id || !h.get_even_if_queued(); });
}

void Efectos::_contar_real(int delta) { _reales = std::max(0, _reales + delta); }

void Efectos::_repartir_luces() {
    std::erase_if(_luces, [](const eng::Handle<Luz>& h) { return !h.get_even_if_queued(); });
    if (_luces.empty()) {
        _reales = 0;
        return;
    }
    const eng::Vec2 vista = eng::Display::get().logical_size();
    eng::Camera2D* cam = eng::Camera2D::current();
    const eng::Vec2 zoom = cam ? cam->zoom : eng::Vec2{1, 1};
    // World size of the view: a zoom of 2 halves it. The floor avoids dividing by zero.
    const eng::Vec2 tam{vista.x / std::max(0.0001f, zoom.x), vista.y / std::max(0.0001f, zoom.y)};
    const eng::Vec2 esquina = cam ? cam->view_corner(vista) : eng::Vec2{};
    const eng::Rect2 visible{esquina, tam};
    const eng::Vec2 centro = visible.center();

    struct Candidata {
        Luz* luz;
        double nota;
    };
    std::vector<Candidata> candidatas;
    // A hidden light keeps its state; one kept on holds its place in the budget, so that at most
    // TOPE_LUCES are lit when it shows again.
    int ocultas_encendidas = 0;
    for (const auto& h : _luces) {
        Luz* l = h.get_even_if_queued();
        if (!l) continue;
        if (!l->is_visible_in_tree()) {
            if (l->real()) ++ocultas_encendidas;
            continue;
        }
        const eng::Transform2D g = l->global_transform();
        const double r = l->radio * std::max(0.01f, g.get_scale().x);
        const eng::Vec2 p = g.origin;
        // The view is grown by the light's reach, so a light centred just outside still competes
        // for a place.
        if (visible.grow(static_cast<float>(r)).has_point(p)) {
            // The lowest score wins. A lit light 120 px from the middle with reach 80 scores 120 -
            // 40 - 28 = 52 and beats an unlit one at 100 px, which scores 60; without the head
            // start two similar lights could swap places back and forth.
            const double nota = (p - centro).length() - 0.5 * r - l->prioridad - (l->real() ? Luz::VENTAJA_ENCENDIDA : 0);
            candidatas.push_back({l, nota});
        } else {
            l->fijar_real(false);
        }
    }
    // Stable, so lights with equal scores keep their order in _luces instead of trading places.
    std::stable_sort(candidatas.begin(), candidatas.end(),
                     [](const Candidata& a, const Candidata& b) { return a.nota < b.nota; });
    const int plazas = std::max(0, Luz::TOPE_LUCES - ocultas_encendidas);
    int encendidas = 0;
    for (const Candidata& c : candidatas) {
        const bool on = encendidas < plazas;
        c.luz->fijar_real(on);
        if (on) ++encendidas;
    }
    // Counted from scratch, which replaces whatever the running additions and subtractions had
    // left.
    _reales = ocultas_encendidas + encendidas;
}

// ------------------------------------------------------------------ flame

Llama::Llama(double escala_, eng::Color color) : eng::Node2D("llama"), escala(std::max(0.2, escala_)), tinte(color) {
    unshaded = true;
    edad_ = azar().randf_range(0, 3);
    fase_ = azar().randf_range(0, 10);
}

// Computed from paso_, not edad_, so the height holds still within one picture. At scale 1 it runs
// from 9 to 12 rows; at the least scale, 0.2, the minimum of 3 applies.
int Llama::filas() const {
    const double t = paso_ / PASOS;
    return std::max(3, static_cast<int>(eng::round_half_away(12 * escala * (0.88 + 0.12 * std::sin(7.3 * t + fase_)))));
}

void Llama::_process(double dt) {
    edad_ += dt;
    const int paso = static_cast<int>(edad_ * PASOS);
    if (paso == paso_) return;
    // Stored before the off-screen test, so a flame coming back into view shows the current
    // picture, while its embers stood still.
    paso_ = paso;
    const eng::Vec2 en = screen_position();
    const eng::Vec2 pantalla = eng::Display::get().logical_size();
    const float m = static_cast<float>(40 * escala);
    // The lower margin is double because the flame rises from its origin: one standing below the
    // screen can still reach into it.
    if (en.x < -m || en.y < -m || en.x > pantalla.x + m || en.y > pantalla.y + 2 * m) return;
    const double s = 1.0 / PASOS;
    // Runs backwards so that erasing an ember does not skip the next. An ember goes at its ninth
    // step, when 9 / 12 = 0.75 s passes 0.7.
    for (int i = static_cast<int>(pavesas_.size()) - 1; i >= 0; --i) {
        Pavesa& p = pavesas_[static_cast<size_t>(i)];
        p.edad += s;
        p.y -= static_cast<float>((14 + 10 * escala) * s);
        p.x += static_cast<float>(std::sin(p.edad * 9 + i) * 6 * s);
        if (p.edad > 0.7) pavesas_.erase(pavesas_.begin() + i);
    }
    if (static_cast<int>(pavesas_.size()) < TOPE_PAVESAS && azar().randf() < 0.22)
        pavesas_.push_back({static_cast<float>(azar().randf_range(-2, 2) * escala), static_cast<float>(-10 * escala), 0});
}

void Llama::_draw(eng::Canvas& c) {
    if (paso_ < 0) return;
    const double t = paso_ / PASOS;
    const int alto = filas();
    const double base = 7 * escala;
    const eng::Color fuera{tinte.r, 0.55f * tinte.g, 0.5f * tinte.b, tinte.a};
    const eng::Color medio = tinte;
    eng::Color nucleo = tinte.lerp({1, 1, 0.92f}, 0.75f);
    nucleo.a = tinte.a;
    auto R = [](double v) { return static_cast<float>(eng::round_half_away(v)); };
    for (int j = 0; j < alto; ++j) {
        const double f = j / double(std::max(1, alto - 1));
        // Outline from base (f = 0) to tip (f = 1): it starts at 0.55, swells over the lowest 30 %
        // and then narrows to nothing. At scale 1 the bottom row is 7 * 0.55 = 3.85, so 4 px; the
        // tip is held at 1 px.
        const double perfil = (0.55 + 0.45 * std::sin(std::min(1.0, f / 0.3) * eng::PI / 2)) * std::pow(1 - f, 0.75);
        const double w = std::max(1.0, eng::round_half_away(base * perfil));
        // The sway grows towards the tip, and the inner layers take 0.8 and 0.5 of it, so the core
        // stays steadier than the edge.
        const double vaiven = std::sin(10 * t + 4.2 * f + fase_) * (0.3 + 1.5 * f) * escala * 0.7;
        const float y = static_cast<float>(-j - 1);
        c.rect({R(vaiven - w / 2), y, static_cast<float>(w), 1}, fuera);
        if (f < 0.78) {
            const double w2 = std::max(1.0, eng::round_half_away(0.62 * w));
            c.rect({R(0.8 * vaiven - w2 / 2), y, static_cast<float>(w2), 1}, medio);
        }
        if (f < 0.46 && w >= 3) {
            const double w3 = std::max(1.0, eng::round_half_away(0.3 * w));
            c.rect({R(0.5 * vaiven - w3 / 2), y, static_cast<float>(w3), 1}, nucleo);
        }
    }
    for (const Pavesa& p : pavesas_) {
        const float a = (p.edad < 0.45 ? 1.0f : 0.5f) * tinte.a;
        c.rect({R(p.x), R(p.y), 1, 1}, medio.with_alpha(a));
    }
}

Llama* Efectos::llama(eng::Node* padre, eng::Vec2 desfase, double escala, eng::Color color) {
    if (!finito(desfase)) desfase = {};
    if (!finito(escala)) escala = 1.0;
    if (!finito(color)) color = {1.0f, 0.7f, 0.2f};
    auto nueva = std::make_unique<Llama>(escala, color);
    nueva->position = desfase;
    if (padre && !padre->is_queued_for_deletion()) return padre->add_child(std::move(nueva));
    return _guardar_suelto(std::move(nueva));
}
