// The cutscene player `cine`: shows one shot (plano.h) at a time, a 640 x 360 picture seen
// through a moving camera, with its entry and end fade, its tint, its layers on four canvases and
// its timed cues.
//
// It has no clock of its own. The story screen that owns it adds it as its child named "cine",
// drawn behind the screen's own drawing (show_behind_parent), hands it each shot with poner() and
// pushes the shot time in every frame with fijar_t(); the screen's per-frame step runs before the
// player's (parent before child), so the time pushed is the time drawn. The frame is computed
// from that time alone.
//
// Canvases, each over the one before:
//   1. its own drawing: black, the shot's painter, the picture (or the fallback gradient), and
//      the own-canvas layers; pictures sampled smoothly, or by nearest pixel for `filtro` "cerca";
//   2. the child "siluetas": every texel painted flat in the draw colour (boss silhouettes);
//   3. the child "suma": additive (glows, the eyes' glow, the lightning flash);
//   4. the child "frente": small pixel figures, the eyes' cores, then the white and black levels.
//
// Cues fire once per shot when the time reaches them; a step forward of more than 0.3 s (a shot
// entered in its middle, a catch-up jump) fires them silently, except that music cues always act;
// going back fires nothing. When the player leaves the tree with the music turned down by its
// cues, the music comes back to full over half a second; it never stops the music itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/util/rng.h"
#include "pantallas/cine/capa.h"
#include "pantallas/cine/plano.h"

class Cine;

// One of the player's three upper canvases; it draws the player's pass of its name.
class PasadaCine : public eng::Node2D {
public:
    enum class Tipo { Siluetas, Suma, Frente };
    PasadaCine(Tipo tipo, Cine* cine);
    void _draw(eng::Canvas& c) override;

private:
    Tipo tipo_;
    Cine* cine_;  // the parent, which owns this node
};

class Cine : public eng::Node2D {
public:
    static constexpr const char* NOMBRE = "cine";
    static constexpr double SALTO_CALLADO = 0.3;   // a step forward longer than this fires silently
    static constexpr double DUR_MIN = 0.01;
    static constexpr double EMPUJE = 0.03;         // the slow push-in when the camera does not travel
    static constexpr double CRECE_TEMBLOR = 6.0;   // the shaken picture grows by 1 + this / min(vw, vh)
    static constexpr int BANDAS_RESPALDO = 20;
    static constexpr double VUELTA_VOLUMEN = 0.5;  // seconds to full music when the player leaves

    Cine();

    // ---- what the story screen reads and sets ----
    cine::Plano plano;  // the current shot (empty before the first)
    double dur = 1.0;   // its length in seconds, never below 0.01
    double t = 0.0;     // the shot time
    eng::Color ambiente{0.6f, 0.6f, 0.7f};  // colours the fallback gradient, rims and fog

    // Shows shot p for `duracion` seconds from shot time t0; the cues due by t0 fire (silently
    // when t0 is past 0.3 s, music cues acting all the same).
    void poner(const cine::Plano& p, double duracion, double t0 = 0.0);
    // Moves the shot time; forward, the cues due by then fire.
    void fijar_t(double nt);
    // The picture of a shot name: "<name>_g.png" under assets/, else "<name>.png"; null for the
    // empty name or when neither exists. The story screens ask it whether a picture exists.
    static eng::TexturePtr textura(const std::string& img);
    // Moves the music volume factor to f over d seconds.
    void volumen_musica(double f, double d = 0.0);

    // ---- frame state, recomputed from nothing at every computation ----
    eng::Vec2 _sacude;     // shake offset, whole pixels
    double _flash = 0.0;   // lightning flash
    double _blanco = 0.0;  // white level
    double _negro = 0.0;   // black level
    std::vector<cine::Ojo> _ojos;
    eng::Rect2 _cam{0, 0, 640, 360};
    double _esc = 1.0;
    // The cues already fired in this shot, by index in `sonidos`.
    std::vector<bool> _hechos;
    // The last music volume factor it set was below 0.999.
    bool _vol_tocado = false;

    // Computes the frame state for the present time (every frame; also after poner).
    void _calcular();
    // The view the layers of this frame draw through.
    const cine::Vista& vista() const { return vista_; }
    // The tint of a shot at time x of a shot of length d.
    static eng::Color tinte(const eng::Json& p, double x, double d);
    // The camera rectangle of a shot at time x of a shot of length d.
    static eng::Rect2 camara(const eng::Json& p, double x, double d);

    // The passes of the upper canvases (called by their nodes).
    void _dibujar_siluetas(eng::Canvas& c);
    void _dibujar_suma(eng::Canvas& c);
    void _dibujar_frente(eng::Canvas& c);

protected:
    void _process(double delta) override;
    void _exit_tree() override;
    void _draw(eng::Canvas& c) override;
    // A cue's vibration (tools that print the cues they play take it over).
    virtual void _vibrar(int ms);

private:
    struct Senal {
        double t = 0.0;
        std::string sfx;
        double tono = 1.0, vol = 1.0, dur = 0.0;
        bool es_musica = false;
        std::string mus, resp;
        int vibra = 0;
        bool con_vibra = false;
    };
    // The shot before, kept for the next one's entry: its picture, last camera and closing tint.
    struct Anterior {
        bool hay = false;
        cine::Plano plano;
        eng::TexturePtr imagen;
        eng::Rect2 cam{0, 0, 640, 360};
        eng::Color tinte = eng::WHITE;
    };

    void _disparar(double hasta, bool callado);
    void _musica(const Senal& s);
    // The first half of a "negro" entry with a shot before: only the old picture shows.
    bool _tapado() const;
    void _imagen(eng::Canvas& c, const eng::Json& p, const eng::TexturePtr& img, eng::Rect2 cam, eng::Color tinte,
                 double alfa) const;

    bool puesto_ = false;  // a shot has been put
    Anterior anterior_;
    eng::TexturePtr imagen_;
    std::vector<std::unique_ptr<cine::Capa>> capas_;
    std::vector<Senal> senales_;
    cine::Vista vista_;
    cine::Entrada entra_ = cine::Entrada::Corte;
    double entra_dur_ = 0.4;
    double negro_fin_ = 0.0;
    eng::Rng azar_{0x6369'6e65};
};
