// Shared set-up of the overlay's scene tests: a clean G, a recording audio service, and an
// overlay alone under the tree's root (no level), stepped at 1/60 s with injected actions and
// taps.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comun/pasos.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "nivel/hud.h"
#include "nucleo/acciones.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace hud_prueba {

// Dialogue lines written as JSON text.
inline eng::Json J(const char* texto) { return eng::Json::parse(texto); }

// Records what the overlay asks of the audio service; voice clips have the lengths given.
struct Registro {
    std::vector<std::string> sfx;  // "name@pitch@volume"
    std::vector<std::string> voces;
    std::vector<double> atenuar;
    std::vector<bool> voz_pausada;
    int callar = 0;
    std::map<std::string, double> largos;
};

class OidoHud : public Sonido {
public:
    explicit OidoHud(Registro* r) : r_(r) {}
    void sfx(const std::string& n, double tono, double vol) override {
        char b[64];
        std::snprintf(b, sizeof b, "@%.2f@%.2f", tono, vol);
        r_->sfx.push_back(n + b);
    }
    double voz(const std::string& n) override {
        r_->voces.push_back(n);
        auto it = r_->largos.find(n);
        return it == r_->largos.end() ? 0.0 : it->second;
    }
    void callar_voz() override { ++r_->callar; }
    void pausar_voz(bool p) override { r_->voz_pausada.push_back(p); }
    void atenuar(double f, double) override { r_->atenuar.push_back(f); }

private:
    Registro* r_;
};

class EscenaHud : public ::testing::Test {
protected:
    void SetUp() override {
        G.reiniciar();
        G.persistir = false;
        registrar_acciones();
        snd_ = {};
        instalar_snd(std::make_unique<OidoHud>(&snd_));
        arbol_ = std::make_unique<eng::SceneTree>();
        arbol_->set_one_step_per_frame(true);
        eng::Input::get().set_tree(arbol_.get());
    }
    void TearDown() override {
        eng::Input::get().release_all();
        eng::Input::get().set_tree(nullptr);
        arbol_.reset();
        instalar_snd(nullptr);
        G.reiniciar();
    }

    Hud* abrir() {
        hud_ = arbol_->root()->add_child(std::make_unique<Hud>());
        return hud_;
    }

    // One frame, with `antes` run after the frame began (where a device's press lands).
    template <class F>
    void cuadro(F antes) {
        pasos::cuadro(*arbol_, antes);
    }
    void cuadros(int n) { pasos::cuadros(*arbol_, n); }
    // Frames until the predicate holds (counting the one where it first does), or -1.
    template <class P>
    int hasta(P pred, int tope = 1200) {
        return pasos::hasta(*arbol_, pred, tope);
    }
    // A press of an action held for one frame, then released.
    void pulsar(const std::string& accion) {
        cuadro([&] { eng::Input::get().action_press(accion); });
        cuadro([&] { eng::Input::get().action_release(accion); });
    }
    // A finger down and up at a point, in one frame.
    void tocar(eng::Vec2 p) {
        cuadro([&] {
            for (bool abajo : {true, false}) {
                eng::InputEvent ev;
                ev.type = eng::InputType::Touch;
                ev.pressed = abajo;
                ev.position = p;
                arbol_->dispatch_input(ev);
            }
        });
    }
    int cuantos(const std::string& prefijo) const {
        int n = 0;
        for (const auto& s : snd_.sfx) n += s.rfind(prefijo, 0) == 0;
        return n;
    }

    Registro snd_;
    std::unique_ptr<eng::SceneTree> arbol_;
    Hud* hud_ = nullptr;
};

}  // namespace hud_prueba
