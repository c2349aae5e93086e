// The master bus muted while the game is in the background: the service's switch, and the
// root node that throws it on focus events (only with persistence on and a window).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/display.h"
#include "game/nucleo/ayuda.h"
#include "game/sonido/snd_ayuda.h"

namespace {

using snd_prueba::Sonidos;

class Foco : public Sonidos {};

TEST_F(Foco, SilenciarCallaTodaLaSalidaYVolverLaDevuelve) {
    efecto("bell", 2.0);
    s_->sfx("bell");
    EXPECT_GT(snd_prueba::pico(cuadros(6)), 0.1f);
    s_->silenciar(true);
    EXPECT_TRUE(s_->mezclador().bus_muted(eng::MASTER_BUS));
    cuadros(1);  // a few milliseconds of ramp, so the cut does not click
    EXPECT_EQ(snd_prueba::pico(cuadros(6)), 0.0f);
    EXPECT_TRUE(s_->efecto(0).is_playing());  // muted, not stopped: time goes on
    s_->silenciar(false);
    EXPECT_GT(snd_prueba::pico(cuadros(6)), 0.1f);
}

// A hidden window on SDL's dummy video driver stands for the display.
class FocoDeLaRaiz : public prueba::Escena {
protected:
    void SetUp() override {
        prueba::Escena::SetUp();
        logico_ = eng::Display::get().logical_size();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        auto s = std::make_unique<SonidoMezclado>();
        s_ = s.get();
        instalar_snd(std::move(s));
    }
    void TearDown() override {
        arbol_.reset();
        instalar_snd(nullptr);
        eng::Display::get().attach_window(nullptr);
        if (ventana_) SDL_DestroyWindow(ventana_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        eng::Display::get().set_logical_size(logico_);
        prueba::Escena::TearDown();
    }
    void con_ventana() {
        ventana_ = SDL_CreateWindow("prueba", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
        ASSERT_NE(ventana_, nullptr) << SDL_GetError();
        eng::Display::get().attach_window(ventana_);
    }
    bool callado() const { return s_->mezclador().bus_muted(eng::MASTER_BUS); }

    SonidoMezclado* s_ = nullptr;
    SDL_Window* ventana_ = nullptr;
    eng::Vec2 logico_;
};

TEST_F(FocoDeLaRaiz, SoloConPersistenciaYVentana) {
    struct Caso {
        bool persistir, ventana, calla;
    };
    for (const Caso& c : {Caso{true, true, true}, Caso{false, true, false}, Caso{true, false, false}}) {
        SCOPED_TRACE(std::string("persistir ") + (c.persistir ? "si" : "no") + ", ventana " + (c.ventana ? "si" : "no"));
        if (c.ventana && !ventana_) con_ventana();
        if (!c.ventana && ventana_) {
            eng::Display::get().attach_window(nullptr);
            SDL_DestroyWindow(ventana_);
            ventana_ = nullptr;
        }
        arbol_ = std::make_unique<eng::SceneTree>();
        testing::internal::CaptureStdout();  // the root node's VISTA lines
        Main* m = arrancar({"--pantalla=nada"});
        G.persistir = c.persistir;
        eng::Display& d = eng::Display::get();
        d.focus_out.emit();
        EXPECT_EQ(callado(), c.calla);
        EXPECT_EQ(m->en_segundo_plano, c.calla);
        d.focus_out.emit();  // a second loss changes nothing
        EXPECT_EQ(callado(), c.calla);
        d.focus_in.emit();
        EXPECT_FALSE(callado());
        EXPECT_FALSE(m->en_segundo_plano);
        d.app_paused.emit();  // the system's pause counts as a loss too
        EXPECT_EQ(callado(), c.calla);
        d.app_resumed.emit();
        d.focus_in.emit();
        EXPECT_FALSE(callado());
        testing::internal::GetCapturedStdout();
        G.persistir = false;
        arbol_.reset();
    }
}

}  // namespace
