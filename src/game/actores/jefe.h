// The boss base: everything the ten bosses share.
//
// A boss is a plain Node2D, not a physics body: it moves by setting its own position, never
// collides with terrain, and keeps itself inside its arena by arithmetic on `arena`. The level
// creates it by id through the registry ("actores/jefes/<id>"), sets `nivel`, `arena`, `suelo_y`
// and its position (the arena's "J" mark), adds it to the actors layer, plays the entry, calls
// merced() and then empezar(). It arbitrates every hit, watches vivo()/fase(), and ends the day
// when the boss calls its jefe_vencido().
//
// Files: jefe.cpp (start-up, the step, visuals, frames, hits, phase, mercy), jefe_secuencias.cpp
// (waits and moves, the attack loop and routine), jefe_ayudas.cpp (strike areas, contact, shots,
// hazards, summons, the roar, the damage trace), jefe_caida.cpp (the defeat: bursts, step aside,
// gesture, souls; frame cuts for gestures).
//
// ---------------------------------------------------------------- writing a boss
//
//   class Candileja : public Jefe {
//   public:
//       static constexpr double VEL = 180;            // feel constants named at the top
//   protected:
//       void _config() override {                     // 1. configuration (runs at start-up,
//           id_ = "candileja"; nombre_ = "...";        //    after nivel/arena/suelo_y are set)
//           hp_max = 150; tam = {60, 60}; flota = true;
//           traza_ataques = true;                     //    prints "JEFE candileja f1 rebote"
//       }
//       const std::vector<std::string>& orden(int fase) const override {   // 2. the phases'
//           static const std::vector<std::string> O1{"rebote", "escupitajo"}; //  attack tables
//           static const std::vector<std::string> O2{"partir", "rebote"};     //  (ORDEN_1/2)
//           return fase >= 2 ? O2 : O1;
//       }
//       Sec _rutina() override { return rutina_por_turnos(0.4); }         // 3. the routine
//       Sec atacar(const std::string& a) override {                         // 4. attacks
//           if (a == "rebote") return _rebote();
//           return esperar(0);
//       }
//       Sec recuperar() override { _fijar(0); mirar_jugador(); return esperar(fase_ >= 2 ? 0.4 : 0.7); }
//       Sec _rebote() {
//           mirar_jugador();
//           AGUARDAR(aviso(0.5));                        // EVERY wait is checked: a false
//           _fijar(4);                                   // (the boss was cut, it fell) returns
//           AGUARDAR(ir_a({float(x_der()), position.y}, 0.6));  // false from here at once
//           co_return true;
//       }
//       Sec _gesto_final() override { ... co_await esperar(0.3); ... co_return true; }  // 5.
//   };
//   RegistroJefe<Candileja> registro_candileja("candileja");         // 6. in the .cpp
//
// Frames (the strip "jefe_<id>", frames side by side): 0 idle, 1-2 walk (andar), 3 warning
// (aviso), 4 strike, 5 cast/roar (the level shows 5 at the entry roar and while the boss speaks).
// The sprite never advances by itself: show a frame with _fijar(i) or cuadro(i), or start the
// walk cycle with andar(fps). A strip with fewer frames shows its last one for a higher index.
//
// Rules of every sequence (Sec = a coroutine returning bool):
//   - After every `co_await` of a sequence check its result; on false return false at once. A
//     boss that falls is "cut": its waits return false, so nothing of an attack runs after the
//     fall. The defeat warns on stderr when the routine is still alive after the bursts.
//   - Frozen steps (the level's hit-stop) count no time and move nothing.
//   - Every wait lasts at least one step: esperar(0) is "the next unfrozen step", the way to
//     move step by step inside a loop.
//   - During the final gesture (_en_gesto) sequences run and are never cut.
//   - Side sequences next to the routine: start(eng::as_task(mi_secuencia())); they obey the cut.
//   - NEVER put `co_await` inside an `if`/`while` condition or on a `?:` expression: g++ 12
//     miscompiles both (the sequence silently never runs, or crashes). Await with AGUARDAR(x) (below), or into a local
//     first: `const bool llego = co_await ir_a(...); contacto = false; if (!llego) co_return false;`
//   - Effects that outlive the boss capture values, never `this`.
//
// Generic helpers for bosses: acotar (a clamp that survives crossed ends), azar_entre, x_arena,
// abanico/anillo of shots, zona_delante, golpe_zona, herir_por_contacto, invocar, peligro,
// imagen_cuadro/pieza (pixel cuts of a frame for gestures), x_gesto/mirar_gesto, _tic_gesto.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "actores/componentes_actor.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/core/value_task.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "nucleo/pantallas.h"
#include "ui/anim.h"

class Jugador;
class Nivel;
class HudNivel;

// A boss sequence: true when it ran to its end, false when the boss was cut.
using Sec = eng::ValueTask<bool>;

// Inside a Sec: awaits the sequence x and, when it returns false (the boss was cut), returns
// false at once. The awaited value goes through a local on purpose (see the rule above).
#define AGUARDAR(x)                          \
    do {                                     \
        const bool aguardar_sigue_ = co_await (x); \
        if (!aguardar_sigue_) co_return false;     \
    } while (0)

// A picture cut from a frame, drawn as a child of the boss where the sprite stood, with its own
// flash (the gestures that take a boss apart: horse and rider, box and wheels...).
class PiezaJefe : public eng::Node2D {
public:
    PiezaJefe() : eng::Node2D("pieza") {}
    eng::TexturePtr tex;      // null: draws nothing
    eng::Image imagen;        // the CPU copy it was made from
    eng::Vec2 desplazamiento; // top-left of the picture, in the boss's space
    bool espejo = false;      // mirrored like a sprite facing left
    Destello material;

protected:
    void _draw(eng::Canvas& c) override;
};

// A piece that a final gesture adds to the scene (a prop beside the boss, or on it): its drawn
// bounds in its own space, so that the level's close-up can keep the whole gesture in view.
class PiezaGesto {
public:
    virtual ~PiezaGesto() = default;
    virtual eng::Rect2 caja_gesto() const = 0;
};

class Jefe : public eng::Node2D, public JefeNivel {
public:
    // ---- constants of the fight ----
    static constexpr double QUITE_ATRAVIESA = 0.4;   // s the body stays harmless after a dash
    static constexpr double GRACIA_CONTACTO = 3.0;   // s the body is harmless after a contact hit
    static constexpr float BORDE_RETROCESO = 72;     // px from an arena wall: knock-back away from it
    static constexpr eng::Color AVISO_COLOR{1.0f, 0.3f, 0.2f};
    static constexpr double ESPERA_BUCLE = 0.5;      // s between two runs of the routine
    // ---- constants of damage, mercy and defeat ----
    static constexpr eng::Color SANGRE_BASE{0.72f, 0.17f, 0.2f};
    static constexpr int MERCED_MENOS_DANO = 3;
    static constexpr int MERCED_VIDA_1 = 5;
    static constexpr int MERCED_VIDA_2 = 7;
    static constexpr double BORDE_GESTO = 96;
    static constexpr double RECORRIDO_GESTO = 80;
    static constexpr int Z_GESTO = 4;
    static constexpr double INV_FASE = 0.9;
    static constexpr double DESTELLO_GOLPE = 0.1;
    static constexpr double TIEMBLA_GOLPE = 0.08;
    static constexpr double GOTEO = 0.7;

    // ---- configuration, set by each boss in _config (defaults of the base) ----
    std::string id_;                // the boss id; empty after _config: the registry name
    std::string nombre_;            // empty after _config: the day text's `jefe`
    int hp_max = 60;
    int dano_contacto = 2;
    eng::Vec2 tam{60, 90};
    bool flota = false;             // origin at the box centre (else at the feet)
    std::string tira;               // empty: "jefe_" + id
    double umbral_fase2 = 0.5;      // 0: no phase 2
    eng::Color color{0.55f, 0.2f, 0.3f};
    bool contacto = true;
    std::string materia_;           // empty: by id ("carne" for most)
    eng::Color color_sangre_ = SANGRE_BASE;
    bool traza_ataques = false;     // print "JEFE <id> f<fase> <ataque>" under --jefe
    bool ofrece_gesto = false;      // under --gesto: falls as soon as the fight starts and
                                    // prints "GESTO_INICIO <id> cuadro <n>" as its gesture begins

    // ---- state (others read these by name; only the base writes them) ----
    std::string componente_;        // the registry name it was made from
    int hp_ = 60;
    int fase_ = 1;
    bool vivo_ = true;
    bool invulnerable = true;
    int dir = -1;
    Anim* spr = nullptr;
    bool _empezado = false;
    bool _en_gesto = false;
    bool _rutina_viva = false;
    bool _intangible = false;
    double _dt = 0;
    double _reloj = 0;
    double _destello = 0;
    double _aviso_t = 0;
    eng::Color _aviso_color = AVISO_COLOR;
    double _inv_fase = 0;
    double _ciclo_fps = 0, _ciclo_t = 0;
    int _cuadro = -1;
    double _tiembla = 0;
    double _goteo = 0;
    int _dir_gesto = 0;
    double _rozado = 0;
    double _quite_visto = 0;
    int _turno = 0;                 // running turn of rutina_por_turnos (a boss may reset it)

    // Emitted at the end of every physics step, frozen or not: the clock of every sequence.
    eng::Signal<> paso;

    Jefe();
    ~Jefe() override;

    // ---- Golpeable / JefeNivel ----
    eng::Rect2 caja() const override;
    eng::Vec2 centro() const override;
    // The box, the sprite as drawn, the frame cuts and gesture pieces among its children, the
    // pieces given to encuadrar() while they live, and the world rects given to it.
    eng::Rect2 encuadre() const override;
    bool recibir(int dmg, int dir_golpe, const std::string& origen = "machete") override;
    bool vivo() const override { return vivo_; }
    std::string materia() const override { return materia_.empty() ? "carne" : materia_; }
    std::optional<eng::Color> color_sangre() const override { return color_sangre_; }
    std::string nombre() const override { return nombre_; }
    int fase() const override { return fase_; }
    int hp() const override { return hp_; }
    int sangre_por_golpe() const override;
    void rugir() override;
    void cuadro(int i) override;
    void merced(int muertes) override;
    void empezar() override;
    int ajustar_dano(int dmg) override;
    void anotar_dano(int dmg, bool herido, const std::source_location& aqui,
                     const std::source_location& donde) override;

    static int tope_dano(int jornada);
    // Material and blood colour by boss id.
    static std::string materia_de_id(const std::string& id);
    static std::optional<eng::Color> sangre_de_id(const std::string& id);

    // ---- safe ranges (ends that cross give the middle, never undefined behaviour) ----
    static double acotar(double v, double a, double b);
    static double azar_entre(double a, double b);  // uniform; crossed ends are swapped

    // ---- where things are ----
    eng::Vec2 jugador_pos() const;
    double x_izq() const;
    double x_der() const;
    double x_centro() const;
    double x_arena(double x) const { return acotar(x, x_izq(), x_der()); }
    eng::Rect2 zona_delante(double ancho, double alto, double sube = 0, double desde = 0) const;

    // ---- phase and defeat ----
    void pasar_a_fase(int n);
    void mirar_gesto();
    double x_gesto(double x) const;
    double _dt_real() const;
    // Without a level and in tests: whether the arena can hold the boss.
    bool arena_estrecha() const { return x_izq() > x_der(); }

protected:
    // ---- hooks (the base's bodies do nothing) ----
    virtual void _config() {}
    virtual Sec _rutina();
    virtual void _al_cambiar_fase(int /*n*/) {}
    virtual Sec _gesto_final();
    virtual void _cada_cuadro(double /*dt*/) {}
    virtual void _al_recibir(int /*dmg*/, const std::string& /*origen*/) {}

    // ---- the usual routine: opening wait, then the phase's table in turn ----
    // Each turn: the entry orden(fase)[_turno % size] runs through atacar(); then recuperar().
    Sec rutina_por_turnos(double espera_inicial);
    virtual const std::vector<std::string>& orden(int fase) const;
    virtual Sec atacar(const std::string& ataque);
    virtual Sec recuperar();  // the base: frame 0, face the hero, 0.5 s

    // ---- sequences ----
    // The clock of the timed sequences: after every step, false at once when the boss was cut
    // (or the flag `tambien`, when given, is set); a frozen step counts nothing; any other hands
    // `cada` the time run so far, and the sequence ends true when `cada` says it is done.
    Sec _cronometro(std::function<bool(double)> cada, const bool* tambien = nullptr);
    // The warning (frame 3, the tint, the glow for `dur`) shown over the wait `espera`.
    Sec _avisando(Sec espera, double dur, eng::Color c);
    Sec esperar(double seg);
    Sec ir_a(eng::Vec2 destino, double dur, bool suave = true);
    Sec saltar_a(double x, double altura, double dur);
    Sec aparecer_en(eng::Vec2 p, double dur = 0.35);
    Sec aviso(double dur = 0.4, eng::Color c = AVISO_COLOR);
    Sec golpe_zona(eng::Rect2 zona, int dmg, double dur = 0.12,
                   std::source_location donde = std::source_location::current());
    // Gesture steps: esperar of s - 0.002 (never below 0), so many short steps add up exactly.
    Sec _tic_gesto(double s);
    // The defeat's pauses: neither frozen nor cut; 0 returns at once.
    Sec _pausa(double seg);
    Sec _pausa_real(double seg);
    // The defeat sequence; the Devil replaces it whole.
    virtual Sec _caer();
    // Starts _caer beside everything else (hp 0, the gesture test).
    void _empezar_caida();
    Sec _apartarse_para_el_gesto(double dur);

    // ---- movement and facing ----
    void andar(double fps = 8);
    void parar_ciclo() { _ciclo_fps = 0; }
    void mirar(int d);
    void mirar_jugador();
    void usar_tira(const std::string& nombre);
    void _fijar(int i);
    void _barra();

    // ---- harm, shots, hazards, summons ----
    bool herir_por_contacto(eng::Rect2 rect, int dmg, std::source_location donde = std::source_location::current());
    eng::Node2D* disparar(eng::Json c);
    // n shots spanning `apertura` radians evenly around ang_centro (n = 1: along it).
    void abanico(int n, double ang_centro, double apertura, double vel, const eng::Json& c);
    // n shots evenly round the circle, starting at `desfase`.
    void anillo(int n, double vel, const eng::Json& c, double desfase = 0);
    eng::Node2D* peligro(eng::Json c);
    eng::Node2D* invocar(const std::string& tipo, eng::Vec2 pos);

    // ---- what the close-up must show of the gesture ----
    // A piece placed outside the boss (a sibling): framed while it lives.
    void encuadrar(eng::Node2D* pieza);
    // A world rect the gesture reaches (an effect's ring): framed from now on.
    void encuadrar(eng::Rect2 mundo);

    // ---- pixel cuts of the shown strip, for gestures ----
    // The pixels of frame i of the boss's strip (RGBA), or nothing without art or when the
    // frame does not lie inside the image.
    std::optional<eng::Image> imagen_cuadro(int i) const;
    // A picture of the frame's size, put where the sprite stands (its offset and mirroring).
    PiezaJefe* pieza(const eng::Image& img);

    // ---- access ----
    Nivel* nivel_() const;
    const Jugador* heroe() const;
    HudNivel* hud_() const;
    bool congelado_() const;
    bool _cortar() const { return !vivo_ && !_en_gesto; }
    void sonar(const char* nombre, double tono = 1.0, double volumen = 1.0) const;

    void _enter_tree() override;
    void _physics_process(double dt) override;

private:
    void _tic_visual(double dt);
    void _pintar(float fuerza, eng::Color tinte);
    void _mirar_quite();
    void _visuales_herida(double dt);
    eng::Task _bucle_rutina();
    void _reventar(int i, eng::Rect2 caja);

    std::vector<eng::Handle<eng::Node2D>> _piezas_gesto;
    std::optional<eng::Rect2> _zona_gesto;
    float _fuerza = -1;          // flash strength last painted (-1: never)
    eng::Color _tinte_pintado = eng::WHITE;
    double _traza_gracia = 0;    // immortal runs: s before another refused hit is traced
    std::string _origen_golpe;   // who called the helper that is hurting the hero right now
};

// Registers a boss class under "actores/jefes/<id>".
template <class T>
void registrar_jefe(const char* id) {
    componentes::registrar(std::string(comp::JEFES) + id, [id]() -> std::unique_ptr<eng::Node> {
        auto j = std::make_unique<T>();
        j->componente_ = id;
        return j;
    });
}
// Registers at program start, from the boss's own .cpp.
template <class T>
struct RegistroJefe {
    explicit RegistroJefe(const char* id) { registrar_jefe<T>(id); }
};
// The base's own entry "actores/jefe" (the level asks for it to know that bosses exist).
void registrar_base_jefe();

// "file.cpp:line operation" of a source location, as the damage trace prints it.
std::string lugar_de(const std::source_location& l);
