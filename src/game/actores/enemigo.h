// The enemy base: everything the eleven small enemies share.
//
// An enemy is a kinematic body with slide movement (walkers) or a free mover (flyers, `vuela`).
// The level creates it by type name through the registry ("actores/enemigos/<tipo>"), sets
// `nivel`, its position (the feet of a walker, the centre of a flyer) and the extra keys, and
// adds it to the actors layer; only then does it set itself up (_enter_tree):
//   group "enemigo", _config(), fill in `tipo` and `materia`, body (layer 8, mask 3 for walkers,
//   0 for flyers), sprite, lowest allowed y, _preparado(), spawn-in.
//
// Its physics step (60 Hz), in order: dead -> nothing; hit-stop -> the struck one trembles;
// spawn-in; visual tick; wake/sleep; asleep -> only falls; stunned -> slows down; else `t` and
// _ia(dt); motion; facing; contact damage. A subclass writes its state machine in _ia with the
// small operations below, and changes state only through cambiar().
//
// All harm between enemies and the hero goes through rectangle tests of the level
// (herir_jugador, golpear); enemy bodies never collide with each other or with the hero.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actores/componentes_actor.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/vec2.h"
#include "engine/physics/physics_types.h"
#include "ui/anim.h"

class Jugador;
class Nivel;

class Enemigo : public eng::Node2D, public EnemigoNivel {
public:
    // ---- constants of the base ----
    static constexpr double GRAVEDAD = 980;   // px/s², walkers
    static constexpr double CAIDA_MAX = 560;  // px/s, walkers
    static constexpr eng::Color TINTE_AVISO{1.0f, 0.82f, 0.35f};
    static constexpr eng::Color SANGRE{0.72f, 0.17f, 0.2f};
    static constexpr eng::Color SANGRE_CADAVER{0.45f, 0.12f, 0.14f};
    static constexpr uint32_t CAPA = 8;
    static constexpr uint32_t MASCARA_ANDA = 3;  // terrain and one-way platforms
    static constexpr uint32_t MASCARA_TERRENO = 1;
    static constexpr double DESTELLO_GOLPE = 0.12;    // s of white flash after a hit
    static constexpr double PERIODO_AVISO = 0.14;     // s, warning blink (lit the first half)
    static constexpr float FUERZA_AVISO = 0.65f;
    static constexpr double ATURDE_FUERTE = 0.32, ATURDE_NORMAL = 0.2;
    static constexpr double EMPUJE = 170;             // px/s x peso, x1.5 when strong
    static constexpr double FRENO_ATURDIDO_VUELA = 420, FRENO_ATURDIDO_SUELO = 520;  // px/s²
    static constexpr int GOLPE_FUERTE = 4;            // damage from which a hit is strong
    static constexpr double MURO_BAJO_MAPA = 96;      // px below the map: removed
    static constexpr double COPLA_MUERTE = 8;
    static constexpr double ANIMA_TRAS = 0.15;        // s after death, the soul wisp
    static constexpr double MUERTE_DUR = 0.12;

    // The material of a type: "hueso", "anima", "fuego", else "carne".
    static std::string materia_de_tipo(std::string_view tipo);

    // ---- public members (the level, the hero and the automatic player read them) ----
    std::string tipo_;       // type name; the component's name when _config leaves it empty
    std::string componente_; // the registry name it was made from (its type name)
    int hp = 2;
    int dano = 2;            // contact damage (0 = none)
    eng::Vec2 tam{18, 44};   // hit box and collision shape
    bool vuela_ = false;     // flyer: no gravity, no collision, box centred on the origin
    double vel = 40;         // walking or flying speed, px/s
    double rango_activo = 420;
    double rango_activo_y = 320;
    eng::Color color{0.82f, 0.8f, 0.72f};  // the plain box drawn when the strip is missing
    bool invulnerable = false;
    std::vector<std::string> inmune_a;  // hit origins refused
    bool contacto = true;
    std::string materia_;
    eng::Color color_sangre_ = SANGRE;
    Anim* spr = nullptr;     // own child
    int dir = -1;            // facing: 1 right, -1 left
    bool activo = false;     // awake
    double t = 0;            // seconds in the current state (only while the behaviour runs)
    std::string estado_;
    bool vivo_ = true;

    Enemigo();
    ~Enemigo() override;

    // ---- Golpeable / EnemigoNivel ----
    eng::Rect2 caja() const override;
    eng::Vec2 centro() const override;
    bool recibir(int dmg, int dir_golpe, const std::string& origen = "machete") override;
    bool vivo() const override { return vivo_; }
    std::string materia() const override { return materia_.empty() ? "carne" : materia_; }
    std::optional<eng::Color> color_sangre() const override { return color_sangre_; }
    std::string tipo() const override { return tipo_; }
    bool vuela() const override { return vuela_; }
    std::string estado() const override { return estado_; }
    void cambiar(const std::string& e) override;
    bool poner(const std::string& clave, const eng::Json& valor) override;
    // Dies at once; an override calls the base's.
    virtual void morir();

    // Shared with the boss base: the sprite every fighter wears, and its own flash material.
    static std::unique_ptr<Anim> crear_sprite();
    static Destello material_destello() { return {}; }

    // ---- read-outs for tests and the automatic player ----
    double destello_restante() const { return _destello; }
    float fuerza_destello() const { return _fuerza; }
    double y_limite() const { return _y_limite; }
    double reloj() const { return _reloj; }
    bool en_suelo() const;

protected:
    // ---- hooks, empty in the base ----
    virtual void _config() {}
    virtual void _ia(double /*dt*/) {}
    virtual void _al_recibir(int /*dmg*/, int /*dir_golpe*/) {}
    virtual void _al_morir() {}
    virtual void _preparado() {}

    // ---- operations for the state machines ----
    Nivel* nivel_() const;
    eng::Vec2 jugador_pos() const;
    double dist_jugador() const;
    void mirar_jugador();
    int lado_jugador() const;
    bool ve_jugador(double dist_x, double dist_y = 80) const;
    bool hay_borde() const;
    bool hay_pared() const;
    void andar(double v = -1);
    void parar() { velocity.x = 0; }
    void volar_hacia(eng::Vec2 meta, double rapidez, double dt, double giro = 4);
    eng::Rect2 zona_delante(double ancho, double alto, double sube = 0) const;
    bool herir_zona(eng::Rect2 zona, int dmg);
    eng::Node2D* disparar(eng::Json config);
    void anims(TablaAnim tabla);
    void anim(const std::string& nombre, bool reiniciar = false);
    // A ray in the physics world with that mask; empty when nothing is hit. A ray that starts
    // inside a solid ignores that solid (the engine's rule) and finds the next surface out.
    std::optional<eng::Vec2> _rayo(eng::Vec2 desde, eng::Vec2 hasta, uint32_t mascara) const;
    // Removes the enemy without death effects, drop or song points (fell out, flew off).
    void retirar();
    // The velocity moves toward v by at most a x dt.
    void acercar_vel(eng::Vec2 v, double a, double dt);
    // The state has lasted s seconds (a sum of steps that falls a hair short counts).
    bool pasado(double s) const { return eng::time_reached(t, s); }
    // Sets `avisando` (right after cambiar into a warning state).
    void avisar() { avisando = true; }
    // A wall or an edge ahead.
    bool bloqueado_delante() const { return hay_pared() || hay_borde(); }
    // Turns at a wall or an edge ahead.
    void girar_en_bordes() {
        if (bloqueado_delante()) dir = -dir;
    }
    // A bare node at a point of the enemy's parent, for effects that outlive the enemy (a
    // rising light, a dying flame); it owns its own tweens. Null without a parent.
    eng::Node2D* portador(eng::Vec2 pos);
    // The level's hero, or null.
    const Jugador* heroe() const;
    void sonar(const char* nombre, double tono = 1.0, double volumen = 1.0) const;

    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double dt) override;
    void _process(double dt) override;

private:
    void _construir_sprite();
    void _paso_entrada(double dt);
    void _pintar_entrada();
    void _tic_visual(double dt);
    void _pintar_destello(float fuerza, eng::Color tinte);
    void _vigilar_sueno();
    void _paso_dormido(double dt);
    void _caer_y_deslizar(double dt);
    bool _bajo_el_limite();
    void _efectos_muerte(eng::Vec2 c, int d);
    double _adelanto() const;

    TablaAnim _tabla;
    std::string _anim_pedida;
    eng::BodyId _cuerpo = eng::NO_BODY;
    double _destello = 0;     // s of hit flash left
    float _fuerza = 0;        // flash strength last written
    double _reloj = 0;        // visual clock
    int _dir_sprite = 0;      // facing last given to the sprite
    double _y_limite = 0;
    double _entrada_total = 0;
    double _aplaste = 0;      // s of squash left
    bool _muriendo = false;
};
