#include "engine/audio/sdl_audio_device.h"

#include "engine/util/log.h"

namespace eng {

namespace {
// About 21 ms at 48 kHz: short enough for effects to feel immediate, long enough that the
// audio thread wakes rarely.
constexpr Uint16 BUFFER_FRAMES = 1024;
constexpr int CHANNELS = 2;
}  // namespace

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnf("audio: no audio subsystem, running silent: %s", SDL_GetError());
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.rate();
    want.format = AUDIO_F32SYS;
    want.channels = CHANNELS;
    want.samples = BUFFER_FRAMES;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        warnf("audio: no output device, running silent: %s", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    const int frames = len / static_cast<int>(CHANNELS * sizeof(float));
    self->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace eng
