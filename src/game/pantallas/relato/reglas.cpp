/*
 * Turns loose screen data, line texts and voice files into the plain values the story screens run
 * on. A narrated line's clip is measured first, that length sets how long the line lasts, and the
 * duration in turn sets the typing speed. Nothing here keeps state, and unusable input gives an
 * empty list or 0 instead of an error.
 */
#include "pantallas/relato/reglas.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "ui/ui.h"

namespace relato {

bool es_si(const eng::Json& v) { return eng::jsonu::as_flag(v, true); }

std::vector<std::string> lista_de_textos(const eng::Json& v) {
    std::vector<std::string> r;
    if (!v.is_array()) return r;
    for (const eng::Json& e : v)
        if (e.is_string() && !e.get<std::string>().empty()) r.push_back(e.get<std::string>());
    return r;
}

int letras(std::string_view texto) { return static_cast<int>(eng::utf8::length(Ui::limpio(texto))); }

// The automatic run comes first, so it ignores even a voiced line's clip. Otherwise a 2.5 s clip
// gives 2.9 s, and 32 letters without a voice give 32 / 16 + 1 = 3 s.
double duracion_linea(std::string_view texto, double voz, bool automatico) {
    if (automatico) return LINEA_AUTO;
    if (voz > 0.0) return voz + COLA_VOZ;
    return letras(texto) / LETRAS_POR_SEGUNDO + BASE_SIN_VOZ;
}

double velocidad_linea(int caracteres, double duracion, int puntos) {
    return std::max(VEL_MIN, caracteres / std::max(0.05, 0.85 * duracion - 0.14 * puntos));
}

namespace {

// Seconds of sound in a file, read from its header; 0 when it cannot be read.
double largo_de_archivo(const std::string& ruta) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ruta, ec)) return 0.0;
    // libsndfile wants the format field at zero when it opens a file for reading, hence the
    // braces.
    SF_INFO info{};
    SNDFILE* f = sf_open(ruta.c_str(), SFM_READ, &info);
    if (!f) return 0.0;
    sf_close(f);
    if (info.samplerate <= 0 || info.frames <= 0) return 0.0;
    return static_cast<double>(info.frames) / info.samplerate;
}

}  // namespace

double largo_voz(const std::string& nombre, const std::string& idioma) {
    if (nombre.empty()) return 0.0;
    // The name becomes part of a path, so anything but a plain name is refused before the path is
    // built.
    if (!eng::files::is_plain_name(nombre)) {
        eng::warnf("voz rechazada: '%s' no es un nombre de recurso", nombre.c_str());
        return 0.0;
    }
    std::vector<std::string> idiomas;
    if (eng::files::is_plain_name(idioma)) idiomas.push_back(idioma);
    if (idioma != "es") idiomas.emplace_back("es");
    for (const std::string& l : idiomas) {
        const std::string ruta = eng::files::res("assets/audio/voz/" + l + "/" + nombre + ".ogg");
        // The first file that exists decides: if it cannot be read the result is 0, and the
        // Spanish clip is not tried.
        if (eng::files::exists(ruta)) return largo_de_archivo(ruta);
    }
    return 0.0;
}

std::string linea_flujo(const std::string& modo, int jornada, const std::string& destino, int sala,
                        const eng::Json& datos) {
    std::string s = eng::strf("FLUJO %s j%d -> %s (jornada %d, sala %d)", modo.c_str(), jornada, destino.c_str(),
                              jornada, sala);
    if (datos.is_object() && !datos.empty()) s += " datos=" + eng::jsonu::dump(datos);
    return s;
}

}  // namespace relato
