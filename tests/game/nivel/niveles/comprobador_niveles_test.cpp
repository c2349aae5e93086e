// The level checker over every shipped level file, and over small bad fixtures, one per rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>

#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "nivel/comprobador_niveles.h"

namespace fs = std::filesystem;
using comprobador_niveles::comprobar_archivo;
using comprobador_niveles::Falta;

namespace {

// EVA_TEST_DIR must come without a trailing slash, because parent_path() would then strip only the
// slash and RAIZ would be the tests folder itself. RAIZ ends without a slash, so the paths added
// to it begin with one.
const std::string RAIZ = fs::path(EVA_TEST_DIR).parent_path().string();
const std::string MALOS = std::string(EVA_TEST_DIR) + "/fixtures/niveles/";

// Loaded on the first call and kept for the whole run, so the three tests check against the same
// texts and the returned reference stays valid.
const eng::Json& textos() {
    static const eng::Json t = eng::jsonu::load_file(RAIZ + "/data/textos.json", eng::Json::object());
    return t;
}

// One message per line, for the failure output. The parameter hides the namespace alias fs inside
// this function.
std::string todas(const std::vector<Falta>& fs) {
    std::string s;
    for (const Falta& f : fs) s += f.mensaje() + "\n";
    return s;
}

}  // namespace

// A missing file is skipped so that the remaining days are still checked; the count after the loop
// is what turns the gap into a failure. Days 0 to 10 make 11 files, and day 3 is read from
// j03.txt.
TEST(ComprobadorNiveles, ShippedLevelsPass) {
    int n = 0;
    for (int dia = 0; dia <= 10; ++dia) {
        const std::string ruta = RAIZ + eng::strf("/data/niveles/j%02d.txt", dia);
        if (!fs::exists(ruta)) continue;
        ++n;
        const auto faltas = comprobar_archivo(ruta, dia, textos());
        EXPECT_TRUE(faltas.empty()) << todas(faltas);
    }
    EXPECT_EQ(n, 11) << "every day has its level file";
}

TEST(ComprobadorNiveles, EachBadFixtureIsRefusedWithItsPlace) {
    struct Caso {
        const char* fixture;
        // The day handed to the checker, which also decides how strict the row is: 0 demands that
        // no other rule fires, while 1 and 11 allow other faults beside the expected one. Day 11
        // lies past the shipped days 0 to 10, the ones whose chapel narration textos_test.cpp
        // requires.
        int dia;
        const char* regla;
        // Matched as a piece of the message, so a row may stop at the room name and leave the rest
        // of the place open.
        const char* lugar;  // file, room and cell as the message names them
    };
    const std::vector<Caso> casos = {
        {"vacio", 0, "vacio", "vacio.txt [vacio]"},
        {"sala_vacia", 0, "sala_vacia", "sala_vacia.txt sala 0 (hueca)"},
        {"sin_p", 0, "sin_p", "sin_p.txt sala 0 (llano)"},
        {"salida_doble", 0, "salida", "salida_doble.txt sala 0 (llano) celda 10,1"},
        {"salida_aire", 0, "salida", "salida_aire.txt sala 0 (llano) celda 10,0"},
        {"arena_ultima", 0, "arena", "arena_ultima.txt sala 1 (llano)"},
        {"arena_estrecha", 0, "arena", "arena_estrecha.txt sala 1 (arena) celda 9,8"},
        {"arena_sin_techo", 0, "arena", "arena_sin_techo.txt sala 1 (arena) celda 17,8"},
        {"arena_suelo", 0, "arena", "arena_suelo.txt sala 1 (arena) celda 7,8"},
        {"enemigo_leyenda", 0, "enemigo", "enemigo_leyenda.txt sala 0 (llano)"},
        {"enemigo_emboscada", 0, "enemigo", "enemigo_emboscada.txt sala 0 (llano)"},
        {"emboscada_gramatica", 0, "emboscada", "emboscada_gramatica.txt sala 0 (llano)"},
        {"emboscada_estrecha", 0, "emboscada", "emboscada_estrecha.txt sala 0 (llano) columna 4"},
        {"emboscada_suelo", 0, "emboscada", "emboscada_suelo.txt sala 0 (llano) columna 3"},
        {"emboscada_lejos", 0, "emboscada", "emboscada_lejos.txt sala 0 (llano) celda 10,0"},
        {"relato_sin_texto", 0, "relato", "relato_sin_texto.txt sala 0 (llano)"},
        {"relato_nombre", 0, "relato", "relato_nombre.txt sala 0 (llano)"},
        {"capilla_sin_relato", 11, "relato", "capilla_sin_relato.txt sala 0 (llano) celda 6,1"},
        {"alcance_hoyo", 0, "alcance", "alcance_hoyo.txt sala 0 (llano) celda 18,1"},
        {"alcance_espinas", 0, "alcance", "alcance_espinas.txt sala 0 (llano) celda 18,1"},
        {"alcance_muro", 0, "alcance", "alcance_muro.txt sala 0 (llano) celda 18,3"},
        {"trampa", 0, "trampa", "trampa.txt sala 0 (llano) celda 7,4"},
        {"inicio_aire", 0, "inicio", "inicio_aire.txt sala 0 (llano) celda 1,1"},
        {"enemigo_alto", 0, "enemigo", "enemigo_alto.txt sala 0 (llano) celda 10,0"},
        {"plataforma_sola", 0, "plataforma", "plataforma_sola.txt sala 0 (llano) celda 10,2"},
        {"salida_lejos", 0, "salida_lejos", "salida_lejos.txt sala 0 (llano) celda 26,3"},
        {"nombres", 1, "nombres", "nombres.txt [nombres]: falta la sala \"vispera\""},
        {"apertura", 1, "apertura", "apertura.txt sala 0 (tranquera) columna 34"},
        {"leccion", 1, "leccion", "leccion.txt sala 1 (corrales) columna 83"},
    };
    for (const Caso& c : casos) {
        const auto faltas = comprobar_archivo(MALOS + c.fixture + ".txt", c.dia, textos());
        // Rule and place must match in the same fault: the right rule in another cell, or another
        // rule in the right cell, does not count.
        const bool hallada = std::any_of(faltas.begin(), faltas.end(), [&](const Falta& f) {
            return f.regla == c.regla && f.mensaje().find(c.lugar) != std::string::npos;
        });
        // EXPECT rather than ASSERT, so one failing fixture does not hide the ones after it.
        EXPECT_TRUE(hallada) << c.fixture << " should be refused by [" << c.regla << "] at " << c.lugar
                             << "; got:\n" << todas(faltas);
        // Day-0 fixtures break exactly one rule, so nothing else may fire.
        if (c.dia == 0) {
            // Several faults are fine as long as they share the rule; only a different rule fails
            // here.
            for (const Falta& f : faltas) EXPECT_EQ(f.regla, c.regla) << c.fixture << ": " << f.mensaje();
        }
    }
}

// A pit that only a ring crosses: the pull carries the hero past the ring, as the automatic
// player's own model says, so the far side counts as reached.
TEST(ComprobadorNiveles, UnFosoQueCruzaUnaArgollaSePasa) {
    // The list must be empty, so this fixture has to satisfy whatever else the checker asks of day
    // 0, not just the crossing.
    const auto faltas = comprobar_archivo(MALOS + "argolla_cruce.txt", 0, textos());
    EXPECT_TRUE(faltas.empty()) << todas(faltas);
}
