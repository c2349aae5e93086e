// The service's machinery: the drawing layers under `mundo`, the pools and their caps, the
// per-frame update, and the motion and drawing of particles, blood stains and soul wisps.
#include "fx/fx.h"

#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador_mundo.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx_dibujo.h"
#include "nivel/mapa.h"
#include "nucleo/g.h"

namespace {

// Together with the rate below this makes a swing of 14 / 7 = 2 px to either side.
constexpr double MOTA_VAIVEN = 14.0;     // px/s of a mote's sway
constexpr double MOTA_VAIVEN_RITMO = 7.0;
constexpr float REBOTE = 0.35f;          // a splinter keeps this much of its speed
constexpr double MANCHA_TENUE = 0.45;    // the unshaded copy of a stain, over the room's darkness
constexpr double ANIMA_SUBE = 46.0;      // px/s
constexpr double ANIMA_VAIVEN = 6.0, ANIMA_PERIODO = 0.9, ANIMA_PLENA = 0.9;
constexpr double ANIMA_MOTA_CADA = 0.08;

eng::Rng& azar() { return eng::Rng::global(); }

}  // namespace

// ------------------------------------------------------------------ layers

CapaFx::CapaFx(Efectos* fx, Cual cual) : eng::Node2D(cual == SOMBRA ? "fx_sombra" : cual == SUMA ? "fx_suma" : "fx_brillo"),
                                        fx_(fx), cual_(cual) {
    if (cual == SUMA) {
        unshaded = true;
        blend = eng::BlendMode::Add;
    } else if (cual == BRILLO) {
        unshaded = true;
    }
}

// The layer belongs to `mundo`, not to the service, so the handle is checked again at each redraw.
void CapaFx::_draw(eng::Canvas& c) {
    Efectos* fx = fx_.get();
    if (!fx) return;
    switch (cual_) {
        case SOMBRA: fx->_dibujar_sombra(c); break;
        case SUMA: fx->_dibujar_suma(c); break;
        case BRILLO: fx->_dibujar_brillo(c); break;
    }
}

// Reserving the whole cap up front means that adding particles never moves the records already in
// the list.
Efectos::Efectos() : eng::Node("Fx") { _vivas.reserve(TOPE_PARTICULAS); }

Efectos::~Efectos() = default;

// A layer counts only if it is alive and still hangs under the current `mundo`. The parent check
// also catches layers left under an earlier one when the level has lent a new node.
bool Efectos::capas_validas() const {
    eng::Node* m = mundo.get();
    if (!m) return false;
    for (const auto* h : {&_capa_sombra, &_capa_suma, &_capa_brillo}) {
        CapaFx* capa = h->get();
        if (!capa || capa->parent() != m) return false;
    }
    return true;
}

bool Efectos::_listo() {
    eng::Node* m = mundo.get();
    if (!m || !m->is_inside_tree()) return false;
    if (!capas_validas()) _montar_capas();
    return true;
}

void Efectos::_montar_capas() {
    // Whatever the pools still hold belonged to the old layers, so it goes before the new ones are
    // hung.
    _vaciar();
    eng::Node* m = mundo.get();
    _capa_sombra = m->add_child(std::make_unique<CapaFx>(this, CapaFx::SOMBRA));
    _capa_suma = m->add_child(std::make_unique<CapaFx>(this, CapaFx::SUMA));
    _capa_brillo = m->add_child(std::make_unique<CapaFx>(this, CapaFx::BRILLO));
}

// Only the records and handles are forgotten here. The afterimage nodes are not freed by this, and
// lights and unattached nodes are left alone, since they do not depend on the layers.
void Efectos::_vaciar() {
    _vivas.clear();
    _reciclar = 0;
    _manchas.clear();
    _animas.clear();
    _figuras.clear();
    _flotantes.clear();
    _estelas.clear();
    _estelas_libres.clear();
    _hubo_dibujo = false;
}

bool Efectos::_hay_algo() const {
    return !_vivas.empty() || !_figuras.empty() || !_flotantes.empty() || !_estelas.empty() || !_manchas.empty() ||
           !_animas.empty();
}

// ------------------------------------------------------------------ frame

std::unique_ptr<eng::Node> Efectos::tomar(eng::Node* suelto) {
    for (auto it = _sueltos.begin(); it != _sueltos.end(); ++it)
        if (it->get() == suelto) {
            // Ownership leaves the slot before the slot is erased; erasing first would destroy the
            // node the caller asked for.
            std::unique_ptr<eng::Node> n = std::move(*it);
            _sueltos.erase(it);
            return n;
        }
    return nullptr;
}

void Efectos::_process(double dt) {
    ++_cuadro;
    // These nodes are owned by this list, so dropping the entry is what frees them.
    std::erase_if(_sueltos, [](const std::unique_ptr<eng::Node>& n) { return n->is_queued_for_deletion(); });
    // The flash and the light budget run before the early returns below because they must go on
    // even when no pooled effect is alive or the layers are stale.
    _paso_destello(dt);
    if (_cuadro % 4 == 0 && !_luces.empty()) _repartir_luces();
    // Taken before the pools advance. If the last record dies in this frame, `hay` is still true,
    // so the next frame runs the steps once more with empty pools and only the one after that
    // returns early.
    const bool hay = _hay_algo();
    if (!hay && !_hubo_dibujo) return;
    if (!capas_validas()) {
        _vaciar();
        return;
    }
    _avanzar_particulas(dt);
    _avanzar_figuras(dt);
    _avanzar_manchas_animas(dt);
    _avanzar_estelas(dt);
    _hubo_dibujo = hay;
}

// ------------------------------------------------------------------ particles

Efectos::Particula& Efectos::_particula(TipoParticula tipo, eng::Vec2 pos, eng::Vec2 vel, double dur) {
    // The caller fills in the remaining fields through the returned reference at once. It must not
    // be kept: a later spawn may overwrite the record, and a removal may move another into its
    // place.
    Particula* p;
    if (static_cast<int>(_vivas.size()) < TOPE_PARTICULAS) {
        _vivas.emplace_back();
        p = &_vivas.back();
    } else {
        // At the cap spawning never fails: it overwrites live particles in turn.
        _reciclar = (_reciclar + 1) % static_cast<int>(_vivas.size());
        // The cursor advances before it is used, so from 0 the first record replaced is number 1,
        // and number 0 goes last, after a full turn of the list.
        p = &_vivas[static_cast<size_t>(_reciclar)];
    }
    *p = Particula{};
    p->tipo = tipo;
    p->pos = pos;
    p->vel = vel;
    // The floor on the duration keeps the division age / duration in k_de from ever meeting zero.
    p->dur = std::max(0.02, dur);
    return *p;
}

void Efectos::_avanzar_particulas(double dt) {
    const float fdt = static_cast<float>(dt);
    // Walking backwards matters: the record that fills a gap comes from the end, which has already
    // been advanced this frame. Going forwards, the moved record would be skipped.
    for (int i = static_cast<int>(_vivas.size()) - 1; i >= 0; --i) {
        Particula& p = _vivas[static_cast<size_t>(i)];
        p.edad += dt;
        if (p.edad >= p.dur) {
            // The list is unordered: the last record fills the gap.
            p = _vivas.back();
            _vivas.pop_back();
            continue;
        }
        p.vel.y += static_cast<float>(p.grav * dt);
        // Drag of 3 with a step of 0.1 s leaves 70 % of the speed. The clamp at zero makes a long
        // step stop the particle instead of throwing it backwards.
        if (p.freno > 0) p.vel = p.vel * static_cast<float>(std::max(0.0, 1.0 - p.freno * dt));
        p.pos += p.vel * fdt;
        if (p.tipo == P_MOTA) {
            p.pos.x += static_cast<float>(std::sin(p.edad * MOTA_VAIVEN_RITMO + p.fase) * MOTA_VAIVEN * dt);
            // Motes leave here and so never meet the floor.
            continue;
        }
        // Only falling particles land, so one thrown upwards from below its floor line is not
        // caught. The default floor is infinite, which means no landing at all.
        if (p.pos.y >= p.suelo && p.vel.y > 0) {
            // For a drop, `rebotes` is not a bounce count: above zero it asks for a puddle instead
            // of a small stain. Setting the age to the full duration leaves the removal to the
            // next frame's pass.
            if (p.tipo == P_GOTA) {
                if (p.mancha) _manchar({p.pos.x, static_cast<float>(p.suelo)}, p.c0.lerp(p.c1, 0.25f), p.rebotes > 0);
                // _manchar may not touch the particle list, so p is still this drop.
                p.edad = p.dur;
            } else if (p.tipo == P_ASTILLA && p.rebotes > 0) {
                --p.rebotes;
                // Lifted half a pixel clear of the floor and sent back up: a splinter falling at
                // 100 px/s leaves at 35 px/s, with its sideways speed cut in the same proportion.
                p.pos.y = static_cast<float>(p.suelo - 0.5);
                p.vel = {REBOTE * p.vel.x, -REBOTE * p.vel.y};
            } else {
                // At rest one pixel above the floor. With speed and gravity both zero the landing
                // test no longer fires, and the particle stays there until its age runs out.
                p.pos.y = static_cast<float>(p.suelo - 1.0);
                p.vel = {};
                p.grav = 0;
            }
        }
    }
}

// Infinity stands for "no floor": the landing test can then never be true. That is the answer
// without a `mundo`, when its parent is not a MundoJugador, or when there is no map.
double Efectos::_suelo(eng::Vec2 pos) const {
    eng::Node* m = mundo.get();
    if (!m || !m->parent()) return INFINITY;
    auto* nivel = dynamic_cast<MundoJugador*>(m->parent());
    Mapa* mapa = nivel ? nivel->mapa() : nullptr;
    if (!mapa) return INFINITY;
    return mapa->suelo_bajo(pos, static_cast<float>(SUELO_ALCANCE));
}

// ------------------------------------------------------------------ stains and wisps

void Efectos::_manchar(eng::Vec2 p, eng::Color c, bool charco) {
    // New stains join at the back and all age alike, so the front one is the oldest and is given
    // up at the cap.
    if (static_cast<int>(_manchas.size()) >= TOPE_MANCHAS) _manchas.pop_front();
    Mancha m;
    m.k = charco;
    m.w = static_cast<int>(charco ? azar().randi_range(16, 24) : azar().randi_range(6, 12));
    m.h = static_cast<int>(charco ? azar().randi_range(4, 5) : azar().randi_range(3, 4));
    m.nd = static_cast<int>(azar().randi_range(2, 3));
    // At most three points, which is the size of `d`. For a stain 10 px wide they fall between x
    // -4 and 13, one to three pixels above its top edge; imagen_mancha relies on that when it
    // sizes the picture.
    for (int i = 0; i < m.nd; ++i)
        m.d[static_cast<size_t>(i)] = {static_cast<float>(azar().randi_range(-4, m.w + 3)),
                                       static_cast<float>(azar().randi_range(-3, -1))};
    m.p = {static_cast<float>(eng::round_half_away(p.x - m.w / 2.0)), p.y - 2.0f};
    m.c = c.with_alpha(0.95f);
    _manchas.push_back(m);
}

void Efectos::_avanzar_manchas_animas(double dt) {
    for (Mancha& m : _manchas) m.t += dt;
    std::erase_if(_manchas, [](const Mancha& m) { return m.t >= MANCHA_VIDA + MANCHA_APAGA; });

    for (size_t i = 0; i < _animas.size();) {
        Anima& a = _animas[i];
        a.t += dt;
        if (a.t >= ANIMA_VIDA) {
            // The index stays put after an erase, because the next wisp has moved into this slot.
            _animas.erase(_animas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        a.p.y -= static_cast<float>(ANIMA_SUBE * dt);
        // Computed from the starting x and not added up, so the sway stays within 6 px of it
        // whatever the frame rate.
        a.p.x = a.x0 + static_cast<float>(ANIMA_VAIVEN * std::sin(a.t * eng::TAU / ANIMA_PERIODO + a.f));
        a.m += dt;
        if (a.m >= ANIMA_MOTA_CADA) {
            // Reset to zero with no remainder carried over, so a wisp sheds at most one mote a
            // frame. At 60 frames a second that is one every fifth frame.
            a.m = 0;
            const eng::Vec2 donde = a.p + eng::Vec2{static_cast<float>(azar().randf_range(-1, 1)), 1};
            Particula& p = _particula(P_MOTA, donde, {0, -8}, 0.5);
            p.tam = 1;
            p.c0 = a.c.with_alpha(0.8f);
            p.c1 = a.c.with_alpha(0.0f);
        }
        ++i;
    }
}

// ------------------------------------------------------------------ drawing

namespace {

// Runs from 0 at birth to 1 at the end of life; the drawing code uses it to blend c0 into c1.
float k_de(const Efectos::Particula& p) { return static_cast<float>(p.edad / p.dur); }

}  // namespace

namespace {

// Lays a rectangle of colour c over an image ("over" compositing): what the renderer's
// blending does, so a picture built this way and copied once looks as its rectangles would.
void sobre(eng::Image& img, float fx, float fy, float fw, float fh, eng::Color c) {
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = x0 + static_cast<int>(fw), y1 = y0 + static_cast<int>(fh);
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            const eng::Color d = img.get_pixel(x, y);
            // Colours are not premultiplied, so the weighted sum is divided by the resulting
            // alpha. Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75, where the new
            // colour weighs 0.5 and the old one 0.25. Skipping zero alpha avoids dividing by it.
            const float a = c.a + d.a * (1 - c.a);
            if (a <= 0) continue;
            const float kd = d.a * (1 - c.a);
            img.set_pixel(x, y, {(c.r * c.a + d.r * kd) / a, (c.g * c.a + d.g * kd) / a, (c.b * c.a + d.b * kd) / a, a});
        }
}

}  // namespace

double Efectos::fuerza_mancha(double edad) {
    if (edad <= MANCHA_VIDA) return 1.0;
    // Rounding up makes the steps fall at 60.5, 61, 61.5 and 62 s. At 60.6 s, for example, 0.7 * 4
    // = 2.8 goes up to 3, giving 0.75. The few distinct values are what let _dibujar_mancha reuse
    // its pictures.
    return std::max(0.0, std::ceil((1.0 - (edad - MANCHA_VIDA) / MANCHA_APAGA) * 4.0) / 4.0);
}

eng::Image Efectos::imagen_mancha(const Mancha& m, double a, eng::Vec2& origen) {
    const float w = static_cast<float>(m.w), h = static_cast<float>(m.h);
    // A puddle has a lobe 5 px wide at one end, chosen by the parity of its width: 20 puts it at x
    // 17 to 22, on the right, and 21 at -2 to 3, on the left.
    const float lx = m.w % 2 == 0 ? w - 3 : -2;
    const float brillo_w = std::floor(std::max(2.0f, 0.4f * w));
    float x0 = -1, y0 = -1, x1 = w + 1, y1 = h + 1;
    for (int i = 0; i < m.nd; ++i) {
        // Each spatter point is drawn with a border one pixel wide, hence -1 and +2. The bottom
        // needs no widening, since the points lie above the stain's top edge. A point at (-4, -3)
        // moves the origin to (-5, -4).
        x0 = std::min(x0, m.d[static_cast<size_t>(i)].x - 1);
        y0 = std::min(y0, m.d[static_cast<size_t>(i)].y - 1);
        x1 = std::max(x1, m.d[static_cast<size_t>(i)].x + 2);
    }
    if (m.k) {
        x0 = std::min(x0, lx);
        x1 = std::max({x1, lx + 5, 2 + brillo_w});
    }
    origen = {x0, y0};
    eng::Image img(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    const eng::Color borde = NEGRO.with_alpha(static_cast<float>(0.6 * a));
    const eng::Color cuerpo = m.c.with_alpha(static_cast<float>(m.c.a * a));
    // Shapes are given relative to the stain's corner; this shifts them into the picture, whose
    // own corner is at (x0, y0).
    auto R = [&](float x, float y, float rw, float rh, eng::Color c) { sobre(img, x - x0, y - y0, rw, rh, c); };
    R(-1, -1, w + 2, h + 2, borde);
    R(0, 0, w, h, cuerpo);
    R(-1, 1, 1, h - 1, cuerpo);
    R(w, 1, 1, h - 1, cuerpo);
    for (int i = 0; i < m.nd; ++i) {
        const eng::Vec2 q = m.d[static_cast<size_t>(i)];
        R(q.x - 1, q.y - 1, 3, 3, borde);
        R(q.x, q.y, 1, 1, cuerpo);
    }
    if (m.k) {
        R(lx, 1, 5, h, cuerpo);
        const eng::Color luz{std::min(1.0f, 1.5f * m.c.r + 0.1f), 1.3f * m.c.g, 1.3f * m.c.b, static_cast<float>(0.8 * a)};
        R(2, 0, brillo_w, 1, luz.clamped());
    }
    return img;
}

void Efectos::_dibujar_mancha(eng::Canvas& c, const Mancha& m, double fuerza, int capa) const {
    const double a = fuerza * fuerza_mancha(m.t);
    if (a <= 0) return;
    // A stain changes only at its fade steps: its picture is made then, and copied every frame.
    const auto k = static_cast<size_t>(capa);
    // Each layer keeps its own slot because the two draw at different strengths. The stored
    // strength starts at -1, which no drawn stain can have, so the first draw makes the picture.
    // It is also made again when its texture no longer exists on a renderer.
    if (m.foto_a[k] != a || !m.foto[k] || !m.foto[k]->sdl()) {
        m.foto[k] = eng::Texture::from_image(imagen_mancha(m, a, m.foto_o), false);
        m.foto_a[k] = a;
    }
    c.texture(m.foto[k], fx_dibujo::piso(m.p) + m.foto_o);
}

void Efectos::_dibujar_sombra(eng::Canvas& c) {
    for (const Mancha& m : _manchas) _dibujar_mancha(c, m, 1.0, 0);
    for (const Particula& p : _vivas) {
        const float k = k_de(p);
        const eng::Vec2 q = fx_dibujo::piso(p.pos);
        if (p.tipo == P_ASTILLA) {
            // The splinter turns between lying and upright 18 times a second; the phase sets where
            // in that cycle it starts.
            const bool tumbada = static_cast<int>(p.edad * 18 + p.fase) % 2 == 0;
            c.rect({q.x, q.y, tumbada ? 2.0f : 1.0f, tumbada ? 1.0f : 2.0f}, p.c0.lerp(p.c1, k));
        } else if (p.tipo == P_POLVO || p.tipo == P_HUMO) {
            eng::Color col = p.c0.lerp(p.c1, k);
            // Opacity goes up to the next fifth, so 0.33 draws as 0.4, and smoke thins out in
            // visible steps.
            col.a = std::ceil(col.a * 5.0f) / 5.0f;
            if (col.a <= 0) continue;
            const double g = p.tipo == P_POLVO ? 0.9 : 1.5;
            // With a size of 2, dust grows from radius 1 to 3 over its life, and smoke from 1 to
            // 4.
            const int r = std::max(1, static_cast<int>(eng::round_half_away(p.tam * (0.7 + g * k))));
            fx_dibujo::disco(c, q, r, col);
        }
    }
}

void Efectos::_dibujar_suma(eng::Canvas& c) {
    for (const Particula& p : _vivas) {
        if (p.tipo != P_MOTA) continue;
        const eng::Vec2 q = fx_dibujo::piso(p.pos);
        const float s = static_cast<float>(p.tam);
        c.rect({q.x, q.y, s, s}, p.c0.lerp(p.c1, k_de(p)));
    }
    for (const Anima& a : _animas) {
        // Full until 0.9 s, then down in a straight line to zero at 1.3 s; at 1.1 s it is one
        // half.
        const double al = a.t < ANIMA_PLENA ? 1.0 : 1.0 - (a.t - ANIMA_PLENA) / (ANIMA_VIDA - ANIMA_PLENA);
        const eng::Vec2 q = fx_dibujo::piso(a.p);
        pintar_radial(c, q, static_cast<float>(32.0 * a.e), a.c.with_alpha(static_cast<float>(0.55 * al)));
        const float s = static_cast<float>(3.0 * a.e);
        c.rect({q.x - s / 2, q.y - s / 2, s, s}, eng::WHITE.with_alpha(static_cast<float>(al)));
    }
    // Glows are the one kind of figure drawn additively; _dibujar_brillo draws the others.
    for (const Figura& f : _figuras)
        if (f.tipo == F_BRILLO) _dibujar_figura(c, f);
}

void Efectos::_dibujar_brillo(eng::Canvas& c) {
    // The same stains again, using picture slot 1, so they can still be made out where the room's
    // light leaves the lit copy dark.
    for (const Mancha& m : _manchas) _dibujar_mancha(c, m, MANCHA_TENUE, 1);
    for (const Particula& p : _vivas) {
        if (p.tipo != P_GOTA) continue;
        const eng::Vec2 q = fx_dibujo::piso(p.pos);
        const float s = static_cast<float>(p.tam);
        c.rect({q.x - 1, q.y, s + 2, s + 1}, NEGRO.with_alpha(0.7f));
        c.rect({q.x, q.y, s, s}, p.c0);
        if (p.tam >= 4) c.rect({q.x + 1, q.y + 1, 1, 1}, p.c0.lightened(0.35f));
    }
    for (const Particula& p : _vivas) {
        const float k = k_de(p);
        const eng::Vec2 q = fx_dibujo::piso(p.pos);
        if (p.tipo == P_CHISPA) {
            const eng::Color col = p.c0.lerp(p.c1, k);
            const float s = k < 0.6f ? static_cast<float>(p.tam) : 1.0f;
            // The tail is the place the spark held about 0.02 s ago: 2 px back at 100 px/s. It is
            // left out when it lands on the spark's own pixel.
            const eng::Vec2 cola = fx_dibujo::piso(p.pos - p.vel * 0.02f);
            if (!(cola == q)) c.rect({cola.x, cola.y, 1, 1}, p.c1.with_alpha(0.7f));
            c.rect({q.x, q.y, s, s}, col);
        } else if (p.tipo == P_TROZO) {
            const eng::Color col = p.c0.lerp(p.c1, k);
            // A chunk loses one pixel for the last 30 % of its life but never goes below one.
            const float s = k < 0.7f ? static_cast<float>(p.tam) : static_cast<float>(std::max(1.0, p.tam - 1));
            c.rect({q.x, q.y, s, s}, col);
        }
    }
    for (const Figura& f : _figuras)
        if (f.tipo != F_BRILLO) _dibujar_figura(c, f);
    for (const Flotante& f : _flotantes) _dibujar_flotante(c, f);
}

// ------------------------------------------------------------------ radial glow

eng::Image Efectos::imagen_radial(int lado) {
    eng::Image img(lado, lado);
    const double centro = (lado - 1) / 2.0, mitad = lado / 2.0;
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            const double dx = (x - centro) / mitad, dy = (y - centro) / mitad;
            const double d2 = dx * dx + dy * dy;
            double v = d2 < 1.0 ? (1.0 - d2) * (1.0 - d2) : 0.0;
            // The smooth falloff is cut into 14 levels, giving visible rings. At d2 = 0.5 the
            // value 0.25 becomes 3.5, rounds to 4, and 4 / 14 of 255 gives an alpha of 72.
            v = eng::round_half_away(v * NIVELES_LUZ) / NIVELES_LUZ;
            const auto alfa = static_cast<uint8_t>(static_cast<int>(v * 255.0));
            uint8_t* px = img.data() + (static_cast<size_t>(y) * static_cast<size_t>(lado) + static_cast<size_t>(x)) * 4;
            // White in every pixel, even the clear ones, so that the tint given when drawing sets
            // the colour and only alpha carries the shape.
            px[0] = px[1] = px[2] = 255;
            px[3] = alfa;
        }
    return img;
}

namespace {

// Made on the renderer of the first drawing; remade if that renderer went away (tests make
// several).
const eng::TexturePtr& radial_en(eng::TexturePtr& tex, int lado) {
    if (!tex || !tex->sdl()) tex = eng::Texture::from_image(Efectos::imagen_radial(lado), false);
    return tex;
}

}  // namespace

const eng::TexturePtr& Efectos::_radial() {
    static eng::TexturePtr tex;
    return radial_en(tex, LADO_LUZ);
}

const eng::TexturePtr& Efectos::radial_de(int lado) {
    static std::unordered_map<int, eng::TexturePtr> hechas;
    // The bounds keep the table to at most one texture for each whole size up to RADIAL_1A1; any
    // other size gets the shared one. Later insertions do not move map entries, so a returned
    // reference stays good.
    if (lado == LADO_LUZ || lado > RADIAL_1A1 || lado < 1) return _radial();
    return radial_en(hechas[lado], lado);
}

void Efectos::pintar_radial(eng::Canvas& c, eng::Vec2 centro, float lado, eng::Color col) {
    const int s = static_cast<int>(eng::round_half_away(lado));
    if (s < 1 || col.a <= 0) return;
    if (s > RADIAL_1A1) {
        // Here the size is used unrounded, because the texture is stretched anyway.
        c.texture_rect(_radial(), {centro.x - lado / 2, centro.y - lado / 2, lado, lado}, col);
        return;
    }
    // Whole-number halving and the floors below put the copy on exact pixels: a side of 33 starts
    // 16 px left of the centre's pixel.
    const float mitad = static_cast<float>(s / 2);
    c.texture(radial_de(s), {std::floor(centro.x) - mitad, std::floor(centro.y) - mitad}, col);
}

// ------------------------------------------------------------------ shell

void Efectos::vibrar(int ms) { G.vibrar(ms); }

Efectos* Fx() {
    // Looked up by name at each call and never cached, so the answer follows whichever tree is
    // current. Callers must allow for null.
    eng::SceneTree* t = eng::SceneTree::current();
    return t ? t->root()->find_child_as<Efectos>("Fx") : nullptr;
}
