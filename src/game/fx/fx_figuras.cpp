// Vector figures (rings, hit stars, slash arcs, discs, glows, streaks), floating texts and
// afterimages: their one-call operations, their advance and their drawing.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "fx/fx_dibujo.h"
#include "ui/anim.h"
#include "ui/ui.h"

using fx_dibujo::finito;

namespace {

// Keeps figures and floating texts as plain records in capped queues, and afterimages as reusable
// sprite nodes under the world. The one-call operations check their input and fill a record;
// `_avanzar_figuras` ages the records and removes those at the end of their life, and the drawing
// methods derive size, place and opacity from age divided by duration. Afterimages take another
// path: `estela` copies the look of a node into a pooled sprite, `_avanzar_estelas` fades it, and
// `_soltar_estela` hides it and returns it to the pool. Durations therefore must stay above zero,
// which the creating code ensures with lower bounds or constants.
constexpr double NUMERO_VIDA = 0.5, TEXTO_VIDA = 1.15, FLOTANTE_SUBE = 14.0;
constexpr int NUMERO_GRANDE = 4;  // a damage of this much or more is drawn big
constexpr eng::Vec2 SILUETA_TAM{24, 48};
constexpr float ESTELA_MEZCLA = 0.55f;  // how far the ghost is pushed toward its tint
// Replaces the edge colour of a pure white slash, whose edge would otherwise melt into its white
// core.
constexpr eng::Color BORDE_ARCO_BLANCO{0.72f, 0.86f, 1.0f};
// An odd count puts one point exactly in the middle of the arc, where it is thickest.
constexpr int ARCO_PUNTOS = 11;

eng::Rng& azar() { return eng::Rng::global(); }

}  // namespace

// Angles are in degrees with y downward, so "h" sweeps from -62 above to 48 below, while "diag"
// runs from 42 up to -100. The last pair stretches the circle: "abajo" is narrow and tall. The
// shapes face right, and drawing mirrors them for the left. The first entry doubles as the
// fallback.
const std::array<Efectos::FormaArco, 5> Efectos::ARCOS = {{
    {"h", {-12, 2}, 30, -62, 48, 8, 0.12, {1, 1}},
    {"diag", {-14, 4}, 32, 42, -100, 9, 0.14, {1, 1}},
    {"vert", {-16, 2}, 38, -125, 65, 12, 0.18, {1, 1}},
    {"arriba", {0, 6}, 32, -160, -20, 9, 0.14, {1, 1}},
    {"abajo", {0, -12}, 20, 20, 160, 8, 0.16, {0.7f, 1.5f}},
}};

const Efectos::FormaArco& Efectos::forma_arco(const std::string& nombre) {
    for (const FormaArco& f : ARCOS)
        if (nombre == f.nombre) return f;
    return ARCOS[0];
}

// ------------------------------------------------------------------ records

Efectos::Figura& Efectos::_figura(TipoFigura tipo, eng::Vec2 pos, double dur, eng::Color color) {
    // At the cap the oldest figure vanishes early, so a new effect is never refused.
    if (static_cast<int>(_figuras.size()) >= TOPE_FIGURAS) _figuras.pop_front();
    Figura f;
    f.tipo = tipo;
    f.pos = pos;
    // The lower bound keeps age divided by duration finite for zero or negative input.
    f.dur = std::max(0.02, dur);
    f.tinte = color;
    _figuras.push_back(std::move(f));
    return _figuras.back();
}

// Sets just the place, text and colour. The caller must still fill in duration, rise and size
// before the record is drawn, since drawing divides by the duration.
Efectos::Flotante& Efectos::_flotante(eng::Vec2 pos, const std::string& txt, eng::Color color) {
    if (static_cast<int>(_flotantes.size()) >= TOPE_FLOTANTES) _flotantes.pop_front();
    Flotante f;
    f.pos = pos;
    f.txt = txt;
    f.tinte = color;
    _flotantes.push_back(std::move(f));
    return _flotantes.back();
}

// ------------------------------------------------------------------ operations

void Efectos::arco(eng::Vec2 pos, int dir, const std::string& tipo, eng::Color color) {
    if (!finito(pos) || !finito(color) || !_listo()) return;
    const FormaArco& forma = forma_arco(tipo);
    Figura& f = _figura(F_ARCO, pos, forma.dur, color);
    f.dir = dir >= 0 ? 1 : -1;
    // Stores the name of the shape actually found, so an unknown type is remembered as "h" and its
    // duration and drawing agree.
    f.forma = forma.nombre;
}

void Efectos::anillo(eng::Vec2 pos, double radio_final, double dur, eng::Color color) {
    if (!finito(pos) || !finito(radio_final) || !finito(dur) || !finito(color) || !_listo()) return;
    // Two rings make one effect: a main one and a fainter, smaller one that ends sooner. For a
    // final radius of 100 they reach 100 and 72 with widths 7 and 3. For 16 they reach 16 and
    // about 11.5, with widths raised to the minimums 2 and 1.
    const double d = std::max(0.05, dur);
    Figura& a = _figura(F_ANILLO, pos, d, color);
    a.r0 = 2;
    a.r1 = std::max(4.0, radio_final);
    a.grosor = std::clamp(0.07 * radio_final, 2.0, 9.0);
    Figura& b = _figura(F_ANILLO, pos, 0.85 * d, color.with_alpha(color.a * 0.5f));
    b.r0 = 1;
    b.r1 = std::max(3.0, 0.72 * radio_final);
    b.grosor = std::clamp(0.03 * radio_final, 1.0, 4.0);
}

void Efectos::numero(eng::Vec2 pos, int valor, eng::Color color) {
    if (!finito(pos) || !finito(color) || !_listo()) return;
    // A small random shift keeps numbers from repeated hits on one spot from covering each other
    // exactly.
    const eng::Vec2 p = pos + eng::Vec2{static_cast<float>(azar().randf_range(-5, 5)), 0};
    Flotante& f = _flotante(p, std::to_string(valor), color);
    f.dur = NUMERO_VIDA;
    f.sube = FLOTANTE_SUBE;
    f.golpe = valor >= NUMERO_GRANDE;
    f.tam = f.golpe ? static_cast<int>(1.5 * Ui::CUERPO) : Ui::CUERPO;
}

void Efectos::texto(eng::Vec2 pos, const std::string& txt, eng::Color color) {
    if (txt.empty() || !finito(pos) || !finito(color) || !_listo()) return;
    Flotante& f = _flotante(pos, txt, color);
    f.dur = TEXTO_VIDA;
    f.sube = FLOTANTE_SUBE;
    f.tam = Ui::TAM;
}

// ------------------------------------------------------------------ advance

void Efectos::_avanzar_figuras(double dt) {
    for (Figura& f : _figuras) f.edad += dt;
    // Removal follows ageing in the same step, so the records left for drawing have a progress
    // below 1.
    std::erase_if(_figuras, [](const Figura& f) { return f.edad >= f.dur; });
    for (Flotante& f : _flotantes) f.edad += dt;
    std::erase_if(_flotantes, [](const Flotante& f) { return f.edad >= f.dur; });
}

// ------------------------------------------------------------------ figures drawn

void Efectos::_dibujar_figura(eng::Canvas& c, const Figura& f) const {
    const double k = f.edad / f.dur;
    const eng::Vec2 o = fx_dibujo::piso(f.pos);
    switch (f.tipo) {
        case F_BRILLO: {
            const float r = static_cast<float>(f.r0 + (f.r1 - f.r0) * k);
            // The squared fade drops fast: halfway through, a quarter of the opacity is left.
            const float a = static_cast<float>(f.tinte.a * (1 - k) * (1 - k));
            pintar_radial(c, o, 2 * r, f.tinte.with_alpha(a));
            break;
        }
        case F_ANILLO: {
            // The ring bursts out and then slows, with three quarters of the growth done at half
            // its life.
            const double e = 1 - (1 - k) * (1 - k);
            const double radio = f.r0 + (f.r1 - f.r0) * e;
            // Thins to 15 percent of its starting width in whole pixels, never under one, so the
            // line stays crisp and visible.
            const double ancho = std::max(1.0, eng::round_half_away(f.grosor * (1 - 0.85 * k)));
            eng::Color col = f.tinte;
            // The fade goes in quarter steps to suit the pixel look. At 0.7 of its life the
            // remainder is 0.67, which rounds up to 0.75.
            if (k > 0.55) col.a *= static_cast<float>(std::ceil((1 - (k - 0.55) / 0.45) * 4) / 4);
            // Larger rings need more sides to look round: radius 26 gets 25, and the bounds keep
            // it between 12 and 96.
            const int segmentos = std::clamp(static_cast<int>(0.6 * radio) + 10, 12, 96);
            c.circle(o, static_cast<float>(radio), col, false, static_cast<float>(ancho), segmentos);
            break;
        }
        case F_ESTRELLA: {
            const float s = static_cast<float>(f.r0 * (1 - 0.6 * k));
            const float m = std::max(1.0f, 0.16f * s);
            // White for the first 45 percent of its life, then the tint, so the hit seems to cool.
            const eng::Color col = k < 0.45 ? eng::WHITE : f.tinte;
            const eng::Color diag = col.with_alpha(col.a * 0.7f);
            const float d = 0.42f * s;
            using fx_dibujo::cuadrilatero;
            // The star is four thin rhombi through one centre: a long horizontal, a slightly
            // shorter vertical and two fainter diagonals.
            cuadrilatero(c, o + eng::Vec2{-s, 0}, o + eng::Vec2{0, -m}, o + eng::Vec2{s, 0}, o + eng::Vec2{0, m}, col);
            cuadrilatero(c, o + eng::Vec2{0, -0.8f * s}, o + eng::Vec2{m, 0}, o + eng::Vec2{0, 0.8f * s},
                         o + eng::Vec2{-m, 0}, col);
            cuadrilatero(c, o + eng::Vec2{-d, -d}, o + eng::Vec2{0.7f * m, 0}, o + eng::Vec2{d, d},
                         o + eng::Vec2{-0.7f * m, 0}, diag);
            cuadrilatero(c, o + eng::Vec2{d, -d}, o + eng::Vec2{0.7f * m, 0}, o + eng::Vec2{-d, d},
                         o + eng::Vec2{-0.7f * m, 0}, diag);
            break;
        }
        case F_ARCO: {
            const FormaArco& forma = forma_arco(f.forma);
            // Head and tail are fractions of the sweep. The head arrives at 0.42 of the life and
            // the tail leaves at 0.18, so the slash grows and is then eaten up from behind. At 0.3
            // the visible part runs from about 0.07 to 0.92.
            const double cabeza = 1 - std::pow(1 - std::clamp(k / 0.42, 0.0, 1.0), 2);
            const double cola = std::pow(std::clamp((k - 0.18) / 0.82, 0.0, 1.0), 1.4);
            // Skips the slivers at the very start and end, where there is nearly nothing between
            // tail and head.
            if (cabeza - cola < 0.04) break;
            const float lado = static_cast<float>(f.dir);
            const eng::Vec2 centro = o + eng::Vec2{forma.c.x * lado, forma.c.y};
            const double grosor = forma.g * (1 - 0.45 * k);
            const double a0 = eng::deg_to_rad(forma.a0), a1 = eng::deg_to_rad(forma.a1);
            // Full opacity for the first half, then down in thirds: at 0.75 of its life it is 2/3.
            const float alfa = k < 0.5 ? 1.0f : static_cast<float>(std::ceil((1 - (k - 0.5) / 0.5) * 3) / 3);
            eng::Color nucleo = f.tinte.lerp(eng::WHITE, 0.65f);
            nucleo.a = f.tinte.a * alfa;
            eng::Color borde = f.tinte == eng::WHITE ? BORDE_ARCO_BLANCO : f.tinte;
            borde.a = f.tinte.a * alfa * 0.6f;
            std::array<eng::Vec2, ARCO_PUNTOS> fuera, dentro, filo;
            for (int i = 0; i < ARCO_PUNTOS; ++i) {
                const double u = i / double(ARCO_PUNTOS - 1);
                // The points are spread over the visible part alone, so a short slash is as smooth
                // as a long one.
                const double ang = a0 + (a1 - a0) * (cola + (cabeza - cola) * u);
                const eng::Vec2 v{static_cast<float>(std::cos(ang) * forma.e.x * lado),
                                  static_cast<float>(std::sin(ang) * forma.e.y)};
                // The sine is zero at both ends and one in the middle, which gives the slash
                // pointed tips and a full belly.
                const double w = grosor * std::pow(std::sin(eng::PI * u), 0.75);
                const auto iu = static_cast<size_t>(i);
                fuera[iu] = centro + v * forma.r;
                dentro[iu] = centro + v * static_cast<float>(forma.r - w);
                // The edge band lies inside the core and is at most 2 thick, or half the local
                // width where the slash is thin: 2 for a width of 8, 1.5 for 3. It so narrows to a
                // point together with the core.
                filo[iu] = centro + v * static_cast<float>(forma.r - w - std::min(2.0, w / 2));
            }
            for (size_t i = 0; i + 1 < ARCO_PUNTOS; ++i) {
                fx_dibujo::cuadrilatero(c, dentro[i], dentro[i + 1], filo[i + 1], filo[i], borde);
                fx_dibujo::cuadrilatero(c, fuera[i], fuera[i + 1], dentro[i + 1], dentro[i], nucleo);
            }
            break;
        }
        case F_TRAZO: {
            // `grosor` holds the slope of the streak here, as `golpe` sets it.
            const eng::Vec2 d = eng::Vec2{static_cast<float>(f.dir), static_cast<float>(f.grosor)}.normalized();
            const float mitad = static_cast<float>(f.r0 / 2);
            // The position is the streak's middle. Each end is floored by itself after the half
            // length is applied, so both land on whole pixels.
            const eng::Vec2 a = fx_dibujo::piso(f.pos - d * mitad), b = fx_dibujo::piso(f.pos + d * mitad);
            c.line(a, b, eng::WHITE.with_alpha(static_cast<float>(1 - 0.6 * k)), k < 0.5 ? 2.0f : 1.0f);
            break;
        }
        case F_DISCO: {
            // The radius is rounded because `disco` takes whole ones.
            const int r = static_cast<int>(eng::round_half_away(f.r0 + (f.r1 - f.r0) * k));
            fx_dibujo::disco(c, o, r, k < 0.5 ? f.tinte : eng::Color(1, 0.9f, 0.55f));
            break;
        }
    }
}

// ------------------------------------------------------------------ floating texts

const eng::TexturePtr& Efectos::_textura_texto(const std::string& txt, int tam, int& ascenso) {
    // Lives for the whole program so that a reference can be returned even when there is no
    // picture.
    static const eng::TexturePtr NADA;
    // The separator keeps keys apart: without it size 1 with "23" and size 12 with "3" would both
    // read "123".
    const std::string clave = std::to_string(tam) + ":" + txt;
    auto it = _textos.find(clave);
    // An entry is rebuilt when its texture has lost its `sdl()` handle. One stored without a
    // texture is kept as it is, so text that gives no picture is not rendered again on each draw.
    if (it == _textos.end() || (it->second.tex && !it->second.tex->sdl())) {
        // Damage numbers and labels repeat: a small cache, forgotten whole when it grows.
        if (_textos.size() > 256) _textos.clear();
        TextoHecho h;
        if (eng::FontPtr f = Ui::fuente(tam)) {
            eng::Image img = f->render_text(txt);
            if (!img.empty()) h.tex = eng::Texture::from_image(img);
            h.ascenso = f->ascent();
        }
        // Overwrites a stale entry as well as adding a new one, and refreshes `it`, which the
        // clearing above may have invalidated.
        it = _textos.insert_or_assign(clave, std::move(h)).first;
    }
    ascenso = it->second.ascenso;
    return it->second.tex ? it->second.tex : NADA;
}

void Efectos::_dibujar_flotante(eng::Canvas& c, const Flotante& f) {
    int ascenso = 0;
    // The reference may point into the cache, which a later lookup can clear, so finish with this
    // picture before asking for another.
    const eng::TexturePtr& tex = _textura_texto(f.txt, f.tam, ascenso);
    if (!tex) return;
    const double k = f.edad / f.dur;
    // Rises quickly and then settles: three quarters of the height is reached at half the life.
    const double sube = f.sube * (1 - (1 - k) * (1 - k));
    // The point is the left end of the baseline; the picture starts at the line's top.
    const eng::Vec2 p{std::floor(static_cast<float>(f.pos.x - tex->width() / 2.0)),
                      std::floor(static_cast<float>(f.pos.y - sube))};
    // Opaque until 0.7 of its life, then fading in thirds: at 0.85 it is 2/3.
    const float a = k < 0.7 ? 1.0f : static_cast<float>(std::ceil((1 - (k - 0.7) / 0.3) * 3) / 3);
    const eng::Vec2 arriba = p - eng::Vec2{0, static_cast<float>(ascenso)};
    // Dark copies on four sides make an outline and the one at (1, 1) adds a slight shadow. They
    // come first so that the tinted text covers their middle.
    for (eng::Vec2 d : {eng::Vec2{-1, 0}, eng::Vec2{1, 0}, eng::Vec2{0, -1}, eng::Vec2{0, 1}, eng::Vec2{1, 1}})
        c.texture(tex, arriba + d, NEGRO.with_alpha(a));
    c.texture(tex, arriba, f.tinte.with_alpha(f.tinte.a * a));
}

// ------------------------------------------------------------------ afterimages

void SpriteEstela::_draw(eng::Canvas& c) {
    // Lets the rectangle be given in the copied node's own coordinates; it is reset at the end so
    // that later drawing is unaffected.
    c.set_local_transform(xf);
    if (!tex) {
        c.rect(destino, tinte);
    } else {
        // The ghost colour mix(texel x tint, tint, 0.55) as two exact passes: the texel tinted
        // by 0.45 of the tint, then its white mask adding the other 0.55.
        const eng::Color base{tinte.r * (1 - ESTELA_MEZCLA), tinte.g * (1 - ESTELA_MEZCLA), tinte.b * (1 - ESTELA_MEZCLA),
                              tinte.a};
        c.texture_region(tex, destino, region, base);
        const eng::Color suma{tinte.r * ESTELA_MEZCLA, tinte.g * ESTELA_MEZCLA, tinte.b * ESTELA_MEZCLA, tinte.a};
        // For a texel of 0.5 under a tint of 1, the first pass gives 0.225 and this one adds 0.55,
        // making 0.775. Blend and flat mode are put back afterwards, or they would leak into what
        // is drawn next.
        c.set_blend(eng::BlendMode::Add);
        c.set_flat(true);
        c.texture_region(tex, destino, region, suma);
        c.set_flat(false);
        c.set_blend(eng::BlendMode::Normal);
    }
    c.reset_local_transform();
}

SpriteEstela* Efectos::_sprite_estela() {
    eng::Node* m = mundo.get();
    // Pooled handles may point to sprites that are gone or that belong to a former world; those
    // are dropped from the pool while looking for a usable one.
    while (!_estelas_libres.empty()) {
        SpriteEstela* s = _estelas_libres.back().get();
        _estelas_libres.pop_back();
        if (s && s->parent() == m) return s;
    }
    auto nuevo = std::make_unique<SpriteEstela>();
    nuevo->visible = false;
    // The world is used unchecked here, so call this only once one is known to exist.
    SpriteEstela* s = m->add_child(std::move(nuevo));
    // Over the stains, splinters and dust of the first layer, under the bright ones.
    m->move_child(s, std::min(1, m->child_count() - 1));
    return s;
}

void Efectos::estela(eng::Node2D* spr, eng::Color color, double dur) {
    if (!spr || !spr->is_inside_tree() || spr->is_queued_for_deletion()) return;
    if (!finito(color) || !finito(dur) || !_listo()) return;
    // Releasing the oldest ghost first also puts its sprite in the pool, ready for the request on
    // the next line.
    if (static_cast<int>(_estelas.size()) >= TOPE_ESTELAS) _soltar_estela(0);
    SpriteEstela* s = _sprite_estela();
    eng::Transform2D base;
    if (auto* m2 = dynamic_cast<eng::Node2D*>(mundo.get())) base = m2->global_transform().affine_inverse();
    // Taken once, relative to the world, so the ghost stays where the node was while the node
    // moves on.
    s->xf = base * spr->global_transform();
    auto* anim = dynamic_cast<Anim*>(spr);
    if (anim && !anim->falta_arte() && anim->textura()) {
        const eng::Vec2 tam = anim->tam_cuadro(), d = anim->desplazamiento();
        s->tex = anim->textura();
        s->region = anim->region();
        // Facing left, the rectangle starts at its right edge with a negative width, which mirrors
        // the frame in place: offset -24 and width 48 become a start of 24 and a width of -48.
        s->destino = anim->mirando_izquierda() ? eng::Rect2{d.x + tam.x, d.y, -tam.x, tam.y} : eng::Rect2{d, tam};
    } else {
        // A flat silhouette of the frame's rectangle.
        s->tex = nullptr;
        // The texture has to be cleared for this case because a pooled sprite may still hold the
        // one from its last use. A node that is no `Anim` gets a 24 by 48 box centred on its
        // origin.
        s->destino = anim ? eng::Rect2{anim->desplazamiento(), anim->tam_cuadro()}
                          : eng::Rect2{SILUETA_TAM * -0.5f, SILUETA_TAM};
    }
    s->tinte = color;
    s->visible = true;
    Estela e;
    e.spr = s;
    e.dur = std::max(0.05, dur);
    // Keeps the starting colour, since the fade rewrites the sprite's tint at each step.
    e.c = color;
    _estelas.push_back(e);
}

void Efectos::_soltar_estela(size_t i) {
    if (i >= _estelas.size()) return;
    // Copied before the erase, which destroys the record that holds it.
    eng::Handle<SpriteEstela> h = _estelas[i].spr;
    _estelas.erase(_estelas.begin() + static_cast<std::ptrdiff_t>(i));
    // A sprite that no longer exists is simply forgotten instead of going back to the pool.
    if (SpriteEstela* s = h.get()) {
        s->visible = false;
        _estelas_libres.push_back(h);
    }
}

void Efectos::_avanzar_estelas(double dt) {
    for (size_t i = 0; i < _estelas.size();) {
        Estela& e = _estelas[i];
        e.t += dt;
        if (e.t >= e.dur) {
            // Erasing moves the next ghost into slot `i`, so the index stays put. The reference
            // `e` must not be used after this call.
            _soltar_estela(i);
            continue;
        }
        // Fades in a straight line from the original alpha. A sprite already gone is skipped,
        // while its record runs out as usual.
        if (SpriteEstela* s = e.spr.get()) s->tinte = e.c.with_alpha(static_cast<float>(e.c.a * (1 - e.t / e.dur)));
        ++i;
    }
}
