// The layer kinds, by the canvas they draw on. Each maker answers the kinds of its own file and
// gives null for any other, so the factory (capa.cpp) asks them in turn.
#pragma once

#include <memory>
#include <string>

#include "pantallas/cine/capa.h"

namespace cine {

// paralaje, mapa, respira, niebla, velo (capas_fondo.cpp)
std::unique_ptr<Capa> crear_capa_fondo(const std::string& tipo, const eng::Json& d, int i);
// contorno (capa_contorno.cpp)
std::unique_ptr<Capa> crear_capa_contorno(const std::string& tipo, const eng::Json& d, int i);
// silueta (capas_silueta.cpp)
std::unique_ptr<Capa> crear_capa_silueta(const std::string& tipo, const eng::Json& d, int i);
// candil, halo, velo_suma, rayos, candil_dibujo, ojos (capas_luz.cpp)
std::unique_ptr<Capa> crear_capa_luz(const std::string& tipo, const eng::Json& d, int i);
// temblor, relampago, destello, latido (capas_marco.cpp)
std::unique_ptr<Capa> crear_capa_marco(const std::string& tipo, const eng::Json& d, int i);
// anima, notas, orbita (capas_notas.cpp)
std::unique_ptr<Capa> crear_capa_notas(const std::string& tipo, const eng::Json& d, int i);
// luciernagas, estrellas, humo, aves, polvo, lluvia, brasas, gota, gotas, mancha, rafaga, punto
// (capas_particulas.cpp)
std::unique_ptr<Capa> crear_capa_particulas(const std::string& tipo, const eng::Json& d, int i);
// deshacer, letrero (capas_deshacer.cpp)
std::unique_ptr<Capa> crear_capa_deshacer(const std::string& tipo, const eng::Json& d, int i);

}  // namespace cine
