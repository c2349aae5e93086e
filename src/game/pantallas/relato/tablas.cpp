/*
 * Answers each query with a fixed value and ignores the arguments.
 */
#include "pantallas/relato/tablas.h"

namespace relato {

const std::vector<eng::Json>& planos(const std::string& /*nombre*/) {
    // Static, so the reference handed out stays valid after the call returns.
    static const std::vector<eng::Json> nada;
    return nada;
}

std::vector<int> tarjeta(int /*jornada*/) { return {}; }

bool flota(const std::string& /*jefe*/) { return false; }

double alto_silueta(const std::string& /*jefe*/) { return 150.0; }

eng::Json particulas(const std::string& /*nombre*/) { return nullptr; }

std::string letrero_prologo() { return ""; }

double letrero_prologo_dur() { return 2.6; }

}  // namespace relato
