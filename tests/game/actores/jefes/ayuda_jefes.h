// Shared set-up of the bosses' scene tests: the level's arena room of the fixture (room 2 of
// j00: free cells x 32..800, y 32..128, floor y 128, the boss mark at x 496, the hero at x 112),
// one boss class registered under its id, and stand-ins for the projectile, the hazard and the
// background that record what they were asked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "actores/jefe.h"
#include "game/nivel/ayuda_nivel.h"

namespace jefes_prueba {

inline constexpr float SUELO = 128;
inline constexpr float MARCA_X = 496;

// Records every configuration the level hands it (shots and hazards alike).
class Registrado : public eng::Node2D, public ActorConfigurado {
public:
    Registrado(const char* grupo, std::vector<eng::Json>* r) : eng::Node2D(grupo), grupo_(grupo), registro_(r) {}

protected:
    void _enter_tree() override {
        add_to_group(grupo_);
        if (registro_) registro_->push_back(c);
    }

private:
    std::string grupo_;
    std::vector<eng::Json>* registro_;
};

class FalsoFondo : public eng::Node2D, public FondoNivel {
public:
    explicit FalsoFondo(std::vector<std::pair<std::string, double>>* r) : eng::Node2D("fondo"), registro(r) {}
    std::vector<std::pair<std::string, double>>* registro;
    void cambiar_lejos(const std::string& nombre, double dur) override { registro->emplace_back(nombre, dur); }
};

class Arena : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        registrar_base_jefe();
        componentes::registrar(comp::TIRO, [this] { return std::make_unique<Registrado>("tiro_e", &tiros_); });
        componentes::registrar(comp::PELIGRO,
                               [this] { return std::make_unique<Registrado>("peligro_e", &peligros_); });
        componentes::registrar(comp::FONDO, [this] { return std::make_unique<FalsoFondo>(&lejos_); });
        G.debug.inmortal = true;
    }
    // Registers T as the boss `id`, opens the arena and waits for the entry to start the
    // fight. The room is built more than once on the way: only the boss found at the end counts
    // (a boss class sets itself up from its own statics in _config).
    template <class T>
    T* abrir_jefe(const char* id) {
        registrar_jefe<T>(id);
        G.debug.jefe_id = id;
        G.sala = 2;
        abrir();
        EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
        auto* b = dynamic_cast<T*>(nivel_->jefe());
        EXPECT_TRUE(b);
        return b;
    }
    // The hazards asked for with that look.
    std::vector<eng::Json> peligros(const std::string& dibujo) const {
        std::vector<eng::Json> r;
        for (const eng::Json& p : peligros_)
            if (p.value("dibujo", "") == dibujo) r.push_back(p);
        return r;
    }
    std::vector<eng::Json> tiros_, peligros_;
    std::vector<std::pair<std::string, double>> lejos_;
};

}  // namespace jefes_prueba
