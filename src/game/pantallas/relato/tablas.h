// Where the story host reads the cutscene tables: the shot lists of the scripted cutscenes, the
// title card's settings and the prologue's closing sign.
#pragma once

#include <string>
#include <vector>

#include "engine/util/json.h"

namespace relato {

// The shot list of a cutscene ("prologo", "final", "creditos", "gameover"); empty when unknown.
const std::vector<eng::Json>& planos(const std::string& nombre);
// The intro line numbers (from 1) that the card of a day narrates.
std::vector<int> tarjeta(int jornada);
// The card's boss: whether its silhouette floats, and its height in pixels.
bool flota(const std::string& jefe);
double alto_silueta(const std::string& jefe);
// The particle layer of a day's card by preset name, or null.
eng::Json particulas(const std::string& nombre);
// The prologue's closing sign and the seconds it stays.
std::string letrero_prologo();
double letrero_prologo_dur();

}  // namespace relato
