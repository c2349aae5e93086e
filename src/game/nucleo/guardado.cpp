// The save file partida.json: days won, found relics, the chosen sub-weapon and the settings.
// Health, faith, the song meter and the place within a day are never saved: a continued
// campaign restarts a day from its title card.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"

namespace {

// The suffix a damaged save is renamed with, so the player's progress can still be recovered
// by hand instead of being overwritten by the next save.
constexpr const char* SUFIJO_DANADO = ".danado";
// A save is a few kilobytes: anything far larger is not one, and is never read into memory.
constexpr size_t MAX_ARCHIVO_USUARIO = 1u << 20;

// "j%02d_%s_%d_%d_%d": day, "S" (scapular) or "F" (faith bag), column, row, room.
bool clave_de_reliquia(const std::string& k) {
    auto digitos = [](std::string_view s, size_t minimo, bool signo) {
        if (signo && !s.empty() && s[0] == '-') s.remove_prefix(1);
        return s.size() >= minimo && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::vector<std::string> partes = eng::utf8::split(k, '_');
    return partes.size() == 5 && partes[0].size() >= 3 && partes[0][0] == 'j' &&
           digitos(std::string_view(partes[0]).substr(1), 2, false) && (partes[1] == "S" || partes[1] == "F") &&
           digitos(partes[2], 1, true) && digitos(partes[3], 1, true) && digitos(partes[4], 1, true);
}

int superadas_de(const eng::Json& v) {
    if (!v.is_number()) return 0;
    double x = v.get<double>();
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(std::clamp(std::trunc(x), 0.0, static_cast<double>(JORNADA_MAX)));
}

}  // namespace

std::string ruta_guardado() { return eng::files::join(eng::files::user_dir(), EstadoJuego::GUARDADO); }

eng::Json EstadoJuego::partida() const {
    return {{"v", VERSION_PARTIDA},
            {"superadas", superadas},
            {"secretos", secretos},
            {"sub", sub},
            {"ajustes", ajustes.a_json()}};
}

void EstadoJuego::guardar() {
    if (!persistir) return;
    escribir_json_de_usuario(ruta_guardado(), partida(), "la partida");
}

bool escribir_json_de_usuario(const std::string& ruta, const eng::Json& d, const char* que) {
    if (G.intocable(ruta)) {
        if (G.primera_omision(ruta))
            eng::warnf("no se guarda %s: %s no se pudo leer al empezar y se conserva como estaba", que, ruta.c_str());
        return false;
    }
    // Written whole to a temporary file and renamed over the old one: a crash mid-write
    // leaves the previous file intact.
    std::string por_que;
    if (eng::files::write_atomic(ruta, eng::jsonu::dump(d), &por_que)) return true;
    eng::warnf("no se pudo guardar %s: %s", que, por_que.c_str());
    return false;
}

eng::Json leer_json_de_usuario(const std::string& ruta, const char* que) {
    using eng::files::ReadStatus;
    eng::files::remove_stale_temps(ruta);
    const eng::files::ReadResult leido = eng::files::read_regular(ruta, MAX_ARCHIVO_USUARIO);
    std::string motivo;
    eng::Json d;
    switch (leido.status) {
    case ReadStatus::Missing:
        return {};
    case ReadStatus::Unreadable:
        // Most likely the player's own file behind a wrong permission: whatever it holds stays,
        // and nothing of this run is written over it.
        G.no_tocar(ruta);
        eng::warnf("%s (%s): %s; se deja como está y no se escribirá encima en esta partida", que, ruta.c_str(),
                   eng::files::describe(leido, MAX_ARCHIVO_USUARIO).c_str());
        return {};
    case ReadStatus::NotRegular:
        motivo = "no es un archivo normal";
        break;
    case ReadStatus::TooBig:
        motivo = "pasa de 1 MiB";
        break;
    case ReadStatus::Ok:
        d = eng::jsonu::parse(eng::jsonu::null_out_of_range_numbers(leido.text), eng::Json(), &motivo);
        if (motivo.empty() && !d.is_object()) motivo = "no es un objeto";
        break;
    }
    if (motivo.empty()) return d;
    const std::string aparte = eng::files::move_aside(ruta, SUFIJO_DANADO);
    if (aparte.empty()) {
        G.no_tocar(ruta);
        eng::warnf("%s dañado (%s): %s; no se pudo apartar, así que se deja como está y no se escribirá encima en "
                   "esta partida",
                   que, ruta.c_str(), motivo.c_str());
    } else {
        eng::warnf("%s dañado (%s): %s; se guarda aparte como %s", que, ruta.c_str(), motivo.c_str(), aparte.c_str());
    }
    return {};
}

void EstadoJuego::cargar() {
    if (!persistir) return;
    const eng::Json d = leer_json_de_usuario(ruta_guardado(), "archivo de partida");
    if (d.is_object()) leer_partida(d);
}

void EstadoJuego::leer_partida(const eng::Json& d) {
    if (!d.is_object()) return;
    superadas = superadas_de(eng::jsonu::at(d, "superadas"));
    novedades = !d.contains("v") && superadas >= 1;
    const eng::Json& s = eng::jsonu::at(d, "secretos");
    if (s.is_object()) {
        // Only well-formed relic keys marked true count: they raise the health and faith maxima.
        secretos = eng::Json::object();
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.value().is_boolean() && it.value().get<bool>() && clave_de_reliquia(it.key()))
                secretos[it.key()] = true;
    }
    sub = eng::jsonu::str(d, "sub", "china");
    if (!sub_de(sub)) sub = "china";
    ajustes.leer(eng::jsonu::at(d, "ajustes"));
}
