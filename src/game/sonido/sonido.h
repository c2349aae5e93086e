// SonidoMezclado: the audio service over the engine's mixer. A pool of 12 effect players, one
// music player and one voice player, all into the master bus, whose hard limiter holds every
// sound of the game under -1 dBFS.
//
// Clock: the service is not a node. The program calls cuadro() once a frame, after the
// frame's updates, with the frame's real (unscaled) duration; that moves the output on, hands
// the ends of sounds to the game thread, advances the glides (duck, attenuation, tension,
// fade-out) and recomputes the music's level. It never stops for the tree's pause, and its
// glides follow real time, as the sound itself does.
//
// Output: on the sound card when one opens; otherwise, and on the virtual clock (headless and
// fixed-rate runs, tests), the mixer is pulled by each frame's time, so a voice's length and
// hablando() answer the same in every run.
//
// Files: effect N is assets/audio/N.wav, track N is assets/audio/N.ogg, voice N in language L
// is assets/audio/voz/L/N.ogg. Names must be plain asset names; anything else counts as a
// missing sound (with one warning). A missing file is silence without a message; an empty,
// corrupt or not regular one (a FIFO, a folder) is silence and one warning. Effects and voices
// are decoded once and kept for the run, up to EFECTO_MAX and VOZ_MAX seconds: a longer one is
// warned about and counts as missing. Music is streamed from its file (eng::SoundStream), so a
// track of any length holds only a few blocks of samples; which tracks can be read is
// remembered for the run.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/audio/sound_stream.h"
#include "engine/audio/virtual_audio_device.h"
#include "sonido/snd.h"

namespace eng {
class App;
}

class SonidoMezclado : public Sonido {
public:
    static constexpr int EFECTOS = 12;
    static constexpr double REPETIR_MIN = 0.04;  // seconds between two plays of one effect key
    static constexpr double VOZ_MUSICA = 0.35;   // the music's level under a voice
    static constexpr double VOZ_CANCION = 0.22;  // a song's level under a voice
    static constexpr double TECHO_DB = -1.0;     // the master limiter's ceiling
    static constexpr double MUSICA_DB = -2.0;    // the music's fixed trim
    static constexpr double TENSION_CANCION = 0.6;
    static constexpr double TONO_TENSION = 1.06;  // other music in tension rises this much
    static constexpr double GLIDE_TONO = 0.4;     // seconds of the tension's pitch glide
    static constexpr double DUCK_ENTRA = 0.25;    // seconds for the music to duck under a voice
    static constexpr double DUCK_SALE = 0.6;      // and to come back after it
    static constexpr double FUNDIDO_DB = -60.0;   // where a fade-out ends
    static constexpr double CORTE_FINAL = 0.05;   // a seek stops this short of the track's end
    static constexpr double VOZ_DB = 0.0;         // the voice's level
    // The longest effect and voice clip decoded: the longest effect of the game is under 4 s and
    // a narrated paragraph under a minute, and at these lengths a clip takes at most about 4 MB
    // and 46 MB as stereo float.
    static constexpr double EFECTO_MAX = 10.0;
    static constexpr double VOZ_MAX = 120.0;
    static constexpr const char* IDIOMA_BASE = "es";
    // Language folders a voice may come from; any other code falls back to Spanish.
    static constexpr std::array<std::string_view, 6> IDIOMAS{"es", "en", "pt", "fr", "it", "de"};

    enum class Salida {
        VIRTUAL,  // mixed on the frame clock into a buffer nobody hears
        TARJETA,  // SDL's audio device; when it does not open, sounds are timed silently
    };

    explicit SonidoMezclado(Salida salida = Salida::VIRTUAL, int frecuencia = eng::Mixer::DEFAULT_RATE);
    ~SonidoMezclado() override;

    // Once a frame, with the frame's real duration in seconds.
    void cuadro(double segundos);

    // ---- effects and voice ----
    void sfx(const std::string& nombre, double tono = 1.0, double volumen = 1.0) override;
    void golpe_fuerte() override;
    double voz(const std::string& nombre) override;
    void callar_voz() override;
    void pausar_voz(bool pausada) override;
    bool hablando() const override;

    // ---- music ----
    void musica(const std::string& nombre, const std::string& respaldo = "", bool desde_inicio = false,
                bool bucle = true) override;
    void parar_musica(double fundido = 0.4) override;
    bool existe_musica(const std::string& nombre) const override;
    std::string musica_actual() const override;
    double posicion_musica() const override;
    double duracion_musica() const override;
    void pausar_musica(bool pausada) override;
    bool musica_en_pausa() const override { return pausada_; }
    void mover_musica(double segundos) override;
    void bucle_musica(bool bucle) override;
    void atenuar(double factor, double duracion = 0.3) override;
    void tension(bool activa, double duracion = 0.4) override;
    void aplicar_ajustes() override;
    double _f_aten() const override { return aten_.valor; }

    void silenciar(bool callado) override;

    // ---- what tests and tools read ----
    eng::Mixer& mezclador() { return mezclador_; }
    const eng::AudioPlayer& efecto(int i) const { return *efectos_[static_cast<size_t>(i)]; }
    const eng::AudioPlayer& reproductor_musica() const { return *musica_; }
    const eng::AudioPlayer& reproductor_voz() const { return *voz_; }
    // The stream of the track playing, null without one.
    const eng::SoundStream* pista() const { return pista_.get(); }
    double nivel_duck() const { return duck_.valor; }
    double nivel_musica() const;  // linear, before the player's limits
    // The output mixed by the last cuadro() (VIRTUAL only; empty otherwise).
    const std::vector<float>& ultima_mezcla() const;
    bool en_tarjeta() const { return tarjeta_ && tarjeta_->is_open(); }

private:
    // A linear glide of one value; a new one replaces the running one.
    struct Glide {
        double valor = 0.0;
        double desde = 0.0, hasta = 0.0, duracion = 0.0, t = 0.0;
        bool activo = false;
        void ir(double a, double dur);
        void fijar(double v) {
            valor = v;
            activo = false;
        }
        // True on the step that ends it.
        bool avanzar(double dt);
    };

    std::shared_ptr<const eng::SoundClip> _clip(const std::string& ruta, double max_segundos) const;
    std::shared_ptr<const eng::SoundClip> _efecto(const std::string& nombre) const;
    std::shared_ptr<const eng::SoundClip> _clip_voz(const std::string& nombre) const;
    std::string _ruta_pista(const std::string& nombre) const;  // "" for a bad name
    bool _hay_pista(const std::string& nombre) const;
    std::shared_ptr<eng::SoundStream> _abrir_pista(const std::string& nombre) const;
    bool _nombre_valido(const std::string& nombre) const;
    void _tocar_efecto(const std::string& nombre, const std::shared_ptr<const eng::SoundClip>& clip, double tono,
                       double volumen);
    void _aplicar_volumen_musica();
    void _fin_de_pista();
    void _fin_de_voz();
    void _parar_pista();

    eng::Mixer mezclador_;
    std::unique_ptr<eng::SdlAudioDevice> tarjeta_;
    eng::VirtualAudioDevice virtual_;
    Salida salida_;
    const std::vector<float>* mezcla_ = nullptr;
    std::vector<std::unique_ptr<eng::AudioPlayer>> efectos_;
    std::unique_ptr<eng::AudioPlayer> musica_;
    std::unique_ptr<eng::AudioPlayer> voz_;

    // Loaded once by path; null for a missing or unreadable file.
    mutable std::unordered_map<std::string, std::shared_ptr<const eng::SoundClip>> clips_;
    // Tracks by path: whether the file opens as a stream. The stream opened to find out is kept
    // for the track's first play (the menus ask whether a track exists, then play it).
    mutable std::unordered_map<std::string, bool> pistas_;
    mutable std::string ruta_reserva_;
    mutable std::shared_ptr<eng::SoundStream> reserva_;
    mutable std::unordered_set<std::string> rechazados_;  // bad names, warned about once

    double reloj_ = 0.0;  // real seconds since start, on the frame clock
    std::unordered_map<std::string, double> ultimo_efecto_;
    Glide duck_;

    // music
    std::string nombre_;  // the track last asked for
    std::shared_ptr<eng::SoundStream> pista_;
    bool pausada_ = false;
    double seek_pausa_ = -1.0;
    Glide aten_;  // the attenuation factor
    Glide f_tension_;
    Glide tono_;
    Glide fundido_;
};

// Installs a SonidoMezclado as Snd() for the application's run and calls its cuadro() from the
// application's frame hook: on the virtual clock it mixes exactly one virtual frame per frame,
// otherwise it plays on the sound card (timed silently when none opens). The program uninstalls
// it, instalar_snd(nullptr), before the application goes.
void instalar_sonido(eng::App& app);
