// The cart's death: frame 0 of its strip cut into the box and its two wheels.
//
// The cut works on fixed proportions of the frame, whatever the picture shows, so the strip
// draws its wheels where these numbers expect them: radius 0.21 of the height, centres at
// 0.342 and 0.696 of the width and 0.783 of the height, the box ending at row 0.8 of the height.
#pragma once

#include <array>
#include <optional>

#include "engine/math/vec2.h"
#include "engine/render/image.h"

struct PartesCarreton {
    eng::Image caja;                    // the frame with the wheels' holes patched, cut at `corte`
    std::array<eng::Image, 2> ruedas;   // left and right of the picture (back and front facing right)
    std::array<eng::IRect, 2> lugar;    // each wheel's square inside the frame
    double radio = 0;                   // wheel radius, px
    int corte = 0;                      // first row left out of the box
    int caida = 0;                      // how far the box drops: frame height - corte

    // The centre of wheel i's square inside the frame.
    eng::Vec2 centro(int i) const {
        return {lugar[i].x + lugar[i].w / 2.0f, lugar[i].y + lugar[i].h / 2.0f};
    }
};

// Cuts `region` of `lamina`. Nothing when the picture is empty or the region is empty or not
// wholly inside it.
std::optional<PartesCarreton> partir_carreton(const eng::Image& lamina, eng::IRect region);
