// The root node's window watch on a hidden window of SDL's dummy video driver: the resyncs
// that follow the first fitting, a size change and a return to the foreground.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "game/nucleo/ayuda.h"
#include "engine/platform/display.h"
#include "nucleo/ordenes.h"

namespace {

class VigiaVentana : public prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        logico_ = eng::Display::get().logical_size();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ventana_ = SDL_CreateWindow("prueba", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(ventana_, nullptr) << SDL_GetError();
        eng::Display::get().attach_window(ventana_);
    }
    void TearDown() override {
        arbol_.reset();
        eng::Display::get().attach_window(nullptr);
        if (ventana_) SDL_DestroyWindow(ventana_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        eng::Display::get().set_logical_size(logico_);
        Escena::TearDown();
    }
    // The frames, counted from 1, in which the picture is laid out two pixels wider.
    std::vector<int> resincronizaciones(int n) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i) {
            cuadros(1);
            const eng::Display& d = eng::Display::get();
            if (d.logical_size().x == tamano_logico(d.window_size()).x + 2) v.push_back(i);
        }
        return v;
    }
    SDL_Window* ventana_ = nullptr;
    eng::Vec2 logico_;
};

TEST_F(VigiaVentana, ResincronizaATiempo) {
    // 0.25 s after the first fitting and after a size change, 0.3 s and 1.2 s after a return to
    // the foreground: at 1/60 s a frame, frames 15, 18 and 73 (the frame that puts the true size
    // back after the first resync ends the watch there, so the later timer waits one frame more).
    struct Caso {
        const char* que;
        std::function<void()> antes;
        std::vector<int> cuadros;
    };
    eng::Display& d = eng::Display::get();
    const Caso casos[] = {
        {"arranque", [] {}, {15}},
        {"cambio de tamaño",
         [&] {
             SDL_SetWindowSize(ventana_, 2560, 1080);
             d.window_resized.emit();
         },
         {15}},
        {"vuelta al primer plano",
         [&] {
             d.focus_out.emit();
             d.focus_in.emit();
         },
         {18, 73}},
    };
    con_todas_las_pantallas();
    testing::internal::CaptureStdout();
    arrancar({"--pantalla=titulo"});
    std::vector<std::vector<int>> vistas;
    for (const Caso& c : casos) {
        c.antes();
        vistas.push_back(resincronizaciones(90));
    }
    const std::string salida = testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(vistas[i], casos[i].cuadros) << casos[i].que;
    EXPECT_NE(salida.find("VISTA size_changed ventana=(2560, 1080)"), std::string::npos);
    EXPECT_NE(salida.find("VISTA resincronizada ventana=(2560, 1080) visible=(853, 360) escala=(853, 360)"),
              std::string::npos);
    EXPECT_NE(salida.find("VISTA aviso_"), std::string::npos);
}

}  // namespace
