// A decoded sound: all of its float PCM in memory, mono or stereo. Files are converted to the
// mixer's rate when loaded, so playing at pitch 1 reads the samples as they are, and the length
// is exact without playing the clip. For short sounds (effects, voices); music is streamed
// (sound_stream.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_source.h"

namespace eng {

class SoundClip : public SoundSource {
public:
    // No length limit on load().
    static constexpr double ANY_LENGTH = 0.0;

    // Decodes a whole file that libsndfile reads (WAV, OGG Vorbis, ...) and converts it to
    // `rate` frames per second. A missing, empty, corrupt or non-regular file gives null and one
    // warning; so does a sound longer than `max_seconds` (when above 0), which is never decoded
    // beyond that length, whatever its header claims.
    static std::shared_ptr<const SoundClip> load(const std::string& path, int rate,
                                                 double max_seconds = ANY_LENGTH);
    // Wraps samples already in memory (interleaved when stereo) at their own rate; the mixer
    // converts while playing. Null when the layout is not 1 or 2 channels at a positive rate,
    // or there is no whole frame.
    static std::shared_ptr<const SoundClip> from_samples(std::vector<float> samples, int channels,
                                                         int rate);

    const float* data() const { return samples_.data(); }
    Run run_at(int64_t first) const override;

private:
    SoundClip(std::vector<float> samples, int channels, int rate);

    std::vector<float> samples_;
};

}  // namespace eng
