// The readers of the game's catalogues, texts and strip descriptions, fed the game's own files
// damaged at random (bytes flipped, cut, repeated, brackets and huge numbers put in): none may
// crash, take long or grow the process. A short run here; EVA_FUZZ_VUELTAS=N runs N per file
// (under the sanitizers, for a longer search).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "nucleo/textos.h"
#include "pantallas/cancionero.h"
#include "pantallas/mapa_pais.h"

namespace {

// Pieces a damaged or hostile file is made of.
const char* const PIEZAS[] = {"1e400", "-1e400", "1e308", "0", "-7", "1000000", "2147483648", "null", "true",
                              "\"\"", "\"x\"", "[", "]", "{", "}", ",", ":", "\"", "\\", "\\u0000", "\xff\xfe",
                              "\xc3", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                              "{\"n\":", "\"fw\":", "\"canciones\":", "\"jornadas\":", "\"texto\":"};

std::string danar(std::string s, std::mt19937& rng) {
    auto pos = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n)(rng); };
    const int cambios = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int k = 0; k < cambios; ++k) {
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0:
            if (!s.empty()) s[pos(s.size() - 1)] = static_cast<char>(rng());
            break;
        case 1: s.insert(pos(s.size()), PIEZAS[rng() % std::size(PIEZAS)]); break;
        case 2: {
            const size_t a = pos(s.size());
            s.erase(a, pos(std::min<size_t>(s.size() - a, 64)));
            break;
        }
        case 3: {
            const size_t a = pos(s.size()), n = pos(std::min<size_t>(s.size() - a, 256));
            s.insert(pos(s.size()), s.substr(a, n));
            break;
        }
        default: s.resize(pos(s.size())); break;
        }
    }
    return s;
}

// Every reader that takes this kind of text, as the game calls it.
void leer_todo(const std::string& texto) {
    Tira t;
    leer_descripcion_tira(texto, "fuzz.json", t);
    EXPECT_TRUE(t.fw >= 1 && t.fw <= TIRA_LADO_MAX && t.fh >= 1 && t.fh <= TIRA_LADO_MAX && t.n >= 1 && t.n <= TIRA_LADO_MAX);
    eng::Json j = eng::jsonu::parse_data(texto);
    (void)Cancionero::catalogo_de(j);
    if (j.is_object()) {
        (void)mapa_viaje::fichas(j);
        (void)mapa_viaje::ruta(j);
        revisar_textos(j, "fuzz.json");
        (void)eng::jsonu::dump(j);
    }
}

long rss_max_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(LectoresDanados, NingunoRevientaTardaNiCrece) {
    int vueltas = 150;
    if (const char* v = std::getenv("EVA_FUZZ_VUELTAS")) vueltas = std::max(1, std::atoi(v));
    const char* archivos[] = {"data/canciones.json", "data/leyendas.json", "data/textos.json",
                              "assets/sprites/jug_idle.json", "assets/sprites/jefe_toro.json"};
    const long antes = rss_max_kib();
    double peor = 0;
    int hechas = 0;
    for (const char* a : archivos) {
        SCOPED_TRACE(a);
        const std::optional<std::string> semilla = eng::files::read_text(eng::files::res(a));
        ASSERT_TRUE(semilla) << a;
        std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>()(a)));
        for (int i = 0; i < vueltas; ++i) {
            const std::string texto = danar(*semilla, rng);
            const auto t0 = std::chrono::steady_clock::now();
            leer_todo(texto);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            peor = std::max(peor, s);
            ASSERT_LT(s, 1.0) << "vuelta " << i << ": " << texto.substr(0, 200);
            ++hechas;
        }
    }
    const long crecio = rss_max_kib() - antes;
    std::printf("FUZZ lectores: %d textos dañados, el más lento %.3f s, la memoria creció %ld KiB\n", hechas, peor, crecio);
    EXPECT_LT(crecio, 200 * 1024);
}

}  // namespace
