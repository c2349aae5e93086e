// Music: which track a request plays (relays, fallback, no-loop list), what asking again
// changes, seeking, pausing, the end signal, the fade-out, and the level with its factors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "nucleo/g.h"
#include "game/sonido/snd_ayuda.h"

namespace {

using snd_prueba::Sonidos;

// Collects the names sent by the end signal of the service that SetUp built. A test that calls
// nuevo() gets another service with no connection to terminadas_, so it has to connect again
// before it can count endings.
class Musica : public Sonidos {
protected:
    // The base SetUp goes first because it is what builds the service s_ points to.
    void SetUp() override {
        Sonidos::SetUp();
        s_->musica_terminada.connect([this](const std::string& n) { terminadas_.push_back(n); });
    }
    double db() const { return s_->reproductor_musica().volume_db(); }
    std::vector<std::string> terminadas_;
};

// 0.6 x 10^(-2/20): the default music setting with the trim.
const double BASE_DB = eng::linear_to_db(0.6 * eng::db_to_linear(-2.0));

// Each row lays out its own files, asks a fresh service for a track, and compares the name it
// reports, whether the player runs and whether it loops. The last two rows show that silence is a
// valid outcome: no file for either name, and an empty request even though the fallback's file
// exists.
TEST_F(Musica, QuePistaSuenaPorCadaPedido) {
    struct Caso {
        std::vector<const char*> pistas;
        const char* pedido;
        const char* respaldo;
        bool bucle;
        const char* suena;  // empty: silence
        bool en_bucle;
    };
    const Caso casos[] = {
        {{"musica_relato", "story"}, "story", "", true, "musica_relato", true},
        {{"story"}, "story", "", true, "story", true},
        {{"musica_relato"}, "story", "title", true, "musica_relato", true},  // relay before fallback
        {{"title"}, "story", "title", true, "title", true},
        {{"cancion_cierre"}, "ending", "", true, "cancion_cierre", true},
        {{"musica_derrota", "gameover"}, "gameover", "", true, "musica_derrota", false},
        {{"gameover"}, "gameover", "", true, "gameover", false},
        {{"level_pueblo"}, "cancion_j04", "level_pueblo", true, "level_pueblo", true},
        {{"cancion_j01", "title"}, Sonido::TEMA, Sonido::TEMA_RESPALDO, true, "cancion_j01", true},
        {{"boss"}, "boss", "", false, "boss", false},
        {{}, "boss", "title", true, "", false},
        {{"boss"}, "", "boss", true, "", false},  // an empty name is silence, fallback or not
    };
    // The removal list has to hold each name that a row writes. A file left by an earlier row
    // could win over the one the current row expects: with musica_relato still there, the second
    // row would not get story. Removing a file that is not there only returns an error, which is
    // ignored.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pedido) + " / " + c.respaldo);
        for (const char* n : {"musica_relato", "story", "title", "cancion_cierre", "musica_derrota", "gameover",
                              "level_pueblo", "cancion_j01", "boss"})
            std::remove(ruta(std::string("assets/audio/") + n + ".ogg").c_str());
        for (const char* p : c.pistas) pista(p, 0.5);
        SonidoMezclado& s = nuevo();
        s.musica(c.pedido, c.respaldo, false, c.bucle);
        EXPECT_EQ(s.musica_actual(), c.suena);
        // An empty expected name has the terminator as its first character, so the right side is
        // false exactly for the silent rows.
        EXPECT_EQ(s.reproductor_musica().is_playing(), *c.suena != 0);
        if (*c.suena) {
            EXPECT_EQ(s.reproductor_musica().loop(), c.en_bucle);
        }
    }
}

// The order of steps matters: attenuation and tension are set first, so that asking again by the
// same name can be seen to keep them, and a start from zero or another track can be seen to drop
// them.
TEST_F(Musica, PedirLaMismaSoloCambiaElBucle) {
    pista("boss", 2.0);
    pista("title", 2.0);
    s_->musica("boss");
    s_->atenuar(0.5, 0.01);
    s_->tension(true);
    // At normal speed this would reach 0.5 s. The rising pitch carries it slightly further, at
    // most to 0.53, well inside the 2 s track, so no loop disturbs the position.
    segundos(0.5);
    const double pos = s_->posicion_musica();
    EXPECT_GT(pos, 0.5);  // a little faster for the tension's pitch
    s_->musica("boss", "", false, false);
    // No frame runs between the request and this check, so the position must match exactly; a
    // restart would show as zero.
    EXPECT_DOUBLE_EQ(s_->posicion_musica(), pos);
    EXPECT_FALSE(s_->reproductor_musica().loop());
    EXPECT_DOUBLE_EQ(s_->_f_aten(), 0.5);                      // attenuation kept
    EXPECT_NEAR(s_->reproductor_musica().pitch(), 1.06, 1e-9);  // tension kept
    // Paused, the same name resumes where it was.
    s_->pausar_musica(true);
    segundos(0.2);
    s_->musica("boss");
    EXPECT_TRUE(s_->reproductor_musica().is_playing());
    EXPECT_FALSE(s_->musica_en_pausa());
    EXPECT_DOUBLE_EQ(s_->posicion_musica(), pos);
    // From the start: everything anew.
    s_->musica("boss", "", true);
    EXPECT_EQ(s_->posicion_musica(), 0.0);
    EXPECT_DOUBLE_EQ(s_->_f_aten(), 1.0);
    EXPECT_DOUBLE_EQ(s_->reproductor_musica().pitch(), 1.0);
    // Another name: also anew.
    s_->atenuar(0.5);
    segundos(0.5);
    s_->musica("title");
    EXPECT_EQ(s_->musica_actual(), "title");
    EXPECT_DOUBLE_EQ(s_->_f_aten(), 1.0);
    // Read before any frame runs: the new track has its full level as soon as the request returns.
    EXPECT_NEAR(db(), BASE_DB, 1e-9);
}

// Seeks are held to the range from 0 to 0.05 s before the end, which for this 2 s track is 1.95.
// Not-a-number counts as 0. While paused, a seek is only remembered: posicion_musica() already
// answers with it, but the player moves on resuming.
TEST_F(Musica, MoverSeLimitaAlLargoYEnPausaEsperaAlReanudar) {
    pista("cancion_j02", 2.0);
    s_->musica("cancion_j02");
    EXPECT_DOUBLE_EQ(s_->duracion_musica(), 2.0);
    struct Caso {
        double pedido, queda;
    };
    for (const Caso& c : {Caso{500, 1.95}, Caso{-3, 0}, Caso{1.2, 1.2}, Caso{std::nan(""), 0}}) {
        SCOPED_TRACE(c.pedido);
        s_->mover_musica(c.pedido);
        EXPECT_NEAR(s_->posicion_musica(), c.queda, 1e-9);
    }
    s_->mover_musica(0.3);
    s_->pausar_musica(true);
    segundos(0.5);
    EXPECT_NEAR(s_->posicion_musica(), 0.3, 1e-9);
    s_->mover_musica(500);
    EXPECT_NEAR(s_->posicion_musica(), 1.95, 1e-9);              // the answer is the seek
    EXPECT_NEAR(s_->reproductor_musica().position(), 0.3, 1e-9);  // the track has not moved
    s_->pausar_musica(false);
    EXPECT_NEAR(s_->reproductor_musica().position(), 1.95, 1e-9);
    segundos(0.1);
    // 1.95 plus 0.1 s is 2.05, which in a 2 s loop is 0.05.
    EXPECT_NEAR(s_->posicion_musica(), 0.05, 1e-3);  // looped past the end
    // Nothing to move without a track.
    s_->parar_musica(0);
    s_->mover_musica(1.0);
    EXPECT_EQ(s_->posicion_musica(), 0.0);
    EXPECT_EQ(s_->duracion_musica(), 0.0);
}

// The signal is for a track that runs out by itself. Looping, stopping, fading, pausing, asking
// for silence or changing track must leave the list empty. The loop flag counts as it stands at
// the end, so taking it off midway still gives a signal.
TEST_F(Musica, TerminadaSoloAlFinalNaturalDeUnaPistaSinBucle) {
    struct Caso {
        const char* que;
        const char* pista;
        bool bucle;
        std::function<void(SonidoMezclado&)> durante;  // 0.25 s in
        std::vector<std::string> terminadas;
    };
    const Caso casos[] = {
        {"sin bucle", "boss", false, nullptr, {"boss"}},
        {"en bucle", "boss", true, nullptr, {}},
        {"sin bucle por su nombre", "gameover", true, nullptr, {"gameover"}},
        {"quitado el bucle", "boss", true, [](SonidoMezclado& s) { s.bucle_musica(false); }, {"boss"}},
        {"parada", "boss", false, [](SonidoMezclado& s) { s.parar_musica(0); }, {}},
        {"fundido que pasa del final", "boss", false, [](SonidoMezclado& s) { s.parar_musica(2.0); }, {}},
        {"silencio pedido", "boss", false, [](SonidoMezclado& s) { s.musica(""); }, {}},
        {"otra pista", "boss", false, [](SonidoMezclado& s) { s.musica("title", "", false, false); }, {}},
        {"pausada", "boss", false, [](SonidoMezclado& s) { s.pausar_musica(true); }, {}},
    };
    // The lengths make the cases work: at 0.25 s the short tracks are halfway, and the further 1.5
    // s takes them well past their end. The 2 s fade is still running when boss runs out, while
    // title, at 3 s, cannot finish within the test and add a name of its own.
    pista("boss", 0.5);
    pista("gameover", 0.5);
    pista("title", 3.0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        SonidoMezclado& s = nuevo();
        terminadas_.clear();
        // The connection made in SetUp belonged to the service just replaced.
        s.musica_terminada.connect([this](const std::string& n) { terminadas_.push_back(n); });
        s.musica(c.pista, "", false, c.bucle);
        segundos(0.25);
        if (c.durante) c.durante(s);
        segundos(1.5);
        EXPECT_EQ(terminadas_, c.terminadas);
        // After a natural end the service no longer names a track, so its state reads the same as
        // after a stop.
        if (!c.terminadas.empty()) {
            EXPECT_EQ(s.musica_actual(), "");
            EXPECT_FALSE(s.musica_en_pausa());
        }
    }
}

// The fade is a straight line in decibels from the current level to -60. The track's name and
// length are gone at once, though the player goes on until the fade is over.
TEST_F(Musica, ElFundidoBajaHastaMenosSesentaYPara) {
    pista("boss", 3.0);
    s_->musica("boss");
    segundos(0.5);
    s_->parar_musica(0.4);
    EXPECT_EQ(s_->musica_actual(), "");
    EXPECT_EQ(s_->duracion_musica(), 0.0);
    EXPECT_TRUE(s_->reproductor_musica().is_playing());
    segundos(0.2);
    // Halfway through 0.4 s the level is the mean of both ends: about (-6.4 - 60) / 2 = -33.2 dB.
    EXPECT_NEAR(db(), (BASE_DB - 60.0) / 2, 0.1);
    segundos(0.2);
    EXPECT_FALSE(s_->reproductor_musica().is_playing());
    // The same track asked for during a fade starts again from the start.
    s_->musica("boss");
    segundos(0.5);
    s_->parar_musica();
    segundos(0.1);
    s_->musica("boss");
    EXPECT_EQ(s_->posicion_musica(), 0.0);
    EXPECT_EQ(s_->musica_actual(), "boss");
    segundos(0.5);
    EXPECT_NEAR(db(), BASE_DB, 1e-9);  // the fade no longer holds the level
    EXPECT_TRUE(s_->reproductor_musica().is_playing());
}

// Pausing with no track leaves no pause pending, so the music asked for next plays normally.
TEST_F(Musica, PausaYParadaEnPausa) {
    pista("boss", 3.0);
    s_->pausar_musica(true);  // nothing to pause
    EXPECT_FALSE(s_->musica_en_pausa());
    s_->musica("boss");
    segundos(0.5);
    s_->pausar_musica(true);
    segundos(0.5);
    EXPECT_TRUE(s_->musica_en_pausa());
    EXPECT_EQ(s_->musica_actual(), "boss");
    // The clock ran for 1 s, but only the half second before the pause counts.
    EXPECT_NEAR(s_->posicion_musica(), 0.5, 1e-3);
    s_->parar_musica();  // while paused: at once, no fade
    EXPECT_FALSE(s_->musica_en_pausa());
    EXPECT_EQ(s_->musica_actual(), "");
    EXPECT_FALSE(s_->reproductor_musica().is_playing());
    EXPECT_FALSE(s_->reproductor_musica().is_paused());
}

// Each row starts from a new service, does one thing, waits, and checks level and pitch together.
// Songs answer tension with a lower level (factor 0.6) and the boss track with a higher pitch
// (1.06), so each row also checks that the other value stays put.
TEST_F(Musica, NivelBajoVozAtenuacionYTension) {
    struct Caso {
        const char* que;
        const char* pista;
        std::function<void(SonidoMezclado&)> hacer;
        double segundos;
        double db, tono;
    };
    // Factors multiply the level, so in decibels they add: 0.5 is about -6.0 dB, 0.6 is -4.4, 0.35
    // is -9.1 and 0.22 is -13.2.
    const double aten = eng::linear_to_db(0.5), tens = eng::linear_to_db(0.6);
    const double bajo_voz = BASE_DB + eng::linear_to_db(0.35), cancion_bajo_voz = BASE_DB + eng::linear_to_db(0.22);
    // Attenuation moves in a straight line in the factor, not in decibels: going to 0.0 over 0.6
    // s, it is at 0.5 after 0.3 s. The boss's pitch takes 0.4 s whatever time is passed to
    // tension(): with 5.0 it is already at 1.03 after 0.2 s. Music set to zero rests at -60 dB,
    // not at minus infinity.
    const Caso casos[] = {
        {"por defecto", "boss", nullptr, 0.1, BASE_DB, 1.0},
        {"canción bajo la voz", "cancion_j03", [](SonidoMezclado& s) { s.voz("hola"); }, 0.3, cancion_bajo_voz, 1.0},
        {"otra música bajo la voz", "boss", [](SonidoMezclado& s) { s.voz("hola"); }, 0.3, bajo_voz, 1.0},
        {"atenuada", "boss", [](SonidoMezclado& s) { s.atenuar(0.5); }, 0.3, BASE_DB + aten, 1.0},
        {"atenuada a medias", "boss", [](SonidoMezclado& s) { s.atenuar(0.0, 0.6); }, 0.3, BASE_DB + aten, 1.0},
        {"atenuar fuera de rango", "boss", [](SonidoMezclado& s) { s.atenuar(7.0); }, 0.3, BASE_DB, 1.0},
        // The smaller of the voice's factor (0.35) and the attenuation (0.5) counts.
        {"voz y atenuación", "boss", [](SonidoMezclado& s) { s.atenuar(0.5); s.voz("hola"); }, 0.3, bajo_voz, 1.0},
        {"canción en tensión al momento", "cancion_j03", [](SonidoMezclado& s) { s.tension(true, 0); }, 0.0,
         BASE_DB + tens, 1.0},
        {"canción en tensión", "cancion_j03", [](SonidoMezclado& s) { s.tension(true); }, 0.5, BASE_DB + tens, 1.0},
        {"jefe en tensión a medias", "boss", [](SonidoMezclado& s) { s.tension(true, 5.0); }, 0.2, BASE_DB, 1.03},
        {"jefe en tensión", "boss", [](SonidoMezclado& s) { s.tension(true); }, 0.5, BASE_DB, 1.06},
        {"música apagada", "boss", [](SonidoMezclado&) { G.ajustes.musica = 0.0; }, 0.1, -60.0, 1.0},
    };
    // Long enough for the voice to be still speaking when the level is read at 0.3 s.
    voz("es", "hola", 2.0);
    pista("boss", 3.0);
    pista("cancion_j03", 3.0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Put back for each row, since the action of a row may change the setting.
        G.ajustes.musica = 0.6;
        SonidoMezclado& s = nuevo();
        s.musica(c.pista);
        // Keeps what the action prints out of the test's output. GoogleTest allows one capture at
        // a time, so it must be closed before the next row opens another.
        testing::internal::CaptureStdout();
        if (c.hacer) c.hacer(s);
        testing::internal::GetCapturedStdout();
        segundos(c.segundos);
        EXPECT_NEAR(s.reproductor_musica().volume_db(), c.db, 1e-3);
        EXPECT_NEAR(s.reproductor_musica().pitch(), c.tono, 1e-3);
    }
}

TEST_F(Musica, LaTensionSeQuitaYLosAjustesSeAplican) {
    pista("boss", 3.0);
    s_->musica("boss");
    s_->tension(true);
    segundos(0.5);
    s_->tension(false);
    segundos(0.2);
    // Leaving tension takes the same 0.4 s as entering it: halfway from 1.06 to 1.0 is 1.03.
    EXPECT_NEAR(s_->reproductor_musica().pitch(), 1.03, 1e-3);
    segundos(0.2);
    EXPECT_NEAR(s_->reproductor_musica().pitch(), 1.0, 1e-9);
    G.ajustes.musica = 0.3;
    s_->aplicar_ajustes();
    // 0.3 is half of the 0.6 that BASE_DB stands on, so the level drops by about 6 dB. No frame
    // runs in between: aplicar_ajustes() acts at once.
    EXPECT_NEAR(db(), BASE_DB + eng::linear_to_db(0.5), 1e-9);
}

}  // namespace
