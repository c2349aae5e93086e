// The shipped texts file: the keys, counts and shapes the story screens, the level and the
// bosses read, and the relic positions already shipped in the level files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nivel/lector_nivel.h"

namespace fs = std::filesystem;

namespace {

const std::string RAIZ = fs::path(EVA_TEST_DIR).parent_path().string();

// Parsed once, on the first call. If the file cannot be read the value is a null Json, which the
// is_object() check in the first test reports.
const eng::Json& textos() {
    static const eng::Json t = [] {
        std::string err;
        const auto txt = eng::files::read_text(RAIZ + "/data/textos.json");
        return txt ? eng::jsonu::parse(*txt, eng::Json(), &err) : eng::Json();
    }();
    return t;
}

// Leaves out blank entries and those that are not strings, so the sizes compared below count only
// lines with text: an emptied line shows up as a list one too short.
std::vector<std::string> lista(const char* clave) {
    std::vector<std::string> out;
    for (const eng::Json& v : eng::jsonu::at(textos(), clave))
        if (v.is_string() && !v.get<std::string>().empty()) out.push_back(v.get<std::string>());
    return out;
}

// Looks the day up by its "n" field, not by its place in the array. A record without "n" counts as
// -1 and so matches none of the days 0 to 10. An unknown day gives a static null, so the reference
// stays valid and the caller's is_object() check fails.
const eng::Json& jornada(int n) {
    for (const eng::Json& e : textos()["jornadas"])
        if (eng::jsonu::num(e, "n", -1) == n) return e;
    static const eng::Json nada;
    return nada;
}

}  // namespace

TEST(Textos, StoryListsHaveTheirLengths) {
    ASSERT_TRUE(textos().is_object()) << "data/textos.json parses as an object";
    struct Caso {
        const char* clave;
        size_t lineas;
    };
    for (Caso c : {Caso{"apertura", 2}, Caso{"prologo", 8}, Caso{"final", 11}, Caso{"copla_final", 10}})
        EXPECT_EQ(lista(c.clave).size(), c.lineas) << c.clave;
    const auto apertura = lista("apertura");
    // Repeats the size check as an ASSERT because apertura[1] is read next.
    ASSERT_EQ(apertura.size(), 2u);
    EXPECT_NE(apertura[1].find("país"), std::string::npos);
    EXPECT_NE(apertura[1].find("raíces"), std::string::npos);
    EXPECT_GE(lista("creditos").size(), 2u) << "a heading and at least one line";
    EXPECT_FALSE(lista("game_over").empty());
}

TEST(Textos, EveryDayHasItsRecord) {
    const auto copla = lista("copla_final");
    // Ten names for eleven days, so at least two days share a boss; the test checks membership
    // only, not which day has which boss.
    const std::set<std::string> jefes = {"El Jinete sin Cabeza", "La Bola de Fuego", "El Hachador Perdido",
                                         "El Carretón de la Trinidad", "La Llorona", "Juan Machete", "La Sayona",
                                         "El Enano de la Catedral", "El Silbón", "El Diablo"};
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE(eng::strf("jornada %d", n));
        const eng::Json& j = jornada(n);
        ASSERT_TRUE(j.is_object());
        for (const char* k : {"titulo", "epigrafe", "jefe", "verso"}) EXPECT_FALSE(eng::jsonu::str(j, k).empty()) << k;
        EXPECT_TRUE(jefes.count(eng::jsonu::str(j, "jefe"))) << "the boss's own display name";
        // The title card and the narrations count intro lines as plain texts only.
        const eng::Json& intro = j["intro"];
        ASSERT_TRUE(intro.is_array());
        // Day 4 needs at least four intro lines, the other days three.
        EXPECT_GE(intro.size(), n == 4 ? 4u : 3u);
        for (const eng::Json& l : intro) EXPECT_TRUE(l.is_string() && !l.get<std::string>().empty());
        // Both dialogues need at least one line, and each line needs its speaker, its text and a
        // plain voice name.
        for (const char* k : {"dialogo_jefe", "derrota_jefe"}) {
            ASSERT_TRUE(j[k].is_array() && !j[k].empty()) << k;
            for (const eng::Json& l : j[k]) {
                EXPECT_FALSE(eng::jsonu::str(l, "quien").empty()) << k;
                EXPECT_FALSE(eng::jsonu::str(l, "texto").empty()) << k;
                EXPECT_TRUE(eng::files::is_plain_name(eng::jsonu::str(l, "voz"))) << k << ": voice names are plain";
            }
        }
        // Day 0 has no line in the final song. Day n must repeat line n - 1 word for word, so day
        // 1 matches copla[0] and day 10 matches copla[9]. The size guard keeps that index in
        // range; a song of the wrong length is reported by StoryListsHaveTheirLengths.
        if (n >= 1 && copla.size() == 10) {
            EXPECT_EQ(eng::jsonu::str(j, "verso"), copla[n - 1]);
        }
    }
}

TEST(Textos, DayTwoDefeatHoldsOneQuotedPhrase) {
    int con_comillas = 0;
    for (const eng::Json& l : jornada(2)["derrota_jefe"]) {
        const std::string t = eng::jsonu::str(l, "texto");
        // Positions of the first two quote marks; b is npos when there is no second one. In the
        // text a "b" c they are 2 and 4, while an empty pair of quotes gives b == a + 1 and fails
        // below.
        const size_t a = t.find('"'), b = a == std::string::npos ? a : t.find('"', a + 1);
        if (a == std::string::npos) continue;
        ASSERT_NE(b, std::string::npos) << t;
        EXPECT_GT(b, a + 1) << "the phrase is not empty";
        ++con_comillas;
    }
    // Counts lines, not phrases: only the first pair of quotes in each line is looked at.
    EXPECT_EQ(con_comillas, 1);
}

TEST(Textos, NarrationsIncludeEveryChapel) {
    const eng::Json& relatos = textos()["relatos"];
    for (int n = 0; n <= 10; ++n) {
        const std::string k = eng::strf("capilla_%02d", n);
        EXPECT_TRUE(relatos.contains(k) && relatos[k].is_string() && !relatos[k].get<std::string>().empty()) << k;
    }
    // Goes over every narration, not only the chapels, because each key doubles as the name of a
    // voice clip.
    for (const auto& [k, v] : relatos.items()) {
        EXPECT_TRUE(eng::files::is_plain_name(k)) << k << " names a voice clip";
        EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()) << k;
    }
}

// A found relic is saved under its day, column, row and room: moving one in a shipped file
// would let a player find it twice. Change this list only together with a save migration.
TEST(Textos, ShippedRelicsStayWhereTheyAre) {
    std::set<std::string> claves;
    for (int dia = 0; dia <= 10; ++dia) {
        const auto salas = lector_nivel::leer_archivo(RAIZ + eng::strf("/data/niveles/j%02d.txt", dia));
        // Rows and rooms are numbered as the reader returns them, not as they lie in the file. A
        // blank line in a level file is dropped and moves nothing, but a room inserted before
        // another changes the last number of that room's relic keys.
        for (size_t s = 0; s < salas.size(); ++s)
            for (size_t f = 0; f < salas[s].filas.size(); ++f)
                for (size_t c = 0; const char32_t ch : eng::utf8::decode(salas[s].filas[f])) {
                    // The cast to char loses nothing, since only the ASCII letters S and F get
                    // here. An F on day 0 at column 56, row 5 of room 0 becomes "j00_F_56_5_0".
                    if (ch == U'S' || ch == U'F')
                        claves.insert(eng::strf("j%02d_%c_%zu_%zu_%zu", dia, static_cast<char>(ch), c, f, s));
                    // Advances once per character, relic or not, so an accented letter earlier in
                    // the row does not shift the column.
                    ++c;
                }
    }
    const std::set<std::string> enviadas = {
        "j00_F_56_5_0", "j00_S_41_6_0", "j01_S_32_6_2", "j01_F_26_6_4",
        "j02_S_40_6_1", "j02_F_50_4_3", "j03_S_41_6_1", "j03_F_41_6_2",
        "j04_S_37_6_1", "j04_F_44_6_3", "j05_S_24_5_1", "j05_F_26_4_2",
        "j06_S_32_6_1", "j06_F_25_5_2", "j07_S_24_5_1", "j07_F_23_4_2",
        "j08_S_32_5_1", "j08_F_16_4_2", "j09_S_28_6_1", "j09_F_25_5_2",
        "j10_S_22_6_1", "j10_F_25_5_2",
    };
    // Whole sets are compared, so an added relic fails as surely as a moved or missing one. The
    // list has 22 keys, one S and one F for each of the 11 days.
    EXPECT_EQ(claves, enviadas);
}
