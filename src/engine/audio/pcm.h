// Sample arithmetic shared by the whole decode of a clip and the block decode of a stream, so
// that both turn a file into exactly the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::pcm {

// Files never give the mixer more than this.
inline constexpr int MAX_CHANNELS = 2;

// Float files may hold NaN, infinities or huge values; one of them would poison the limiter's
// envelope for good, so every sample is made finite and kept within full scale.
inline float sanitize(float s) {
    if (!std::isfinite(s)) return 0.0f;
    return std::clamp(s, -1.0f, 1.0f);
}

// Files with more than two channels are folded onto stereo: even channels left, odd right.
// Writes min(in_ch, 2) samples to `out`.
inline void fold_frame(const float* in, int in_ch, float* out) {
    if (in_ch <= MAX_CHANNELS) {
        for (int c = 0; c < in_ch; ++c) out[c] = sanitize(in[c]);
        return;
    }
    float sum[2] = {0.0f, 0.0f};
    int count[2] = {0, 0};
    for (int c = 0; c < in_ch; ++c) {
        sum[c & 1] += in[c];
        ++count[c & 1];
    }
    out[0] = sanitize(sum[0] / count[0]);
    out[1] = sanitize(sum[1] / count[1]);
}

// Rate conversion by cubic (Catmull-Rom) interpolation, edges held. Output frame j of a
// conversion by `ratio` (source rate / output rate) lies at source position j * ratio.
inline double source_position(int64_t j, double ratio) { return static_cast<double>(j) * ratio; }

// The frames a conversion from `in_frames` source frames makes.
inline int64_t converted_frames(int64_t in_frames, int from, int to) {
    return std::max<int64_t>(1, std::llround(static_cast<double>(in_frames) * to / from));
}

// One converted sample from the four source samples around position i + t.
inline float cubic(float p0, float p1, float p2, float p3, float t) {
    const float v = p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 +
                                                   t * (3.0f * (p1 - p2) + p3 - p0)));
    return sanitize(v);  // the curve may overshoot
}

// Converts output frames [j0, j1) into `out`, reading source frames through `at(frame, channel)`,
// which must hold the edges for frames outside the source.
template <class At>
void convert_frames(int64_t j0, int64_t j1, int channels, double ratio, const At& at, float* out) {
    for (int64_t j = j0; j < j1; ++j) {
        const double x = source_position(j, ratio);
        const int64_t i = static_cast<int64_t>(x);
        const float t = static_cast<float>(x - static_cast<double>(i));
        for (int c = 0; c < channels; ++c)
            *out++ = cubic(at(i - 1, c), at(i, c), at(i + 1, c), at(i + 2, c), t);
    }
}

}  // namespace eng::pcm
