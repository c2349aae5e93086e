// What a player plays: interleaved float frames, mono or stereo, at the mixer's rate. A clip
// (sound_clip.h) holds all of its frames; a stream (sound_stream.h) decodes a file a block at
// a time as it is played.
#pragma once

#include <cstdint>
#include <memory>

namespace eng {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    double duration() const { return static_cast<double>(frames_) / rate_; }

    // Frames that can be read at once, from frame `first` on: `data` points at that frame and
    // `count` frames follow it there (the frame itself included). A run holds the frame after
    // `first` as well, unless `first` is the last frame. `keep` keeps the frames alive while
    // they are read.
    struct Run {
        const float* data = nullptr;
        int64_t count = 0;
        std::shared_ptr<const void> keep;
    };
    // Mixer side, with the mixer's lock held; 0 <= first < frames().
    virtual Run run_at(int64_t first) const = 0;

    // The first frame, which follows the last one when the sound loops.
    const float* head() const { return head_; }

protected:
    SoundSource(int channels, int rate, int64_t frames) : channels_(channels), rate_(rate), frames_(frames) {}

    float head_[2] = {0.0f, 0.0f};

private:
    int channels_;
    int rate_;
    int64_t frames_;
};

}  // namespace eng
