/*
 * Lays a list of JSON shots on the lines of a narration and turns their relative times into plain
 * shot times. tender does the main work: it copies the shots, swaps in substitutes for missing
 * pictures, sums line starts and tails, and sorts the shots by start. Only then does it resolve
 * each shot's times, because a shot's length is known once its successor is. plano_en searches the
 * resulting order by clock, and plano_fijo prepares a single shot without a narration. Nothing is
 * kept between calls.
 */
#include "pantallas/cine/plano.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

using eng::Json;

namespace cine {

namespace {

constexpr double ENTRA_NEGRO = 0.5;
constexpr double ENTRA_DESTELLO = 0.1;
constexpr double ENTRA_OTRA = 0.4;
// Keeps the last shot's length above zero when it starts at the total, as one with `tramo` [1, 1]
// does when its line has no tail.
constexpr double LARGO_MINIMO = 0.01;  // the last shot lasts at least this after its start

constexpr std::string_view SUFIJO_TL = "_tl";

double a_num(const Json& v, double def) { return v.is_number() ? v.get<double>() : def; }

// The plain key a relative key stands for, or "" when the key is not relative.
std::string clave_plana(const std::string& k) {
    if (k == "tl" || k == "tp") return "t";
    // The size test leaves a bare "_tl" alone, since it would give an empty name; "quebrar_tl"
    // gives "quebrar".
    if (k.size() > SUFIJO_TL.size() && k.ends_with(SUFIJO_TL)) return k.substr(0, k.size() - SUFIJO_TL.size());
    return {};
}

// The relative keys of one object become plain times; then the same for everything inside it.
void resolver_en(Json& j, double ini_linea, double dur_linea, double ini_plano, double dur_plano) {
    if (j.is_array()) {
        for (Json& e : j) resolver_en(e, ini_linea, dur_linea, ini_plano, dur_plano);
        return;
    }
    if (!j.is_object()) return;
    const double dt = num(j, "dt", 0.0);
    // New times are gathered here and written after the loop, because erasing and adding keys
    // while iterating would upset the iterator.
    std::vector<std::pair<std::string, double>> hechos;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_number()) continue;
        const std::string plana = clave_plana(it.key());
        if (plana.empty()) continue;
        const double v = it.value().get<double>();
        // With a line that starts at 10 s and lasts 4 s, in a shot that starts at 11 s, tl 0.5
        // gives 10 + 2 - 11 = 1 s. In a shot of 6 s, tp 0.5 gives 3 s. A tl that falls before the
        // shot's start comes out negative.
        const double t = it.key() == "tp" ? v * dur_plano + dt : ini_linea + v * dur_linea - ini_plano + dt;
        hechos.emplace_back(it.key(), t);
    }
    for (const auto& [relativa, t] : hechos) {
        j.erase(relativa);
        j[clave_plana(relativa)] = t;
    }
    // Each nested object reads its own `dt`; the one outside it is not handed down.
    for (auto& [k, v] : j.items())
        if (v.is_structured()) resolver_en(v, ini_linea, dur_linea, ini_plano, dur_plano);
}

// A shot's stretch of its first line: `tramo` as two numbers, else [0, 1].
std::pair<double, double> tramo(const Json& p) {
    const Json& v = eng::jsonu::at(p, "tramo");
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<double>(), v[1].get<double>()};
    return {0.0, 1.0};
}

}  // namespace

// ---- reading keys ----

double num(const Json& j, std::string_view clave, double def) { return a_num(eng::jsonu::at(j, clave), def); }

int entero(const Json& j, std::string_view clave, int def) {
    const double v = num(j, clave, def);
    if (!std::isfinite(v)) return def;
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined. 3.9 gives 3 and -2.7 gives -2.
    return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9));
}

std::string texto(const Json& j, std::string_view clave, const std::string& def) {
    const Json& v = eng::jsonu::at(j, clave);
    return v.is_string() ? v.get<std::string>() : def;
}

bool bandera(const Json& j, std::string_view clave, bool def) {
    const Json& v = eng::jsonu::at(j, clave);
    return v.is_null() ? def : eng::jsonu::as_flag(v, true);
}

eng::Color color(const Json& v, eng::Color def) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return def;
    float c[4] = {1, 1, 1, 1};
    // One component that is not a number discards the whole colour. Values are taken as written,
    // without clamping.
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return def;
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

eng::Color color(const Json& j, std::string_view clave, eng::Color def) { return color(eng::jsonu::at(j, clave), def); }

bool es_punto(const Json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

eng::Vec2 punto(const Json& v, eng::Vec2 def) {
    return es_punto(v) ? eng::Vec2{v[0].get<float>(), v[1].get<float>()} : def;
}

eng::Vec2 punto(const Json& j, std::string_view clave, eng::Vec2 def) { return punto(eng::jsonu::at(j, clave), def); }

bool es_rect(const Json& v) {
    if (!v.is_array() || v.size() != 4) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
}

eng::Rect2 rect(const Json& j, std::string_view clave, eng::Rect2 def) {
    const Json& v = eng::jsonu::at(j, clave);
    if (!es_rect(v)) return def;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// ---- entries ----

Entrada entrada(const Json& plano) {
    const std::string e = texto(plano, "entra", "corte");
    if (e == "fundido") return Entrada::Fundido;
    if (e == "negro") return Entrada::Negro;
    if (e == "destello") return Entrada::Destello;
    return Entrada::Corte;
}

double duracion_entrada(const Json& plano) {
    const Entrada e = entrada(plano);
    const double def = e == Entrada::Negro ? ENTRA_NEGRO : e == Entrada::Destello ? ENTRA_DESTELLO : ENTRA_OTRA;
    return num(plano, "entra_dur", def);
}

// ---- preparing shots ----

void aplicar_si_falta(Json& plano, const ExisteImagen& existe) {
    if (!plano.is_object()) return;
    auto it = plano.find("si_falta");
    if (it == plano.end()) return;
    // Moved out first, because erasing the key destroys the value the iterator points to.
    Json sustitutos = std::move(*it);
    plano.erase(it);
    if (!sustitutos.is_object()) return;
    const std::string img = texto(plano, "img");
    // An empty `existe` answers for no picture, so the substitutes are then used.
    if (!img.empty() && existe && existe(img)) return;
    // Whole top-level values are replaced: a `capas` here drops all the shot's own layers, while
    // keys it does not name, such as `linea`, stay.
    for (auto& [k, v] : sustitutos.items()) plano[k] = v;
}

void resolver(Json& plano, double ini_linea, double dur_linea, double ini_plano, double dur_plano) {
    resolver_en(plano, ini_linea, dur_linea, ini_plano, dur_plano);
}

int lineas_esperadas(const Json& lista) {
    int mayor = 0;
    if (lista.is_array())
        for (const Json& p : lista) {
            if (!p.is_object()) continue;
            const int l = entero(p, "linea", 0);
            mayor = std::max({mayor, l, entero(p, "hasta", l)});
        }
    return 1 + mayor;
}

Tendido tender(const Json& lista, const std::vector<double>& duraciones, double previo, bool automatico,
               const ExisteImagen& existe) {
    Tendido r;
    const int n = static_cast<int>(duraciones.size());
    const int esperadas = lineas_esperadas(lista);
    if (lista.is_array())
        for (const Json& p : lista)
            if (p.is_object()) {
                r.planos.push_back(p);
                aplicar_si_falta(r.planos.back(), existe);
            }
    const size_t m = r.planos.size();
    std::vector<int> primera(m, 0);
    std::vector<double> inicio(m, 0.0);
    r.cola.assign(static_cast<size_t>(n), 0.0);

    if (n > 0) {
        for (size_t i = 0; i < m; ++i) {
            Json& p = r.planos[i];
            int l = entero(p, "linea", 0);
            int h = entero(p, "hasta", l);
            if (n != esperadas) {
                auto repartir = [&](int k) {
                    return static_cast<int>(std::floor(static_cast<double>(k) * n / esperadas));
                };
                l = std::min(n - 1, repartir(l));
                h = std::min(n - 1, std::max(l, repartir(h)));
            }
            // These numbers index `duraciones` and `r.cola` below, so they are brought within
            // range even when no spreading took place.
            l = std::clamp(l, 0, n - 1);
            h = std::clamp(h, 0, n - 1);
            p["linea"] = l;
            p["hasta"] = h;
            primera[i] = l;
            // Two shots that end the same line with a `cola` of 1.6 leave it one tail of 1.6 s,
            // not 3.2 s.
            if (tramo(p).second >= 1.0 && !automatico)
                r.cola[static_cast<size_t>(h)] = std::max(r.cola[static_cast<size_t>(h)], num(p, "cola", 0.0));
        }
    }
    r.ini.assign(static_cast<size_t>(n) + 1, previo);
    // A pre-roll of 1 s, lines of 4 s and 3 s and a tail of 0.6 s on the first give 1, 5.6 and
    // 8.6.
    for (int i = 0; i < n; ++i)
        r.ini[static_cast<size_t>(i) + 1] = r.ini[static_cast<size_t>(i)] + duraciones[static_cast<size_t>(i)] +
                                            r.cola[static_cast<size_t>(i)];
    // `tramo` measures the line's duration without its tail, so a shot whose `tramo` begins at 1
    // starts exactly where the tail does.
    if (n > 0)
        for (size_t i = 0; i < m; ++i)
            inicio[i] = r.ini[static_cast<size_t>(primera[i])] +
                        tramo(r.planos[i]).first * duraciones[static_cast<size_t>(primera[i])];

    // Ordered by start; shots that start together keep their list order.
    std::vector<size_t> orden(m);
    std::iota(orden.begin(), orden.end(), size_t{0});
    std::stable_sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return inicio[a] < inicio[b]; });
    if (m > 0) inicio[orden[0]] = 0.0;

    std::vector<Json> planos;
    planos.reserve(m);
    for (size_t k = 0; k < m; ++k) {
        const size_t i = orden[k];
        const double ini = inicio[i];
        // A shot followed by one with an equal start gets length 0.
        const double fin = k + 1 < m ? inicio[orden[k + 1]] : std::max(r.total(), ini + LARGO_MINIMO);
        // `orden` holds each index once, so no shot is read again after being moved away.
        Json p = std::move(r.planos[i]);
        p["_ini"] = ini;
        p["_fin"] = fin;
        if (n > 0) {
            const auto l = static_cast<size_t>(primera[i]);
            resolver(p, r.ini[l], duraciones[l], ini, fin - ini);
        } else {
            resolver(p, 0.0, 1.0, ini, fin - ini);
        }
        planos.push_back(std::move(p));
    }
    r.planos = std::move(planos);
    return r;
}

int plano_en(const std::vector<Json>& planos, double reloj) {
    if (planos.empty()) return -1;
    int i = 0;
    // The scan goes on to the end so that the last match wins: starts 0, 5, 5 at clock 5 give
    // index 2, passing over the shot of length 0.
    for (size_t k = 1; k < planos.size(); ++k)
        if (num(planos[k], "_ini", 0.0) <= reloj) i = static_cast<int>(k);
    return i;
}

Json plano_fijo(const Json& plano, double d, const ExisteImagen& existe) {
    Json p = plano;
    aplicar_si_falta(p, existe);
    resolver(p, 0.0, 1.0, 0.0, d);
    return p;
}

}  // namespace cine
