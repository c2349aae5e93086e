// The small pictures of the actors, written as rows of palette letters: "." is clear, a letter
// of PALETA its colour, a digit "1" to "4" a tone of the picture's tint (Tiro::rampa), anything
// else shows magenta so a slip in the rows is seen at once. Tiro::pixeles turns them into
// textures.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

struct LetraPaleta {
    char letra;
    eng::Color color;
};
extern const std::array<LetraPaleta, 22> PALETA;

// The projectile pictures by name ("_a"/"_b" pairs are a spinning picture at rest and turned an
// eighth of a turn counter-clockwise); empty for a name without a picture.
const std::vector<std::string_view>& ARTE(std::string_view nombre);

// The faith bag of the world objects, 17 x 16.
extern const std::vector<std::string_view> BOLSA;
// The water hand at the tips of a hazard's water arms, 9 x 8, tones 2 and 3 only.
extern const std::vector<std::string_view> MANO;
