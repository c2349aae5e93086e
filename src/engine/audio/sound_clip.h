// A decoded sound: float PCM, mono or stereo. Files are converted to the mixer's rate when
// loaded, so playing at pitch 1 reads the samples as they are, and the length is exact without
// playing the clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SoundClip {
public:
    // Decodes a whole file that libsndfile reads (WAV, OGG Vorbis, ...) and converts it to
    // `rate` frames per second. A missing, empty or corrupt file gives null and one warning.
    static std::shared_ptr<const SoundClip> load(const std::string& path, int rate);
    // Wraps samples already in memory (interleaved when stereo) at their own rate; the mixer
    // converts while playing. Null when the layout is not 1 or 2 channels at a positive rate,
    // or there is no whole frame.
    static std::shared_ptr<const SoundClip> from_samples(std::vector<float> samples, int channels,
                                                         int rate);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    double duration() const { return static_cast<double>(frames_) / rate_; }
    const float* data() const { return samples_.data(); }

private:
    SoundClip(std::vector<float> samples, int channels, int rate);

    std::vector<float> samples_;
    int channels_;
    int rate_;
    int64_t frames_;
};

}  // namespace eng
