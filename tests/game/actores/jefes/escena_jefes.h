// Scene tests of the bosses: a real level on a campaign-sized arena (tests/fixtures/jefes: free
// cells x 32..800 and y 64..320, the floor at y 320, the boss mark at x 560, the hero's start at
// x 112), the real enemy types for the souls bosses summon, and a record of what the boss does
// with the fight clock: every shot and hazard handed to the level, every hurt of the hero (who
// is refilled after each, so he never dies), every soul that enters.
#pragma once

#include <string>
#include <vector>

#include "actores/enemigos/tipos.h"
#include "actores/jefe.h"
#include "engine/util/json.h"
#include "engine/util/rng.h"
#include "game/nivel/ayuda_nivel.h"

namespace jefes_escena {

inline const std::string FIX_JEFES = std::string(EVA_TEST_DIR) + "/fixtures/jefes";

constexpr float SUELO = 320;
constexpr float IZQ = 32, DER = 800;  // the arena's walls
constexpr float MARCA_X = 560;

// Something the boss did, at `t` seconds of the fight (0 when it started).
struct Hecho {
    double t;
    eng::Json c;  // the configuration (shots, hazards), {"dmg"} (hurts), {"pos"} (souls)
};

class Registro {
public:
    double t = 0;  // the fight clock, set by the scene
    std::vector<Hecho> tiros, peligros, heridas, almas;
};

// The projectile and hazard stand-ins: they record their configuration and stay put.
class Grabado : public eng::Node2D, public ActorConfigurado {
public:
    Grabado(Registro* r, bool tiro) : eng::Node2D(tiro ? "tiro" : "peligro"), reg(r), es_tiro(tiro) {}
    Registro* reg;
    bool es_tiro;

protected:
    void _enter_tree() override {
        add_to_group(es_tiro ? "tiro_e" : "peligro_e");
        (es_tiro ? reg->tiros : reg->peligros).push_back({reg->t, c});
    }
};

class EscenaJefe : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(FIX_JEFES);
        G.leer_textos(eng::files::res("data/textos.json"));
        registrar_base_jefe();
        registrar_enemigos();
        componentes::registrar(comp::TIRO, [this] { return std::make_unique<Grabado>(&reg_, true); });
        componentes::registrar(comp::PELIGRO, [this] { return std::make_unique<Grabado>(&reg_, false); });
        eng::Rng::global().set_seed(7);
        reg_ = {};
        vistas_.clear();
    }

    // Opens the arena with the boss `id` (registered by the test) and plays the entry up to the
    // start of the fight; the clock starts there.
    template <class T>
    T* pelear(const std::string& id) {
        G.debug.jefe_id = id;
        abrir();
        T* b = dynamic_cast<T*>(nivel_->jefe());
        EXPECT_TRUE(b) << id;
        if (!b) return nullptr;
        EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
        reg_.t = 0;
        hp_ = G.hp;
        return b;
    }

    // One frame of the fight: the clock, the hero's hurts and the souls that came.
    void paso() {
        reg_.t += 1.0 / 60;  // what the frame records happened by its end
        cuadros(1);
        if (G.hp < hp_) reg_.heridas.push_back({reg_.t, {{"dmg", hp_ - G.hp}}});
        G.hp = hp_;
        for (eng::Node* n : arbol_->get_nodes_in_group("enemigo")) {
            auto* e = dynamic_cast<EnemigoNivel*>(n);
            auto* n2 = dynamic_cast<eng::Node2D*>(n);
            if (!e || !n2 || e->tipo() != "anima") continue;
            bool visto = false;
            for (uint64_t v : vistas_) visto = visto || v == n->id();
            if (visto) continue;
            vistas_.push_back(n->id());
            reg_.almas.push_back({reg_.t, {{"pos", {n2->position.x, n2->position.y}}}});
        }
    }
    void pasos(double seg) {
        for (int i = 0; i < static_cast<int>(seg * 60 + 0.5); ++i) paso();
    }
    // Frames of the fight until the predicate holds, or false after `tope` seconds.
    template <class P>
    bool hasta_que(P pred, double tope = 30) {
        for (int i = 0; i < static_cast<int>(tope * 60); ++i) {
            paso();
            if (pred()) return true;
        }
        return false;
    }

    Registro reg_;
    int hp_ = 0;
    std::vector<uint64_t> vistas_;
};

}  // namespace jefes_escena
