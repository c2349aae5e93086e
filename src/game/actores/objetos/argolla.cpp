// The whip ring: it holds no gameplay state of its own (the pull, its reach and the ring's rest
// belong to the hero's whip) and only shows them: grey while resting with a rest clock, a gold
// glow while in reach, four turning sparkles when it is the whip's target, an idle glint.
#include <cmath>

#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
#include "actores/objetos/tiro.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"

namespace {

// Change per second of `brillo` and, below, of `chispeo`: a full glow takes 1 / 5 = 0.2 s, the
// sparkles about 0.17 s.
constexpr double BRILLO_RITMO = 5;
constexpr double CHISPEO_RITMO = 6;
// Glow of a ring in reach that is not the target; the target goes to 1.
constexpr double EN_RANGO = 0.6;
constexpr int COL_ATLAS = 7, FILA_ATLAS = 1;
// The smallest atlas that still holds the 32 px cell: (7 + 1) * 32 = 256 wide and (1 + 1) * 32 =
// 64 high.
constexpr int ATLAS_ANCHO_MIN = 256, ATLAS_ALTO_MIN = 64;
constexpr eng::Color LIBRE{1.0f, 0.95f, 0.7f};
constexpr eng::Color ORO{1.0f, 0.9f, 0.5f};
constexpr eng::Color CHISPA{1.0f, 0.97f, 0.75f};
constexpr eng::Color GLINT{1.0f, 0.97f, 0.8f};
constexpr eng::Color ESTELA{1.0f, 0.95f, 0.7f};
constexpr eng::Color CONTORNO = eng::Color::bytes(0x14, 0x0c, 0x1c);
constexpr eng::Color CLARO = eng::Color::bytes(0xd8, 0xde, 0xe6);
constexpr eng::Color MEDIO = eng::Color::bytes(0x9a, 0xa6, 0xb6);
constexpr eng::Color OSCURO = eng::Color::bytes(0x5c, 0x66, 0x78);

// Null both without a hero and for a hero that is no LatigoArgollas; callers take either as having
// no whip.
const LatigoArgollas* latigo(const Jugador* j) { return dynamic_cast<const LatigoArgollas*>(j); }

eng::TexturePtr aro() {
    static eng::TexturePtr t;
    // One texture serves all rings; it is made again if its SDL texture is gone.
    if (!t || !t->sdl()) t = eng::Texture::from_image(Argolla::imagen_aro());
    return t;
}

}  // namespace

// The halo: drawn unshaded, so the room's tint and lights never dim it.
class HaloArgolla : public eng::Node2D {
public:
    HaloArgolla() : eng::Node2D("halo") {}
    void _draw(eng::Canvas& c) override {
        const auto* a = dynamic_cast<const Argolla*>(parent());
        if (!a) return;
        // Rest comes first and returns, so a resting ring shows its clock alone, even while the
        // glow and sparkles are still fading.
        if (a->respiro > 0) {
            // Share of the rest already over: with a quarter of RESPIRO left it is 0.75, a
            // 270-degree arc starting at the top, in 18 segments. The clamp keeps the arc between
            // nothing and one full turn.
            const double hecho = eng::clampv(1 - a->respiro / Argolla::RESPIRO, 0.0, 1.0);
            const float desde = static_cast<float>(-eng::PI / 2);
            c.arc({}, 11, desde, desde + static_cast<float>(hecho * eng::TAU),
                  std::max(4, static_cast<int>(24 * hecho)), Argolla::ARCO, 1);
            return;
        }
        if (a->brillo > 0) {
            // Pulses between 0 and 1, moving the radius from 10.5 to 11.5 and the opacity from
            // 0.45 to 0.85 of `brillo`.
            const double p = 0.5 + 0.5 * std::sin(6 * a->reloj);
            c.circle({}, static_cast<float>(10.5 + p), ORO.with_alpha(float(a->brillo * (0.45 + 0.4 * p))), false, 1, 20);
        }
        if (a->chispeo > 0)
            for (int k = 0; k < 4; ++k) {
                const double ang = 2 * a->reloj + k * eng::PI / 2;
                const float x = static_cast<float>(13 * std::cos(ang)), y = static_cast<float>(13 * std::sin(ang));
                c.rect({std::floor(x - 1), std::floor(y - 1), 2, 2}, CHISPA.with_alpha(float(a->chispeo)));
            }
        // A 3 s cycle whose first half second carries the glint once round the ring. It fades in
        // and out along the way, and dims as the glow rises: at `brillo` 0.15 it has half its
        // strength, from 0.3 on it is not drawn.
        const double f = eng::fposmod(a->reloj + a->destello_desfase, 3);
        if (f < 0.5 && a->brillo < 0.3) {
            const double ang = eng::deg_to_rad(-135 + (f / 0.5) * 360);
            const double alfa = (1 - a->brillo / 0.3) * std::sin(eng::PI * f / 0.5);
            const float x = std::floor(static_cast<float>(5.5 * std::cos(ang)));
            const float y = std::floor(static_cast<float>(5.5 * std::sin(ang)));
            c.rect({x - 1, y, 3, 1}, ESTELA.with_alpha(float(0.4 * alfa)));
            c.rect({x, y, 1, 1}, GLINT.with_alpha(float(alfa)));
        }
    }
};

// Paints a band between radii 3.2 and 7.6, outlined on both edges and lit from the upper left. The
// shade depends on dx + dy, taken at pixel centres: pixel (3,3) sums -9 and is light, (12,3) sums
// 0 and is medium, (12,12) sums 9 and is dark.
eng::Image Argolla::imagen_aro() {
    eng::Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 7.6 || d < 3.2) continue;
            eng::Color c = CONTORNO;
            if (d > 4.2 && d < 6.6) c = dx + dy < -5 ? CLARO : dx + dy < 3 ? MEDIO : OSCURO;
            img.set_pixel(x, y, c);
        }
    return img;
}

void Argolla::_ready() {
    add_to_group("argolla");
    set_process_mode(eng::ProcessMode::Inherit);
    // The offset comes from the position, so rings in different places seldom glint together and
    // each repeats its own timing. At (100, 200) it is 1.3 + 1.4 = 2.7, whose fraction 0.7 gives
    // 2.1 s.
    destello_desfase = eng::fposmod(0.013 * std::abs(position.x) + 0.007 * std::abs(position.y), 1.0) * 3;
    HaloArgolla* h = make_child<HaloArgolla>();
    Tiro::material_brillo().aplicar(*h);
}

bool Argolla::_es_objetivo(const LatigoArgollas* l) const {
    if (!l) return false;
    const std::optional<eng::Vec2> o = l->argolla_objetivo();
    // The whip names a point, not a node, so the ring knows itself by position, with one pixel of
    // tolerance.
    return o && o->distance_to(position) <= 1.0f;
}

void Argolla::_process(double delta) {
    reloj += delta;  // the ring keeps shining during hit-stop
    const Jugador* j = _jugador();
    const LatigoArgollas* l = latigo(j);
    const double antes = respiro;
    // Copied from the whip on each step; without a whip the ring counts as rested.
    respiro = l ? l->respiro_de(position) : 0.0;
    // Needs the previous value: the sparks fly only on the step in which the rest runs out.
    if (antes > 0 && respiro <= 0)
        if (Efectos* fx = Fx()) fx->chispas(position, LIBRE, 3, 60);
    self_modulate = respiro > 0 ? GRIS : eng::WHITE;

    double meta = 0;
    const bool objetivo = _es_objetivo(l);
    // The glow needs a rested ring, the hero's centre within ALCANCE and a pull left. The sparkles
    // below follow the target test alone.
    if (j && l && respiro <= 0 && position.distance_to(j->centro()) <= ALCANCE && l->jalones_libres() > 0)
        meta = objetivo ? 1.0 : EN_RANGO;
    brillo = eng::move_toward(brillo, meta, BRILLO_RITMO * delta);
    chispeo = eng::move_toward(chispeo, objetivo ? 1.0 : 0.0, CHISPEO_RITMO * delta);
}

void Argolla::_draw(eng::Canvas& c) {
    const Nivel* n = _nivel();
    const std::string tema = (n && !n->cfg.tema.empty()) ? std::string(n->cfg.tema) : std::string("j01");
    eng::TexturePtr atlas = G.tex("tiles/" + tema + ".png");
    // A missing or too small atlas falls through to the hand-drawn ring, so the region read below
    // stays inside the texture.
    if (atlas && atlas->width() >= ATLAS_ANCHO_MIN && atlas->height() >= ATLAS_ALTO_MIN) {
        c.texture_region(atlas, {-16, -16, 32, 32}, {COL_ATLAS * 32.0f, FILA_ATLAS * 32.0f, 32, 32});
        return;
    }
    // Plate and link fill the rows from -16 to -8, where the 16 px ring image begins.
    c.rect({-4, -16, 8, 6}, CONTORNO);
    c.rect({-3, -15, 6, 4}, MEDIO);
    c.rect({-3, -15, 6, 1}, CLARO);
    c.rect({-1, -10, 2, 2}, CONTORNO);
    if (eng::TexturePtr t = aro()) c.texture(t, {-8, -8});
}
