/*
 * Scales both channels by one gain that drops at once on a peak and drifts back towards 1. The
 * gain carries over between calls, so buffers must arrive in playing order.
 */
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace eng {

namespace {
constexpr double RELEASE_SECONDS = 0.08;
constexpr double MIN_CEILING_DB = -60.0;
}  // namespace

Limiter::Limiter(int rate, double ceiling_db)
    : release_(static_cast<float>(std::exp(-1.0 / (RELEASE_SECONDS * rate)))) {
    set_ceiling_db(ceiling_db);
}

void Limiter::set_ceiling_db(double db) {
    if (std::isnan(db)) return;
    ceiling_db_ = clampv(db, MIN_CEILING_DB, 0.0);
    ceiling_ = static_cast<float>(db_to_linear(ceiling_db_));
}

void Limiter::process(float* stereo, int frames) {
    const float c = ceiling_;
    float g = gain_;
    for (int i = 0; i < frames; ++i) {
        float* f = stereo + 2 * i;
        // The gap to 1 shrinks to about 37% every 0.08 s.
        g = 1.0f - (1.0f - g) * release_;
        const float peak = std::max(std::fabs(f[0]), std::fabs(f[1]));
        // With a ceiling of 0.5, a peak of 2 sets the gain to 0.25; silence never divides, as the
        // ceiling stays above 0.
        if (peak * g > c) g = c / peak;
        // The clamp only catches rounding in the product; the gain has done the work.
        f[0] = std::clamp(f[0] * g, -c, c);
        f[1] = std::clamp(f[1] * g, -c, c);
    }
    gain_ = g;
}

}  // namespace eng
