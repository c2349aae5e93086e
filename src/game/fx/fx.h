// Fx: the visual-effects service, one node named "Fx" directly under the tree's root, made
// before the root node of the game and alive for the whole run. Actors and the level call it
// for short-lived effects in world coordinates.
//
// The one-call effects (particles, stains, wisps, figures, floating texts, afterimages and the
// compound hits built from them) are pooled records advanced once a frame and drawn by three
// drawing layers that the service hangs under the node the level lends it as `mundo`:
//   "fx_sombra"  lit by the room (ambient tint and point lights): stains, splinters, dust, smoke
//   "fx_suma"    additive, unshaded: motes, soul wisps, glows
//   "fx_brillo"  unshaded: stains again at 0.45, drops, sparks, chunks, figures, texts
// Without a live `mundo` in the tree they do nothing. The level frees every child of that layer
// when it rebuilds a room; the service notices the stale layers and forgets everything, so no
// effect of one room carries into the next.
//
// Lights and flames (fx_luces.h) attach to any node and need no `mundo`. The ambush barrier and
// ceiling (fx_emboscada.h) come back unattached without it. The screen flash goes to the level's
// overlay, to a fallback layer of the service's own when the overlay has none, and is dropped
// without a `mundo`.
//
// Every operation is virtual so that tests can record what callers ask for. A number from a
// caller that is not finite (a position, count, size or colour) makes a one-call effect do
// nothing, and the node makers take their defaults instead: nothing poisons the pools.
//
// Files: fx.cpp (layers, pools, particles, stains, wisps), fx_figuras.cpp (figures, arcs,
// floating texts, afterimages), fx_efectos.cpp (compound effects), fx_luces.cpp (lights,
// flames, the light budget), fx_emboscada.cpp (barrier, ceiling, flash).
#pragma once

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/canvas_layer.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"
#include "fx/fx_emboscada.h"
#include "fx/fx_luces.h"

class Efectos;

// One of the three drawing layers: a plain drawable node that hands its redraw to the service.
class CapaFx : public eng::Node2D {
public:
    enum Cual { SOMBRA, SUMA, BRILLO };
    CapaFx(Efectos* fx, Cual cual);
    void _draw(eng::Canvas& c) override;

private:
    eng::Handle<Efectos> fx_;
    Cual cual_;
};

// A pooled afterimage: a hidden copy under `mundo` of one sprite's current picture, tinted by the
// ghost rule: each pixel is the texel times the tint, pushed 55 % of the way to the tint.
class SpriteEstela : public eng::Node2D {
public:
    SpriteEstela() : eng::Node2D("fx_estela") { unshaded = true; }
    eng::TexturePtr tex;   // null: a flat silhouette of `destino`
    eng::Rect2 destino;    // in the copied transform's space; negative width mirrors
    eng::Rect2 region;     // texture pixels shown
    eng::Transform2D xf;   // from `mundo`'s space to the source's
    eng::Color tinte = eng::WHITE;
    void _draw(eng::Canvas& c) override;
};

class Efectos : public eng::Node {
public:
    // ---- caps and fixed numbers ----
    static constexpr int TOPE_PARTICULAS = 300;
    static constexpr int TOPE_MANCHAS = 60;
    static constexpr int TOPE_ANIMAS = 12;
    static constexpr int TOPE_FIGURAS = 48;
    static constexpr int TOPE_FLOTANTES = 24;
    static constexpr int TOPE_ESTELAS = 14;
    static constexpr int TOPE_GOTAS = 40;
    static constexpr int BORBOTON_DESDE = 12;
    static constexpr double TAM_GOTERON = 6.0;
    static constexpr double MANCHA_VIDA = 60.0;
    static constexpr double MANCHA_APAGA = 2.0;
    static constexpr double ANIMA_VIDA = 1.3;
    static constexpr double SUELO_ALCANCE = 320.0;  // px below a point searched for the floor
    static constexpr eng::Color NEGRO{0.06f, 0.03f, 0.09f};
    static constexpr int LADO_LUZ = 128;
    static constexpr double NIVELES_LUZ = 14.0;
    static constexpr int CAPA_DESTELLO = 90;  // over the game and its overlay, under the fade veil

    // ---- records ----
    enum TipoParticula { P_CHISPA, P_TROZO, P_POLVO, P_HUMO, P_GOTA, P_ASTILLA, P_MOTA };
    struct Particula {
        TipoParticula tipo = P_CHISPA;
        eng::Vec2 pos, vel;
        double edad = 0, dur = 0.02, tam = 1, grav = 0, freno = 0;
        eng::Color c0 = eng::WHITE, c1 = eng::WHITE;
        double suelo = INFINITY;
        int rebotes = 0;
        bool mancha = false;
        double fase = 0;
    };
    struct Mancha {
        eng::Vec2 p;  // top-left corner
        int w = 0, h = 0;
        double t = 0;
        eng::Color c;
        bool k = false;  // a puddle
        std::array<eng::Vec2, 3> d{};  // spatter points relative to p
        int nd = 0;
        // Its picture at the strength last drawn, for each of the two layers that draw it.
        mutable std::array<eng::TexturePtr, 2> foto;
        mutable std::array<double, 2> foto_a{-1, -1};
        mutable eng::Vec2 foto_o;  // the picture's top-left relative to p
    };
    struct Anima {
        eng::Vec2 p;
        float x0 = 0;
        double t = 0;
        eng::Color c;
        double e = 1;  // scale
        double m = 0;  // time since the last mote
        double f = 0;  // sway phase
    };
    enum TipoFigura { F_ANILLO, F_ESTRELLA, F_ARCO, F_DISCO, F_BRILLO, F_TRAZO };
    struct Figura {
        TipoFigura tipo = F_ANILLO;
        eng::Vec2 pos;
        double edad = 0, dur = 0.02;
        eng::Color tinte;
        double r0 = 0, r1 = 0;
        double grosor = 1;  // line width; a streak's slope
        int dir = 1;
        std::string forma = "h";
    };
    struct Flotante {
        eng::Vec2 pos;
        std::string txt;
        eng::Color tinte;
        double edad = 0, dur = 0.7, sube = 16;
        bool golpe = false;
        int tam = 11;
    };
    struct Estela {
        eng::Handle<SpriteEstela> spr;
        double t = 0, dur = 0.25;
        eng::Color c;
    };
    // A slash shape: angles in degrees from +x with y down; x of the centre and points mirrored
    // by the facing.
    struct FormaArco {
        const char* nombre;
        eng::Vec2 c;
        float r, a0, a1, g;
        double dur;
        eng::Vec2 e;
    };
    static const std::array<FormaArco, 5> ARCOS;
    static const FormaArco& forma_arco(const std::string& nombre);

    Efectos();
    ~Efectos() override;

    // The level's effects layer while the level lives (set and cleared by the level).
    eng::Handle<eng::Node> mundo;

    // ---- one-call effects (nothing without a live `mundo`) ----
    virtual void golpe(eng::Vec2 pos, int dir = 1, bool fuerte = false);
    virtual void impacto(eng::Vec2 pos, int dir, const std::string& material, double fuerza = 0,
                         eng::Color color = eng::TRANSPARENT, int cantidad = -1);
    virtual void sangre(eng::Vec2 pos, int dir, int cantidad = 6, eng::Color color = SANGRE);
    virtual void astillas(eng::Vec2 pos, int dir, int n = 5, eng::Color color = HUESO);
    virtual void luz_anima(eng::Vec2 pos, int n = 5);
    virtual void anima(eng::Vec2 pos, eng::Color color = eng::Color(0.75f, 0.95f, 1.0f), double escala = 1.0);
    virtual void chispas(eng::Vec2 pos, eng::Color color, int n = 6, double vel = 120.0);
    virtual void polvo(eng::Vec2 pos, int n = 4);
    virtual void humo(eng::Vec2 pos, int n = 3);
    virtual void explosion(eng::Vec2 pos, double radio = 24.0, eng::Color color = eng::Color(1.0f, 0.6f, 0.2f));
    virtual void arco(eng::Vec2 pos, int dir, const std::string& tipo = "h", eng::Color color = eng::WHITE);
    virtual void anillo(eng::Vec2 pos, double radio_final, double dur, eng::Color color);
    virtual void numero(eng::Vec2 pos, int valor, eng::Color color = eng::WHITE);
    virtual void texto(eng::Vec2 pos, const std::string& txt, eng::Color color = eng::WHITE);
    virtual void estela(eng::Node2D* spr, eng::Color color = eng::Color(1, 1, 1, 0.5f), double dur = 0.25);
    // The whole screen flashes in `color` (its alpha is the strength), fading over `dur`.
    virtual void destello(eng::Color color = eng::WHITE, double dur = 0.12);

    // ---- nodes handed back to the caller ----
    // A light attached to `padre` (when live) at `desfase`; it joins the budget on entering a tree.
    virtual Luz* luz(eng::Node* padre, double radio = 80.0, eng::Color color = eng::Color(1.0f, 0.8f, 0.5f),
                     double energia = 0.9, eng::Vec2 desfase = {});
    virtual Llama* llama(eng::Node* padre, eng::Vec2 desfase = {}, double escala = 1.0,
                         eng::Color color = eng::Color(1.0f, 0.7f, 0.2f));
    // Attached to `mundo` when it is live, else returned unattached (its `hundir` then frees it).
    virtual Barrera* barrera(eng::Vec2 pos_pies, double alto);
    virtual Techo* techo(eng::Vec2 pos_izq, double ancho);

    // Nodes made without a live parent stay with the service until a caller takes them over
    // (to attach them somewhere) or frees them (`queue_free`, `hundir`); null for any other node.
    std::unique_ptr<eng::Node> tomar(eng::Node* suelto);
    size_t sueltos() const { return _sueltos.size(); }

    // Hands the pulse to G, which applies the player's setting and the minimum gap.
    virtual void vibrar(int ms);

    // ---- what the tests and the light nodes read ----
    // True when one-call effects can draw (building the layers anew when stale).
    bool _listo();
    bool capas_validas() const;
    const std::vector<Particula>& particulas() const { return _vivas; }
    int cursor_reciclar() const { return _reciclar; }
    const std::deque<Mancha>& manchas() const { return _manchas; }
    const std::deque<Anima>& animas() const { return _animas; }
    const std::deque<Figura>& figuras() const { return _figuras; }
    const std::deque<Flotante>& flotantes() const { return _flotantes; }
    const std::deque<Estela>& estelas() const { return _estelas; }
    const std::vector<eng::Handle<Luz>>& luces() const { return _luces; }
    int reales() const { return _reales; }
    uint64_t cuadro() const { return _cuadro; }
    // A stain's strength at an age: whole until 60 s, then four steps down over its last 2 s.
    static double fuerza_mancha(double edad);
    // The fallback flash's rectangle colour now (alpha 0 while hidden).
    eng::Color destello_propio() const;

    // ---- the machinery the effect files share ----
    Particula& _particula(TipoParticula tipo, eng::Vec2 pos, eng::Vec2 vel, double dur);
    void _manchar(eng::Vec2 p, eng::Color c, bool charco);
    Figura& _figura(TipoFigura tipo, eng::Vec2 pos, double dur, eng::Color color);
    Flotante& _flotante(eng::Vec2 pos, const std::string& txt, eng::Color color);
    double _suelo(eng::Vec2 pos) const;
    static const eng::TexturePtr& _radial();
    static eng::Image imagen_radial(int lado = LADO_LUZ);
    // The glow drawn as a square of `lado` centred on a point: glows up to RADIAL_1A1 pixels
    // come from pictures made at their own whole size and are copied 1:1, the software
    // renderer's fast path; bigger ones stretch the shared texture.
    static constexpr int RADIAL_1A1 = 160;
    static const eng::TexturePtr& radial_de(int lado);
    static void pintar_radial(eng::Canvas& c, eng::Vec2 centro, float lado, eng::Color col);
    // The stain's picture at strength a, as the rectangles of its drawing laid over each other.
    static eng::Image imagen_mancha(const Mancha& m, double a, eng::Vec2& origen);
    // Shares the 8 true lights out again (every 4th frame, and at once after an explosion).
    void _repartir_luces();
    void _registrar_luz(Luz* l);
    void _quitar_luz(Luz* l);
    void _contar_real(int delta);

    // The drawing routines of the three layers.
    void _dibujar_sombra(eng::Canvas& c);
    void _dibujar_suma(eng::Canvas& c);
    void _dibujar_brillo(eng::Canvas& c);

    static constexpr eng::Color SANGRE{0.72f, 0.17f, 0.2f};
    static constexpr eng::Color SANGRE_OSCURA{0.34f, 0.08f, 0.11f};
    static constexpr eng::Color HUESO{0.86f, 0.82f, 0.7f};

protected:
    void _process(double dt) override;

private:
    template <class T>
    T* _guardar_suelto(std::unique_ptr<T> n) {
        T* raw = n.get();
        _sueltos.push_back(std::move(n));
        return raw;
    }
    void _montar_capas();
    void _vaciar();
    bool _hay_algo() const;
    void _avanzar_particulas(double dt);
    void _avanzar_manchas_animas(double dt);
    void _avanzar_figuras(double dt);
    void _avanzar_estelas(double dt);
    void _soltar_estela(size_t i);
    SpriteEstela* _sprite_estela();
    void _paso_destello(double dt);
    void _dibujar_mancha(eng::Canvas& c, const Mancha& m, double fuerza, int capa) const;
    void _dibujar_figura(eng::Canvas& c, const Figura& f) const;
    void _dibujar_flotante(eng::Canvas& c, const Flotante& f);
    const eng::TexturePtr& _textura_texto(const std::string& txt, int tam, int& ascenso);

    std::vector<Particula> _vivas;
    int _reciclar = 0;
    std::deque<Mancha> _manchas;
    std::deque<Anima> _animas;
    std::deque<Figura> _figuras;
    std::deque<Flotante> _flotantes;
    std::deque<Estela> _estelas;
    std::vector<eng::Handle<SpriteEstela>> _estelas_libres;
    eng::Handle<CapaFx> _capa_sombra, _capa_suma, _capa_brillo;
    uint64_t _cuadro = 0;
    bool _hubo_dibujo = false;

    // ---- lights ----
    std::vector<eng::Handle<Luz>> _luces;
    int _reales = 0;

    // ---- fallback flash ----
    class VeloDestello;
    eng::Handle<eng::CanvasLayer> _capa_destello;
    VeloDestello* _velo = nullptr;
    eng::Color _destello_color;
    double _destello_dur = 0, _destello_resta = 0;

    // ---- floating-text pictures by size and text, made once each ----
    struct TextoHecho {
        eng::TexturePtr tex;
        int ascenso = 0;
    };
    std::unordered_map<std::string, TextoHecho> _textos;

    std::vector<std::unique_ptr<eng::Node>> _sueltos;
};

// The live service under the tree's root, or null before it is made.
Efectos* Fx();
