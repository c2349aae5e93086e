// An output with no hardware: the game pulls the audio of each frame on its own clock, so a
// run at exactly 1/60 s a frame mixes exactly the same samples every time. Fractions of a
// frame carry over, so no time is lost at rates that 60 does not divide.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/mixer.h"

namespace eng {

class VirtualAudioDevice {
public:
    explicit VirtualAudioDevice(Mixer& mixer) : mixer_(mixer) {}

    // Mixes the next `seconds` of output; the interleaved stereo frames stay valid until the
    // next call.
    const std::vector<float>& pull(double seconds);
    // Moves the clock and every sound on by `seconds` without mixing: same ends, same
    // positions, next to no cost.
    void advance(double seconds);
    // Output frames since the device was made, pulled or advanced.
    int64_t frames_elapsed() const { return frames_; }

private:
    int take_frames(double seconds);

    Mixer& mixer_;
    double pending_ = 0.0;  // fraction of a frame owed from earlier calls
    int64_t frames_ = 0;
    std::vector<float> buffer_;
};

}  // namespace eng
