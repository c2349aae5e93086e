// The world objects `objetos`: the factory the level asks for every object of a room (from the
// marks of its grid, or dropped during play) and the objects themselves: the breakable candle,
// the pick-up, the whip ring, the chapel and the moving platform. Objects reach the hero and
// the world only through the level; they never hurt anybody.
//
// One file per concern:
//   objetos.cpp     the factory, the base Objeto and the item strip's frame boxes and icons
//   vela.cpp        the candle
//   recogible.cpp   the pick-up (food, faith and the hidden relics)
//   argolla.cpp     the whip ring
//   capilla.cpp     the chapel (healing and the room's checkpoint)
//   plataforma.cpp  the moving one-way platform
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "actores/componentes_actor.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/physics/physics_types.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/util/json.h"
#include "nivel/mapa.h"

class Nivel;
class Jugador;
namespace eng {
class PhysicsWorld;
}

// What a ring asks of the hero's whip: the rest left on a ring after a pull to it, the pulls
// left before landing, the ring the whip would take now, if any. A hero without a whip pulls
// nowhere, and the rings only show that they are out of reach.
class LatigoArgollas {
public:
    virtual ~LatigoArgollas() = default;
    virtual double respiro_de(eng::Vec2 argolla) const = 0;
    virtual int jalones_libres() const = 0;
    virtual std::optional<eng::Vec2> argolla_objetivo() const = 0;
};

// The factory, made once by the level from the component "actores/objetos".
class Objetos : public eng::Node, public FabricaObjetos {
public:
    Objetos() : eng::Node("objetos") {}
    // A new object, not yet added, at `pos` (a mark's bottom centre or a drop point). An
    // unknown type gives a warning and an inert node at the point.
    std::unique_ptr<eng::Node> crear(const std::string& tipo, eng::Node* nivel, eng::Vec2 pos,
                                     const eng::Json& datos) override;
};

// A frame of the item strip, drawn with the bottom centre of its painted pixels on the
// object's position.
class IconoItem : public eng::Node2D {
public:
    IconoItem() : eng::Node2D("icono") {}
    eng::TexturePtr tex;
    eng::Rect2 region;  // the frame in the strip's texture
    eng::Vec2 desfase;  // of the frame's top-left from the node
    void _draw(eng::Canvas& c) override;
};

// The base of the candle, the pick-up, the ring and the chapel.
class Objeto : public eng::Node2D, public ActorNivel {
public:
    using eng::Node2D::Node2D;
    eng::Json datos = eng::Json::object();

    // The drawn box of frame n of the item strip, relative to the frame's top-left (the
    // bounding box of its painted pixels; the whole frame when it has none or lies outside
    // the image). Cached for the run.
    static eng::IRect marco_item(int n);
    // A sprite of frame n standing on its painted bottom centre, or null without the strip or
    // for a frame the strip lacks.
    static std::unique_ptr<IconoItem> icono_item(int n);
    // Forgets the cached boxes (the tests swap resource trees).
    static void olvidar_marcos();

protected:
    Nivel* _nivel() const;
    bool _parado() const;
    Jugador* _jugador() const;
    void _avisar(const std::string& texto) const;
};

class Vela : public Objeto, public Rompible {
public:
    static constexpr int CUADRO = 4;  // frames 4 and 5 of the item strip
    static constexpr double ALTO_SIN_TIRA = 30;
    static constexpr eng::Color COLOR_LUZ{1.0f, 0.8f, 0.5f};
    static constexpr eng::Color COLOR_CHISPA{1.0f, 0.8f, 0.4f};

    Vela() : Objeto("vela") {}
    double _alto = ALTO_SIN_TIRA;
    bool roto = false;

    eng::Rect2 caja() const override;
    void romper(int dir = 0) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;

private:
    IconoItem* spr_ = nullptr;  // own child
    double reloj_ = 0;
};

class Recogible : public Objeto {
public:
    static constexpr double GRAV = 760;
    static constexpr double DURA = 10.0;
    static constexpr double CAIDA_MAX = 420;
    static constexpr double V_SALTO = -150;
    static constexpr double DEMORA_SALTO = 0.2;
    static constexpr double CAIDA_LIMITE = 1600;
    static constexpr int REVISAR_CADA = 20;  // physics steps between support checks
    // The frame of the item strip of each kind; -1 for none.
    static int CUADRO(const std::string& que);

    Recogible() : Objeto("recogible") {}
    std::string que = "fe";
    std::string secreto;
    bool merced = false;
    bool _recogido = false;
    eng::Vec2 tam{14, 14};
    double vy = 0;
    bool apoyado = false;
    double _t = 0;
    double vida = 0;  // 0: never expires
    double demora = 0;
    bool reliquia = false;
    double limite_y = 0;

    eng::Rect2 caja() const;
    // On a mark: x within 0.01 px of a cell's middle and y of a cell's bottom edge.
    static bool en_marca(eng::Vec2 p);

protected:
    void _ready() override;
    void _physics_process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    void _caer(double dt);
    void _revisar_apoyo();
    std::optional<float> _suelo(float desde, float hasta) const;
    void _tomar();
    IconoItem* spr_ = nullptr;  // own child
};

class Argolla : public Objeto {
public:
    static constexpr double ALCANCE = 176;
    static constexpr double RESPIRO = 2.5;
    static constexpr eng::Color GRIS{0.45f, 0.45f, 0.55f};
    static constexpr eng::Color ARCO{0.7f, 0.8f, 1.0f, 0.8f};

    Argolla() : Objeto("argolla") {}
    double brillo = 0;
    double chispeo = 0;
    double reloj = 0;
    double respiro = 0;
    double destello_desfase = 0;

    eng::Vec2 centro() const { return position; }
    // The 16 x 16 ring picture, made once for the run.
    static eng::Image imagen_aro();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;

private:
    friend class HaloArgolla;
    bool _es_objetivo(const LatigoArgollas* l) const;
};

class Capilla : public Objeto {
public:
    static constexpr eng::Color COLOR_LUZ{1.0f, 0.82f, 0.5f};
    static constexpr eng::Color COLOR_ANILLO{1.0f, 0.9f, 0.6f, 0.8f};
    static constexpr const char* AVISO = "Capilla encendida. Aquí vuelves si caes.";

    Capilla() : Objeto("capilla") {}
    bool tocada = false;
    double reloj = 0;

    eng::Rect2 caja() const;

protected:
    void _ready() override;
    void _physics_process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    void _tocar();
    void _encender_luz();
};

class Plataforma : public eng::Node2D, public ActorNivel {
public:
    static constexpr float ANCHO = 64;
    static constexpr float ALTO = 12;
    static constexpr uint32_t CAPA = 2;

    Plataforma() : eng::Node2D("plataforma") {}
    ~Plataforma() override;
    eng::Json datos = eng::Json::object();
    bool vertical = false;
    eng::Vec2 _base;
    double _t = 0;
    double _amplitud = 96;
    double _periodo = 6.0;

    eng::Rect2 caja() const;
    eng::BodyId cuerpo() const { return cuerpo_; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    void _quitar_cuerpo();
    eng::BodyId cuerpo_ = eng::NO_BODY;
    eng::PhysicsWorld* mundo_ = nullptr;
};
