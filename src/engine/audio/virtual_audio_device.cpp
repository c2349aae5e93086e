#include "engine/audio/virtual_audio_device.h"

#include <cmath>

namespace eng {

namespace {
// A single call never mixes more than this, whatever a stalled clock claims.
constexpr double MAX_SECONDS_PER_CALL = 10.0;
// 1/60 s is not exact in binary, so 44100/60 could come out a hair under 735: a millionth of a
// frame of slack keeps whole counts whole.
constexpr double SLACK_FRAMES = 1e-6;
}  // namespace

int VirtualAudioDevice::take_frames(double seconds) {
    if (!(seconds > 0.0)) return 0;
    pending_ += std::min(seconds, MAX_SECONDS_PER_CALL) * mixer_.rate();
    const double whole = std::floor(pending_ + SLACK_FRAMES);
    pending_ -= whole;
    frames_ += static_cast<int64_t>(whole);
    return static_cast<int>(whole);
}

const std::vector<float>& VirtualAudioDevice::pull(double seconds) {
    const int n = take_frames(seconds);
    buffer_.resize(2 * static_cast<size_t>(n));
    mixer_.mix(buffer_.data(), n);
    return buffer_;
}

void VirtualAudioDevice::advance(double seconds) { mixer_.skip(take_frames(seconds)); }

}  // namespace eng
