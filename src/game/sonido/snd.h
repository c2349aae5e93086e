// Snd: the audio service as the rest of the game sees it. Effects, music and voices are
// addressed by name. This is the interface with silence behind it: every call is accepted and
// nothing plays, so the game runs whole without sound; the mixer-backed service (sonido.h)
// installs itself over it with instalar_snd().
#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"

class Sonido {
public:
    // The menus' music and its fallback.
    static constexpr const char* TEMA = "cancion_j01";
    static constexpr const char* TEMA_RESPALDO = "title";

    virtual ~Sonido() = default;

    // ---- effects and voice ----
    virtual void sfx(const std::string& /*nombre*/, double /*tono*/ = 1.0, double /*volumen*/ = 1.0) {}
    virtual void golpe_fuerte() {}
    // Plays a voice clip, replacing the one playing; its length in seconds, 0 when there is none.
    virtual double voz(const std::string& /*nombre*/) { return 0.0; }
    virtual void callar_voz() {}
    virtual void pausar_voz(bool /*pausada*/) {}
    virtual bool hablando() const { return false; }

    // ---- music ----
    virtual void musica(const std::string& /*nombre*/, const std::string& /*respaldo*/ = "",
                        bool /*desde_inicio*/ = false, bool /*bucle*/ = true) {}
    virtual void parar_musica(double /*fundido*/ = 0.4) {}
    virtual bool existe_musica(const std::string& /*nombre*/) const { return false; }
    virtual bool es_cancion(const std::string& nombre) const { return nombre.rfind("cancion_", 0) == 0; }
    virtual std::string musica_actual() const { return {}; }
    virtual double posicion_musica() const { return 0.0; }
    virtual double duracion_musica() const { return 0.0; }
    virtual void pausar_musica(bool /*pausada*/) {}
    virtual bool musica_en_pausa() const { return false; }
    virtual void mover_musica(double /*segundos*/) {}
    virtual void bucle_musica(bool /*bucle*/) {}
    virtual void atenuar(double /*factor*/, double /*duracion*/ = 0.3) {}
    virtual void tension(bool /*activa*/, double /*duracion*/ = 0.4) {}
    virtual void aplicar_ajustes() {}
    // The attenuation factor that atenuar() glides, 1 when the music is not attenuated.
    virtual double _f_aten() const { return 1.0; }
    // A track that does not loop reached its end by itself; the argument is its name.
    eng::Signal<std::string> musica_terminada;

    // ---- the master bus (the root node mutes it while the game is in the background) ----
    virtual void silenciar(bool /*callado*/) {}
};

// The installed service; the silent one until another is installed.
Sonido& Snd();
void instalar_snd(std::unique_ptr<Sonido> s);
