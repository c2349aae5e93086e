// A point light as the renderer's light pass receives it, already in target pixels.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"

namespace eng {

struct LightInstance {
    Vec2 position;  // target pixels
    TexturePtr texture;
    float scale = 1.0f;  // texture scale in target pixels (includes the camera zoom)
    Color color = WHITE;
    float energy = 1.0f;
};

// Multiplies what is drawn so far by ambient + the additive lights.
using LightPass = std::function<void(Color ambient, const std::vector<LightInstance>& lights)>;

}  // namespace eng
