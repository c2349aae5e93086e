// Music from its file: a seek plays the track's own samples from there, a pause holds it, the end
// of a track reaches the game's thread once, and no file in a sound's place can hang the game or
// exhaust its memory (huge files, FIFOs).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_stream.h"
#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/sonido/snd_ayuda.h"

namespace {

using snd_prueba::CUADRO;
using snd_prueba::FRECUENCIA;
using snd_prueba::Sonidos;

constexpr int64_t BLOQUE = eng::SoundStream::BLOCK_FRAMES;
constexpr int POR_CUADRO = FRECUENCIA / 60;  // frames the mixer gives a frame of the game

class Pistas : public Sonidos {
protected:
    // The track's samples as the file decoded whole gives them.
    std::shared_ptr<const eng::SoundClip> entera(const std::string& nombre) {
        return eng::SoundClip::load(ruta("assets/audio/" + nombre + ".ogg"), FRECUENCIA);
    }
    // The mix of one frame against the track from `desde` seconds, at the player's level.
    void suena_desde(const std::vector<float>& mezcla, const eng::SoundClip& pista, double desde) {
        const float g = static_cast<float>(eng::db_to_linear(s_->reproductor_musica().volume_db()));
        const int64_t f0 = std::llround(desde * FRECUENCIA);
        ASSERT_EQ(mezcla.size(), 2u * POR_CUADRO);
        for (int k = 0; k < POR_CUADRO; ++k) {
            ASSERT_NEAR(mezcla[2 * k], g * pista.data()[f0 + k], 1e-6f) << "frame " << k;
            ASSERT_EQ(mezcla[2 * k + 1], mezcla[2 * k]);
        }
    }
};

TEST_F(Pistas, TrasMoverATreintaSegundosSuenaLaPistaDesdeAhiYLaPausaLaDetiene) {
    pista("cancion_j03", 34.0);
    auto ref = entera("cancion_j03");
    ASSERT_NE(ref, nullptr);
    s_->musica("cancion_j03");
    segundos(0.25);
    s_->mover_musica(30.0);
    EXPECT_DOUBLE_EQ(s_->posicion_musica(), 30.0);
    suena_desde(cuadros(1), *ref, 30.0);
    EXPECT_NEAR(s_->posicion_musica(), 30.0, static_cast<double>(POR_CUADRO) / FRECUENCIA + 1e-9);
    EXPECT_DOUBLE_EQ(s_->duracion_musica(), 34.0);

    // Paused: the position holds and nothing is heard, however long.
    segundos(0.5);
    s_->pausar_musica(true);
    const double quieta = s_->posicion_musica();
    const auto silencio = cuadros(90);
    EXPECT_EQ(snd_prueba::pico(silencio), 0.0f);
    EXPECT_DOUBLE_EQ(s_->posicion_musica(), quieta);
    EXPECT_EQ(s_->musica_actual(), "cancion_j03");
    s_->pausar_musica(false);
    suena_desde(cuadros(1), *ref, quieta);
    // Only the blocks playing and next are held, never the track.
    ASSERT_NE(s_->pista(), nullptr);
    EXPECT_LE(s_->pista()->frames_held(), 2 * (BLOQUE + 1));
}

// Picks SDL's audio driver for one test; SDL reads it when the device opens.
class ControladorSdl {
public:
    explicit ControladorSdl(const char* nombre) { setenv("SDL_AUDIODRIVER", nombre, 1); }
    ~ControladorSdl() { unsetenv("SDL_AUDIODRIVER"); }
};

// On a sound card the mix runs on SDL's thread; the end must still reach the game on its own.
TEST_F(Pistas, ConTarjetaElFinLlegaUnaVezAlHiloDelJuegoYLaPistaSeAdelanta) {
    ControladorSdl sdl("dummy");
    pista("boss", 1.5);  // several blocks
    instalar_snd(nullptr);
    auto servicio = std::make_unique<SonidoMezclado>(SonidoMezclado::Salida::TARJETA, FRECUENCIA);
    SonidoMezclado& s = *servicio;
    instalar_snd(std::move(servicio));
    s_ = &s;
    if (!s.en_tarjeta()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const std::thread::id juego = std::this_thread::get_id();
    std::vector<std::string> terminadas;
    s.musica_terminada.connect([&](const std::string& n) {
        EXPECT_EQ(std::this_thread::get_id(), juego);
        terminadas.push_back(n);
    });
    s.musica("boss", "", false, false);
    int64_t mas_retenido = 0;
    auto antes = std::chrono::steady_clock::now();
    const auto hasta = antes + std::chrono::seconds(6);
    while (std::chrono::steady_clock::now() < hasta && terminadas.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        const auto ahora = std::chrono::steady_clock::now();
        s.cuadro(std::chrono::duration<double>(ahora - antes).count());
        antes = ahora;
        if (s.pista()) mas_retenido = std::max(mas_retenido, s.pista()->frames_held());
    }
    for (int i = 0; i < 20; ++i) s.cuadro(CUADRO);
    EXPECT_EQ(terminadas, std::vector<std::string>{"boss"});
    EXPECT_EQ(s.musica_actual(), "");
    // The next block was decoded ahead, on this thread; never more than two at once.
    EXPECT_EQ(mas_retenido, 2 * (BLOQUE + 1));
}

// A file of any length in a sound's place: an effect or a voice above its cap is left out (one
// warning) and never decoded; a track of any length plays, a couple of blocks at a time.
TEST_F(Pistas, ArchivosEnormesNiAgotanLaMemoriaNiParanElJuego) {
    // 2 GB of 16-bit samples in the WAV of an effect, an hour as a song, two as a voice: holes
    // in sparse files, so they cost no disk.
    ASSERT_TRUE(snd_prueba::escribir_wav_hueco(ruta("assets/audio/jump.wav"), 1, 2.0e9 / (2.0 * FRECUENCIA)));
    ASSERT_TRUE(snd_prueba::escribir_wav_hueco(ruta("assets/audio/cancion_j01.ogg"), 2, 3600.0));
    ASSERT_TRUE(snd_prueba::escribir_wav_hueco(ruta("assets/audio/voz/es/larga.ogg"), 1, 7200.0));
    eng::set_warnings_quiet(true);
    const int antes = eng::warning_count();
    for (int vez = 0; vez < 2; ++vez) {
        s_->sfx("jump");
        EXPECT_EQ(s_->voz("larga"), 0.0);
    }
    EXPECT_EQ(eng::warning_count() - antes, 2);  // once each
    EXPECT_EQ(s_->mezclador().playing_count(), 0);

    s_->musica("cancion_j01");
    EXPECT_EQ(s_->musica_actual(), "cancion_j01");
    EXPECT_NEAR(s_->duracion_musica(), 3600.0, 1e-6);
    s_->mover_musica(1800.0);
    segundos(2.0);
    EXPECT_NEAR(s_->posicion_musica(), 1802.0, 1e-3);
    s_->mover_musica(5000.0);  // held short of the end, then looped
    segundos(0.5);
    EXPECT_NEAR(s_->posicion_musica(), 0.45, 1e-3);
    EXPECT_LE(s_->pista()->frames_held(), 2 * (BLOQUE + 1));
    eng::set_warnings_quiet(false);
}

TEST_F(Pistas, UnFifoEnLugarDeUnSonidoNoDetieneElJuego) {
    for (const char* rel : {"assets/audio/jump.wav", "assets/audio/cancion_j02.ogg", "assets/audio/voz/es/hola.ogg"}) {
        eng::files::mkdirs(eng::files::dirname(ruta(rel)));
        ASSERT_EQ(::mkfifo(ruta(rel).c_str(), 0600), 0) << rel;
    }
    eng::set_warnings_quiet(true);
    const int antes = eng::warning_count();
    // Opened as a plain file, each of these would wait for a writer for ever.
    s_->sfx("jump");
    EXPECT_EQ(s_->voz("hola"), 0.0);
    s_->musica("cancion_j02", "level_monte");
    EXPECT_FALSE(s_->existe_musica("cancion_j02"));
    cuadros(3);
    EXPECT_EQ(eng::warning_count() - antes, 3);
    EXPECT_EQ(s_->musica_actual(), "");
    EXPECT_EQ(s_->mezclador().playing_count(), 0);
    eng::set_warnings_quiet(false);
}

}  // namespace
