// Headless drawing for the toolkit's tests: one offscreen software renderer for the whole
// test binary, a helper that draws a picture and reads it back, and golden-image checks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/math/color.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"

namespace ui_prueba {

// Starts SDL (dummy video) and the offscreen renderer once; false when that cannot be done.
bool renderer_listo();
// Draws `dibujo` on a cleared w x h frame and returns the frame.
eng::Image dibujar(int w, int h, const std::function<void(eng::Canvas&)>& dibujo,
                   eng::Color fondo = eng::BLACK);
// Compares with tests/game/ui/golden/<nombre>.png, a channel off by at most `tolerancia`
// (0..255) on at most `fuera_max` pixels, by the shared golden rules (tests/comun/golden.h):
// a missing golden fails, a mismatch leaves <nombre>.new.png in the build folder.
::testing::AssertionResult como_golden(const eng::Image& img, const std::string& nombre,
                                       int tolerancia = 8, int fuera_max = 0);

}  // namespace ui_prueba
