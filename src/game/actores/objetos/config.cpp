/*
 * Typed readers for configuration dictionaries. Each looks its key up, checks the JSON type and
 * returns an empty optional if the value does not fit, so bad data never passes for a default. The
 * array readers share one helper that checks length and content before anything is built.
 */
#include "actores/objetos/config.h"

#include <cmath>

namespace conf {

namespace {

// The numbers of an array of exactly n to m finite numbers, or nothing.
bool numeros(const eng::Json& v, size_t n, size_t m, double* out) {
    // The length is tested before any write, so out needs room for m numbers and no more.
    if (!v.is_array() || v.size() < n || v.size() > m) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<double>();
        // A failure here leaves out partly filled; callers must drop it when the result is false.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<double> num(const eng::Json& j, std::string_view clave) {
    const eng::Json& v = eng::jsonu::at(j, clave);
    // No conversion is tried: the text "3" gives nothing, not 3.
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<bool> flag(const eng::Json& j, std::string_view clave) {
    const eng::Json& v = eng::jsonu::at(j, clave);
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

std::optional<std::string> texto(const eng::Json& j, std::string_view clave) {
    const eng::Json& v = eng::jsonu::at(j, clave);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<eng::Vec2> vec2(const eng::Json& j, std::string_view clave) {
    double n[2];
    if (!numeros(eng::jsonu::at(j, clave), 2, 2, n)) return std::nullopt;
    return eng::Vec2{static_cast<float>(n[0]), static_cast<float>(n[1])};
}

std::optional<eng::Color> color(const eng::Json& j, std::string_view clave) {
    // Filled with ones so that a three-number colour keeps alpha 1. Components are not clamped to
    // 0..1.
    double n[4] = {1, 1, 1, 1};
    if (!numeros(eng::jsonu::at(j, clave), 3, 4, n)) return std::nullopt;
    return eng::Color{float(n[0]), float(n[1]), float(n[2]), float(n[3])};
}

std::optional<eng::Rect2> rect(const eng::Json& j, std::string_view clave) {
    double n[4];
    if (!numeros(eng::jsonu::at(j, clave), 4, 4, n)) return std::nullopt;
    return eng::Rect2{float(n[0]), float(n[1]), float(n[2]), float(n[3])};
}

}  // namespace conf
