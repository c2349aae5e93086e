// The level-file reader: order lines, room names, attributes, legends and the squaring of rows.
#include <gtest/gtest.h>

#include "engine/util/files.h"
#include "engine/util/utf8.h"
#include "nivel/lector_nivel.h"

using lector_nivel::leer_archivo;
using lector_nivel::leer_texto;
using lector_nivel::Sala;

namespace {

// Ends in a slash so that file names can be added directly; FIX alone names the folder itself,
// which the Files test uses as a path that is not a readable file.
const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/niveles/lector/";

// Keeps the names in file order, so one vector comparison checks how many rooms were read, their
// order and their numbering.
std::vector<std::string> nombres(const std::vector<Sala>& ss) {
    std::vector<std::string> out;
    for (const Sala& s : ss) out.push_back(s.nombre);
    return out;
}

}  // namespace

// An unnamed room is called "sala" plus its index among the rooms, and named rooms count too:
// after "llano" at index 0 the next one is "sala1". Only the first word can be the name, so in
// "@sala tipo=jefe arena" the word "arena" is not taken and the room stays "sala0".
TEST(LectorNivel, RoomNamesAndOrderLines) {
    struct Caso {
        const char* que;
        std::string texto;
        std::vector<std::string> salas;
    };
    const std::vector<Caso> casos = {
        {"empty file", "", {}},
        {"no @sala line", "@leyenda 1=perro\n####\n@fin\n", {}},
        {"two unnamed rooms", "@sala\n#\n@sala\n#\n", {"sala0", "sala1"}},
        {"a named room counts in the numbering", "@sala llano\n#\n@sala\n#\n", {"llano", "sala1"}},
        {"name must come first", "@sala tipo=jefe arena\n#\n", {"sala0"}},
        {"@sala then a tab is not an order", "@sala\tllano\n#\n", {}},
        {"several spaces act as one", "@sala    llano   oscuro=1\n#\n", {"llano"}},
        {"surrounding blanks are trimmed", "@sala llano \t\r\n#\n", {"llano"}},
        {"case matters", "@Sala llano\n#\n", {}},
        {"@fin without a room does nothing", "@fin\n@sala a\n#\n", {"a"}},
        {"an empty room is still a room", "@sala a\n@fin\n@sala b\n#\n", {"a", "b"}},
        {"other @words are notes", "@sala a\n@ nota\n@comentario\n#\n", {"a"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(nombres(leer_texto(c.texto)), c.salas) << c.que;
}

// Words without '=' are dropped, both in attributes ("suelto") and in legends ("sin_igual").
// Legend lines of one room add up key by key: the second line replaces 1=perro with caiman and
// leaves 2=culebra as it was.
TEST(LectorNivel, AttributesAndLegends) {
    const auto ss = leer_texto(
        "@sala a musica=a=b oscuro=1 suelto oscuro=0 relato=x@3;y\n"
        "@leyenda 1=perro 2=culebra sin_igual\n"
        "@leyenda 1=caiman\n"
        "#\n"
        "@fin\n"
        "@leyenda 3=zamuro\n"
        "@sala b\n#\n");
    // ASSERT, since both rooms are indexed below.
    ASSERT_EQ(ss.size(), 2u);
    const std::map<std::string, std::string> attrs = {{"musica", "a"}, {"oscuro", "0"}, {"relato", "x@3;y"}};
    // "musica=a=b" gives "a", and "oscuro" goes from 1 to 0. The '@' and ';' inside "x@3;y" belong
    // to the value and must come through untouched.
    EXPECT_EQ(ss[0].attrs, attrs) << "a second '=' cuts the value; the last repeat wins";
    const std::map<std::string, std::string> ley = {{"1", "caiman"}, {"2", "culebra"}};
    EXPECT_EQ(ss[0].leyenda, ley);
    EXPECT_TRUE(ss[1].leyenda.empty()) << "a legend after @fin belongs to no room";
}

// Short rows are filled on the right with '.' up to the longest row, measured in characters. "ñá"
// takes four bytes in UTF-8 but two cells, so beside "####" it gets two dots; a count in bytes
// would add none.
TEST(LectorNivel, GridRowsAreSquaredInCodePoints) {
    struct Caso {
        const char* que;
        std::string texto;
        std::vector<std::string> filas;
    };
    const std::vector<Caso> casos = {
        {"ragged rows are padded", "@sala\n#\n###\n##\n", {"#..", "###", "##."}},
        {"a tab is one air cell", "@sala\n#\t#\n", {"#.#"}},
        {"spaces stay spaces and widen the room", "@sala\n# \n#\n", {"# ", "#."}},
        {"blank lines are dropped", "@sala\n#\n   \n\t\t\n\x01\n#\n", {"#", "#"}},
        {"a row of dots is air, not blank", "@sala\n...\n#\n", {"...", "#.."}},
        {"leading space before @sala is a row", "@sala a\n @sala b\n", {" @sala b"}},
        {"rows before @sala are ignored", "###\n@sala\n#\n", {"#"}},
        {"rows after @fin are ignored", "@sala\n#\n@fin\n####\n", {"#"}},
        {"one CR is removed per line", "@sala\r\n##\r\n#\r\r\n", {"##", "#\r"}},
        {"multi-byte characters are one cell", "@sala\nñá\n####\n", {"ñá..", "####"}},
    };
    for (const Caso& c : casos) {
        const auto ss = leer_texto(c.texto);
        // Each text holds a single room, and a miss ends the test here because ss[0] is read next.
        ASSERT_EQ(ss.size(), 1u) << c.que;
        EXPECT_EQ(ss[0].filas, c.filas) << c.que;
        // Lengths are compared in code points because size() would differ between good rows:
        // "ñá.." has 6 bytes and "####" has 4.
        for (const std::string& f : ss[0].filas)
            EXPECT_EQ(eng::utf8::length(f), eng::utf8::length(ss[0].filas[0])) << c.que;
    }
}

// The same rooms stored with LF and with CRLF line ends must read alike, so the LF copy is first
// checked against literal values and then serves as the reference for the other.
TEST(LectorNivel, Files) {
    const auto lf = leer_archivo(FIX + "lf.txt");
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_EQ(lf[0].nombre, "llano");
    EXPECT_EQ(lf[0].attrs.at("nombre_visible"), "El_Llano");
    EXPECT_EQ(lf[0].leyenda.at("1"), "perro");
    EXPECT_EQ(lf[1].filas, (std::vector<std::string>{".P", "##"}));

    const auto crlf = leer_archivo(FIX + "crlf.txt");
    // Equal sizes are required first, because the loop indexes both lists with the same i.
    ASSERT_EQ(crlf.size(), lf.size());
    for (size_t i = 0; i < lf.size(); ++i) {
        EXPECT_EQ(crlf[i].nombre, lf[i].nombre);
        EXPECT_EQ(crlf[i].attrs, lf[i].attrs);
        EXPECT_EQ(crlf[i].leyenda, lf[i].leyenda);
        EXPECT_EQ(crlf[i].filas, lf[i].filas);
    }

    // An empty path, a missing file, a folder and a path that climbs with ".." all give an empty
    // list; an exception would fail the test too.
    for (const std::string& mala : {std::string(), FIX + "no_existe.txt", FIX, std::string("../../etc/passwd")})
        EXPECT_TRUE(leer_archivo(mala).empty()) << mala;
}

namespace {

// A relative level path is looked up in the resource tree and never climbs out of it: with the
// tree at the fixtures' own folder, "lf.txt" is read and "../lector/lf.txt", which names the very
// same file, is refused.
TEST(LeerArchivo, UnaRutaRelativaNoSaleDelArbolDeRecursos) {
    // The root is shared by the whole process, so it is kept here and put back at the end for the
    // tests that run later. The checks in between are EXPECTs, which do not return early, so a
    // failed case still reaches the restore.
    const std::string antes = eng::files::resource_root();
    eng::files::set_resource_root(FIX);
    struct Caso {
        std::string ruta;
        bool lee;
    } casos[] = {{"lf.txt", true}, {"../lector/lf.txt", false}, {"./../lector/lf.txt", false}};
    for (const Caso& c : casos) EXPECT_EQ(!leer_archivo(c.ruta).empty(), c.lee) << c.ruta;
    eng::files::set_resource_root(antes);
}

}  // namespace

TEST(LectorNivel, RoomsBeyondTheLimitsAreLeftOutWithAWarning) {
    // The cell is a string, not a char, because "ñ" takes two bytes.
    auto sala = [](const std::string& nombre, const std::string& celda, size_t ancho, size_t alto) {
        std::string t = "@sala " + nombre + "\n";
        std::string fila;
        for (size_t i = 0; i < ancho; ++i) fila += celda;
        for (size_t i = 0; i < alto; ++i) t += fila + "\n";
        return t;
    };
    struct Caso {
        const char* que;
        const char* celda;
        size_t ancho, alto;
        // Whether the big room survives. The cases come in pairs around each limit. The cell limit
        // acts on its own: 2001 x 400 is within 4000 columns and 400 rows, yet its 800400 cells
        // exceed 800000.
        bool queda;
    } casos[] = {
        {"4000 cells wide", "#", 4000, 1, true},
        {"4001 cells wide", "#", 4001, 1, false},
        {"4000 two-byte cells are 4000 cells, not 8000", "ñ", 4000, 1, true},
        {"400 rows", "#", 1, 400, true},
        {"401 rows", "#", 1, 401, false},
        {"800000 cells", ".", 2000, 400, true},
        {"800400 cells", ".", 2001, 400, false},
        {"a 40000-cell row", "#", 40000, 3, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        testing::internal::CaptureStderr();
        // The big room goes first and an unnamed one last, so the last name shows whether the big
        // one was counted: "sala2" if it was kept, "sala1" if not. The second argument only labels
        // the warning, as the text is passed in directly.
        const auto ss = leer_texto(sala("grande", c.celda, c.ancho, c.alto) + sala("chica", "#", 3, 2) + "@sala\n#\n",
                                   "data/niveles/j04.txt");
        const std::string aviso = testing::internal::GetCapturedStderr();
        if (c.queda) {
            EXPECT_EQ(nombres(ss), (std::vector<std::string>{"grande", "chica", "sala2"}));
            EXPECT_EQ(ss[0].filas.size(), c.alto);
            // A room exactly at a limit must not warn either.
            EXPECT_EQ(aviso, "");
        } else {
            // The day goes on with the other rooms, numbered as if the big one had never been.
            EXPECT_EQ(nombres(ss), (std::vector<std::string>{"chica", "sala1"}));
            // Only the start of the warning is compared, since the measured size changes with the
            // case; the full wording is pinned once below.
            EXPECT_NE(aviso.find("data/niveles/j04.txt: la sala 'grande' mide "), std::string::npos) << aviso;
        }
    }
    // Two rows of 4001 cells break only the width limit, and the warning still lists all the
    // limits.
    testing::internal::CaptureStderr();
    leer_texto(sala("ancha", "#", 4001, 2), "j.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: j.txt: la sala 'ancha' mide 4001 x 2 celdas, más que el máximo (4000 x 400 y 800000 "
              "celdas); la jornada sigue sin ella\n");
}
