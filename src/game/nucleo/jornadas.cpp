/*
 * Defines the campaign table, one row for each day from 0 to 10, and the relics that its rows hand
 * out. The relics are compile-time constants, and each row takes a copy of one. A copy is cheap
 * because its texts are views onto string literals, so nothing here owns memory or has to be
 * freed. A row's position equals its own number, so a day number in range can serve directly as
 * the index.
 */
#include "nucleo/jornadas.h"

namespace {

// Its `id` stays empty, so `vacia()` answers true. Day 0 and day 10 use it because neither gives a
// relic.
constexpr Reliquia SIN_RELIQUIA{};

// The `id` has to match an ability in HABILIDADES, while the other texts are only for reading.
// Neighbouring literals are joined with nothing between them, so a piece that ends in mid-sentence
// needs its own closing space or two words run together.
constexpr Reliquia ESPUELAS{
    "doble", "Las Espuelas del Capataz",
    "Espuelas de plata que el capataz sin cabeza hincaba en su caballo al cruzar la sabana "
    "de noche. Quien las calza salta como si el viento lo llevara.",
    "Pulsa SALTO en el aire para dar un segundo salto."};

constexpr Reliquia AGUA{
    "agua", "El Agua de Ña Eufemia",
    "Ña Eufemia, rezandera del caserío, bendijo este frasco para apagar la Candileja que "
    "rondaba los esteros. Su agua quema a los espantos y no a los cristianos.",
    "Toca el icono del arma para cambiarla. El frasco cae en arco y deja candela bendita en el suelo."};

constexpr Reliquia COBIJA{
    "cobija", "La Cobija del Monte",
    "La tejió la mujer del Hachador antes de que él saliera a tumbar árboles un Viernes Santo. "
    "Quedó colgada de una rama, y el viento del monte todavía la sostiene.",
    "En el aire, pulsa SALTO y no lo sueltes: la cobija se abre y caes despacio."};

constexpr Reliquia CRUZ{
    "cruz", "La Cruz de Palma",
    "Cruz tejida con la palma del Domingo de Ramos y clavada en la puerta por donde pasaba el "
    "Carretón de la muerte. Ningún espanto la cruza sin pagarlo.",
    "Va y vuelve atravesando espantos."};

// The `id` is "copla" although the relic is called El Arrullo: it names the ability and not the
// object, so neither can be derived from the other.
constexpr Reliquia ARRULLO{
    "copla", "El Arrullo",
    "El canto con que la Llorona dormía a su niño antes de perderlo en el río. En una voz viva, "
    "su arrullo calma a los muertos y barre a los malos.",
    "Cuando el medidor se llene, pulsa COPLA: tu canto barre la pantalla."};

constexpr Reliquia FILO{
    "filo", "El Filo de Tocayo",
    "Juan Machete enterró su machete bajo un samán cuando le vendió el alma al Diablo. Tocayo, "
    "el herrero del pueblo, le sacó filo nuevo en su fragua bendita.",
    "El machete hace más daño."};

constexpr Reliquia DAGAS{
    "daga", "Las Dagas de Plata",
    "Fundidas con los zarcillos de las viudas que la Sayona dejó sin marido. La plata hiere lo "
    "que el hierro no alcanza.",
    "Tres dagas en abanico."};

constexpr Reliquia ESCAPULARIO{
    "escapulario", "El Escapulario Mayor",
    "Lo llevaba el sacristán de la Catedral la noche en que el Enano creció hasta el "
    "campanario, y por él volvió vivo. Quien lo lleva aguanta más de lo que su cuerpo puede.",
    "Aumenta tu vida máxima."};

// The doubled rate is only promised here, in words. Nothing in this table sets it, so a change to
// the rule needs this text changed by hand.
constexpr Reliquia SILBIDO{
    "silbido", "El Silbido Devuelto",
    "El silbido que el Silbón le robó a su padre junto con la vida, recogido al fin del saco de "
    "huesos. Devuelto al llano, hace brotar la copla sola.",
    "La copla se llena el doble de rápido."};

}  // namespace

// Day 0 takes a slot too, hence JORNADA_MAX + 1: 11 rows, with indices 0 to 10. Keep the rows in
// the order of `n`, as nothing checks that they match. Rows 0 and 1 differ only in number, level
// file and relic, so the test room looks and sounds like day 1.
const std::array<Jornada, JORNADA_MAX + 1> JORNADAS{{
    {0, "j01", "cancion_j01", "level_sabana", "jinete", {0.82f, 0.7f, 0.74f}, "luciernagas", "data/niveles/j00.txt", SIN_RELIQUIA},
    {1, "j01", "cancion_j01", "level_sabana", "jinete", {0.82f, 0.7f, 0.74f}, "luciernagas", "data/niveles/j01.txt", ESPUELAS},
    {2, "j02", "cancion_j02", "level_monte", "candileja", {0.58f, 0.78f, 0.74f}, "niebla", "data/niveles/j02.txt", AGUA},
    {3, "j03", "cancion_j03", "level_monte", "hachador", {0.54f, 0.7f, 0.64f}, "hojas", "data/niveles/j03.txt", COBIJA},
    {4, "j04", "cancion_j04", "level_pueblo", "carreton", {0.8f, 0.6f, 0.6f}, "polvo", "data/niveles/j04.txt", CRUZ},
    {5, "j05", "cancion_j05", "level_monte", "llorona", {0.58f, 0.66f, 0.88f}, "animas", "data/niveles/j05.txt", ARRULLO},
    {6, "j06", "cancion_j06", "level_sabana", "juanmachete", {0.68f, 0.6f, 0.82f}, "lluvia", "data/niveles/j06.txt", FILO},
    {7, "j07", "cancion_j07", "level_pueblo", "sayona", {0.7f, 0.74f, 0.64f}, "niebla", "data/niveles/j07.txt", DAGAS},
    {8, "j08", "cancion_j08", "level_pueblo", "enano", {0.56f, 0.62f, 0.86f}, "polvo", "data/niveles/j08.txt", ESCAPULARIO},
    {9, "j09", "cancion_j09", "level_sabana", "silbon", {0.88f, 0.58f, 0.5f}, "ceniza", "data/niveles/j09.txt", SILBIDO},
    {10, "j10", "cancion_j10", "level_pueblo", "diablo", {0.82f, 0.5f, 0.5f}, "brasas", "data/niveles/j10.txt", SIN_RELIQUIA},
}};
