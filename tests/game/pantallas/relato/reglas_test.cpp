// The story screens' small rules as tables: yes-values, texts-file lists, line durations with
// and without a voice, the typewriter's speed, voice clips measured from their files (in a
// resource tree of the test's own) and the flow line.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "pantallas/relato/reglas.h"

namespace {

using eng::Json;

TEST(RelatoReglas, ValoresDeSi) {
    struct Caso {
        Json v;
        bool si;
    };
    const Caso casos[] = {
        {true, true},      {false, false},  {1, true},          {2.5, true},      {0, false},
        {"Sí", true},      {"SÍ", true},    {"sÍ", true},       {"si", true},     {"SI", true},
        {"1", true},       {"True", true},  {"no", false},      {"0", false},     {"", false},
        {"sí ", false},    {nullptr, false}, {Json::array(), false}, {Json::object({{"a", 1}}), false},
    };
    for (const Caso& c : casos) EXPECT_EQ(relato::es_si(c.v), c.si) << c.v.dump();
}

TEST(RelatoReglas, SoloLosTextosNoVaciosSonLineas) {
    EXPECT_EQ(relato::lista_de_textos(Json{"a", "", 3, Json::object({{"texto", "b"}}), "c", nullptr}),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(relato::lista_de_textos(Json("una sola")).empty());
    EXPECT_TRUE(relato::lista_de_textos(Json()).empty());
    EXPECT_TRUE(relato::lista_de_textos(Json::object()).empty());
}

TEST(RelatoReglas, DuracionDeUnaLinea) {
    const std::string cuarenta(40, 'a');
    // 40 code points in 48 bytes: the count is of characters, not bytes.
    const std::string acentos = "Ñandú áéíóú " + std::string(28, 'o');
    ASSERT_GT(acentos.size(), 40u);
    ASSERT_EQ(relato::letras(acentos), 40);
    struct Caso {
        std::string texto;
        double voz;
        bool automatico;
        double dur;
    };
    const Caso casos[] = {
        {"Hola", 3.2, false, 3.6},   // a voice: its length plus 0.4
        {cuarenta, 0.0, false, 3.5}, // none: characters / 16 + 1
        {acentos, 0.0, false, 3.5},
        {"", 0.0, false, 1.0},
        {cuarenta, 3.2, true, 0.12}, // automatic runs, whatever the line
        {"", 0.0, true, 0.12},
        {cuarenta, -1.0, false, 3.5}, // a failed measure counts as no voice
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(relato::duracion_linea(c.texto, c.voz, c.automatico), c.dur, 1e-9) << c.texto << " " << c.voz;
}

TEST(RelatoReglas, VelocidadDeLaMaquina) {
    struct Caso {
        int letras;
        double dur;
        int puntos;
        double vel;
    };
    const Caso casos[] = {
        {46, 3.875, 1, 46 / (0.85 * 3.875 - 0.14)},  // about 14.6 a second
        {5, 1.3125, 0, 10.0},                        // a short line: never below 10
        {20, 8.0, 0, 10.0},                          // a long voice for a short text
        {30, 0.1, 2, 30 / 0.05},                     // the divisor never falls below 0.05
    };
    for (const Caso& c : casos) EXPECT_NEAR(relato::velocidad_linea(c.letras, c.dur, c.puntos), c.vel, 1e-9);
    EXPECT_NEAR(relato::velocidad_linea(46, 3.875, 1), 14.6, 0.05);
}

TEST(RelatoReglas, LineaDeFlujo) {
    EXPECT_EQ(relato::linea_flujo("final", 1, "creditos", 0, Json::object()), "FLUJO final j1 -> creditos (jornada 1, sala 0)");
    EXPECT_EQ(relato::linea_flujo("gameover", 3, "nivel", 2, Json{{"reintento", true}, {"arranque", "1"}}),
              "FLUJO gameover j3 -> nivel (jornada 3, sala 2) datos={\"arranque\":\"1\",\"reintento\":true}");
}

// A resource tree with voice clips of known lengths.
class VocesDePrueba : public ::testing::Test {
protected:
    void SetUp() override {
        raiz_antes_ = eng::files::resource_root();
        raiz_ = prueba::carpeta_temporal();
        eng::files::set_resource_root(raiz_);
        eng::set_warnings_quiet(true);
    }
    void TearDown() override {
        eng::files::set_resource_root(raiz_antes_);
        eng::set_warnings_quiet(false);
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }
    void clip(const std::string& idioma, const std::string& nombre, double segundos) {
        const std::string dir = raiz_ + "/assets/audio/voz/" + idioma;
        std::filesystem::create_directories(dir);
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir + "/" + nombre + ".ogg").c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> muestras(static_cast<size_t>(std::lround(segundos * info.samplerate)), 0);
        sf_write_short(f, muestras.data(), static_cast<sf_count_t>(muestras.size()));
        sf_close(f);
    }
    std::string raiz_, raiz_antes_;
};

TEST_F(VocesDePrueba, UnaVozSeMideDeSuArchivoSinTocarla) {
    clip("es", "prologo_01", 3.2);
    clip("en", "prologo_02", 1.5);
    std::filesystem::create_directories(raiz_ + "/assets/audio/voz/es/carpeta.ogg");
    struct Caso {
        const char* nombre;
        const char* idioma;
        double largo;
    };
    const Caso casos[] = {
        {"prologo_01", "es", 3.2}, {"prologo_01", "en", 3.2},  // missing in English: the Spanish one
        {"prologo_02", "en", 1.5}, {"prologo_02", "es", 0.0},
        {"prologo_03", "es", 0.0}, {"", "es", 0.0},
        {"../es/prologo_01", "en", 0.0}, {"carpeta", "es", 0.0},  // not a plain name; not a file
        {"prologo_01", "../x", 3.2},
    };
    for (const Caso& c : casos) EXPECT_NEAR(relato::largo_voz(c.nombre, c.idioma), c.largo, 1e-3) << c.nombre << " " << c.idioma;
    EXPECT_NEAR(relato::duracion_linea("texto", relato::largo_voz("prologo_01", "es"), false), 3.6, 1e-3);
}

}  // namespace
