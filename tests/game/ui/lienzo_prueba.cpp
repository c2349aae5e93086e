#include "game/ui/lienzo_prueba.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/util/files.h"

namespace ui_prueba {

namespace {

struct Contexto {
    std::unique_ptr<eng::Renderer> r;
    bool ok = false;
    Contexto() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        r = std::make_unique<eng::Renderer>();
        ok = r->init(nullptr, {64, 64});
    }
    ~Contexto() {
        if (r) r->shutdown();
        r.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Contexto& contexto() {
    static Contexto c;
    return c;
}

std::string ruta_golden(const std::string& nombre, const char* sufijo) {
    return std::string(EVA_TEST_DIR) + "/game/ui/golden/" + nombre + sufijo;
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
    const std::string ruta = ruta_golden(nombre, ".png");
    const std::string nueva = ruta_golden(nombre, ".new.png");
    if (img.empty()) return ::testing::AssertionFailure() << "nothing was drawn for " << nombre;
    if (!eng::files::exists(ruta)) {
        img.save_png(ruta);
        return ::testing::AssertionFailure() << "golden " << ruta << " was missing: written, review it";
    }
    eng::Image ref = eng::Image::load_png(ruta);
    if (ref.width() != img.width() || ref.height() != img.height()) {
        img.save_png(nueva);
        return ::testing::AssertionFailure() << "size " << img.width() << "x" << img.height() << " differs from "
                                             << ref.width() << "x" << ref.height() << "; see " << nueva;
    }
    int fuera = 0, peor = 0;
    const uint8_t* a = img.data();
    const uint8_t* b = ref.data();
    for (int i = 0; i < img.width() * img.height(); ++i) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a[4 * i + k] - b[4 * i + k]));
        peor = std::max(peor, d);
        if (d > tolerancia) ++fuera;
    }
    if (fuera > fuera_max) {
        img.save_png(nueva);
        return ::testing::AssertionFailure() << fuera << " pixels of " << nombre << " differ (worst by " << peor
                                             << "); see " << nueva;
    }
    if (eng::files::exists(nueva)) std::remove(nueva.c_str());
    return ::testing::AssertionSuccess();
}

}  // namespace ui_prueba
