#include "actores/enemigos/tipos.h"

#include "actores/enemigos/aire.h"
#include "actores/enemigos/lanzadores.h"
#include "actores/enemigos/suelo.h"

std::optional<double> aviso_de(std::string_view tipo) {
    if (tipo == "esqueleto") return Esqueleto::AVISO;
    if (tipo == "perro") return Perro::AVISO;
    if (tipo == "caiman") return Caiman::AVISO;
    if (tipo == "culebra") return Culebra::AVISO;
    if (tipo == "anima") return Anima::AVISO;
    if (tipo == "murcielago") return Murcielago::AVISO;
    if (tipo == "luzmala") return Luzmala::AVISO;
    if (tipo == "zamuro") return Zamuro::AVISO;
    if (tipo == "lanzahuesos") return Lanzahuesos::AVISO;
    if (tipo == "diablito") return Diablito::AVISO;
    return std::nullopt;
}
