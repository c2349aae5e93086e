// The songbook's catalogue as shipped: the ten day songs and the instrumentals, each with its
// track; the synchronised songs timed on every line, in order, inside their tracks and on the bar
// lines of their tunes (tools/musica/<id>.abc), so that the karaoke follows the music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/sound_stream.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "pantallas/cancionero.h"

namespace {

// The folder above EVA_TEST_DIR; the catalogue, the tunes and the tracks are all looked up from
// here.
const std::string RAIZ = std::string(EVA_TEST_DIR) + "/..";

// Goes through catalogo_de, so the tests see the entries as the songbook reads and orders them,
// not the raw JSON.
std::vector<Cancionero::Pista> catalogo() {
    return Cancionero::catalogo_de(eng::jsonu::load_file(RAIZ + "/data/canciones.json"));
}

// Seconds per bar of a tune, from its meter (M:) and tempo (Q:) lines; 0 when it has none.
double segundos_por_compas(const std::string& id) {
    // A file that does not open leaves the text empty; neither line is found and the result is 0,
    // which the caller asserts against.
    std::ifstream f(RAIZ + "/tools/musica/" + id + ".abc");
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string abc = ss.str();
    // "M: 3/4" and "Q: 1/4 = 180", each at the start of a line.
    const size_t pm = abc.find("\nM:"), pq = abc.find("\nQ:");
    // The + 3 steps over the newline, the letter and the colon. Every number must be read, and md,
    // qd and bpm must be positive before any division.
    int mn = 0, md = 0, qn = 0, qd = 0, bpm = 0;
    if (pm == std::string::npos || pq == std::string::npos ||
        std::sscanf(abc.c_str() + pm + 3, " %d/%d", &mn, &md) != 2 ||
        std::sscanf(abc.c_str() + pq + 3, " %d/%d = %d", &qn, &qd, &bpm) != 3 || md <= 0 || qd <= 0 || bpm <= 0)
        return 0;
    // Lengths in whole notes. With M: 3/4 and Q: 1/4 = 180, a bar is 0.75 and a beat 0.25, so 3
    // beats at 60 / 180 s each make a bar of 1 s.
    const double compas = double(mn) / md;
    const double pulso = double(qn) / qd;
    return compas / pulso * 60.0 / bpm;
}

TEST(ContenidoCancionero, LasDiezCancionesYLasInstrumentales) {
    const auto pistas = catalogo();
    std::set<std::string> ids;
    // insert gives false in `second` when the id is already in the set.
    for (const auto& p : pistas) EXPECT_TRUE(ids.insert(p.id).second) << "repeated " << p.id;
    const std::set<std::string> fichas{"jinete", "candileja", "hachador", "carreton", "llorona",
                                       "juanmachete", "sayona", "enano", "silbon", "diablo"};
    for (int n = 1; n <= 10; ++n) {
        const std::string id = eng::strf("cancion_j%02d", n);
        SCOPED_TRACE(id);
        auto it = std::find_if(pistas.begin(), pistas.end(), [&](const auto& p) { return p.id == id; });
        // ASSERT, since the iterator is dereferenced from here on.
        ASSERT_NE(it, pistas.end());
        EXPECT_TRUE(it->cantada);
        EXPECT_EQ(it->jornada, n);
        EXPECT_FALSE(it->titulo.empty());
        EXPECT_FALSE(it->lugar.empty());
        EXPECT_FALSE(it->forma.empty());
        EXPECT_FALSE(it->espanto.empty());
        EXPECT_TRUE(fichas.count(it->ficha)) << it->ficha;
        EXPECT_EQ(it->portada, eng::strf("ui/leyenda_%02d.png", n));
        EXPECT_TRUE(it->sincronizada);
        // A stanza without "tipo" counts as a copla, but one with fewer than four verses does not,
        // nor does a chorus or a solo.
        int coplas = 0;
        for (const auto& e : it->estrofas)
            if (eng::jsonu::str(e, "tipo", "copla") == "copla" && eng::jsonu::at(e, "versos").size() >= 4) ++coplas;
        EXPECT_GE(coplas, 3) << "at least three stanzas of coplas";
    }
    for (const char* id : {"title", "boss", "final_boss", "story", "ending", "gameover", "level_sabana", "level_monte",
                           "level_pueblo"}) {
        SCOPED_TRACE(id);
        auto it = std::find_if(pistas.begin(), pistas.end(), [&](const auto& p) { return p.id == id; });
        ASSERT_NE(it, pistas.end());
        EXPECT_FALSE(it->cantada);
        EXPECT_FALSE(it->titulo.empty());
        EXPECT_FALSE(it->forma.empty());
        EXPECT_TRUE(Cancionero::renglones(*it).empty()) << "an instrumental shows the harp";
    }
}

// Checks the catalogue against the audio for each track, then, for synchronised songs only, the
// time of each line against the tune's bars.
TEST(ContenidoCancionero, CadaPistaExisteYLosTiemposCaenEnSusCompases) {
    for (const auto& p : catalogo()) {
        SCOPED_TRACE(p.id);
        // The id becomes part of a file path just below, so it must be a plain name first.
        ASSERT_TRUE(eng::files::is_plain_name(p.id));
        auto pista = eng::SoundStream::open(RAIZ + "/assets/audio/" + p.id + ".ogg", 48000);
        ASSERT_NE(pista, nullptr) << "every song's file exists and opens";
        const double largo = pista->duration();
        EXPECT_NEAR(p.dur, largo, 0.01) << "the length the list shows";
        if (!p.portada.empty()) {
            EXPECT_TRUE(eng::files::is_safe_relative_path(p.portada)) << p.portada;
        }
        // Tracks without the mark stop here and need neither times nor a tune file.
        if (!p.sincronizada) continue;
        const auto lineas = Cancionero::renglones(p);
        // The same rule that decides between karaoke and sheet, so a song that passes does get its
        // karaoke.
        ASSERT_TRUE(Cancionero::tiene_tiempos(p, lineas)) << "marked synchronised: a time on every line";
        const double compas = segundos_por_compas(p.id);
        // Keeps the division by `compas` below from meeting a zero.
        ASSERT_GT(compas, 0) << "its tune gives a meter and a tempo";
        // Below zero, so that a first line at 0 s passes the strict comparison.
        double antes = -1;
        for (const auto& r : lineas) {
            SCOPED_TRACE(r.txt);
            EXPECT_GT(r.t, antes) << "times increase";
            EXPECT_LT(r.t, largo - 1.0) << "inside the track, with time to sing the line";
            const double compases = r.t / compas;
            // The time in bars must be a whole number, give or take rounding error. With bars of 1
            // s, a line at 7 s passes and one at 7.2 s fails, being 0.2 of a bar off.
            EXPECT_NEAR(compases, std::round(compases), 1e-6) << "on a bar line of the tune";
            antes = r.t;
        }
    }
}

}  // namespace
