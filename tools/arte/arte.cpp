/*
 * Turns text into pixel art in two steps, reading and painting. leer_paleta makes the letter
 * table; leer_fuente checks a source against that table line by line, first its header and then
 * its frames, and returns a Fuente; pintar turns this into a picture and descripcion into a short
 * JSON text. The readers stop at the first fault and report it through `err`, while pintar does no
 * checks of its own and relies on what leer_fuente has established. It therefore needs the same
 * palette that the source was read with.
 */
#include "arte.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace arte {

namespace {

constexpr int LADO_MAX = 512;     // no frame of ours is larger; a typo like "ancho 6400" stops here
// Bounds the frame count, the frame number after "---" and `columnas` alike.
constexpr int CUADROS_MAX = 256;

// Drops the "\r" of files with Windows line ends, which would otherwise count as one more letter
// in a row. Leading blanks go too, so indenting a row does not shift its pixels; clear pixels on
// the left must be written as ".".
std::string recortar(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// `err` may be null when the caller does not want the reason. The result is false so that a bool
// function can return the call directly.
bool fallar(std::string* err, int linea, const std::string& motivo) {
    if (err) *err = std::to_string(linea) + ": " + motivo;
    return false;
}

// Six hexadecimal digits, or eight where a fourth byte (alpha) is allowed.
std::optional<eng::Color> leer_hex(const std::string& s, bool con_alfa = false) {
    if (s.size() != 6 && !(con_alfa && s.size() == 8)) return std::nullopt;
    // The cast matters because isxdigit is undefined for negative values, and the bytes of an
    // accented letter are negative where char is signed.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return eng::Color::hex(s);
}

std::optional<int> leer_entero(const std::string& s, int minimo, int maximo) {
    // The length limit keeps stoi within range: six digits give 999999 at most. As only digits
    // pass, signs, blanks and text such as "tres" are refused here instead of making stoi throw.
    if (s.empty() || s.size() > 6) return std::nullopt;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int v = std::stoi(s);
    if (v < minimo || v > maximo) return std::nullopt;
    return v;
}

bool es_tono(char c) { return c >= '1' && c <= '4'; }

}  // namespace

std::optional<Paleta> leer_paleta(const std::string& texto, std::string* err) {
    Paleta p;
    std::istringstream in(texto);
    std::string linea;
    int n = 0;
    // Only the first two words of a line are read, so the word after the colour is free text and
    // may be missing.
    while (std::getline(in, linea)) {
        ++n;
        linea = recortar(linea);
        if (linea.empty() || linea[0] == '#') continue;
        std::istringstream campos(linea);
        std::string letra, hex;
        campos >> letra >> hex;
        // Letters only: "." and the digits have other meanings in a frame row, so a colour under
        // one of them could never be drawn.
        if (letra.size() != 1 || !std::isalpha(static_cast<unsigned char>(letra[0]))) {
            fallar(err, n, "'" + letra + "' no es una letra");
            return std::nullopt;
        }
        const auto color = leer_hex(hex, true);
        if (!color) {
            fallar(err, n, "color '" + hex + "' no son seis (u ocho, con alfa) cifras hexadecimales");
            return std::nullopt;
        }
        // emplace leaves an existing entry alone and says so in `second`. A repeated letter is
        // thus an error, not a silent change of colour.
        if (!p.colores.emplace(letra[0], *color).second) {
            fallar(err, n, "la letra '" + letra + "' ya tiene color");
            return std::nullopt;
        }
    }
    if (p.colores.empty()) {
        fallar(err, n, "la paleta no tiene colores");
        return std::nullopt;
    }
    return p;
}

std::array<eng::Color, 4> rampa(eng::Color base) {
    float h = 0, s = 0, v = 0;
    base.to_hsv(h, s, v);
    // The dark tone turns the hue back and the light ones turn it forward, while saturation falls
    // towards the highlight. For pure red the dark hue is -0.035, which wraps to 0.965. The min
    // calls hold saturation and value at 1: for that red, 1.15 * 1 + 0.1 would give 1.25. All
    // tones keep the alpha of the base.
    return {
        eng::Color::from_hsv(h - 0.035f, std::min(1.15f * s, 1.0f), 0.55f * v, base.a),
        base,
        eng::Color::from_hsv(h + 0.04f, 0.6f * s, std::min(1.15f * v + 0.1f, 1.0f), base.a),
        eng::Color::from_hsv(h + 0.06f, 0.18f * s, 1.0f, base.a),
    };
}

std::optional<Fuente> leer_fuente(const std::string& texto, const Paleta& pal, std::string* err) {
    Fuente f;
    bool con_ancla = false;
    std::istringstream in(texto);
    std::string linea;
    int n = 0;
    std::vector<std::string>* cuadro = nullptr;  // the frame being read; null in the header
    int linea_cuadro = 0;
    // Checks that the frame just read has all its rows. It runs when the next mark appears and
    // once more at the end of the text, as the last frame has no mark after it. While the header
    // is being read there is no frame and it passes.
    auto cerrar_cuadro = [&]() {
        if (cuadro && static_cast<int>(cuadro->size()) != f.alto)
            return fallar(err, linea_cuadro,
                          "el cuadro " + std::to_string(f.filas.size() - 1) + " tiene " +
                              std::to_string(cuadro->size()) + " filas y el alto es " + std::to_string(f.alto));
        return true;
    };
    while (std::getline(in, linea)) {
        ++n;
        linea = recortar(linea);
        // Blank lines are skipped inside frames too, so an empty row needs at least one "." to
        // count towards the height.
        if (linea.empty() || linea[0] == '#') continue;
        if (linea.rfind("---", 0) == 0) {
            // Must come before the new frame is added: the message takes the frame's number from
            // the size of f.filas.
            if (!cerrar_cuadro()) return std::nullopt;
            if (f.ancho == 0 || f.alto == 0 || f.cuadros == 0 || !con_ancla) {
                fallar(err, n, "la cabecera necesita ancho, alto, cuadros y ancla antes del primer cuadro");
                return std::nullopt;
            }
            const auto k = leer_entero(recortar(linea.substr(3)), 0, CUADROS_MAX);
            // Frames must be numbered 0, 1, 2 and so on, without gaps. A number that is missing or
            // unreadable gives the same message as a wrong one.
            if (!k || *k != static_cast<int>(f.filas.size())) {
                fallar(err, n, "se esperaba el cuadro " + std::to_string(f.filas.size()));
                return std::nullopt;
            }
            if (*k >= f.cuadros) {
                fallar(err, n, "hay más cuadros que los " + std::to_string(f.cuadros) + " de la cabecera");
                return std::nullopt;
            }
            f.filas.emplace_back();
            // Adding a frame may move the earlier ones in memory, so the pointer is taken anew
            // after each emplace_back and the old one is not used again.
            cuadro = &f.filas.back();
            linea_cuadro = n;
            continue;
        }
        if (!cuadro) {
            std::istringstream campos(linea);
            std::string clave, valor, resto;
            // A third word is read only to refuse it: "ancho 3 4" fails instead of quietly meaning
            // 3.
            campos >> clave >> valor >> resto;
            if (!resto.empty()) {
                fallar(err, n, "sobra '" + resto + "' tras '" + clave + " " + valor + "'");
                return std::nullopt;
            }
            if (clave == "ancho" || clave == "alto" || clave == "cuadros" || clave == "columnas") {
                const int maximo = clave == "cuadros" || clave == "columnas" ? CUADROS_MAX : LADO_MAX;
                const auto v = leer_entero(valor, 1, maximo);
                if (!v) {
                    fallar(err, n, clave + " necesita un entero de 1 a " + std::to_string(maximo));
                    return std::nullopt;
                }
                (clave == "ancho" ? f.ancho : clave == "alto" ? f.alto : clave == "cuadros" ? f.cuadros : f.columnas) = *v;
            } else if (clave == "ancla") {
                if (valor != "pies" && valor != "centro") {
                    fallar(err, n, "ancla es 'pies' o 'centro'");
                    return std::nullopt;
                }
                // Fuente already starts with feet as its anchor, so the value alone cannot tell
                // whether the header named one; con_ancla records that.
                f.ancla = valor == "pies" ? Ancla::pies : Ancla::centro;
                con_ancla = true;
            } else if (clave == "tinte") {
                const auto c = leer_hex(valor);
                if (!c) {
                    fallar(err, n, "tinte necesita seis cifras hexadecimales");
                    return std::nullopt;
                }
                f.tinte = *c;
            } else {
                fallar(err, n, "clave de cabecera desconocida '" + clave + "'");
                return std::nullopt;
            }
            continue;
        }
        // Shorter rows are accepted and stay as they are; pintar leaves the rest of such a row
        // clear.
        if (static_cast<int>(linea.size()) > f.ancho) {
            fallar(err, n, "fila de " + std::to_string(linea.size()) + " letras; el ancho es " + std::to_string(f.ancho));
            return std::nullopt;
        }
        for (char c : linea) {
            if (c == '.' || es_tono(c) || pal.colores.count(c)) continue;
            fallar(err, n, std::string("'") + c + "' no es una letra de la paleta");
            return std::nullopt;
        }
        if (static_cast<int>(cuadro->size()) >= f.alto) {
            fallar(err, n, "el cuadro " + std::to_string(f.filas.size() - 1) + " pasa del alto " + std::to_string(f.alto));
            return std::nullopt;
        }
        cuadro->push_back(linea);
    }
    if (!cerrar_cuadro()) return std::nullopt;
    if (static_cast<int>(f.filas.size()) != f.cuadros) {
        fallar(err, n, "hay " + std::to_string(f.filas.size()) + " cuadros y la cabecera dice " + std::to_string(f.cuadros));
        return std::nullopt;
    }
    // Feet-anchored art stands on the frame's bottom edge: the resting frame must reach it, or
    // the figure floats above the ground it is placed on.
    if (f.ancla == Ancla::pies) {
        const std::string& abajo = f.filas[0].back();
        if (abajo.find_first_not_of('.') == std::string::npos) {
            fallar(err, linea_cuadro, "ancla pies: la última fila del cuadro 0 está vacía; la figura no pisa el suelo");
            return std::nullopt;
        }
    }
    return f;
}

eng::Image pintar(const Fuente& f, const Paleta& pal) {
    const int cols = f.columnas > 0 ? std::min(f.columnas, f.cuadros) : f.cuadros;
    // Division rounded up: 3 frames at 2 per row give (3 + 2 - 1) / 2 = 2 rows. It needs f.cuadros
    // of at least 1, since cols is the divisor.
    const int filas_img = (f.cuadros + cols - 1) / cols;
    eng::Image img(cols * f.ancho, filas_img * f.alto);
    const auto tonos = rampa(f.tinte);
    for (int k = 0; k < static_cast<int>(f.filas.size()); ++k) {
        // Frame k sits in column k % cols and row k / cols. With 2 columns, frame 2 starts the
        // second row at x = 0.
        const int x0 = (k % cols) * f.ancho, y0 = (k / cols) * f.alto;
        for (int y = 0; y < static_cast<int>(f.filas[k].size()); ++y) {
            const std::string& fila = f.filas[k][y];
            for (int x = 0; x < static_cast<int>(fila.size()); ++x) {
                const char c = fila[x];
                if (c == '.') continue;
                // Tones are tested first and never looked up in the palette. For other letters
                // at() throws if the palette lacks them, which a source read with this palette
                // rules out.
                const eng::Color col = es_tono(c) ? tonos[c - '1'] : pal.colores.at(c);
                img.set_pixel(x0 + x, y0 + y, col);
            }
        }
    }
    return img;
}

std::string descripcion(const Fuente& f) {
    // The ordered type keeps the keys as written here, fw, fh, n; the plain json type would sort
    // them by name.
    nlohmann::ordered_json d;
    d["fw"] = f.ancho;
    d["fh"] = f.alto;
    d["n"] = f.cuadros;
    return d.dump() + "\n";
}

}  // namespace arte
