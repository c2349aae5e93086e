// The eleven enemy types by name, and the warning time of each, read without an instance.
#pragma once

#include <array>
#include <optional>
#include <string_view>

inline constexpr std::array<std::string_view, 11> TIPOS_ENEMIGO{
    "esqueleto", "perro", "caiman", "cadaver", "culebra", "anima",
    "murcielago", "luzmala", "zamuro", "lanzahuesos", "diablito"};

// Registers every type under "actores/enemigos/<tipo>", and the base under "actores/enemigo"
// (the level asks for it to know that enemies exist). The program does it while it starts;
// tests that set their own registry call it again.
void registrar_enemigos();

// The type's `AVISO` (its tell before an attack), or nothing for a type without one (the
// corpse, whose tell is its rise) and for a name that is not a type.
std::optional<double> aviso_de(std::string_view tipo);
