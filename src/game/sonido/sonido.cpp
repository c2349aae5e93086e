/*
 * Plays effects, music and voices through one mixer and keeps the music's level in step with what
 * else is happening. Requests find a file through the caches, then start a player at once;
 * cuadro() later moves the sound and the glides on. The music's level is recomputed from the
 * settings, the voice duck, the attenuation and the tension, except during a fade-out, which owns
 * the volume until it stops the track. An empty nombre_ means that no track is wanted, even while
 * one is still fading.
 */
#include "sonido/sonido.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "nucleo/g.h"

namespace {

// A factor on the level of the effect of that name; 1 for the rest.
struct Ganancia {
    std::string_view efecto;
    double factor;
};
constexpr Ganancia GANANCIA[] = {
    {"select", 0.55}, {"pickup", 0.6},   {"text", 0.45},     {"jump", 0.6},     {"land", 0.5},
    {"whistle", 0.8}, {"thunder", 1.5},  {"candle", 1.5},    {"holy_water", 1.3}, {"bell", 1.3},
    {"boss_die", 1.2}, {"verse", 1.2},   {"rooster", 1.2},   {"latigo", 1.0},   {"china", 0.7},
    {"piedra", 0.8},  {"sangre", 0.6},   {"emboscada", 1.2}, {"anima", 0.5},    {"latido", 0.6},
};

// Effects that, without a file of their own, are made of others.
struct Alias {
    std::string_view efecto;
    std::string_view en_su_lugar;
    double tono;
    double volumen;
};
// An effect may have several rows, and those whose file exists sound together: "emboscada" is a
// low bell with a quieter, raised roar over it.
constexpr Alias ALIAS[] = {
    {"emboscada", "bell", 0.7, 1.0},
    {"emboscada", "boss_roar", 1.4, 0.5},
    {"anima", "pickup", 1.6, 0.35},
    {"latido", "land", 0.45, 0.5},
};

// Played at the normal pitch, these get a random one, so repeated hits do not drone.
constexpr std::string_view VARIAN[] = {"hit", "enemy_die", "machete", "candle", "piedra"};
constexpr double VARIA_MIN = 0.92;
constexpr double VARIA_MAX = 1.08;

constexpr double TONO_MIN = 0.3;
constexpr double TONO_MAX = 3.0;
// The floor keeps a level of zero from reaching the logarithm; it equals -60 dB.
constexpr double NIVEL_MIN = 0.001;
constexpr double NIVEL_MAX_EFECTO = 2.0;  // about +6 dB
constexpr double NIVEL_MAX_MUSICA = 1.0;
constexpr double TONO_IGUAL = 0.00001;
constexpr double ATENUAR_MIN = 0.01;

// A request for the first name plays the second when its file is there.
struct Relevo {
    std::string_view pedido;
    std::string_view pista;
};
constexpr Relevo RELEVOS[] = {
    {"story", "musica_relato"},
    {"gameover", "musica_derrota"},
    {"ending", "cancion_cierre"},
};
// These play once even when musica() is asked to loop them. Both the requested name and its
// replacement are listed, since either may end up as the track.
constexpr std::string_view SIN_BUCLE[] = {"gameover", "musica_derrota"};

template <class C>
bool esta(const C& lista, std::string_view nombre) {
    return std::find(std::begin(lista), std::end(lista), nombre) != std::end(lista);
}

double ganancia(std::string_view efecto) {
    for (const Ganancia& g : GANANCIA)
        if (g.efecto == efecto) return g.factor;
    return 1.0;
}

bool tono_normal(double tono) { return std::fabs(tono - 1.0) < TONO_IGUAL; }

double a_db(double nivel, double tope) { return eng::linear_to_db(std::clamp(nivel, NIVEL_MIN, tope)); }

}  // namespace

// ---- glides ----

void SonidoMezclado::Glide::ir(double a, double dur) {
    desde = valor;
    hasta = a;
    duracion = dur;
    t = 0.0;
    activo = dur > 0.0;
    if (!activo) valor = a;
}

// Linear in time: a glide from 0 to 1 over 0.25 s stands at 0.4 after 0.1 s. The last step assigns
// the target itself, so no rounding is left over.
bool SonidoMezclado::Glide::avanzar(double dt) {
    if (!activo) return false;
    t += dt;
    if (eng::time_reached(t, duracion)) {
        valor = hasta;
        activo = false;
        return true;
    }
    valor = desde + (hasta - desde) * (t / duracion);
    return false;
}

// ---- start-up and the frame ----

SonidoMezclado::SonidoMezclado(Salida salida, int frecuencia)
    : mezclador_(frecuencia), virtual_(mezclador_), salida_(salida) {
    mezclador_.set_limiter_ceiling_db(TECHO_DB);
    for (int i = 0; i < EFECTOS; ++i) efectos_.push_back(std::make_unique<eng::AudioPlayer>(mezclador_));
    musica_ = std::make_unique<eng::AudioPlayer>(mezclador_);
    musica_->set_finished_callback([this] { _fin_de_pista(); });
    voz_ = std::make_unique<eng::AudioPlayer>(mezclador_);
    voz_->set_finished_callback([this] { _fin_de_voz(); });
    // These three are factors, so they rest at 1; at a Glide's default of 0 the music would be
    // silent. The duck rests at 0, which means no voice.
    aten_.fijar(1.0);
    f_tension_.fijar(1.0);
    tono_.fijar(1.0);
    // Opened last, once the players it will sound exist, the reverse of the destructor's order.
    if (salida_ == Salida::TARJETA) tarjeta_ = std::make_unique<eng::SdlAudioDevice>(mezclador_);
}

// The card stops pulling before any player goes.
SonidoMezclado::~SonidoMezclado() { tarjeta_.reset(); }

void SonidoMezclado::cuadro(double segundos) {
    // Written as a negation so that NaN becomes zero along with negative times.
    if (!(segundos > 0.0)) segundos = 0.0;
    if (!en_tarjeta()) {  // an open card pulls on its own thread
        // Keeps the address of the buffer that pull() returns, without copying the samples.
        if (salida_ == Salida::VIRTUAL) mezcla_ = &virtual_.pull(segundos);
        else virtual_.advance(segundos);  // no card: silent, but sounds still end on time
    }
    mezclador_.pump();
    reloj_ += segundos;
    // The card's thread plays on its own: the next block is decoded here, ahead of it. On the
    // frame clock the mix above decodes what it reaches, at the same point of every run.
    if (en_tarjeta() && pista_ && musica_->is_playing()) pista_->prefetch(musica_->frame(), musica_->loop());

    duck_.avanzar(segundos);
    aten_.avanzar(segundos);
    f_tension_.avanzar(segundos);
    // The pitch is also set on the step that ends the glide, so the player receives the exact
    // final value.
    if (tono_.activo) {
        tono_.avanzar(segundos);
        musica_->set_pitch(tono_.valor);
    }
    // A fade-out and the computed level would overwrite each other, so just one sets the volume in
    // a frame. The track stops when the fade reaches its end.
    if (fundido_.activo) {
        const bool fin = fundido_.avanzar(segundos);
        musica_->set_volume_db(fundido_.valor);
        if (fin) musica_->stop();
    } else {
        _aplicar_volumen_musica();
    }
}

const std::vector<float>& SonidoMezclado::ultima_mezcla() const {
    static const std::vector<float> nada;
    return mezcla_ ? *mezcla_ : nada;
}

// ---- files ----

bool SonidoMezclado::_nombre_valido(const std::string& nombre) const {
    // The name becomes part of a file path, so the lookups below check it before building one.
    if (eng::files::is_plain_name(nombre)) return true;
    // insert() reports true just the first time, which limits the warning to one per name. An
    // empty name is refused without a message.
    if (!nombre.empty() && rechazados_.insert(nombre).second)
        eng::warnf("snd: nombre de sonido no válido '%s'", nombre.c_str());
    return false;
}

std::shared_ptr<const eng::SoundClip> SonidoMezclado::_clip(const std::string& ruta, double max_segundos) const {
    // A null result is stored too, so a missing file is looked for once and one added during the
    // run is not noticed. The path alone is the key: max_segundos counts on the first load.
    auto it = clips_.find(ruta);
    if (it == clips_.end()) {
        // A file that is not there is the normal case for optional sounds: no message. One that
        // is there but unreadable or too long gets a warning, once.
        auto clip = eng::files::exists(ruta) ? eng::SoundClip::load(ruta, mezclador_.rate(), max_segundos) : nullptr;
        it = clips_.emplace(ruta, std::move(clip)).first;
    }
    return it->second;
}

std::shared_ptr<const eng::SoundClip> SonidoMezclado::_efecto(const std::string& nombre) const {
    if (!_nombre_valido(nombre)) return nullptr;
    return _clip(eng::files::res("assets/audio/" + nombre + ".wav"), EFECTO_MAX);
}

std::string SonidoMezclado::_ruta_pista(const std::string& nombre) const {
    return _nombre_valido(nombre) ? eng::files::res("assets/audio/" + nombre + ".ogg") : std::string();
}

bool SonidoMezclado::_hay_pista(const std::string& nombre) const {
    const std::string ruta = _ruta_pista(nombre);
    if (ruta.empty()) return false;
    // The answer is remembered by path, but just one opened stream is held: finding another new
    // track replaces it.
    auto it = pistas_.find(ruta);
    if (it == pistas_.end()) {
        auto stream = eng::files::exists(ruta) ? eng::SoundStream::open(ruta, mezclador_.rate()) : nullptr;
        it = pistas_.emplace(ruta, stream != nullptr).first;
        if (stream) {
            ruta_reserva_ = ruta;
            reserva_ = std::move(stream);
        }
    }
    return it->second;
}

std::shared_ptr<eng::SoundStream> SonidoMezclado::_abrir_pista(const std::string& nombre) const {
    if (!_hay_pista(nombre)) return nullptr;
    const std::string ruta = _ruta_pista(nombre);
    // Moving the reserve out leaves it null, so the next play of this track opens a fresh stream.
    if (reserva_ && ruta_reserva_ == ruta) return std::move(reserva_);
    return eng::SoundStream::open(ruta, mezclador_.rate());
}

std::shared_ptr<const eng::SoundClip> SonidoMezclado::_clip_voz(const std::string& nombre) const {
    if (!_nombre_valido(nombre)) return nullptr;
    std::string idioma = G.idioma.empty() ? IDIOMA_BASE : G.idioma;
    if (!esta(IDIOMAS, idioma)) {
        // The prefix keeps language codes apart from the sound names held in the same set.
        if (rechazados_.insert("idioma:" + idioma).second)
            eng::warnf("snd: idioma de voz desconocido '%s'", idioma.c_str());
        idioma = IDIOMA_BASE;
    }
    auto ruta = [&](const std::string& l) { return eng::files::res("assets/audio/voz/" + l + "/" + nombre + ".ogg"); };
    auto clip = _clip(ruta(idioma), VOZ_MAX);
    // A known language without this clip falls back to the base one: "fr" tries voz/fr first, then
    // voz/es.
    if (!clip && idioma != IDIOMA_BASE) clip = _clip(ruta(IDIOMA_BASE), VOZ_MAX);
    return clip;
}

// ---- effects ----

void SonidoMezclado::sfx(const std::string& nombre, double tono, double volumen) {
    const std::string clave = tono_normal(tono) ? nombre : eng::strf("%s@%.2f", nombre.c_str(), tono);
    // At 60 frames a second, a repeat one or two frames later (0.017 or 0.033 s) is dropped and
    // one three frames later (0.05 s) plays. A dropped request does not renew the time.
    if (auto it = ultimo_efecto_.find(clave); it != ultimo_efecto_.end() && reloj_ - it->second < REPETIR_MIN) return;
    ultimo_efecto_[clave] = reloj_;

    auto clip = _efecto(nombre);
    if (!clip) {
        for (const Alias& a : ALIAS) {
            if (a.efecto != nombre) continue;
            const std::string otro(a.en_su_lugar);
            // The level uses the substitute's gain, not the alias's: "anima" plays "pickup" at
            // pitch 1.6 and 0.35 * 0.6 = 0.21 of the effects setting. Going straight to the player
            // also leaves the substitute's own repeat time untouched.
            if (auto c = _efecto(otro)) _tocar_efecto(otro, c, tono * a.tono, volumen * a.volumen);
        }
        return;
    }
    // Done after the key was made, so the random pitch cannot slip past the repeat limit.
    if (esta(VARIAN, nombre) && tono_normal(tono)) tono = eng::Rng::global().randf_range(VARIA_MIN, VARIA_MAX);
    _tocar_efecto(nombre, clip, tono, volumen);
}

void SonidoMezclado::_tocar_efecto(const std::string& nombre, const std::shared_ptr<const eng::SoundClip>& clip,
                                   double tono, double volumen) {
    const double nivel = G.ajustes.sfx * volumen * ganancia(nombre);
    // Too faint to hear, or NaN: no player is taken up.
    if (!(nivel > NIVEL_MIN)) return;
    for (auto& p : efectos_) {
        if (p->is_playing()) continue;
        // std::clamp would let NaN through, so it is replaced first.
        p->set_pitch(std::isnan(tono) ? 1.0 : std::clamp(tono, TONO_MIN, TONO_MAX));
        p->set_volume_db(a_db(nivel, NIVEL_MAX_EFECTO));
        p->set_loop(false);
        p->play(clip);
        return;
    }
    // all twelve are sounding: the new effect is dropped, none is cut
}

// The explicit pitch gives it a repeat key of its own and keeps it out of the random variation
// that a plain "hit" gets.
void SonidoMezclado::golpe_fuerte() { sfx("hit", 0.78, 1.15); }

// ---- voice ----

double SonidoMezclado::voz(const std::string& nombre) {
    if (nombre.empty()) return 0.0;
    auto clip = _clip_voz(nombre);
    if (!clip) return 0.0;  // the voice already playing goes on
    voz_->stop();
    voz_->set_loop(false);
    voz_->set_volume_db(VOZ_DB);
    voz_->play(clip);
    // The duck goes on from where it stands, so a voice that follows another closely does not make
    // the music swell and dip again.
    duck_.ir(1.0, DUCK_ENTRA);
    const double largo = clip->duration();
    eng::outf("VOZ %s %.1f s %.0f dB", nombre.c_str(), largo, VOZ_DB);
    return largo;
}

void SonidoMezclado::callar_voz() {
    voz_->stop();
    duck_.ir(0.0, DUCK_SALE);
}

void SonidoMezclado::_fin_de_voz() { duck_.ir(0.0, DUCK_SALE); }

// The duck is left alone: the music stays lowered while a voice is paused.
void SonidoMezclado::pausar_voz(bool pausada) { voz_->set_paused(pausada); }

bool SonidoMezclado::hablando() const { return voz_->is_playing(); }

// ---- music ----

double SonidoMezclado::nivel_musica() const {
    const double bajo_voz = es_cancion(nombre_) ? VOZ_CANCION : VOZ_MUSICA;
    // The duck runs from 0 (no voice) to 1 (full voice). Halfway, ordinary music is at 1 - 0.5 *
    // 0.65 = 0.675 of its level.
    const double f_voz = 1.0 - duck_.valor * (1.0 - bajo_voz);
    // Voice and attenuation do not add up; the lower one wins. With 0.35 under a voice and an
    // attenuation of 0.5, the factor is 0.35.
    return G.ajustes.musica * eng::db_to_linear(MUSICA_DB) * std::min(f_voz, aten_.valor) * f_tension_.valor;
}

void SonidoMezclado::_aplicar_volumen_musica() {
    if (musica_->is_playing() && !fundido_.activo) musica_->set_volume_db(a_db(nivel_musica(), NIVEL_MAX_MUSICA));
}

void SonidoMezclado::musica(const std::string& pedido, const std::string& respaldo, bool desde_inicio, bool bucle) {
    std::string nombre = pedido;
    for (const Relevo& r : RELEVOS)
        if (r.pedido == nombre && _hay_pista(std::string(r.pista))) {
            nombre = r.pista;
            break;
        }
    // Replacements come first, then the fallback. The fallback is not checked here: if it cannot
    // be opened either, the old track still stops and nothing plays.
    if (!nombre.empty() && !respaldo.empty() && !_hay_pista(nombre)) nombre = respaldo;
    const bool cargada = musica_->is_playing() || musica_->is_paused();
    // Asking again for the loaded track keeps its position, resumes it if paused and updates the
    // loop. During a fade-out nombre_ is already empty, so the same request starts the track over.
    if (!nombre.empty() && nombre == nombre_ && cargada && !desde_inicio) {
        musica_->set_loop(bucle && !esta(SIN_BUCLE, nombre));
        pausar_musica(false);
        return;
    }
    fundido_.activo = false;
    // A new track starts free of the last one's attenuation and tension. The duck is not reset,
    // because a voice may still be speaking.
    aten_.fijar(1.0);
    tono_.fijar(1.0);
    f_tension_.fijar(1.0);
    nombre_ = nombre;
    pausada_ = false;
    seek_pausa_ = -1.0;
    musica_->stop();
    pista_ = nullptr;
    if (nombre.empty()) return;
    pista_ = _abrir_pista(nombre);
    if (!pista_) return;
    musica_->set_loop(bucle && !esta(SIN_BUCLE, nombre));
    musica_->set_pitch(1.0);
    // Needs nombre_ already set, since songs and other music duck by different amounts. Set before
    // play(), so the track starts at its right level.
    musica_->set_volume_db(a_db(nivel_musica(), NIVEL_MAX_MUSICA));
    musica_->play(pista_);
}

void SonidoMezclado::parar_musica(double fundido) {
    // Cleared first: _fin_de_pista() takes an empty name as a stop that was asked for and does not
    // report it.
    nombre_.clear();
    if (pausada_) {
        pausada_ = false;
        seek_pausa_ = -1.0;
        musica_->stop();
        return;
    }
    if (!musica_->is_playing()) return;
    fundido_.activo = false;
    if (!(fundido > 0.0)) {
        musica_->stop();
        return;
    }
    // The fade is linear in decibels from the present volume: from -2 dB over 0.4 s, it is at -31
    // dB after 0.2 s. A second call during a fade starts from the volume reached.
    fundido_.fijar(musica_->volume_db());
    fundido_.ir(FUNDIDO_DB, fundido);
}

bool SonidoMezclado::existe_musica(const std::string& nombre) const { return !nombre.empty() && _hay_pista(nombre); }

std::string SonidoMezclado::musica_actual() const {
    // During a fade-out the player still runs but the name is empty, so the answer is already
    // empty.
    return musica_->is_playing() || musica_->is_paused() ? nombre_ : std::string();
}

double SonidoMezclado::posicion_musica() const {
    // A seek made during the pause has not reached the player yet, so its target is reported
    // instead.
    if (pausada_) return seek_pausa_ >= 0.0 ? seek_pausa_ : musica_->position();
    return musica_->is_playing() ? musica_->position() : 0.0;
}

double SonidoMezclado::duracion_musica() const {
    return !nombre_.empty() && pista_ ? pista_->duration() : 0.0;
}

void SonidoMezclado::pausar_musica(bool pausada) {
    if (pausada) {
        // A track that is fading out has no name any more and cannot be paused.
        if (pausada_ || nombre_.empty() || !musica_->is_playing()) return;
        fundido_.activo = false;
        musica_->set_paused(true);
        pausada_ = true;
        seek_pausa_ = -1.0;
        return;
    }
    if (!pausada_) return;
    pausada_ = false;
    // Level and pending seek are applied before the player resumes, so nothing sounds at the old
    // volume or from the old position.
    musica_->set_volume_db(a_db(nivel_musica(), NIVEL_MAX_MUSICA));
    if (seek_pausa_ >= 0.0) musica_->seek(seek_pausa_);
    seek_pausa_ = -1.0;
    musica_->set_paused(false);
}

void SonidoMezclado::mover_musica(double segundos) {
    if (nombre_.empty() || !pista_) return;
    // A track of 120 s can be moved to 119.95 s at most; one shorter than the margin, just to its
    // start.
    const double tope = std::max(0.0, pista_->duration() - CORTE_FINAL);
    const double pos = std::isnan(segundos) ? 0.0 : std::clamp(segundos, 0.0, tope);
    if (pausada_) seek_pausa_ = pos;
    else if (musica_->is_playing()) musica_->seek(pos);
}

void SonidoMezclado::bucle_musica(bool bucle) {
    // Sets the flag as given; the SIN_BUCLE list is consulted in musica() alone.
    if (!nombre_.empty() && (musica_->is_playing() || musica_->is_paused())) musica_->set_loop(bucle);
}

void SonidoMezclado::_fin_de_pista() {
    pausada_ = false;
    seek_pausa_ = -1.0;
    // An empty name means parar_musica() ended the track, so listeners are not told.
    if (nombre_.empty()) return;
    const std::string nombre = nombre_;  // a listener may ask for other music
    musica_terminada.emit(nombre);
}

void SonidoMezclado::atenuar(double factor, double duracion) {
    if (std::isnan(factor)) return;
    // The minimum duration keeps even an immediate request a glide, completed by a later cuadro().
    aten_.ir(std::clamp(factor, 0.0, 1.0), std::max(duracion, ATENUAR_MIN));
}

void SonidoMezclado::tension(bool activa, double duracion) {
    tono_.activo = false;
    f_tension_.activo = false;
    if (es_cancion(nombre_)) {
        // Songs keep their pitch: a voice sings in them. They only drop their level.
        musica_->set_pitch(1.0);
        tono_.fijar(1.0);
        const double meta = activa ? TENSION_CANCION : 1.0;
        if (duracion > 0.0) {
            f_tension_.ir(meta, duracion);
        } else {
            f_tension_.fijar(meta);
            // Applied here so that an immediate change does not wait for the next frame.
            _aplicar_volumen_musica();
        }
        return;
    }
    f_tension_.fijar(1.0);
    // Starts from the pitch the player has now, so reversing the tension midway makes no jump. The
    // duration argument counts for songs alone; this glide has its own fixed length.
    tono_.fijar(musica_->pitch());
    tono_.ir(activa ? TONO_TENSION : 1.0, GLIDE_TONO);
}

void SonidoMezclado::aplicar_ajustes() {
    // Effects read their setting when they start, so those already sounding keep their level.
    _aplicar_volumen_musica();
    if (voz_->is_playing()) voz_->set_volume_db(VOZ_DB);
}

void SonidoMezclado::silenciar(bool callado) { mezclador_.set_bus_muted(eng::MASTER_BUS, callado); }

// ---- the program's wiring ----

void instalar_sonido(eng::App& app) {
    const bool virtual_ = app.virtual_clock();
    auto servicio = std::make_unique<SonidoMezclado>(virtual_ ? SonidoMezclado::Salida::VIRTUAL
                                                              : SonidoMezclado::Salida::TARJETA);
    instalar_snd(std::move(servicio));
    double antes = app.tree().real_time();
    app.add_frame_hook([&app, virtual_, antes]() mutable {
        // The hook lives as long as the application; the service only until it is uninstalled.
        const double ahora = app.tree().real_time();
        // On the virtual clock the frame's nominal length is used, so the sound does not depend on
        // how fast the machine runs.
        const double dt = virtual_ ? app.frame_seconds() : ahora - antes;
        antes = ahora;
        // The cast gives null once another service is installed, and the hook then does nothing.
        if (auto* s = dynamic_cast<SonidoMezclado*>(&Snd())) s->cuadro(dt);
    });
}
