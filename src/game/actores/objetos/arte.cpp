/*
 * Pixel art kept as text: rows of characters from top to bottom, one character per pixel, with the
 * palette that gives most of the letters their colour. Callers fetch a picture by name through
 * ARTE, which searches a table built on first use, while BOLSA and MANO are plain globals read
 * directly. Nothing here draws or checks the rows; a picture changes simply by editing its
 * strings.
 */
#include "actores/objetos/arte.h"

#include <map>
#include <string>

namespace {

// Splits a 0xRRGGBB number into its three bytes, so 0xd8dee6 becomes 216, 222, 230.
constexpr eng::Color hx(int rgb) { return eng::Color::bytes((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

using Filas = std::vector<std::string_view>;

// The views point into string literals and the map is const, so references to its entries stay
// valid for the rest of the run.
const std::map<std::string_view, Filas>& tabla() {
    // Being local to the function, the table is built at the first call, so a lookup works even
    // while other globals are still being initialised. The digits in "copla" take their colour
    // from the tint; the other pictures here use palette letters alone.
    static const std::map<std::string_view, Filas> t{
        {"piedra", {".kkkk.", "kwlssk", "klssSk", "kssSSk", "ksSSSk", ".kkkk."}},
        {"piedra_bendita", {"..bb..", ".kkkk.", "kwbsDk", "kbsSDk", "ksSDDk", ".kkkk."}},
        {"cuchillo",
         {"......kk........", "......kSkkkkkk..", "kkkkkkkSwlllllkk", "keeeEkkSsssssssk", "kEEEEkkSkkkkkkk.",
          "kkkkkkkSk.......", "......kk........"}},
        {"daga",
         {"....kk..........", "....kl..........", "kkkkkl.kkkkkkk..", "kppppllwsssssssk", "kkkkkl.kkkkkkk..",
          "....kl..........", "....kk.........."}},
        {"hueso_a",
         {".kk........kk.", "keek......keek", "keeekkkkkkeeEk", ".kEeeeeeeeeEk.", "keeekkkkkkeeEk",
          "keEk......kEEk", ".kk........kk."}},
        {"hueso_b",
         {"........kk.", ".......keek", "......keeEk", ".....keeEk.", "....keeEk..", "...keeEk...", "..keeEk....",
          ".keeEk.....", "keeEk......", "keEk.......", ".kk........"}},
        {"hacha_a",
         {"........kkkkkkkk", "........kwlllllk", ".........klssssk", "..........kssSk.", "...........ksk..",
          "...........ksk..", "kkkkkkkkkkkkskk.", "knnnnnnnnnnnnnNk", "kNNNNNNNNNNNNNNk", "kkkkkkkkkkkkkkkk"}},
        {"hacha_b",
         {".....kkkk.....", "....kwlllk....", "....klssssk.kk", ".....kssSskknk", "......kSskknNk",
          ".......kknNkk.", "......knnNk...", ".....knnNk....", "....knnNk.....", "...knnNk......",
          "..knnNk.......", ".knnNk........", "knNNk.........", ".kkk.........."}},
        {"cruz_a",
         {"....kkk....", "....ktk....", "....ktk....", "kkkkktkkkkk", "kttttntttTk", "kTTTTnTTTTk",
          "kkkkktkkkkk", "....ktk....", "....ktk....", "....kTk....", "....kTk....", "....kTk....",
          "....kkk...."}},
        {"cruz_b",
         {"kkkk..kkkk...", "ktTkkkktTk...", "kktTkktTkk...", ".kktTtTkk....", "..kknnkk.....",
          ".kktTtTkk....", "kktTkktTkk...", "ktTkkkktTkk..", "kkkk..kktTkk.", ".......kktTkk",
          "........kktTk", ".........kktk", "..........kkk"}},
        {"agua_a",
         {"...kkk...", "...knk...", "...knk...", "..kkbkk..", ".kbbbBBk.", "kbwbBBBDk", "kbwBBBBDk",
          "kbBBBBDDk", "kBBBBDDDk", ".kBDDDDk.", "..kkkkk.."}},
        {"maraca_a",
         {"........kkkkk..", ".......krryrrk.", "......krrrrryrk", "kkkkkkkryrrrrRk", "knnnnnnrrrryrRk",
          "kkkkkkkrrrrrRRk", "......krryrRRRk", ".......krRRRRk.", "........kkkkk.."}},
        {"maraca_b",
         {".......kkkkkk", "......kkrrrrk", ".....kkyrrrrk", ".....krrryrRk", "....kkrrrrRRk",
          "...kkrrryRykk", "..kknkrrRRkk.", ".kknkkkRkkk..", "kknkk.kkk....", "knkk.........",
          "kkk.........."}},
        {"calavera",
         {"...kkkkkkk...", "..keeeeeeeEk.", ".keeeeeeeeEEk", "keeeeeeeeeeEk", "keekkeeekkeEk",
          "kekrkeeekrkEk", "keekkeeekkeEk", "keeeeekeeeeEk", ".keeeekkeeEk.", "..kEekekekEk.",
          "..keEeEeEEk..", "...kkkkkkk..."}},
        {"copla",
         {"......kkkk..", "......k34kk.", "......k334kk", ".....kk3k33k", ".....k23kk3k", ".....k23kk2k",
          "..kkkk23k2kk", ".kk22k23kkk.", ".k243223k...", ".k232223k...", ".kk22222k...", "..k22222k...",
          "..kkk22kk..."}},
    };
    return t;
}

}  // namespace

// Letters are case sensitive: a capital is the darker shade of its small letter, as with 's' and
// 'S', and 'D' goes one step below 'B'. The array size is part of the type, so a new letter means
// raising 22 here and in the header.
const std::array<LetraPaleta, 22> PALETA{{
    {'k', hx(0x140c1c)}, {'w', hx(0xffffff)}, {'l', hx(0xd8dee6)}, {'s', hx(0x9aa6b6)}, {'S', hx(0x5c6678)},
    {'e', hx(0xefe6c8)}, {'E', hx(0xb8a880)}, {'n', hx(0xa8713a)}, {'N', hx(0x6b4423)}, {'y', hx(0xffe066)},
    {'o', hx(0xff9a2e)}, {'r', hx(0xe03c28)}, {'R', hx(0x8c1c1c)}, {'b', hx(0x9ad8ff)}, {'B', hx(0x3c8ce0)},
    {'D', hx(0x1e4a9a)}, {'v', hx(0x9be05a)}, {'V', hx(0x3c9a3c)}, {'p', hx(0xb070e0)}, {'P', hx(0x5a2d8c)},
    {'t', hx(0xe8d27a)}, {'T', hx(0xa88c3c)},
}};

// The name is compared by content and not kept, so a view of a temporary string will do.
const std::vector<std::string_view>& ARTE(std::string_view nombre) {
    // Shared by all failed lookups, so the function can return a reference even when there is no
    // picture.
    static const Filas vacio;
    const auto& t = tabla();
    auto it = t.find(nombre);
    return it == t.end() ? vacio : it->second;
}

// Uses letters only, so a tint does not change it. The darker 'N' gathers at the right and the
// bottom, which puts the light at the upper left.
const std::vector<std::string_view> BOLSA{
    ".......kkk.......", "......knnnk......", ".......knk.......", "......kyyyk......", ".....knnnnnk.....",
    "....knnnnnnNk....", "...knnnnynnnNk...", "..knnnnyyynnnNk..", "..knnnnnynnnnNk..", ".knyyyyyyyyyyyNk.",
    ".knnnnnnynnnnNNk.", "knnnnnnnnnnnNNNNk", "knnnnnnnnnnNNNNNk", "knnnnnnnnnNNNNNNk", ".knnnnnnnNNNNNNk.",
    "..kkkkkkkkkkkkk..",
};

// The fingers point up with the lighter tone 3 at their tips, and the wrist narrows to three
// pixels in the last rows.
const std::vector<std::string_view> MANO{
    ".3.3.3.3.", ".2.2.2.2.", ".2.2.2.2.", "32222222.", ".2232222.", "..22222..", "...222...", "...232...",
};
