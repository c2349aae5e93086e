// Ui's text: the pixel font, glyph fallbacks, ink-based measuring and layout, word wrap.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/utf8.h"
#include "ui/ui.h"

namespace Ui {

namespace {

using eng::Canvas;
using eng::Color;
using eng::Vec2;

constexpr float TINTA_MINIMA = 0.3f;  // a column is inked when a pixel's alpha is above this
// sustituir starts at level 1 and gives up past this one, which also ends a table whose entries
// lead back to each other.
constexpr int NIVELES_SUSTITUCION = 3;
// Tested before an insert, so the cache can reach 801 entries; it is then emptied whole, and texts
// still in use are simply cleaned again.
constexpr size_t TOPE_LIMPIOS = 800;
constexpr size_t TOPE_PARTIDOS = 400;
constexpr float SOMBRA = 0.82f;

// Caches for the run: glyph presence and measures never change; cleaned and wrapped texts are
// bounded because every screen asks again each frame, with whatever texts it shows.
std::unordered_map<char32_t, bool> presencia;
// Held at size 11 only; other sizes scale these numbers, so a text keeps its proportions at every
// size.
std::unordered_map<char32_t, Medida> medidas;
std::unordered_map<std::string, std::string> limpios;
std::unordered_map<std::string, std::vector<std::string>> partidos;

struct Glifo {
    eng::TexturePtr tex;  // null for a glyph without ink
    int x = 0, y = 0;     // top left from the pen and the baseline
};
// Keyed by size and character. texto keeps pointers to entries while glifo adds others, which
// relies on std::map not moving its elements on insertion.
std::map<std::pair<int, char32_t>, Glifo> glifos;

// They hold the answers of the font of one resource tree: another tree (tests point the root
// elsewhere, some without the font) starts them again, so that nothing measured without the
// font outlives it.
void caches_al_dia() {
    // Starts at the largest value so that the first call differs from an ordinary generation and
    // sets it. Functions that read a cache call this before their lookup.
    static uint64_t de = ~uint64_t{0};
    const uint64_t ahora = eng::files::resource_root_generation();
    if (ahora == de) return;
    de = ahora;
    presencia.clear();
    medidas.clear();
    limpios.clear();
    partidos.clear();
    glifos.clear();
}

bool es_control(char32_t c) { return c < 32 || (c >= 0x7F && c < 0xA0); }

// Width of an already cleaned text: 4 for a space, the ink for any other glyph, 1 after each.
double ancho_limpio(std::u32string_view t, int tam, int extra) {
    int suma = 0, n = 0;
    for (char32_t c : t) {
        // Control characters such as a newline take no width and no gap, matching the pen in
        // texto.
        if (c < 32) continue;
        suma += (c == U' ' ? ESPACIO : medida(c).ancho) + SEPARACION;
        ++n;
    }
    // Without this an empty text would measure minus one gap.
    if (n == 0) return 0.0;
    // The gap after the last glyph is taken off. Inks of 5 and 6 with a space between make 6 + 5 +
    // 7 - 1 = 17, or 34 at size 22. The extra is in final pixels, unscaled, and falls between
    // characters only: 2 more each gives 38.
    return (suma - SEPARACION) * (tam / static_cast<double>(TAM)) + extra * (n - 1);
}

std::u32string limpio32(std::string_view texto) { return eng::utf8::decode(limpio(texto)); }

const Glifo& glifo(int tam, char32_t c) {
    caches_al_dia();
    auto clave = std::make_pair(tam, c);
    auto it = glifos.find(clave);
    // A texture outlives its renderer only as a dead handle: make it again on the new one.
    if (it != glifos.end() && (!it->second.tex || it->second.tex->sdl())) return it->second;
    Glifo g;
    if (eng::FontPtr f = fuente(tam)) {
        eng::GlyphBitmap b = f->glyph(c);
        // A glyph without ink keeps a null texture, which the lookup above accepts as a finished
        // answer instead of building it again each time.
        if (!b.image.empty() && !b.image.used_rect().empty()) g.tex = eng::Texture::from_image(b.image, false);
        g.x = b.x;
        g.y = b.y;
    }
    return glifos[clave] = g;
}

// Appends the replacement of c, replacing in turn whatever part of it the font lacks. A dash the
// font lacks becomes "-"; were "-" lacking too, having no entry of its own, it would end as "?".
void sustituir(char32_t c, int nivel, const std::function<bool(char32_t)>& tiene, const TablaSustitutos& tabla,
               std::u32string& out) {
    auto it = tabla.find(c);
    if (nivel > NIVELES_SUSTITUCION || it == tabla.end()) {
        if (tiene(U'?')) out += U'?';
        return;
    }
    // An empty replacement runs this loop zero times, which is how a character is dropped.
    for (char32_t r : it->second) {
        if (tiene(r)) out += r;
        else sustituir(r, nivel + 1, tiene, tabla, out);
    }
}

}  // namespace

// Built once, on the first call. The values are views, valid because they point at string
// literals, which last for the whole run.
const TablaSustitutos& SUSTITUTOS() {
    static const TablaSustitutos tabla = [] {
        TablaSustitutos t;
        auto poner = [&t](std::u32string_view caracteres, std::u32string_view por) {
            // Each character of the first string becomes a key of its own with the same
            // replacement.
            for (char32_t c : caracteres) t[c] = por;
        };
        poner(U"\u201C\u201D\u201E\u201F\u00AB\u00BB", U"\"");
        poner(U"\u2018\u2019`\u00B4", U"'");
        poner(U"\u201A", U",");
        poner(U"\u2039\u2190", U"<");
        poner(U"\u203A\u2192", U">");
        poner(U"\u2014\u2013\u2015\u2212\u2010\u2011~_", U"-");
        poner(U"\u2026", U"...");
        poner(U"\u00B7", U".");
        poner(U"\u2022", U"*");
        poner(U"\u00D7", U"x");
        poner(U"\u00F7\\|", U"/");
        poner(U"\u00A9", U"(c)");
        poner(U"\u00AE", U"(r)");
        poner(U"\u00BA\u00B0", U"o");
        poner(U"\u00AA", U"a");
        poner(U"\u2122^\u2191\u2193\u00A7\u00BF\u00A1", U"");
        // tiene_glifo refuses control characters, so through limpio a tab takes this route
        // whatever the font holds.
        poner(U"\t", U"    ");
        poner(U"\u00A0", U" ");
        poner(U"{[", U"(");
        poner(U"}]", U")");
        // Accents are lost only where the font lacks the letter, since limpiar consults the table
        // just for characters that fail its test.
        poner(U"\u00C0\u00C2\u00C3\u00C4\u00C1", U"A");
        poner(U"\u00C8\u00CA\u00CB\u00C9", U"E");
        poner(U"\u00CC\u00CE\u00CF\u00CD", U"I");
        poner(U"\u00D2\u00D4\u00D5\u00D6\u00D3", U"O");
        poner(U"\u00D9\u00DB\u00DC\u00DA", U"U");
        poner(U"\u00C7", U"C");
        poner(U"\u00D1", U"N");
        poner(U"\u00E0\u00E2\u00E3\u00E4\u00E1", U"a");
        poner(U"\u00E8\u00EA\u00EB\u00E9", U"e");
        poner(U"\u00EC\u00EE\u00EF\u00ED", U"i");
        poner(U"\u00F2\u00F4\u00F5\u00F6\u00F3", U"o");
        poner(U"\u00F9\u00FB\u00FC\u00FA", U"u");
        poner(U"\u00E7", U"c");
        poner(U"\u00F1", U"n");
        return t;
    }();
    return tabla;
}

// Can be null, so its callers in this file check before use.
eng::FontPtr fuente(int tam) { return eng::FontCache::shared().get(eng::files::res(RUTA_FUENTE), tam); }

bool tiene_glifo(char32_t c) {
    caches_al_dia();
    auto it = presencia.find(c);
    if (it != presencia.end()) return it->second;
    eng::FontPtr f = fuente(TAM);
    // Without a font each answer is false, "?" included, so limpio leaves nothing but newlines
    // until the resource tree changes.
    return presencia[c] = !es_control(c) && f && f->has_glyph(c);
}

Medida medida(char32_t c) {
    caches_al_dia();
    auto it = medidas.find(c);
    if (it != medidas.end()) return it->second;
    Medida m;
    if (eng::FontPtr f = fuente(TAM)) {
        // A stand-by width for glyphs without ink: the advance less its gap, at least 1. Ink found
        // below replaces it.
        if (auto gm = f->glyph_metrics(c)) m.ancho = std::max(1, gm->advance - 1);
        eng::GlyphBitmap b = f->glyph(c);
        const eng::Image& img = b.image;
        int primera = -1, ultima = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.get_pixel(x, y).a > TINTA_MINIMA) {
                    // The first inked column is kept and the last keeps moving; one inked pixel
                    // settles a column.
                    if (primera < 0) primera = x;
                    ultima = x;
                    break;
                }
        // Ink in columns 2 to 6 of a bitmap placed at 1 gives a left offset of 3 and a width of 5.
        if (primera >= 0) m = {b.x + primera, ultima - primera + 1};
    }
    // Digits are tabular: as wide as "0", their ink centred in that width.
    if (c >= U'0' && c <= U'9' && c != U'0') {
        const Medida cero = medida(U'0');
        // A smaller left offset moves the ink right when drawn. A digit 3 wide beside a "0" of 6
        // gives floor(1.5) = 1, so it stands one pixel in.
        m.izq -= static_cast<int>(std::floor((cero.ancho - m.ancho) / 2.0));
        m.ancho = cero.ancho;
    }
    return medidas[c] = m;
}

std::u32string limpiar(std::u32string_view texto, const std::function<bool(char32_t)>& tiene,
                       const TablaSustitutos& tabla) {
    // A newline has no glyph but must survive the cleaning, because partir cuts its lines there
    // afterwards.
    auto queda = [&](char32_t c) { return c == U'\n' || tiene(c); };
    if (std::all_of(texto.begin(), texto.end(), queda)) return std::u32string(texto);
    std::u32string out;
    for (char32_t c : texto) {
        if (queda(c)) out += c;
        else sustituir(c, 1, tiene, tabla, out);
    }
    return out;
}

// Returns a copy, so emptying the cache on a later call can't disturb a text already handed out.
std::string limpio(std::string_view texto) {
    caches_al_dia();
    std::string clave(texto);
    auto it = limpios.find(clave);
    if (it != limpios.end()) return it->second;
    std::string hecho = eng::utf8::encode(limpiar(eng::utf8::decode(texto), tiene_glifo, SUSTITUTOS()));
    if (limpios.size() > TOPE_LIMPIOS) limpios.clear();
    limpios.emplace(std::move(clave), hecho);
    return hecho;
}

double ancho(std::string_view texto, int tam) { return ancho_limpio(limpio32(texto), tam, 0); }

double ancho_espaciado(std::string_view texto, int tam, int espaciado) {
    return ancho_limpio(limpio32(texto), tam, espaciado);
}

// The size plus a margin that grows with it, counted twice and never under 1: size 16 gives 16 + 2
// * 1 = 18.
int paso(int tam) { return tam + 2 * std::max(1, static_cast<int>(eng::round_half_away(tam / 11.0))); }

void texto(Canvas& c, Vec2 p, std::string_view t, Color color, int tam, Alineacion alin, bool sombra, int extra) {
    if (t.empty() || color.a <= 0.0f) return;
    const std::u32string s = limpio32(t);
    eng::FontPtr f = fuente(tam);
    if (!f) return;
    double x = p.x;
    if (alin == CENTRO) x -= ancho_limpio(s, tam, extra) / 2.0;
    else if (alin == DER) x -= ancho_limpio(s, tam, extra);
    // Rounded after the alignment, because halving a width for CENTRO can leave half a pixel.
    x = eng::round_half_away(x);
    const double k = tam / static_cast<double>(TAM);
    // The point is the top of the line while glyph offsets count from the baseline, so the ascent
    // is added.
    const double base = eng::round_half_away(p.y) + f->ascent();

    struct Puesto {
        const Glifo* g;
        float x, y;
    };
    // Glyphs are placed first and drawn later in two passes; drawing each with its own shadow
    // would let a shadow fall on the letter before it.
    std::vector<Puesto> puestos;
    double pluma = x;
    for (char32_t ch : s) {
        // Only a space moves the pen here; control characters neither draw nor advance, just as
        // ancho_limpio leaves them out.
        if (ch <= 32) {
            if (ch == U' ') pluma += (ESPACIO + SEPARACION) * k + extra;
            continue;
        }
        const Medida m = medida(ch);
        const Glifo& g = glifo(tam, ch);
        // Taking off the scaled left offset puts the ink, not the bitmap's origin, at the pen: at
        // size 22 with izq 1 and g.x 2, a pen at 10 draws at 10 - 2 + 2 = 10.
        if (g.tex)
            puestos.push_back({&g, static_cast<float>(pluma - m.izq * k + g.x), static_cast<float>(base + g.y)});
        // Advances by the size 11 measure scaled up, the same sum ancho_limpio makes, so the
        // aligned width and the drawn one agree.
        pluma += (m.ancho + SEPARACION) * k + extra;
    }
    if (sombra) {
        // The shadow's offset grows with the size, 1 pixel at 11 and 2 at 22, and never drops to
        // 0.
        const float d = static_cast<float>(std::max(1.0, eng::round_half_away(k)));
        const Color negro{0, 0, 0, SOMBRA * color.a};
        for (const Puesto& q : puestos) c.texture(q.g->tex, {q.x + d, q.y + d}, negro);
    }
    for (const Puesto& q : puestos) c.texture(q.g->tex, {q.x, q.y}, color);
}

void texto_espaciado(Canvas& c, Vec2 p, std::string_view t, Color color, int tam, int espaciado, Alineacion alin,
                     bool sombra) {
    texto(c, p, t, color, tam, alin, sombra, espaciado);
}

std::vector<std::string> partir(std::string_view texto, double ancho, int tam) {
    caches_al_dia();
    // The numbers go before the text, so a "|" inside the text can't make two different requests
    // share a key.
    std::string clave = std::to_string(tam) + "|" + std::to_string(static_cast<int>(ancho)) + "|";
    clave.append(texto);
    auto it = partidos.find(clave);
    if (it != partidos.end()) return it->second;

    std::vector<std::string> lineas;
    // Cleaning comes before the cut, so the widths measured are those of the characters that will
    // be drawn.
    for (const std::string& pieza : eng::utf8::split(limpio(texto), '\n')) {
        std::u32string linea;
        for (const std::string& palabra : eng::utf8::split(pieza, ' ')) {
            // Repeated, leading and trailing spaces yield empty words; skipping them leaves single
            // spaces between words.
            if (palabra.empty()) continue;
            const std::u32string p = eng::utf8::decode(palabra);
            std::u32string prueba = linea.empty() ? p : linea + U" " + p;
            // The first word is taken whatever its width. At size 11 a space with its gaps adds 6:
            // for a width of 100, words of 40 and 50 make 96 and fit, and a third of 30 would make
            // 132 and starts a new line.
            if (linea.empty() || ancho_limpio(prueba, tam, 0) <= ancho) {
                linea = std::move(prueba);
            } else {
                lineas.push_back(eng::utf8::encode(linea));
                linea = p;
            }
        }
        // Closes the last line of the piece, and gives the empty line when the piece had no words:
        // "a", a blank and "b" come out as three lines.
        lineas.push_back(eng::utf8::encode(linea));
    }
    if (partidos.size() > TOPE_PARTIDOS) partidos.clear();
    partidos.emplace(std::move(clave), lineas);
    return lineas;
}

// An empty line draws nothing but still moves y: three lines at size 22 from y 100 return 178.
double parrafo(Canvas& c, Vec2 p, const std::vector<std::string>& lineas, Color color, int tam, Alineacion alin) {
    double y = p.y;
    for (const std::string& l : lineas) {
        texto(c, {p.x, static_cast<float>(y)}, l, color, tam, alin, true);
        y += paso(tam);
    }
    return y;
}

std::string romano(int n) {
    // The lower bound matters as much as the upper one: entry 0 of ROMANOS is empty, so 0 must go
    // to the digits.
    if (n >= 1 && n <= 10) return std::string(ROMANOS[n]);
    return std::to_string(n);
}

}  // namespace Ui
