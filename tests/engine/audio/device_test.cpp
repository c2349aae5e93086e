// The SDL output: mixing on SDL's audio thread, and a game that runs on silent without one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_fixtures.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/audio/virtual_audio_device.h"
#include "engine/util/log.h"

using namespace audio_test;

namespace {

// Picks SDL's audio driver for one test; SDL reads it when the device opens.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

}  // namespace

TEST(SdlAudioDevice, MixesOnSdlsThreadAndEndsReachTheGameThroughPump) {
    AudioDriver driver("dummy");
    eng::Mixer mixer(RATE);
    eng::AudioPlayer player(mixer);
    const std::thread::id game = std::this_thread::get_id();
    int finished = 0;
    player.set_finished_callback([&] {
        EXPECT_EQ(std::this_thread::get_id(), game);
        ++finished;
    });
    eng::SdlAudioDevice device(mixer);
    if (!device.is_open()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    player.play(dc_clip(0.5f, 0.05));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (finished == 0 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.pump();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.is_playing());
}

TEST(SdlAudioDevice, WithoutAnyDeviceTheGameRunsSilentOnItsOwnClock) {
    AudioDriver driver("no_such_driver");
    eng::set_warnings_quiet(true);
    const int before = eng::warning_count();
    eng::Mixer mixer(RATE);
    eng::SdlAudioDevice device(mixer);
    eng::set_warnings_quiet(false);
    EXPECT_FALSE(device.is_open());
    EXPECT_EQ(eng::warning_count(), before + 1);

    // The sounds still move, so lengths and "is it playing" answer as with a device.
    eng::VirtualAudioDevice clock(mixer);
    eng::AudioPlayer voice(mixer);
    int finished = 0;
    voice.set_finished_callback([&] { ++finished; });
    voice.play(dc_clip(0.5f, 0.5));
    for (int frame = 0; frame < 29; ++frame) {
        clock.advance(FRAME);
        mixer.pump();
    }
    EXPECT_TRUE(voice.is_playing());
    clock.advance(FRAME);
    mixer.pump();
    EXPECT_FALSE(voice.is_playing());
    EXPECT_EQ(finished, 1);
}
