/*
 * Paints the background's pictures pixel by pixel on the CPU. The generated sky and the fade both
 * compare a smooth value with the same 4 x 4 threshold matrix, so their steps come out as dots
 * rather than bands. Fog turns a noise field into stepped alpha. Silhouettes run through two
 * helpers: `Frente` picks shapes with a random generator and `Pincel` rasterizes them, wrapping in
 * x. Stars and silhouettes take their seeds from the theme's hash, so adding, removing or
 * reordering a random draw changes every later shape of that picture.
 */
#include "nivel/fondo_arte.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vec2.h"
#include "engine/render/noise.h"
#include "engine/util/rng.h"

namespace fondo_arte {

namespace {

constexpr std::array<std::array<int, 4>, 4> BAYER{{{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// Seeds added to the theme's hash: the stars and the silhouettes never share a sequence.
constexpr uint64_t SAL_ESTRELLAS = 3;
constexpr uint64_t SAL_FRENTE = 7;

constexpr eng::Color BORDE_ABAJO_DEFECTO{0.05f, 0.04f, 0.07f};

// ---- a tiny rasterizer for the silhouettes, wrapping around the period in x ----
class Pincel {
public:
    // Keeps a reference to the image, which must outlive the brush.
    Pincel(eng::Image& img, eng::Color c) : img_(img), c_(c) {}

    // Moves y = 0 to row 58 and clips vertically, so in a picture 64 rows high y from -58 to 5 is
    // visible. In x it wraps instead of clipping: at a width of 1024, x = -3 lands on column 1021.
    void punto(int x, int y) {
        const int fila = y + FRENTE_SUELO;
        if (fila < 0 || fila >= img_.height()) return;
        img_.set_pixel(static_cast<int>(eng::posmod(x, img_.width())), fila, c_);
    }
    void rect(int x, int y, int w, int h) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) punto(x + i, y + j);
    }
    // Pixels whose centres lie inside the triangle (edges included).
    void triangulo(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c) {
        // The bounding box is rounded outward so that no candidate pixel is missed; the edge tests
        // below decide which ones are filled.
        const int x0 = static_cast<int>(std::floor(std::min({a.x, b.x, c.x})));
        const int x1 = static_cast<int>(std::ceil(std::max({a.x, b.x, c.x})));
        const int y0 = static_cast<int>(std::floor(std::min({a.y, b.y, c.y})));
        const int y1 = static_cast<int>(std::ceil(std::max({a.y, b.y, c.y})));
        auto lado = [](eng::Vec2 p, eng::Vec2 q, float x, float y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        // Twice the signed area. Zero means the three points are in line, and nothing is drawn.
        const float area = lado(a, b, c.x, c.y);
        if (area == 0.0f) return;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float w0 = lado(b, c, px, py), w1 = lado(c, a, px, py), w2 = lado(a, b, px, py);
                // The sign of the area depends on the winding of the points. Flipping the three
                // edge values lets callers give the corners in either order.
                if (area < 0) w0 = -w0, w1 = -w1, w2 = -w2;
                if (w0 >= 0 && w1 >= 0 && w2 >= 0) punto(x, y);
            }
    }
    // A convex quadrilateral, as two triangles.
    void cuadrilatero(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Vec2 d) {
        // The corners must follow one another around the outline, since the split runs along the
        // diagonal from a to c. Both halves may paint pixels on that diagonal, which does no harm
        // because the colour simply overwrites itself.
        triangulo(a, b, c);
        triangulo(a, c, d);
    }
    // A line `ancho` pixels wide: the pixels under evenly spaced points along it.
    void linea(eng::Vec2 a, eng::Vec2 b, int ancho = 1) {
        const eng::Vec2 d = b - a;
        // One step per pixel of the longer axis leaves no gaps: from (0, 0) to (3, -6) there are 6
        // steps and 7 points. The minimum of 1 keeps a line of zero length from dividing by zero.
        const int pasos = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(d.x), std::fabs(d.y)))));
        for (int k = 0; k <= pasos; ++k) {
            const eng::Vec2 p = a + d * (static_cast<float>(k) / static_cast<float>(pasos));
            const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
            // A thick line stamps squares whose top-left corner is the point, so it grows to the
            // right and downward.
            if (ancho <= 1) punto(x, y);
            else rect(x, y, ancho, ancho);
        }
    }

private:
    eng::Image& img_;
    eng::Color c_;
};

class Frente {
public:
    Frente(Pincel& p, eng::Rng& r) : p_(p), r_(r) {}

    // Both helpers advance the shared generator, so each call is part of the theme's picture.
    double U(double a, double b) { return r_.randf_range(a, b); }
    int N(int a, int b) { return static_cast<int>(r_.randi_range(a, b)); }

    // A tuft of n blades leaning outward from its middle.
    void mata(double x, int n, double bajo, double alto) {
        for (int i = 0; i < n; ++i) {
            const float bx = static_cast<float>(std::floor(x + 2 * i + U(-1, 1)));
            const float h = static_cast<float>(U(bajo, alto));
            // The blade with i = n / 2 stands upright and the others lean more the farther they
            // are from it. With n = 6 the first blade leans 1.8 to 4.8 pixels left and the last
            // 1.2 to 3.2 right.
            const float lean = static_cast<float>((i - n / 2.0) * U(0.6, 1.6));
            // Negative y is up. The base sits at y = 1, just under the ground line, so the tuft
            // looks rooted.
            p_.triangulo({bx - 1, 1}, {bx + 2, 1}, {bx + lean, -h});
        }
    }
    // A fern frond curling to side s as it rises; its leaflets shrink from 7 pixels to 1.
    void fronda(double x, int s) {
        const double largo = U(18, 30);
        // -90 degrees points straight up. Each of the nine segments turns 9 degrees more towards
        // s, so for s = 1 the frond starts between -82 and -68 degrees and its last segment lies
        // between -10 and 4, almost level.
        double rumbo = eng::deg_to_rad(-90.0 + s * U(8, 22));
        eng::Vec2 pt{static_cast<float>(x), 0};
        for (int i = 0; i < 9; ++i) {
            const eng::Vec2 paso = eng::Vec2{static_cast<float>(std::cos(rumbo)), static_cast<float>(std::sin(rumbo))} *
                                   static_cast<float>(largo / 9.0);
            p_.linea(pt, pt + paso);
            pt = pt + paso;
            // The segment is at least 2 pixels long (18 / 9), so there is a direction to
            // normalize. The two leaflets go to opposite sides, pushed 0.6 of a segment forward to
            // slant towards the tip.
            const eng::Vec2 normal = eng::Vec2{-paso.y, paso.x}.normalized();
            const float hoja = static_cast<float>((1.0 - i / 8.0) * 6.0 + 1.0);
            p_.linea(pt, pt + normal * hoja + paso * 0.6f);
            p_.linea(pt, pt - normal * hoja + paso * 0.6f);
            rumbo += eng::deg_to_rad(s * 9.0);
        }
    }
    // A thorny branch zigzagging upward.
    void espino(double x) {
        eng::Vec2 pt{static_cast<float>(x), 2};
        float d = r_.chance(0.5) ? 1.0f : -1.0f;
        const int n = N(4, 7);
        for (int i = 0; i < n; ++i) {
            // The braces fix the order of the two random draws, x before y. In a call with
            // parentheses the compiler could choose the order, and the branch could differ between
            // builds.
            const eng::Vec2 sig = pt + eng::Vec2{d * static_cast<float>(U(2, 6)), -static_cast<float>(U(3, 6))};
            p_.linea(pt, sig, i < 2 ? 2 : 1);
            p_.linea(sig, sig + eng::Vec2{-3 * d, -2});
            // Even segments get a second thorn and then turn the branch round. It therefore runs
            // one segment one way, two the other, two back, and so on.
            if (i % 2 == 0) {
                p_.linea(sig, sig + eng::Vec2{3 * d, 1});
                d = -d;
            }
            pt = sig;
        }
    }

    // Draws one plant group of the style with its left part near x. The names must match those
    // returned by `estilo_frente`; an unknown one draws nothing and uses no random numbers.
    void mata_de(std::string_view estilo, double x) {
        if (estilo == "pasto") {
            mata(x, N(5, 9), 7, 21);
        } else if (estilo == "rastrojo") {
            mata(x, N(3, 5), 4, 10);
            if (r_.chance(0.3)) {
                const float w = static_cast<float>(U(8, 12)), h = static_cast<float>(U(9, 15));
                const float fx = static_cast<float>(x);
                p_.cuadrilatero({fx + 16, 0}, {fx + 16 + w, 0}, {fx + 14 + w, -h}, {fx + 18, -h + 3});
            }
        } else if (estilo == "juncos") {
            mata(x, N(3, 5), 6, 13);
            const int n = N(2, 4);
            for (int k = 0; k < n; ++k) {
                const float bx = static_cast<float>(x + U(-6, 16));
                const float h = static_cast<float>(U(18, 34)), lean = static_cast<float>(U(-4, 4));
                p_.linea({bx, 0}, {bx + lean, -h});
                // The reed's head, 2 pixels wide and 6 high, hangs down from just above the tip of
                // the stem.
                p_.rect(static_cast<int>(std::floor(bx + lean)) - 1, static_cast<int>(std::floor(-h - 1)), 2, 6);
            }
        } else if (estilo == "helechos") {
            const int n = N(2, 4);
            for (int i = 0; i < n; ++i) fronda(x + 5 * i, i % 2 == 0 ? -1 : 1);
        } else if (estilo == "cruces") {
            mata(x, N(3, 6), 5, 12);
            if (r_.chance(0.55)) {
                const int cx = static_cast<int>(std::floor(x + 18));
                const int h = N(15, 24);
                p_.rect(cx, -h, 3, h);
                // The bar is 11 wide and starts 4 left of the 3-wide post, so 4 pixels stick out
                // on each side.
                p_.rect(cx - 4, -h + 5, 11, 3);
            }
        } else if (estilo == "espinas") {
            espino(x);
        }
    }

private:
    Pincel& p_;
    eng::Rng& r_;
};

}  // namespace

int bayer(int x, int y) {
    // `posmod` keeps negative coordinates inside the matrix: x = -1 reads column 3.
    return BAYER[static_cast<size_t>(eng::posmod(y, 4))][static_cast<size_t>(eng::posmod(x, 4))];
}

uint64_t hash_tema(std::string_view tema) { return eng::stable_hash(tema.data(), tema.size()); }

void colores_cielo(eng::Color amb, eng::Color& arriba, eng::Color& horizonte, eng::Color& suelo) {
    float h = 0, s = 0, v = 0;
    amb.to_hsv(h, s, v);
    // The added saturation tints the sky even under a nearly grey ambient. For (0.8, 0.75, 0.8),
    // with s = 0.0625 and v = 0.8, the top gets s = 0.244 and v = 0.24, the horizon 0.175 and
    // 0.576, the ground 0.163 and 0.096.
    arriba = eng::Color::from_hsv(h, std::min(1.0f, 1.5f * s + 0.15f), 0.3f * v);
    horizonte = eng::Color::from_hsv(h, std::min(1.0f, 1.2f * s + 0.1f), 0.72f * v);
    suelo = eng::Color::from_hsv(h, std::min(1.0f, s + 0.1f), 0.12f * v);
}

int banda_cielo(int x, int y) {
    if (y >= CIELO_BANDA) return 11;
    // The exponent makes the bands narrower towards the horizon. Row 125 gives 0.5^1.6 * 11 =
    // 3.63, so 10 of every 16 thresholds lift a pixel to band 4 and the rest stay in band 3. y
    // must not be negative.
    const double k = std::pow(static_cast<double>(y) / CIELO_BANDA, 1.6) * 11.0;
    const double base = std::floor(k);
    const double umbral = (bayer(x, y) + 0.5) / 16.0;
    return static_cast<int>(base) + (k - base > umbral ? 1 : 0);
}

Cielo degradado(std::string_view tema, eng::Color amb) {
    Cielo c;
    colores_cielo(amb, c.arriba, c.horizonte, c.suelo);
    c.img = eng::Image(CIELO_W, CIELO_H);
    const eng::Color linea = c.horizonte.lerp(c.suelo, 0.6f);
    for (int y = 0; y < CIELO_H; ++y)
        for (int x = 0; x < CIELO_W; ++x) {
            eng::Color col;
            if (y < CIELO_BANDA) col = c.arriba.lerp(c.horizonte, std::min(1.0f, banda_cielo(x, y) / 11.0f));
            else if (y < CIELO_BANDA + 3) col = linea;
            else col = c.suelo;
            c.img.set_pixel(x, y, col);
        }
    // The stars use their own generator and stay in rows 0 to 150, well above the horizon at row
    // 250. Two may fall on the same pixel, so 90 is an upper limit.
    eng::Rng r(hash_tema(tema) + SAL_ESTRELLAS);
    const eng::Color brillante = c.horizonte.lerp(eng::WHITE, 0.7f);
    const eng::Color tenue = c.arriba.lerp(brillante, 0.45f);
    for (int i = 0; i < ESTRELLAS; ++i) {
        const int x = static_cast<int>(r.randi_range(0, CIELO_W - 1));
        const int y = static_cast<int>(r.randi_range(0, 150));
        c.img.set_pixel(x, y, r.chance(0.35) ? brillante : tenue);
    }
    return c;
}

eng::Image trama() {
    eng::Image t(TRAMA_W, TRAMA_H);
    // Row 0 has a level of 0.984, above every threshold, and is solid. Row 16 has 0.484 and keeps
    // two pixels of its four, and row 31 has 0.016 and keeps none.
    for (int y = 0; y < TRAMA_H; ++y)
        for (int x = 0; x < TRAMA_W; ++x)
            if (1.0 - (y + 0.5) / TRAMA_H > (bayer(x, y) + 0.5) / 16.0) t.set_pixel(x, y, eng::WHITE);
    return t;
}

eng::Image con_fundido(const eng::Image& img, eng::Color cielo) {
    eng::Image out = img;
    const eng::Image t = trama();
    const eng::Color opaco = cielo.with_alpha(1.0f);
    // Images shorter than the fade only get its upper rows. The pattern is 4 pixels wide and
    // repeats across the image; its alpha byte decides between the sky colour and the original
    // pixel.
    for (int y = 0; y < std::min(TRAMA_H, out.height()); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (t.get_rgba(x % TRAMA_W, y) & 0xff) out.set_pixel(x, y, opaco);
    return out;
}

namespace {

// How strongly a row of the fog band shows: none at its edges, most in its middle.
double envolvente_niebla(int fila) { return std::pow(std::sin(eng::PI * (fila + 0.5) / NIEBLA_H), 2.2) * 3.6 / 255.0; }

int alfa_con_envolvente(int byte_ruido, double env) {
    // Noise of 118 or less gives no fog. Above it the value is rounded up to the next multiple of
    // 51: in the middle row, where env is about 0.0141, a byte of 128 gives 51 and one of 150
    // gives 153.
    const double a = (byte_ruido - 118) * env;
    return std::clamp(static_cast<int>(std::ceil(5.0 * a)) * 51, 0, 255);
}

}  // namespace

int alfa_niebla(int byte_ruido, int fila) { return alfa_con_envolvente(byte_ruido, envolvente_niebla(fila)); }

eng::Image textura_niebla(int semilla) {
    eng::Noise2D ruido(static_cast<uint64_t>(semilla));
    ruido.frequency = 0.008f;
    ruido.octaves = 3;
    // The period equals the sampled field, 512 x 576, so the texture joins its own copy without a
    // seam. Changing one size without the other would break that.
    ruido.set_period({static_cast<float>(NIEBLA_W), static_cast<float>(NIEBLA_H * 4)});
    // The noise's grey levels over its whole period; the band takes every fourth row of them.
    const std::vector<uint8_t> campo = ruido.levels(NIEBLA_W, NIEBLA_H * 4);
    eng::Image t(NIEBLA_W, NIEBLA_H);
    for (int y = 0; y < NIEBLA_H; ++y) {
        // Worked out once per row, since it needs a sine and a power and does not depend on x.
        const double env = envolvente_niebla(y);
        for (int x = 0; x < NIEBLA_W; ++x) {
            // Without noise levels a constant 128 stands in, which gives a faint even band instead
            // of reading an empty vector.
            const int byte = campo.empty() ? 128 : campo[static_cast<size_t>(4 * y) * NIEBLA_W + static_cast<size_t>(x)];
            t.set_pixel(x, y, eng::Color(1, 1, 1, alfa_con_envolvente(byte, env) / 255.0f));
        }
    }
    return t;
}

Bordes bordes(const eng::Image& img, eng::Color arriba_defecto) {
    // Must come first: an empty image has no row to sample.
    if (img.empty()) return {arriba_defecto.with_alpha(1.0f), BORDE_ABAJO_DEFECTO};
    auto media = [&](int y) {
        double r = 0, g = 0, b = 0;
        for (int i = 0; i < 32; ++i) {
            // Samples the centres of 32 equal slices: a width of 640 reads columns 10, 30 up to
            // 630. An image narrower than 32 reads some columns more than once.
            const int x = std::min(img.width() - 1, static_cast<int>(std::floor((i + 0.5) * img.width() / 32.0)));
            const eng::Color c = img.get_pixel(x, y);
            r += c.r, g += c.g, b += c.b;
        }
        // The samples' own alpha is ignored and the average comes out opaque.
        return eng::Color(static_cast<float>(r / 32), static_cast<float>(g / 32), static_cast<float>(b / 32), 1.0f);
    };
    return {media(0), media(img.height() - 1)};
}

std::string_view estilo_frente(std::string_view tema) {
    static constexpr std::pair<std::string_view, std::string_view> FRENTES[] = {
        {"j01", "pasto"}, {"j02", "juncos"}, {"j03", "helechos"}, {"j05", "juncos"},
        {"j06", "pasto"}, {"j07", "cruces"}, {"j09", "rastrojo"}, {"j10", "espinas"},
    };
    for (const auto& [t, e] : FRENTES)
        if (t == tema) return e;
    return {};
}

void triangulo_envuelto(eng::Image& img, eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color color) {
    Pincel(img, color).triangulo(a, b, c);
}

eng::Image siluetas(std::string_view tema, eng::Color color) {
    const std::string_view estilo = estilo_frente(tema);
    if (estilo.empty()) return {};
    eng::Image img(FRENTE_PERIODO, FRENTE_H);
    Pincel p(img, color.with_alpha(1.0f));
    eng::Rng r(hash_tema(tema) + SAL_FRENTE);
    Frente f(p, r);
    double x = f.U(10, 60);
    // Groups start 54 to 132 pixels apart and the last begins before column 994, so a period holds
    // 8 to 19 of them. What reaches past column 1023 wraps to the left side.
    while (x < FRENTE_PERIODO - 30) {
        f.mata_de(estilo, x);
        x += f.U(54, 132);
    }
    return img;
}

}  // namespace fondo_arte
