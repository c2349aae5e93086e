/*
 * Turns level text into a list of room records. leer_archivo resolves the path and reads the file;
 * leer_texto then walks the lines once. "@sala" opens a room, plain lines gather in a Rejilla, and
 * "@fin", the next "@sala" or the end of the text closes it. Closing either drops an oversized
 * room with a warning or has _cerrar_sala square its rows. One room at most is open at a time, and
 * rows or legends outside one are ignored.
 */
#include "nivel/lector_nivel.h"

#include <algorithm>
#include <optional>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"

namespace lector_nivel {
namespace {

// Whitespace and control characters: what "blank" means for a line and what order lines shed.
bool es_blanco(unsigned char c) { return c <= 32 || c == 127; }

bool es_linea_blanca(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return es_blanco(static_cast<unsigned char>(c)); });
}

std::string_view recortar(std::string_view s) {
    while (!s.empty() && es_blanco(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && es_blanco(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Split at spaces only (tabs stay inside tokens); runs of spaces give no empty tokens.
std::vector<std::string> fichas(std::string_view s) {
    std::vector<std::string> out;
    for (const std::string& p : eng::utf8::split(s, ' '))
        if (!p.empty()) out.push_back(p);
    return out;
}

// "k=v" -> {k, v}; text after a second "=" is dropped.
std::pair<std::string, std::string> clave_valor(const std::string& ficha) {
    // Callers check tiene_igual first: with no "=", a + 1 wraps to 0 and both halves would be the
    // whole token. For "a=b=c", a is 1 and b is 3, giving {a, b}.
    const size_t a = ficha.find('=');
    const size_t b = ficha.find('=', a + 1);
    return {ficha.substr(0, a), ficha.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1)};
}

bool tiene_igual(const std::string& ficha) { return ficha.find('=') != std::string::npos; }

// The rows of the open room, measured as they come: a room beyond the limits stops keeping
// them at once, so a hostile file costs no more memory than its own text.
struct Rejilla {
    std::vector<std::string> filas;
    size_t ancho = 0;
    size_t alto = 0;
    bool excesiva() const {
        // Each side can pass while the area fails: at 4000 wide only 200 rows fit in 800000 cells.
        return ancho > ANCHO_MAX || alto > ALTO_MAX || static_cast<uint64_t>(ancho) * alto > CELDAS_MAX;
    }
    void agregar(std::string fila) {
        ancho = std::max(ancho, eng::utf8::length(fila));
        // Both measures only grow, so an excessive room stays excessive; they keep counting so
        // that the warning gives its full size.
        ++alto;
        if (excesiva()) filas.clear();
        else filas.push_back(std::move(fila));
    }
};

}  // namespace

Sala _cerrar_sala(Sala sala, std::vector<std::string> filas) {
    size_t ancho = 0;
    for (const std::string& f : filas) ancho = std::max(ancho, eng::utf8::length(f));
    for (std::string& f : filas) {
        std::replace(f.begin(), f.end(), '\t', '.');
        // Lengths are in code points but append adds bytes; "." is one of each, so "ñ#" beside
        // "####" gains two.
        f.append(ancho - eng::utf8::length(f), '.');
    }
    sala.filas = std::move(filas);
    return sala;
}

std::vector<Sala> leer_texto(std::string_view texto, std::string_view origen) {
    std::vector<Sala> salas;
    std::optional<Sala> abierta;
    Rejilla rejilla;

    auto cerrar = [&] {
        if (!abierta) return;
        if (rejilla.excesiva()) {
            eng::warnf("%.*s: la sala '%s' mide %zu x %zu celdas, más que el máximo (%zu x %zu y %zu celdas); "
                       "la jornada sigue sin ella",
                       static_cast<int>(origen.size()), origen.data(), abierta->nombre.c_str(), rejilla.ancho,
                       rejilla.alto, ANCHO_MAX, ALTO_MAX, CELDAS_MAX);
        } else {
            salas.push_back(_cerrar_sala(std::move(*abierta), std::move(rejilla.filas)));
        }
        abierta.reset();
        rejilla = Rejilla{};
    };

    for (std::string linea : eng::utf8::split(texto, '\n')) {
        // With CRLF line ends the "\r" would otherwise count as one more cell of the row.
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        if (!linea.empty() && linea.front() == '@') {
            const std::vector<std::string> t = fichas(recortar(linea));
            const std::string& orden = t.front();  // never empty: the line starts with "@"
            if (orden == "@sala") {
                // Closing comes before naming, so salas.size() already includes the previous room.
                // The first unnamed room is "sala0", and a room left out for its size uses up no
                // number.
                cerrar();
                Sala s;
                s.nombre = eng::strf("sala%zu", salas.size());
                for (size_t i = 1; i < t.size(); ++i) {
                    if (tiene_igual(t[i])) {
                        auto [k, v] = clave_valor(t[i]);
                        s.attrs[k] = v;
                    } else if (i == 1) {
                        // Only the token right after the order can be the name: "@sala x=1 cueva"
                        // keeps the default one.
                        s.nombre = t[i];
                    }
                }
                abierta = std::move(s);
            } else if (orden == "@leyenda") {
                if (!abierta) continue;
                for (size_t i = 1; i < t.size(); ++i) {
                    if (!tiene_igual(t[i])) continue;
                    auto [k, v] = clave_valor(t[i]);
                    abierta->leyenda[k] = v;
                }
            } else if (orden == "@fin") {
                cerrar();
            }
            continue;  // any other "@word" is a note
        }
        if (!abierta || es_linea_blanca(linea)) continue;
        rejilla.agregar(std::move(linea));
    }
    // A text without a final "@fin" still yields its last room; with one, there is nothing left to
    // close.
    cerrar();
    return salas;
}

std::vector<Sala> leer_archivo(const std::string& ruta) {
    if (ruta.empty()) return {};
    std::string camino;
    if (ruta.front() == '/') {
        camino = ruta;
    } else if (eng::files::is_safe_relative_path(ruta)) {
        camino = eng::files::res(ruta);
    } else {
        return {};
    }
    const std::optional<std::string> texto = eng::files::read_text(camino, eng::files::MAX_LEVEL);
    if (!texto) return {};
    return leer_texto(*texto, ruta);
}

}  // namespace lector_nivel
