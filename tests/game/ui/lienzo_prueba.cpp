#include "game/ui/lienzo_prueba.h"

#include "comun/golden.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/util/files.h"

namespace ui_prueba {

namespace {

struct Contexto {
    std::unique_ptr<eng::Renderer> r;
    bool ok = false;
    Contexto() { arrancar(); }
    ~Contexto() { parar(); }
    void arrancar() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        r = std::make_unique<eng::Renderer>();
        ok = r->init(nullptr, {64, 64});
    }
    void parar() {
        if (r) r->shutdown();
        r.reset();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ok = false;
    }
    // Another renderer (a test's own application) makes itself current and takes SDL down when
    // it ends: pictures made after that would silently come out empty, so this one starts over,
    // and every texture cached on the old one goes with it.
    void vigente() {
        if (!ok || (eng::current_sdl_renderer() == r->sdl() && SDL_WasInit(SDL_INIT_VIDEO))) return;
        parar();
        eng::TextureCache::global().clear();
        arrancar();
    }
};

Contexto& contexto() {
    static Contexto c;
    c.vigente();
    return c;
}

}  // namespace

bool renderer_listo() { return contexto().ok; }

eng::Image dibujar(int w, int h, const std::function<void(eng::Canvas&)>& dibujo, eng::Color fondo) {
    Contexto& c = contexto();
    if (!c.ok) return {};
    c.r->set_logical_size({static_cast<float>(w), static_cast<float>(h)});
    c.r->begin_frame(fondo);
    eng::Canvas& lienzo = c.r->canvas();
    lienzo.set_transform({});
    lienzo.reset_local_transform();
    lienzo.set_modulate(eng::WHITE);
    lienzo.set_blend(eng::BlendMode::Normal);
    lienzo.set_flat(false);
    dibujo(lienzo);
    eng::Image img = c.r->capture();
    c.r->end_frame();
    return img;
}

::testing::AssertionResult como_golden(const eng::Image& img, const std::string& nombre, int tolerancia,
                                       int fuera_max) {
    return golden::comparar(img, std::string(EVA_TEST_DIR) + "/game/ui/golden", nombre, tolerancia, fuera_max);
}

}  // namespace ui_prueba
