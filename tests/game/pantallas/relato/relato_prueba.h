// Shared set-up of the story host's scene tests: the real root node, the real host and its real
// cutscene player, stand-ins for the other screens, an audio service that records every call, and helpers for presses and taps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/pantallas/ayuda_pantallas.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/relato/relato.h"
#include "pantallas/cine/cine.h"
#include "sonido/snd.h"

namespace relato_prueba {

using eng::Json;

// The audio service as a list of what was asked of it.
class Grabadora : public Sonido {
public:
    std::vector<std::string> llamadas;
    double largo_voz = 0.0;  // what voz() answers
    void sfx(const std::string& n, double tono, double) override {
        llamadas.push_back("sfx " + n + eng::strf(" %.1f", tono));
    }
    void musica(const std::string& n, const std::string&, bool, bool) override { llamadas.push_back("musica " + n); }
    void parar_musica(double) override { llamadas.push_back("parar_musica"); }
    double voz(const std::string& n) override {
        llamadas.push_back("voz " + n);
        return largo_voz;
    }
    void callar_voz() override { llamadas.push_back("callar_voz"); }
    int cuantas(const std::string& llamada) const {
        return static_cast<int>(std::count(llamadas.begin(), llamadas.end(), llamada));
    }
};

class Escena : public prueba::EscenaDePantalla {
protected:
    void SetUp() override {
        prueba::EscenaDePantalla::SetUp();
        // Pictures load as textures only with a renderer: the screens ask which exist.
        ui_prueba::renderer_listo();
        auto g = std::make_unique<Grabadora>();
        snd_ = g.get();
        instalar_snd(std::move(g));
        con_componentes({"pantallas/titulo", "nivel/nivel"});
        componentes::registrar("pantallas/relato", [] { return std::make_unique<Relato>(); });
        componentes::registrar("pantallas/cine", [] { return std::make_unique<Cine>(); });
    }
    void TearDown() override {
        instalar_snd(nullptr);
        prueba::EscenaDePantalla::TearDown();
    }

    // Opens a story screen from the command line and runs `cuadros_` frames (1 by default).
    Relato* abrir(const std::string& pantalla, std::vector<std::string> args = {}, int n = 1) {
        args.insert(args.begin(), "--pantalla=" + pantalla);
        arrancar(std::move(args));
        cuadros(n);
        return relato();
    }
    // A fresh tree and a clean G for the next case of a table.
    void de_nuevo() {
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().release_all();
        eng::Input::get().set_tree(arbol_.get());
        G.reiniciar();
        G.persistir = false;
        creadas_.clear();
        snd_->llamadas.clear();
        preparar_g();
    }
    // What every case starts with, after G is cleaned.
    virtual void preparar_g() {}
    Relato* relato() const { return dynamic_cast<Relato*>(main_->actual.get()); }
    Cine* cine() const {
        Relato* r = relato();
        return r ? r->cine() : nullptr;
    }
    // Runs frames until the host has been at least `t` seconds on screen, or has handed over
    // (the fade that follows pauses its clock).
    void hasta(double t) {
        while (relato() && !relato()->_fin && relato()->_t < t - 1e-9) cuadros(1);
    }
    // Holds "pausa" for n frames, then lets it go for one.
    void mantener(int n) {
        eng::Input::get().action_press("pausa");
        cuadros(n);
        eng::Input::get().action_release("pausa");
        cuadros(1);
    }
    // The screens made after the first, once the fade has run.
    std::vector<prueba::Creada> siguientes(int n = 30) {
        cuadros(n);
        return creadas_;
    }

    Grabadora* snd_ = nullptr;
};

}  // namespace relato_prueba
