// The tile map's drawing: chunk pictures painted once on the CPU from the atlas (or flat colours
// with a few details), margins past the room's sides and bottom, the liquid's two ripple phases
// and the dark band of dark rooms.
#include "nivel/mapa_dibujo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/scene_tree.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "nivel/mapa.h"

namespace {

constexpr int T = Mapa::T;

// Paints into an image whose top-left corner lies at world pixel (ox, oy), in the local pixels
// of one cell at a time; every colour is blended over what is there.
class Pintor {
public:
    Pintor(eng::Image& img, int ox, int oy) : img_(img), ox_(ox), oy_(oy) {}

    void en(Celda c) {
        bx_ = c.x * T - ox_;
        by_ = c.y * T - oy_;
    }

    void punto(int x, int y, eng::Color c) {
        x += bx_;
        y += by_;
        if (x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return;
        mezclar(img_.data() + (static_cast<size_t>(y) * img_.width() + x) * 4, tinta(c));
    }

    void rect(int x, int y, int w, int h, eng::Color c) {
        const int x0 = std::max(x + bx_, 0), y0 = std::max(y + by_, 0);
        const int x1 = std::min(x + bx_ + w, img_.width()), y1 = std::min(y + by_ + h, img_.height());
        const std::array<uint8_t, 4> t = tinta(c);
        for (int py = y0; py < y1; ++py) {
            uint8_t* p = img_.data() + (static_cast<size_t>(py) * img_.width() + x0) * 4;
            for (int px = x0; px < x1; ++px, p += 4) mezclar(p, t);
        }
    }

    // A 1-pixel polyline: each segment stepped along its longer axis, joints painted once.
    void polilinea(std::initializer_list<eng::Vec2> pts, eng::Color c) {
        const eng::Vec2* prev = nullptr;
        size_t i = 0;
        for (const eng::Vec2& b : pts) {
            ++i;
            if (prev) {
                const eng::Vec2 a = *prev, d = b - a;
                const int n = static_cast<int>(std::max(std::fabs(d.x), std::fabs(d.y)));
                const int ultimo = i == pts.size() ? n : n - 1;
                for (int k = 0; k <= ultimo; ++k) {
                    const float t = n > 0 ? float(k) / float(n) : 0.0f;
                    punto(static_cast<int>(std::floor(a.x + d.x * t)), static_cast<int>(std::floor(a.y + d.y * t)), c);
                }
            }
            prev = &b;
        }
    }

    // Filled triangle: the pixels whose centres lie inside.
    void triangulo(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color col) {
        const int x0 = static_cast<int>(std::floor(std::min({a.x, b.x, c.x})));
        const int x1 = static_cast<int>(std::ceil(std::max({a.x, b.x, c.x})));
        const int y0 = static_cast<int>(std::floor(std::min({a.y, b.y, c.y})));
        const int y1 = static_cast<int>(std::ceil(std::max({a.y, b.y, c.y})));
        auto lado = [](eng::Vec2 p, eng::Vec2 q, eng::Vec2 r) { return (q - p).cross(r - p); };
        const float area = lado(a, b, c);
        if (area == 0.0f) return;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const eng::Vec2 p{x + 0.5f, y + 0.5f};
                const float w0 = lado(b, c, p) * area, w1 = lado(c, a, p) * area, w2 = lado(a, b, p) * area;
                if (w0 >= 0 && w1 >= 0 && w2 >= 0) punto(x, y, col);
            }
    }

    // The outline of a regular polygon of `lados` sides, `grosor` pixels wide.
    void anillo(eng::Vec2 centro, float radio, float grosor, int lados, eng::Color col) {
        std::vector<eng::Vec2> v;
        for (int i = 0; i < lados; ++i)
            v.push_back(centro + eng::Vec2::from_angle(6.2831853f * float(i) / float(lados)) * radio);
        const float medio = grosor / 2.0f;
        const int x0 = static_cast<int>(std::floor(centro.x - radio - grosor));
        const int x1 = static_cast<int>(std::ceil(centro.x + radio + grosor));
        const int y0 = static_cast<int>(std::floor(centro.y - radio - grosor));
        const int y1 = static_cast<int>(std::ceil(centro.y + radio + grosor));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const eng::Vec2 p{x + 0.5f, y + 0.5f};
                float mejor = 1e9f;
                for (int i = 0; i < lados; ++i) mejor = std::min(mejor, distancia(p, v[i], v[(i + 1) % lados]));
                if (mejor <= medio) punto(x, y, col);
            }
    }

    // Atlas tile i over the cell (the atlas is at least 256 x 64).
    void tile(const eng::Image& atlas, int i) {
        const int sx = (i % 8) * T, sy = (i / 8) * T;
        for (int y = 0; y < T; ++y) {
            const int dy = by_ + y;
            if (dy < 0 || dy >= img_.height()) continue;
            const uint8_t* s = atlas.data() + (static_cast<size_t>(sy + y) * atlas.width() + sx) * 4;
            for (int x = 0; x < T; ++x, s += 4) {
                const int dx = bx_ + x;
                if (dx < 0 || dx >= img_.width()) continue;
                mezclar(img_.data() + (static_cast<size_t>(dy) * img_.width() + dx) * 4, {s[0], s[1], s[2], s[3]});
            }
        }
    }

private:
    static float distancia(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
        const eng::Vec2 ab = b - a;
        const float t = std::clamp((p - a).dot(ab) / std::max(ab.length_squared(), 1e-6f), 0.0f, 1.0f);
        return p.distance_to(a + ab * t);
    }

    static std::array<uint8_t, 4> tinta(eng::Color c) { return {c.r8(), c.g8(), c.b8(), c.a8()}; }

    // Straight-alpha "over".
    static void mezclar(uint8_t* p, const std::array<uint8_t, 4>& c) {
        if (c[3] == 0) return;
        if (c[3] == 255 || p[3] == 0) {
            std::memcpy(p, c.data(), 4);
            return;
        }
        const float sa = c[3] / 255.0f, da = p[3] / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround((c[i] * sa + p[i] * da * (1.0f - sa)) / oa));
        p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
    }

    eng::Image& img_;
    int ox_, oy_;
    int bx_ = 0, by_ = 0;
};

// The flat colour that stands in for each atlas tile.
eng::Color color_plano(int i) {
    switch (i) {
        case Mapa::TI_SUELO_A:
        case Mapa::TI_SUELO_B: return Mapa::COL_SUELO;
        case Mapa::TI_RELLENO_A:
        case Mapa::TI_RELLENO_B:
        case Mapa::TI_TECHO: return Mapa::COL_RELLENO;
        case Mapa::TI_PROFUNDO: return Mapa::COL_PROFUNDO;
        case Mapa::TI_PLATAFORMA: return Mapa::COL_MADERA;
        case Mapa::TI_PUAS: return Mapa::COL_PUAS;
        case Mapa::TI_BLOQUE: return Mapa::COL_BLOQUE;
        case Mapa::TI_PARED_A: return Mapa::COL_PARED;
        case Mapa::TI_PARED_B: return Mapa::COL_PARED.lightened(0.04f);
        case Mapa::TI_COLUMNA: return Mapa::COL_COLUMNA;
        case Mapa::TI_ARGOLLA: return Mapa::COL_HIERRO;
        default: return Mapa::COL_LIQUIDO;  // the three liquid tiles
    }
}

constexpr eng::Color COL_GRIETA{0.05f, 0.03f, 0.05f, 0.8f};
constexpr eng::Color COL_BRILLO_SALIDA{1.0f, 0.92f, 0.7f};

}  // namespace

// The painting of one chunk, with the map's private grid at hand.
class DibujoMapa {
public:
    // The world pixels a chunk's picture covers: its cells, the margins it paints and the glow
    // an exit in its top row throws into the cell above.
    static eng::IRect area(const Mapa& m, const TrozoMapa& t) {
        const Rango r = rango(m, t);
        int y0 = r.y0;
        const eng::IRect& c = t.celdas();
        if (!t.frente())
            for (int x = c.x; x < c.x + c.w; ++x)
                if (m.codigo(x, c.y) == Mapa::C_SALIDA) y0 = std::min(y0, c.y - 1);
        return {r.x0 * T, y0 * T, (r.x1 - r.x0) * T, (r.y1 - y0) * T};
    }

    // Everything a chunk of these cells may ever paint: its area with the exit glow allowed for
    // along its whole top row (back chunks only), in world pixels.
    static eng::Rect2 extension(const Mapa& m, const eng::IRect& c, bool frente) {
        const Rango r = rango(m, c);
        const int y0 = frente ? r.y0 : std::min(r.y0, c.y - 1);
        return {float(r.x0 * T), float(y0 * T), float((r.x1 - r.x0) * T), float((r.y1 - y0) * T)};
    }

    static eng::Image pintar(const Mapa& m, const TrozoMapa& t, int fase) {
        const eng::IRect a = area(m, t);
        eng::Image img(a.w, a.h);
        Pintor p(img, a.x, a.y);
        const eng::Image* atlas = m.atlas_ ? m.atlas_->image() : nullptr;
        const eng::IRect& c = t.celdas();
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) {
                p.en({x, y});
                if (t.frente()) liquido(m, p, atlas, {x, y}, {x, y}, fase);
                else celda(m, p, atlas, {x, y});
            }
        const Rango r = rango(m, t);
        if (!r.margenes) return img;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const bool al_lado = x < 0 || x >= m.ancho;
                if (!al_lado && y < m.alto) continue;
                const Celda fuente{std::clamp(x, 0, m.ancho - 1), std::clamp(y, 0, m.alto - 1)};
                const bool lado_solido = al_lado && m.lados_llenos_;
                p.en({x, y});
                if (t.frente()) {
                    if (!lado_solido) liquido(m, p, atlas, {x, y}, fuente, fase);
                } else if (lado_solido || m.codigo(fuente.x, fuente.y) == Mapa::C_SOLIDO) {
                    tile(p, atlas, Mapa::TI_PROFUNDO);
                }
            }
        return img;
    }

private:
    struct Rango {
        int x0, y0, x1, y1;  // cells, end exclusive
        bool margenes;
    };

    // The chunk's cells widened by the margins it paints (Rango::margenes only on the room's
    // left, right or bottom edge).
    static Rango rango(const Mapa& m, const TrozoMapa& t) { return rango(m, t.celdas()); }
    static Rango rango(const Mapa& m, const eng::IRect& c) {
        const bool izq = c.x == 0, der = c.x + c.w == m.ancho, abajo = c.y + c.h == m.alto;
        Rango r{c.x, c.y, c.x + c.w, c.y + c.h, izq || der || abajo};
        if (!r.margenes) return r;
        if (izq) r.x0 -= Mapa::SOBRA;
        if (der) r.x1 += Mapa::SOBRA;
        if (abajo) r.y1 += Mapa::SOBRA;
        // Upward only beside the room (cells above it within its columns are never painted).
        if (c.y == 0 && m.lados_llenos_ && (izq || der)) r.y0 -= Mapa::SOBRA_ARRIBA;
        return r;
    }

    static void tile(Pintor& p, const eng::Image* atlas, int i) {
        if (atlas) p.tile(*atlas, i);
        else p.rect(0, 0, T, T, color_plano(i));
    }

    static bool cubre(const Mapa& m, int x, int y) {
        if (!m.dentro(x, y)) return true;
        const uint8_t k = m.codigo(x, y);
        return k == Mapa::C_SOLIDO || k == Mapa::C_BLOQUE;
    }

    static void celda(const Mapa& m, Pintor& p, const eng::Image* atlas, Celda c) {
        const int64_t h = Mapa::hash_celda(c.x, c.y);
        if (m.en_pared(c)) tile(p, atlas, h % 5 == 0 ? Mapa::TI_PARED_B : Mapa::TI_PARED_A);
        switch (m.codigo(c.x, c.y)) {
            case Mapa::C_SOLIDO: suelo(m, p, atlas, c, h); break;
            case Mapa::C_BLOQUE: bloque(m, p, atlas, c); break;
            case Mapa::C_PLATAFORMA:
                if (atlas) {
                    p.tile(*atlas, Mapa::TI_PLATAFORMA);
                } else {
                    p.rect(0, 0, T, 8, Mapa::COL_MADERA);
                    p.rect(0, 0, T, 2, Mapa::COL_MADERA.lightened(0.25f));
                    p.rect(0, 7, T, 1, Mapa::COL_MADERA.darkened(0.5f));
                }
                break;
            case Mapa::C_PUAS:
                if (atlas) {
                    p.tile(*atlas, Mapa::TI_PUAS);
                } else {
                    for (int i = 0; i < 4; ++i)
                        p.triangulo({8.0f * i, float(T)}, {8.0f * i + 8, float(T)}, {8.0f * i + 4, 12.0f},
                                    Mapa::COL_PUAS);
                }
                break;
            case Mapa::C_COLUMNA:
                if (atlas) {
                    p.tile(*atlas, Mapa::TI_COLUMNA);
                } else {
                    p.rect(9, 0, 14, T, Mapa::COL_COLUMNA);
                    p.rect(9, 0, 3, T, Mapa::COL_COLUMNA.lightened(0.15f));
                }
                break;
            case Mapa::C_ARGOLLA:
                if (atlas) {
                    p.tile(*atlas, Mapa::TI_ARGOLLA);
                } else {
                    p.rect(15, 0, 2, 10, Mapa::COL_HIERRO.darkened(0.4f));
                    p.anillo({16.0f, 16.0f}, 6.0f, 2.0f, 12, Mapa::COL_HIERRO);
                }
                break;
            case Mapa::C_SALIDA:
                // A soft warm glow over the exit and the cell above it, brightest in the middle.
                for (int i = 0; i < 4; ++i)
                    p.rect(4 + 3 * i, -T, 24 - 6 * i, 2 * T, COL_BRILLO_SALIDA.with_alpha(0.05f + 0.035f * i));
                break;
            default: break;
        }
    }

    // The tile of a ground cell: grass on top, a ceiling underneath, deep ground far from air.
    static int tile_suelo(const Mapa& m, Celda c, int64_t h) {
        if (!cubre(m, c.x, c.y - 1)) return h % 2 == 0 ? Mapa::TI_SUELO_B : Mapa::TI_SUELO_A;
        if (!cubre(m, c.x, c.y + 1)) return Mapa::TI_TECHO;
        if (m.profundidad(c) >= 4) return Mapa::TI_PROFUNDO;
        return h % 3 == 0 ? Mapa::TI_RELLENO_B : Mapa::TI_RELLENO_A;
    }

    static void suelo(const Mapa& m, Pintor& p, const eng::Image* atlas, Celda c, int64_t h) {
        const bool abierto_abajo = !cubre(m, c.x, c.y + 1);
        const int i = tile_suelo(m, c, h);
        tile(p, atlas, i);
        if (!atlas && (i == Mapa::TI_SUELO_A || i == Mapa::TI_SUELO_B)) {
            p.rect(0, 0, T, 6, Mapa::COL_PASTO);
            p.rect(0, 6, T, 1, Mapa::COL_PASTO.darkened(0.45f));
            p.rect(static_cast<int>(h % 23 + 2), static_cast<int>(14 + h % 9), 3, 2, Mapa::COL_SUELO.darkened(0.25f));
        } else if (!atlas && (i == Mapa::TI_RELLENO_A || i == Mapa::TI_RELLENO_B)) {
            p.rect(static_cast<int>(h % 19 + 4), static_cast<int>(h % 17 + 6), 4, 2, Mapa::COL_RELLENO.darkened(0.3f));
        }
        if (abierto_abajo) p.rect(0, T - 3, T, 3, Mapa::COL_BORDE);
        if (!cubre(m, c.x - 1, c.y)) p.rect(0, 0, 2, T, Mapa::COL_BORDE);
        if (!cubre(m, c.x + 1, c.y)) p.rect(T - 2, 0, 2, T, Mapa::COL_BORDE);
    }

public:
    // The rows of cell (x, y) as its chunk paints it (bit r for row r) that come out opaque
    // across the cell: the opaque rows of its tiles, since the edges, cracks and details painted
    // over an opaque pixel leave it opaque. Margin cells count as the chunks paint them; the
    // liquid is a front node and counts for nothing here.
    static uint32_t filas_opacas(const Mapa& m, int x, int y) {
        const auto& f = m.filas_tile_;
        if (!m.dentro(x, y)) {
            const bool al_lado = x < 0 || x >= m.ancho;
            if (x < -Mapa::SOBRA || x >= m.ancho + Mapa::SOBRA || y >= m.alto + Mapa::SOBRA) return 0;
            // Above the room only the solid sides of a narrow room are painted.
            if (y < 0) return al_lado && m.lados_llenos_ && y >= -Mapa::SOBRA_ARRIBA ? f[Mapa::TI_PROFUNDO] : 0;
            const bool lado_solido = al_lado && m.lados_llenos_;
            const bool bajo_suelo = m.codigo(std::clamp(x, 0, m.ancho - 1), std::min(y, m.alto - 1)) == Mapa::C_SOLIDO;
            return lado_solido || bajo_suelo ? f[Mapa::TI_PROFUNDO] : 0;
        }
        const Celda c{x, y};
        const int64_t h = Mapa::hash_celda(x, y);
        uint32_t r = 0;
        if (m.en_pared(c)) r |= f[h % 5 == 0 ? Mapa::TI_PARED_B : Mapa::TI_PARED_A];
        switch (m.codigo(x, y)) {
            case Mapa::C_SOLIDO: r |= f[static_cast<size_t>(tile_suelo(m, c, h))]; break;
            case Mapa::C_BLOQUE: r |= f[Mapa::TI_BLOQUE]; break;
            default: break;
        }
        return r;
    }

private:
    static void bloque(const Mapa& m, Pintor& p, const eng::Image* atlas, Celda c) {
        tile(p, atlas, Mapa::TI_BLOQUE);
        if (!atlas) {
            const eng::Color borde = Mapa::COL_BLOQUE.darkened(0.4f);
            p.rect(0, 0, T, 1, borde);
            p.rect(0, T - 1, T, 1, borde);
            p.rect(0, 1, 1, T - 2, borde);
            p.rect(T - 1, 1, 1, T - 2, borde);
            const eng::Color junta = Mapa::COL_BLOQUE.darkened(0.3f);
            p.rect(1, 16, T - 2, 1, junta);
            p.rect(16, 1, 1, 15, junta);
        }
        if (m.agrietado(c)) {
            p.polilinea({{6, 3}, {13, 11}, {10, 18}, {18, 24}, {15, 30}}, COL_GRIETA);
            p.polilinea({{13, 11}, {22, 9}, {27, 15}}, COL_GRIETA);
        }
    }

    // The liquid of visited cell c copied from room cell s (c itself inside the room).
    static void liquido(const Mapa& m, Pintor& p, const eng::Image* atlas, Celda c, Celda s, int fase) {
        if (m.codigo(s.x, s.y) != Mapa::C_LIQUIDO) return;
        const bool superficie = c == s && !(s.y > 0 && m.codigo(s.x, s.y - 1) == Mapa::C_LIQUIDO);
        if (!superficie) {
            tile(p, atlas, Mapa::TI_LIQ_RELLENO);
            return;
        }
        const bool fase_a = (c.x + fase) % 2 == 0;
        if (atlas) {
            p.tile(*atlas, fase_a ? Mapa::TI_LIQ_A : Mapa::TI_LIQ_B);
            return;
        }
        p.rect(0, 5, T, T - 5, Mapa::COL_LIQUIDO);
        for (int i = 0; i < 4; ++i) {
            const int r = ((i % 2 == 0) == fase_a) ? 1 : 0;
            p.rect(8 * i, 4 - r, 8, 2, Mapa::COL_LIQUIDO.lightened(0.35f));
        }
    }
};

// ---------------------------------------------------------------- the map's drawing nodes

int64_t Mapa::hash_celda(int x, int y) {
    const int64_t h = (int64_t{x} * 73856093) ^ (int64_t{y} * 19349663) ^ int64_t{1540483477};
    return h & int64_t{2147483647};
}

void Mapa::_cargar_atlas() {
    atlas_.reset();
    // Without an atlas every tile is a flat opaque square.
    filas_tile_.fill(~uint32_t{0});
    if (!eng::files::is_plain_name(tema)) {
        if (!tema.empty()) eng::warnf("mapa: tema '%s' no es un nombre de recurso; se dibuja sin atlas", tema.c_str());
        return;
    }
    eng::TexturePtr t = G.tex("tiles/" + tema + ".png");
    if (!t || !t->image()) return;
    if (t->width() < ATLAS_ANCHO || t->height() < ATLAS_ALTO) {
        eng::warnf("mapa: el atlas tiles/%s.png mide %dx%d (hacen falta %dx%d); se dibuja sin atlas", tema.c_str(),
                   t->width(), t->height(), ATLAS_ANCHO, ATLAS_ALTO);
        return;
    }
    atlas_ = std::move(t);
    const eng::Image& img = *atlas_->image();
    for (int i = 0; i < 16; ++i) {
        uint32_t filas = 0;
        for (int y = 0; y < T; ++y) {
            const uint8_t* p = img.data() + (static_cast<size_t>((i / 8) * T + y) * img.width() + (i % 8) * T) * 4;
            bool llena = true;
            for (int x = 0; x < T && llena; ++x) llena = p[4 * x + 3] == 255;
            if (llena) filas |= uint32_t{1} << y;
        }
        filas_tile_[static_cast<size_t>(i)] = filas;
    }
}

void Mapa::filas_opacas(int x0, int x1, int y0, int y1, std::vector<std::pair<int, int>>& filas) const {
    filas.clear();
    if (ancho == 0 || alto == 0 || x1 <= x0 || y1 <= y0) return;
    auto celda_de = [](int px) { return px >= 0 ? px / T : -((-px + T - 1) / T); };
    const int cx0 = celda_de(x0), cx1 = celda_de(x1 - 1);
    // Nothing is painted past the margins: a view reaching beyond them is never covered.
    if (cx0 < -SOBRA || cx1 >= ancho + SOBRA) return;
    for (int cy = celda_de(y0); cy <= celda_de(y1 - 1); ++cy) {
        uint32_t llenas = ~uint32_t{0};
        for (int cx = cx0; cx <= cx1 && llenas; ++cx) llenas &= DibujoMapa::filas_opacas(*this, cx, cy);
        for (int r = 0; r < T; ++r) {
            if (!(llenas >> r & 1u)) continue;
            const int y = cy * T + r;
            if (y < y0 || y >= y1) continue;
            if (!filas.empty() && filas.back().second == y) ++filas.back().second;
            else filas.emplace_back(y, y + 1);
        }
    }
}

void Mapa::_crear_dibujo() {
    if (oscuro_)
        make_child<BandaOscura>(eng::Rect2{float(-SOBRA * T), float(-SOBRA_ARRIBA * T), float((ancho + 2 * SOBRA) * T),
                                           float(SOBRA_ARRIBA * T)});
    trozos_x_ = (ancho + TROZO - 1) / TROZO;
    const int filas = (alto + TROZO - 1) / TROZO;
    trozos_.assign(static_cast<size_t>(trozos_x_) * filas, nullptr);
    std::vector<TrozoMapa*> frentes(trozos_.size(), nullptr);
    auto celdas_de = [&](int cx, int cy) {
        return eng::IRect{cx * TROZO, cy * TROZO, std::min(TROZO, ancho - cx * TROZO), std::min(TROZO, alto - cy * TROZO)};
    };
    auto con_liquido = [&](const eng::IRect& r) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (codigo(x, y) == C_LIQUIDO) return true;
        return false;
    };
    // Blocks row by row, chunks row by row inside each: a chunk still draws after the one above
    // it (whose bottom its exit glow may overlap), and side by side chunks never overlap.
    constexpr int B = BLOQUE_TROZOS;
    for (int by = 0; by < filas; by += B)
        for (int bx = 0; bx < trozos_x_; bx += B) {
            eng::Rect2 ext;
            bool primero = true;
            for (int cy = by; cy < std::min(by + B, filas); ++cy)
                for (int cx = bx; cx < std::min(bx + B, trozos_x_); ++cx) {
                    const eng::Rect2 e = DibujoMapa::extension(*this, celdas_de(cx, cy), false);
                    ext = primero ? e : ext.merge(e);
                    primero = false;
                }
            BloqueTrozos* bloque = make_child<BloqueTrozos>(ext);
            for (int cy = by; cy < std::min(by + B, filas); ++cy)
                for (int cx = bx; cx < std::min(bx + B, trozos_x_); ++cx) {
                    const eng::IRect r = celdas_de(cx, cy);
                    const size_t i = static_cast<size_t>(cy) * trozos_x_ + cx;
                    trozos_[i] = bloque->make_child<TrozoMapa>(r, false);
                    if (!con_liquido(r)) continue;
                    TrozoMapa* f = bloque->make_child<TrozoMapa>(r, true);
                    f->z_index = Z_FRENTE;
                    frentes[i] = f;
                }
        }
    for (TrozoMapa* f : frentes)
        if (f) frentes_.push_back(f);
    set_process(!frentes_.empty());
}

void Mapa::_subida(TrozoMapa* t) {
    if (!t->en_presupuesto_) {
        t->en_presupuesto_ = true;
        con_textura_.push_back(t);
    }
    if (static_cast<int>(con_textura_.size()) <= PRESUPUESTO_TROZOS) return;
    // Down to three quarters of the budget at once, so the sorting is rare; what was drawn
    // this frame stays whatever the count.
    const uint64_t ahora = t->ultimo_;
    std::stable_sort(con_textura_.begin(), con_textura_.end(),
                     [](const TrozoMapa* a, const TrozoMapa* b) { return a->ultimo_ < b->ultimo_; });
    size_t soltar = con_textura_.size() - static_cast<size_t>(PRESUPUESTO_TROZOS * 3 / 4);
    size_t n = 0;
    while (n < soltar && con_textura_[n]->ultimo_ < ahora) {
        con_textura_[n]->soltar_texturas();
        con_textura_[n]->en_presupuesto_ = false;
        ++n;
    }
    con_textura_.erase(con_textura_.begin(), con_textura_.begin() + static_cast<std::ptrdiff_t>(n));
}

TrozoMapa* Mapa::trozo_de(Celda c) const {
    if (!dentro(c.x, c.y)) return nullptr;
    return trozos_[static_cast<size_t>(c.y / TROZO) * trozos_x_ + c.x / TROZO];
}

void Mapa::_redibujar(Celda c) {
    const Celda vecinas[5] = {c, {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
    for (const Celda& v : vecinas)
        if (TrozoMapa* t = trozo_de(v)) t->repintar();
}

void Mapa::_process(double delta) {
    reloj_liquido_ += delta;
    if (reloj_liquido_ < PASO_LIQUIDO) return;
    // Each front node keeps a picture per phase, so flipping the phase is its repaint.
    reloj_liquido_ = 0.0;
    fase_ ^= 1;
}

// ---------------------------------------------------------------- chunk nodes

TrozoMapa::TrozoMapa(eng::IRect celdas, bool frente)
    : eng::Node2D(frente ? "liquido" : "trozo"), celdas_(celdas), frente_(frente) {
    // A big room has thousands of chunks: none of them has anything to do per frame.
    set_process(false);
    set_physics_process(false);
}

Mapa* TrozoMapa::mapa() const {
    // The map holds the chunk's block.
    return parent() ? dynamic_cast<Mapa*>(parent()->parent()) : nullptr;
}

void TrozoMapa::repintar() { pendiente_ = {true, true}; }

void TrozoMapa::soltar_texturas() {
    tex_[0].reset();
    tex_[1].reset();
    // Chunks on a plain frame draw from their picture, so it goes too.
    imagen_[0] = eng::Image();
    imagen_[1] = eng::Image();
    corridas_[0] = eng::RunImage();
    corridas_[1] = eng::RunImage();
}

std::optional<eng::Rect2> TrozoMapa::cull_rect() const {
    Mapa* m = mapa();
    if (!m) return std::nullopt;
    return DibujoMapa::extension(*m, celdas_, frente_);
}

const eng::Image& TrozoMapa::imagen(int fase) {
    static const eng::Image NADA;
    const int f = frente_ ? (fase & 1) : 0;
    Mapa* m = mapa();
    if (!m) return NADA;
    if (pendiente_[f] || imagen_[f].empty()) {
        area_ = DibujoMapa::area(*m, *this);
        imagen_[f] = DibujoMapa::pintar(*m, *this, f);
        corridas_[f] = eng::RunImage();
        if (pendiente_[f]) tex_[f].reset();
        pendiente_[f] = false;
        ++pintadas_;
    }
    return imagen_[f];
}

void TrozoMapa::_draw(eng::Canvas& c) {
    Mapa* m = mapa();
    if (!m) return;
    const int f = frente_ ? m->fase_liquido() : 0;
    if (const eng::SceneTree* t = tree()) ultimo_ = t->frame_count();
    if (c.direct()) {
        // On a plain frame the picture itself is drawn, laid out in runs once per painting: a
        // frame then skips the air, copies the solid ground whole (with no clear under it) and
        // blends only the edges. The runs are then the only copy, with no texture.
        const bool nueva = pendiente_[f] || corridas_[f].empty();
        if (nueva) {
            corridas_[f] = eng::RunImage(imagen(f));
            imagen_[f] = eng::Image();
        }
        if (c.image_runs(corridas_[f], {float(area_.x), float(area_.y)})) {
            tex_[f].reset();
            if (nueva) m->_subida(this);
            return;
        }
    }
    if (pendiente_[f] || !tex_[f]) {
        tex_[f] = eng::Texture::from_image(imagen(f), false);
        // The texture holds the picture now; a repaint makes a new one anyway.
        imagen_[f] = eng::Image();
        if (tex_[f]) m->_subida(this);
    }
    if (tex_[f]) c.texture(tex_[f], {float(area_.x), float(area_.y)});
}

BloqueTrozos::BloqueTrozos(eng::Rect2 extension) : eng::Node2D("trozos"), extension_(extension) {
    set_process(false);
    set_physics_process(false);
}

BandaOscura::BandaOscura(eng::Rect2 r) : eng::Node2D("banda_oscura"), rect_(r) {}

void BandaOscura::_draw(eng::Canvas& c) { c.rect(rect_, Mapa::COL_SOMBRA); }
