// The headless light pass on the CPU: the multiply of the frame by the light map.
#pragma once

#include <cstdint>

namespace eng {

// Multiplies a row of ARGB frame pixels by a light-map row whose texels each cover two pixels:
// every colour channel becomes round(p * l / 255); the frame's alpha is kept (the map's alpha
// is 255).
void modulate_row(uint32_t* row, const uint32_t* light, int n);

}  // namespace eng
