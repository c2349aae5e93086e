// A picture laid out once for drawing straight onto a headless frame again and again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/image.h"

namespace eng {

// The pixels of a fixed picture already in the frame's own order (ARGB words), and each row cut
// into the runs a draw has to touch: wholly opaque stretches, copied whole, and mixed ones
// (partly clear, soft edges, dithering), blended; wholly clear stretches are left out. Doing
// this once, when the picture is made, leaves a frame only copies and blends. Short stretches
// go into the mixed runs around them: below a few pixels a run costs more than the blend's own
// tests.
class RunImage {
public:
    struct Run {
        int x0, x1;   // columns [x0, x1) of the row
        bool opaque;  // every pixel opaque
    };

    RunImage() = default;
    explicit RunImage(const Image& img);
    // From w x h ARGB words, row after row (taken over).
    RunImage(int w, int h, std::vector<uint32_t> argb);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return px_.empty(); }
    // Row y's ARGB words.
    const uint32_t* row(int y) const { return px_.data() + static_cast<size_t>(y) * static_cast<size_t>(w_); }
    // Row y's runs, left to right, apart from each other.
    std::span<const Run> runs(int y) const {
        return {runs_.data() + inicio_[static_cast<size_t>(y)], runs_.data() + inicio_[static_cast<size_t>(y) + 1]};
    }
    // Every pixel opaque.
    bool opaque() const { return opaque_; }
    // The same picture as RGBA bytes again (for a texture of it).
    Image to_image() const;

    // Stretches shorter than this go into the mixed runs beside them.
    static constexpr int MIN_RUN = 16;

private:
    int w_ = 0, h_ = 0;
    bool opaque_ = false;
    std::vector<uint32_t> px_;
    std::vector<Run> runs_;
    std::vector<uint32_t> inicio_;  // row y's runs are runs_[inicio_[y], inicio_[y + 1])
};

}  // namespace eng
