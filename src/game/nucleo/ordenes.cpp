/*
 * Turns the command line into start-up choices in two stages: leer_ordenes parses the texts into
 * an Ordenes without touching the game, and aplicar_ordenes then copies the result into the shared
 * state. Small helpers read the values and mostly fall back to a default on bad text, so a
 * mistyped switch does not stop the game. The last functions are plain calculations for the first
 * screen, the logical picture size and the fade step.
 */
#include "nucleo/ordenes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/util/files.h"
#include "engine/util/utf8.h"

namespace {

using eng::utf8::split;
using eng::utf8::starts_with;
using eng::utf8::trim;

// A whole text that is one number and nothing else.
std::optional<double> numero_exacto(std::string_view txt) {
    std::string s = trim(txt);
    if (s.empty()) return std::nullopt;
    char* fin = nullptr;
    double v = std::strtod(s.c_str(), &fin);
    // Trailing text is refused here: "12px" gives nothing, whereas numero_de reads it as 12.
    if (fin != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int entero_de(std::string_view txt) {
    // Clamped while still a double, since converting an out-of-range double to int is undefined.
    // The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(std::clamp(std::trunc(numero_de(txt)), -1e9, 1e9));
}

std::optional<Margenes> margen_de(std::string_view txt) {
    auto piezas = split(txt, ',');
    // All four margins or none: one missing or malformed number rejects the whole list.
    if (piezas.size() != 4) return std::nullopt;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        auto x = numero_exacto(piezas[i]);
        if (!x) return std::nullopt;
        v[i] = static_cast<float>(*x);
    }
    return Margenes{v[0], v[1], v[2], v[3]};
}

}  // namespace

std::string valor_de(std::string_view arg) {
    size_t a = arg.find('=');
    if (a == std::string_view::npos) return {};
    std::string_view rest = arg.substr(a + 1);
    // Stops at a second "=": "--a=b=c" gives "b". Switches whose value may hold "=" cut off their
    // prefix themselves.
    return std::string(rest.substr(0, rest.find('=')));
}

double numero_de(std::string_view txt) {
    std::string s = trim(txt);
    if (s.empty()) return 0.0;
    char* fin = nullptr;
    double v = std::strtod(s.c_str(), &fin);
    if (fin == s.c_str() || !std::isfinite(v)) return 0.0;
    return v;
}

eng::Json datos_de(std::string_view lista) {
    eng::Json d = eng::Json::object();
    for (const std::string& pieza_s : split(lista, ',')) {
        std::string_view pieza = pieza_s;
        if (trim(pieza).empty()) continue;
        size_t k = pieza.find(':');
        std::string clave(trim(pieza.substr(0, k)));
        if (clave.empty()) continue;
        // Values stay texts, and a bare key counts as "1": "sala:2,prueba" gives sala "2" and
        // prueba "1". Only the first colon splits, and a repeated key keeps its last value.
        d[clave] = k == std::string_view::npos ? std::string("1") : std::string(trim(pieza.substr(k + 1)));
    }
    return d;
}

Ordenes leer_ordenes(const std::vector<std::string>& args) {
    Ordenes o;
    bool inmortal_pedido = false;
    for (const std::string& a : args) {
        Debug& d = o.debug;
        // Out-of-range days are pulled in, so 99 becomes 10; text that is not a number reads as 0,
        // the test room.
        if (starts_with(a, "--jornada=")) o.jornada = std::clamp(entero_de(valor_de(a)), 0, JORNADA_MAX);
        else if (starts_with(a, "--sala=")) d.sala = entero_de(valor_de(a));
        else if (starts_with(a, "--pantalla=")) {
            std::string p = valor_de(a);
            if (!p.empty()) o.pantalla = p;
        } else if (starts_with(a, "--datos=")) o.datos = datos_de(std::string_view(a).substr(8));
        else if (starts_with(a, "--velocidad=")) d.velocidad = std::max(VELOCIDAD_MIN, numero_de(valor_de(a)));
        // Output paths are the person's own choice and may hold "=": all of the rest is the path,
        // or the picture would land somewhere else than asked while reporting success.
        else if (starts_with(a, "--capturas=")) d.capturas = a.substr(11);
        else if (starts_with(a, "--foto=")) o.foto = a.substr(7);
        else if (starts_with(a, "--foto_cuadros=")) o.foto_cuadros = std::max(1, entero_de(valor_de(a)));
        else if (starts_with(a, "--jefe_id=")) d.jefe_id = valor_de(a);
        else if (starts_with(a, "--enemigo=")) d.enemigo = valor_de(a);
        else if (starts_with(a, "--diablo=")) d.diablo = valor_de(a);  // the last one wins
        else if (starts_with(a, "--margen=")) {
            if (auto m = margen_de(valor_de(a))) o.margen = m;
        } else if (a == "--jefe") d.jefe = true;
        else if (a == "--gesto") d.gesto = true;
        else if (a == "--tactil") d.tactil = true;
        else if (a == "--todo") d.todo = true;
        else if (a == "--inmortal") d.inmortal = inmortal_pedido = true;
        else if (a == "--auto") d.auto_ = d.inmortal = true;
        else if (a == "--piloto") d.piloto = true;
        // Flags read elsewhere ("--linea=", "--piloto_hasta=", ...) and unknown ones: nothing here.
    }
    // The automatic player plays by itself: no route run, and it may die unless asked not to.
    if (o.debug.piloto && o.debug.auto_) {
        // Decided after the loop so that the order of the switches does not matter. "--auto" had
        // also set `inmortal`, so it goes back to what "--inmortal" itself asked for.
        o.debug.auto_ = false;
        o.debug.inmortal = inmortal_pedido;
    }
    return o;
}

void aplicar_ordenes(const Ordenes& o, EstadoJuego& g) {
    g.debug = o.debug;
    if (o.jornada) {
        g.jornada = *o.jornada;
        // The earlier days' abilities are held.
        g.superadas = std::max(g.superadas, *o.jornada - 1);
    }
    if (o.margen) g.margen_prueba = *o.margen;
}

// A named screen wins over all else. Without one, a given day leads straight to the level, and
// otherwise the opening is shown until it has been seen.
std::string primera_pantalla(const Ordenes& o, bool apertura_vista) {
    if (!o.pantalla.empty()) return o.pantalla;
    if (!o.jornada && !apertura_vista) return "apertura";
    return o.jornada ? "nivel" : "titulo";
}

eng::Vec2 tamano_logico(eng::Vec2 ventana) {
    const double w = std::floor(ventana.x), h = std::floor(ventana.y);
    // The largest whole factor at which the base size W by H still fits. A window of 2.5 W by 2 H
    // gets factor 2 and a logical size of about 1.25 W by H, so spare room widens the view. A
    // window below the base size keeps factor 1 and the full W by H.
    const double f = std::max(1.0, std::min(std::floor(w / EstadoJuego::W), std::floor(h / EstadoJuego::H)));
    return {static_cast<float>(std::max<double>(EstadoJuego::W, std::floor(w / f))),
            static_cast<float>(std::max<double>(EstadoJuego::H, std::floor(h / f)))};
}

double paso_fundido(double delta, double escala, double mitad) {
    constexpr double MAX_REAL = 0.05;
    // `delta` is in game time, so the cap of 0.05 real seconds is scaled to match. After a stall
    // of 0.5 s at normal speed the step is 0.05 / 0.175, about 0.29, so a slow load cannot skip
    // the fade.
    return std::min(delta, MAX_REAL * std::max(escala, 0.01)) / mitad;
}
