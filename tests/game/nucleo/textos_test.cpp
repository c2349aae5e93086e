// What the texts file and a strip's description may hold: a value of the wrong kind, or out of
// its range, is warned about and costs only itself; the rest of the file is taken.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "nucleo/g.h"
#include "nucleo/textos.h"

namespace {

using eng::Json;

// The warnings a call printed, one per element, without the "WARNING: <path>: " head.
std::vector<std::string> avisos_de(const std::string& salida, const std::string& ruta) {
    std::vector<std::string> v;
    // The path is part of the head, so a warning about some other file fails the prefix test below
    // just as a line that is no warning does.
    const std::string cabeza = "WARNING: " + ruta + ": ";
    size_t i = 0;
    while (i < salida.size()) {
        size_t j = salida.find('\n', i);
        // Text left without a final newline still counts as a line: j becomes the size, i then
        // passes it, and the loop ends.
        if (j == std::string::npos) j = salida.size();
        std::string linea = salida.substr(i, j - i);
        // rfind with position 0 can match only at the start, so this is a prefix test. A line
        // without the head is kept under "(otra) " rather than dropped, so unexpected output makes
        // the comparison with the expected warnings fail.
        v.push_back(linea.rfind(cabeza, 0) == 0 ? linea.substr(cabeza.size()) : "(otra) " + linea);
        i = j + 1;
    }
    return v;
}

// Gives each test a temporary folder of its own, removed afterwards with whatever the test wrote.
// The tests pass a whole texts file to leer as a string, then compare the warnings it returns and
// look at what was left in g.
class TextosRevisados : public ::testing::Test {
protected:
    void SetUp() override { dir_ = prueba::carpeta_temporal(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Reads `texto` as the texts file into g; gives its warnings.
    std::vector<std::string> leer(EstadoJuego& g, const std::string& texto) {
        const std::string ruta = dir_ + "/textos.json";
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // must return one.
        EXPECT_TRUE(eng::files::write_atomic(ruta, texto));
        // The capture opens after the file is written, so it holds only what leer_textos prints.
        // GetCapturedStderr closes it again, which lets a test call leer once per row.
        testing::internal::CaptureStderr();
        g.leer_textos(ruta);
        return avisos_de(testing::internal::GetCapturedStderr(), ruta);
    }
    std::string dir_;
};

// Each row spoils one value of an otherwise good file: that value's warning, and the reader's
// own default in its place, while the good day and the other keys are read as written.
TEST_F(TextosRevisados, CadaValorDeTipoEquivocadoSeAvisaYSoloEseCae) {
    // Day 1, which goes first in "jornadas". A row's jornada2 lands behind it at index 1, which is
    // why the expected warnings speak of jornadas[1] while the lookups ask for day 2.
    const Json bueno = {{"n", 1}, {"titulo", "La Sabana"}, {"jefe", "El Silbón"}, {"intro", {"Una línea."}}};
    struct Caso {
        const char* que;
        Json jornada2;    // day 2's entry (null: none)
        Json otras;       // further keys over the good file
        // Compared whole and in order, so an extra warning fails the row as surely as a missing
        // one.
        std::vector<std::string> avisos;
        // Looks at what the reader left in g, once the warnings have been compared.
        std::function<void(const EstadoJuego&)> mira;
    } casos[] = {
        {"un título numérico", {{"n", 2}, {"titulo", 7}, {"jefe", "La Sayona"}}, Json::object(),
         {"jornadas[1].titulo no es un texto; se deja de lado"},
         [](const EstadoJuego& g) {
             // The default title is made from the day's number. The boss of the same entry
             // survives, so a bad field does not cost its day.
             EXPECT_EQ(g.jornada_txt(2)["titulo"], "Jornada 2");
             EXPECT_EQ(g.jornada_txt(2)["jefe"], "La Sayona");
         }},
        {"un diálogo que no es una lista", {{"n", 2}, {"dialogo_jefe", "¡Ja!"}}, Json::object(),
         {"jornadas[1].dialogo_jefe no es una lista; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_EQ(g.jornada_txt(2)["dialogo_jefe"], Json::array()); }},
        {"líneas de diálogo equivocadas",
         {{"n", 2}, {"derrota_jefe", {"Bien.", 3, {{"quien", "jefe"}, {"texto", "Vete."}}, {{"texto", false}}}}},
         Json::object(),
         {"jornadas[1].derrota_jefe[1] no es una línea (un texto, o un objeto con su texto); se deja de lado",
          "jornadas[1].derrota_jefe[3] no es una línea (un texto, o un objeto con su texto); se deja de lado"},
         [](const EstadoJuego& g) {
             EXPECT_EQ(g.jornada_txt(2)["derrota_jefe"], Json({"Bien.", {{"quien", "jefe"}, {"texto", "Vete."}}}));
         }},
        {"una jornada sin número", {{"titulo", "¿Cuál?"}}, Json::object(),
         {"jornadas[1] no es un objeto con su número «n»; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_EQ(g.textos["jornadas"].size(), 1u); }},
        {"un número que no cabe en el día", nullptr, {{"jornadas", {bueno, {{"n", "1e400"}}}}},
         {"jornadas[1] no es un objeto con su número «n»; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_EQ(g.jornada_txt(1)["titulo"], "La Sabana"); }},
        {"jornadas que no son una lista", nullptr, {{"jornadas", {{"n", 1}}}},
         {"jornadas no es una lista; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_EQ(g.jornada_txt(1)["titulo"], "Jornada 1"); }},
        {"relatos de tipos equivocados", nullptr,
         {{"relatos", {{"j01_a", "Bien."}, {"j01_b", 5}, {"j01_c", {{"texto", "Bien."}}}, {"j01_d", {{"voz", "x"}}}}}},
         {"relatos.j01_b no es un texto ni un objeto con su texto; se deja de lado",
          "relatos.j01_d no es un texto ni un objeto con su texto; se deja de lado"},
         [](const EstadoJuego& g) {
             EXPECT_EQ(g.textos["relatos"], Json({{"j01_a", "Bien."}, {"j01_c", {{"texto", "Bien."}}}}));
         }},
        {"relatos que son una lista", nullptr, {{"relatos", {"a", "b"}}}, {"relatos no es un objeto; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_FALSE(g.textos.contains("relatos")); }},
        {"una lista de textos con otras cosas", nullptr, {{"copla_final", {"Primer verso", 2, nullptr, "", "Otro"}}},
         {"copla_final[1] no es un texto; se deja de lado", "copla_final[2] no es un texto; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_EQ(g.textos["copla_final"], Json({"Primer verso", "", "Otro"})); }},
        {"un prólogo que es un texto", nullptr, {{"prologo", "Había una vez"}}, {"prologo no es una lista; se deja de lado"},
         [](const EstadoJuego& g) { EXPECT_FALSE(g.textos.contains("prologo")); }},
        {"claves que nadie lee", nullptr, {{"notas", 5}, {"color", {1, 2}}}, {},
         [](const EstadoJuego& g) { EXPECT_EQ(g.textos["notas"], 5); }},
    };
    // Each row starts from the good file, adds its damage, reads the result into a new game state
    // and then checks both the damage and its surroundings.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Json t = {{"jornadas", {bueno}}, {"apertura", {"Esta es una historia."}}};
        // A row with nullptr here has no second day; pushing the null would add a bad entry and a
        // warning the row does not expect.
        if (!c.jornada2.is_null()) t["jornadas"].push_back(c.jornada2);
        // Assignment replaces a key outright, so a row that brings its own "jornadas" also loses
        // the good day unless it lists `bueno` itself.
        for (auto it = c.otras.begin(); it != c.otras.end(); ++it) t[it.key()] = it.value();
        // The swap below has to work on the dumped text, since a Json number holding a double
        // cannot carry 1e400. The row therefore carries the string "1e400", whose 7 characters,
        // quotes included, give way to the bare number.
        std::string texto = t.dump();
        // A number too large for a double, written into the text itself.
        if (std::string::size_type k = texto.find("\"1e400\""); k != std::string::npos) texto.replace(k, 7, "1e400");
        // A new state per row, so no value read for an earlier row can satisfy this one.
        EstadoJuego g;
        EXPECT_EQ(leer(g, texto), c.avisos);
        c.mira(g);
        // Day 1 is certain to be there only if the row left "jornadas" alone; the rows that
        // replace it check the outcome in their own mira.
        if (!c.otras.contains("jornadas")) {
            EXPECT_EQ(g.jornada_txt(1)["jefe"], "El Silbón");
        }
        EXPECT_EQ(g.textos["apertura"], Json({"Esta es una historia."}));
    }
}

// Floods one list with 100000 numbers where texts belong. The first 8 are warned about one by one
// and the rest share a closing line with their count: 100000 - 8 = 99992, hence 9 warnings in all.
TEST_F(TextosRevisados, UnMillonDeValoresMalosDanPocosAvisos) {
    Json t = {{"game_over", Json::array()}};
    for (int i = 0; i < 100000; ++i) t["game_over"].push_back(i);
    EstadoJuego g;
    const std::vector<std::string> avisos = leer(g, t.dump());
    // ASSERT, because the next lines index elements 7 and 8.
    ASSERT_EQ(avisos.size(), 9u);
    EXPECT_EQ(avisos[7], "game_over[7] no es un texto; se deja de lado");
    EXPECT_EQ(avisos[8], "y 99992 valores más fuera de lugar, también dejados de lado");
    // A list that loses all its elements stays as an empty list, unlike a "prologo" of the wrong
    // kind, whose key disappears.
    EXPECT_EQ(g.textos["game_over"], Json::array());
}

// Reads the game's own texts file and compares the raw capture with the empty string, without
// avisos_de, so that output of any kind fails.
TEST_F(TextosRevisados, LosTextosDelJuegoNoDanNingunAviso) {
    EstadoJuego g;
    const std::string ruta = eng::files::res("data/textos.json");
    testing::internal::CaptureStderr();
    g.leer_textos(ruta);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GE(g.textos["jornadas"].size(), 10u);
}

// The damaged descriptions a strip may meet: each value that is not a number from 1 to 8192
// keeps its default, with a warning; a text that is not an object keeps all three.
TEST(DescripcionTira, CadaValorFueraDeLugarConservaSuDefecto) {
    struct Caso {
        const char* texto;
        // The values expected after the read. Fractions are cut, not rounded (24.9 gives 24, 3.5
        // gives 3), and a key that is left out keeps its default without a warning.
        int fw, fh, n;
        // For damaged JSON the warning names the spot where reading stopped: in {"fw": 24, "fh")
        // the parenthesis is the 16th character, hence column 16. The fw already passed is not
        // kept; all three defaults stand.
        std::vector<std::string> avisos;
    } casos[] = {
        {R"({"fw": 24, "fh": 48, "n": 6})", 24, 48, 6, {}},
        {R"({"fw": 24.9, "n": 3.5, "otra": "x"})", 24, 32, 3, {}},
        {R"({"n": 8192, "fw": 8192, "fh": 1})", 8192, 1, 8192, {}},
        {"basura \x01\xff", 32, 32, 1, {"JSON mal formado en la línea 1, columna 1; se usan 32 x 32 y un cuadro"}},
        {R"({"fw": 24, "fh")", 32, 32, 1, {"JSON mal formado en la línea 1, columna 16; se usan 32 x 32 y un cuadro"}},
        {R"([24, 24, 2])", 32, 32, 1, {"no es un objeto JSON; se usan 32 x 32 y un cuadro"}},
        {R"({"fw": 1e400, "fh": 16})", 32, 16, 1, {"«fw» no es un número (o no cabe en uno); se usa 32"}},
        {R"({"fw": 0, "fh": -16, "n": 2})", 32, 32, 2,
         {"«fw» vale 0, fuera de 1 a 8192; se usa 32", "«fh» vale -16, fuera de 1 a 8192; se usa 32"}},
        {R"({"n": 0})", 32, 32, 1, {"«n» vale 0, fuera de 1 a 8192; se usa 1"}},
        {R"({"n": 1000000, "fw": 16})", 16, 32, 1, {"«n» vale 1000000, fuera de 1 a 8192; se usa 1"}},
        {R"({"fw": "24", "fh": true, "n": [3]})", 32, 32, 1,
         {"«fw» no es un número (o no cabe en uno); se usa 32", "«fh» no es un número (o no cabe en uno); se usa 32",
          "«n» no es un número (o no cabe en uno); se usa 1"}},
        {R"({"fw": null})", 32, 32, 1, {"«fw» no es un número (o no cabe en uno); se usa 32"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // A new Tira per row, so that a default found afterwards cannot be a value left by the row
        // before.
        Tira t;
        testing::internal::CaptureStderr();
        // The text is handed over directly; the name must be the same one given to avisos_de
        // below, or the warnings would come back marked "(otra) ".
        leer_descripcion_tira(c.texto, "tira.json", t);
        EXPECT_EQ(avisos_de(testing::internal::GetCapturedStderr(), "tira.json"), c.avisos);
        EXPECT_EQ(t.fw, c.fw);
        EXPECT_EQ(t.fh, c.fh);
        EXPECT_EQ(t.n, c.n);
    }
    // Nested deeper than any description: refused as damaged, without a recursion per level.
    Tira t;
    testing::internal::CaptureStderr();
    // 1 << 20 is 1048576 opening brackets. With 64 levels allowed, the 65th bracket is the one
    // refused, hence column 65 in the warning.
    leer_descripcion_tira(std::string(1 << 20, '['), "tira.json", t);
    EXPECT_EQ(avisos_de(testing::internal::GetCapturedStderr(), "tira.json"),
              std::vector<std::string>{"JSON anidado a más de 64 niveles en la línea 1, columna 65; se usan 32 x 32 y un cuadro"});
    EXPECT_EQ(t.n, 1);
}

}  // namespace
