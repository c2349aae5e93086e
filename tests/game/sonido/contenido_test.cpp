// The sounds that ship under assets/audio/: every effect the game plays and every fixed music
// track is there, decodes, has the format the mixer expects, is neither silent nor clipped,
// starts and ends without a click, and (for loops) joins its end to its start without a jump.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nucleo/jornadas.h"
#include "sonido/snd.h"

namespace {

namespace fs = std::filesystem;

const std::string RAIZ = std::string(EVA_TEST_DIR) + "/..";
const std::string AUDIO = RAIZ + "/assets/audio/";

// Every effect name the game asks for.
const std::set<std::string> EFECTOS = {
    "anima",     "bell",      "boss_die",   "boss_hit", "boss_roar", "candle",      "china",   "cross",
    "death",     "emboscada", "enemy_die",  "fire",     "heal",      "hit",         "holy_water", "jump",
    "knife",     "land",      "latido",     "latigo",   "machete",   "pickup",      "piedra",  "player_hurt",
    "rooster",   "sangre",    "select",     "text",     "thunder",   "verse",       "whistle",
};

struct Archivo {
    bool abierto = false;
    SF_INFO info{};
    std::vector<float> mono;  // channels averaged
};

Archivo leer(const std::string& ruta) {
    Archivo s;
    SNDFILE* f = sf_open(ruta.c_str(), SFM_READ, &s.info);
    if (!f) return s;
    std::vector<float> todo(static_cast<size_t>(s.info.frames * s.info.channels));
    const sf_count_t leidos = sf_readf_float(f, todo.data(), s.info.frames);
    sf_close(f);
    s.abierto = leidos == s.info.frames && s.info.frames > 0;
    s.mono.resize(static_cast<size_t>(leidos));
    for (size_t i = 0; i < s.mono.size(); ++i) {
        float v = 0.0f;
        for (int c = 0; c < s.info.channels; ++c) v += todo[i * static_cast<size_t>(s.info.channels) + c];
        s.mono[i] = v / static_cast<float>(s.info.channels);
    }
    return s;
}

std::string leer_texto(const fs::path& ruta) {
    std::ifstream in(ruta);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every text that follows `antes` in `texto` and is made of the characters `dentro` accepts.
template <class Acepta>
std::vector<std::string> tras(const std::string& texto, const std::string& antes, Acepta dentro) {
    std::vector<std::string> out;
    for (size_t i = texto.find(antes); i != std::string::npos; i = texto.find(antes, i + 1)) {
        size_t j = i + antes.size();
        while (j < texto.size() && dentro(texto[j])) ++j;
        out.push_back(texto.substr(i + antes.size(), j - i - antes.size()));
    }
    return out;
}

double db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

double pico(const std::vector<float>& x, size_t desde = 0, size_t hasta = SIZE_MAX) {
    double p = 0.0;
    for (size_t i = desde; i < std::min(hasta, x.size()); ++i) p = std::max(p, static_cast<double>(std::fabs(x[i])));
    return p;
}

double rms(const std::vector<float>& x, size_t desde = 0, size_t hasta = SIZE_MAX) {
    hasta = std::min(hasta, x.size());
    double s = 0.0;
    for (size_t i = desde; i < hasta; ++i) s += static_cast<double>(x[i]) * x[i];
    return hasta > desde ? std::sqrt(s / static_cast<double>(hasta - desde)) : 0.0;
}

// ---------------------------------------------------------------- effects

TEST(ContenidoSonido, CadaEfectoEsUnWavLimpio) {
    for (const std::string& nombre : EFECTOS) {
        SCOPED_TRACE(nombre);
        const Archivo s = leer(AUDIO + nombre + ".wav");
        ASSERT_TRUE(s.abierto) << "falta o no se lee assets/audio/" << nombre << ".wav";
        EXPECT_EQ(s.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(s.info.channels, 1);
        EXPECT_EQ(s.info.samplerate, 48000);  // the mixer's rate: played as it is
        const double largo = static_cast<double>(s.info.frames) / s.info.samplerate;
        EXPECT_GT(largo, 0.02);
        EXPECT_LT(largo, 4.0);
        // Peak-normalised to -6 dBFS: 5 dB under the limiter's ceiling before the game's gains,
        // room for a few effects at once.
        EXPECT_NEAR(db(pico(s.mono)), -6.0, 0.1);
        EXPECT_GT(db(rms(s.mono)), -36.0) << "casi en silencio";
        // Starts and ends on silence: a sound cut open or shut clicks.
        const size_t ms = 48;
        EXPECT_LT(std::fabs(s.mono.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.mono.back()), 1e-3f);
        EXPECT_LT(db(pico(s.mono, s.mono.size() - 2 * ms)), -30.0) << "no se apaga al final";
    }
}

// Names the game's code plays: every literal sfx("...") under src/game and the effects that
// stand in for others. Each must be one of the shipped effects.
TEST(ContenidoSonido, ElCodigoSoloPideEfectosQueExisten) {
    std::set<std::string> pedidos;
    for (const auto& e : fs::recursive_directory_iterator(RAIZ + "/src/game")) {
        if (!e.is_regular_file()) continue;
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const std::string& n : tras(leer_texto(e.path()), "sfx(\"", [](char c) { return c != '"'; }))
            pedidos.insert(n);
    }
    EXPECT_GE(pedidos.size(), 10u) << "la búsqueda de llamadas no encontró casi nada";
    for (const std::string& n : pedidos) {
        EXPECT_TRUE(EFECTOS.count(n)) << "el código pide el efecto desconocido '" << n << "'";
        EXPECT_TRUE(fs::exists(AUDIO + n + ".wav")) << n;
    }
}

// ---------------------------------------------------------------- music

constexpr double SONORIDAD_DB = -21.0;  // every track's mean level (RMS of the whole track)
constexpr double TECHO_DB = -1.0;       // the master limiter's ceiling

// The fixed tracks. Where the game relays one name to another, either file will do.
struct PistaFija {
    std::vector<std::string> nombres;
    bool bucle;
};
const std::vector<PistaFija> PISTAS = {
    {{"cancion_j01"}, true}, {{"cancion_j02"}, true}, {{"cancion_j03"}, true}, {{"cancion_j04"}, true},
    {{"cancion_j05"}, true}, {{"cancion_j06"}, true}, {{"cancion_j07"}, true}, {{"cancion_j08"}, true},
    {{"cancion_j09"}, true}, {{"cancion_j10"}, true}, {{"level_sabana"}, true}, {{"level_monte"}, true},
    {{"level_pueblo"}, true}, {{"title"}, true},       {{"boss"}, true},        {{"final_boss"}, true},
    {{"story", "musica_relato"}, true}, {{"gameover", "musica_derrota"}, false},
    {{"ending", "cancion_cierre"}, true},
};

std::string buscar(const std::vector<std::string>& nombres) {
    for (const std::string& n : nombres)
        if (fs::exists(AUDIO + n + ".ogg")) return n;
    return {};
}

// The largest step between two neighbouring samples that the music itself takes often (the
// 99.9th percentile).
double paso_tipico(const std::vector<float>& x) {
    std::vector<double> d;
    d.reserve(x.size());
    for (size_t i = 1; i < x.size(); ++i) d.push_back(std::fabs(x[i] - x[i - 1]));
    auto k = d.begin() + static_cast<long>(static_cast<double>(d.size()) * 0.999);
    std::nth_element(d.begin(), k, d.end());
    return *k;
}

TEST(ContenidoSonido, CadaPistaFijaSuenaEntera) {
    for (const PistaFija& p : PISTAS) {
        SCOPED_TRACE(p.nombres.front());
        const std::string nombre = buscar(p.nombres);
        ASSERT_FALSE(nombre.empty()) << "falta assets/audio/" << p.nombres.front() << ".ogg";
        const Archivo s = leer(AUDIO + nombre + ".ogg");
        ASSERT_TRUE(s.abierto);
        EXPECT_EQ(s.info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        EXPECT_EQ(s.info.channels, 1);
        EXPECT_EQ(s.info.samplerate, 48000);
        const double largo = static_cast<double>(s.info.frames) / s.info.samplerate;
        EXPECT_GE(largo, p.bucle ? 60.0 : 10.0);
        EXPECT_LE(largo, 120.0);
        // One loudness for all; the peak under the limiter, which music alone never reaches.
        EXPECT_NEAR(db(rms(s.mono)), SONORIDAD_DB, 1.0);
        EXPECT_LT(db(pico(s.mono)), TECHO_DB);
        if (p.bucle) {
            // End to start: the step across the joint is no bigger than the music's own steps,
            // and the start already carries what rings at the end. A pass cut out of a single
            // rendering fails here: it starts 15 to 30 dB quieter than it ends, the tails of its
            // last notes chopped off at the joint.
            const std::vector<float>& x = s.mono;
            const size_t n = x.size();
            const size_t ms5 = 240;
            EXPECT_LE(std::fabs(x[0] - x[n - 1]), 2.0 * paso_tipico(x)) << "la vuelta salta";
            EXPECT_GE(db(rms(x, 0, ms5)), db(rms(x, n - ms5)) - 4.0) << "la vuelta corta lo que suena";
        } else {
            // Played once: it starts from silence and fades out to silence.
            EXPECT_LT(std::fabs(s.mono.front()), 1e-3f);
            EXPECT_LT(db(rms(s.mono, s.mono.size() - 2400)), -60.0);
        }
    }
}

// The days' songs and their fallbacks come from the campaign table, the menus' music from the
// service, a room's own music from its level file: each names a track that is there.
TEST(ContenidoSonido, LaMusicaQuePideElJuegoExiste) {
    std::vector<std::string> pedidas = {Sonido::TEMA, Sonido::TEMA_RESPALDO};
    for (const Jornada& j : JORNADAS) {
        pedidas.emplace_back(j.musica);
        pedidas.emplace_back(j.musica_respaldo);
    }
    auto nombre_llano = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    for (const auto& e : fs::directory_iterator(RAIZ + "/data/niveles"))
        for (const std::string& n : tras(leer_texto(e.path()), "musica=", nombre_llano)) pedidas.push_back(n);
    for (const std::string& n : pedidas) EXPECT_TRUE(fs::exists(AUDIO + n + ".ogg")) << n;
}

}  // namespace
