// Scene tests of the enemies: a real level on the small rooms of tests/fixtures/enemigos, with
// the real enemy types, a projectile stand-in that records every shot and an objects factory
// that records every drop.
//
// Room 0 "llano": walls at columns 0 and 47, the floor top at y 320 over columns 0-29 and at
// y 352 over 30-46 (a ledge at x 960), a ceiling (bottom y 32) over columns 0-23 only; the hero
// starts at (80, 320). Room 1 "hoyo": floor top y 96 with a bottomless gap over columns 9-13.
#pragma once

#include <string>
#include <vector>

#include "actores/enemigo.h"
#include "actores/enemigos/tipos.h"
#include "game/nivel/ayuda_nivel.h"

namespace enemigos_prueba {

inline const std::string FIX_ENEMIGOS = std::string(EVA_TEST_DIR) + "/fixtures/enemigos";

constexpr float SUELO = 320;
constexpr float SUELO_BAJO = 352;
constexpr float TECHO = 32;
constexpr float CORNISA = 960;

// The shots fired, as the level hands them to the projectile component.
class TiroGrabado : public eng::Node2D, public ActorConfigurado {
public:
    explicit TiroGrabado(std::vector<eng::Json>* r) : registro(r) {}
    std::vector<eng::Json>* registro;

protected:
    void _enter_tree() override {
        add_to_group("tiro_e");
        registro->push_back(c);
    }
};

// An enemy with no behaviour of its own: the base alone.
class Muneco : public Enemigo {
public:
    bool volador = false;
    int ias = 0;

protected:
    void _config() override { vuela_ = volador; }
    void _ia(double) override { ++ias; }
};

class EscenaEnemigos : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(FIX_ENEMIGOS);
        G.leer_textos(eng::files::res("data/textos.json"));
        registrar_enemigos();
        componentes::registrar(comp::TIRO, [this] { return std::make_unique<TiroGrabado>(&tiros_); });
        con_fabrica();
        G.debug.inmortal = true;
    }

    // The level on room `sala`, with the hero at his start (or moved to `heroe_en`).
    Nivel* abrir_sala(int sala = 0) {
        G.sala = sala;
        G.debug.sala = sala;
        Nivel* n = abrir();
        cuadros(1);
        return n;
    }

    template <class T = Enemigo>
    T* crear(const std::string& tipo, eng::Vec2 pos, const eng::Json& extra = eng::Json::object()) {
        return dynamic_cast<T*>(nivel_->crear_enemigo(tipo, pos, extra));
    }

    Muneco* muneco(eng::Vec2 pos, bool vuela = false, const eng::Json& extra = eng::Json::object()) {
        componentes::registrar(std::string(comp::ENEMIGOS) + "muneco", [vuela]() -> std::unique_ptr<eng::Node> {
            auto m = std::make_unique<Muneco>();
            m->volador = vuela;
            m->componente_ = "muneco";
            return m;
        });
        return crear<Muneco>("muneco", pos, extra);
    }

    // Frames until the enemy enters the state (or -1 within the limit).
    int hasta_estado(const Enemigo* e, const std::string& estado, int tope = 1200) {
        return hasta([&] { return e->estado_ == estado; }, tope);
    }

    std::vector<eng::Json> tiros_;
};

}  // namespace enemigos_prueba
