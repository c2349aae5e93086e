// The hardware output: SDL's default audio device, fed by the mixer on SDL's audio thread.
// When no device opens (no sound card, no server) the game runs on, silent: is_open() says so,
// and the game can keep its sounds moving with a VirtualAudioDevice's advance().
#pragma once

#include <SDL.h>

#include "engine/audio/mixer.h"

namespace eng {

class SdlAudioDevice {
public:
    // Opens and starts the device at the mixer's rate, stereo float; SDL converts to whatever
    // the hardware wants. Failure gives one warning and a closed device.
    explicit SdlAudioDevice(Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool is_open() const { return device_ != 0; }

private:
    static void callback(void* userdata, Uint8* stream, int len);

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace eng
