// Mixing cost of a busy moment of the game: 12 effects, one voice and the music, all sounding
// at once. Each iteration mixes one second of 48 kHz stereo in SDL-sized buffers, so the time
// per iteration in ms divided by 10 is the share of one core in percent (the budget is 2 %,
// 20 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"

namespace {

constexpr int RATE = 48000;
constexpr int BUFFER_FRAMES = 1024;
constexpr int EFFECTS = 12;

std::shared_ptr<const eng::SoundClip> tone(double seconds, int channels, double hz) {
    const size_t frames = static_cast<size_t>(seconds * RATE);
    std::vector<float> s(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = 0.5f * static_cast<float>(std::sin(6.283185307 * hz * (c + 1) * i / RATE));
    return eng::SoundClip::from_samples(std::move(s), channels, RATE);
}

void mix_busy_second(benchmark::State& state, bool varied_pitch) {
    eng::Mixer mixer(RATE);
    const eng::BusId sfx = mixer.add_bus("sfx"), voz = mixer.add_bus("voz"), musica = mixer.add_bus("musica");
    auto hit = tone(0.4, 1, 220), speech = tone(3.0, 1, 180), song = tone(8.0, 2, 110);
    std::vector<std::unique_ptr<eng::AudioPlayer>> effects;
    for (int i = 0; i < EFFECTS; ++i) {
        auto& e = effects.emplace_back(std::make_unique<eng::AudioPlayer>(mixer, sfx));
        e->set_loop(true);  // every effect sounds for the whole second
        e->set_pitch(varied_pitch ? 0.92 + 0.013 * i : 1.0);
        e->set_volume_db(i % 2 ? 6.0 : -3.0);
        e->play(hit, 0.03 * i);
    }
    eng::AudioPlayer voice(mixer, voz), music(mixer, musica);
    voice.set_loop(true);
    music.set_loop(true);
    music.set_volume_db(-6.4);
    voice.play(speech);
    music.play(song);

    std::vector<float> out(2 * BUFFER_FRAMES);
    for (auto _ : state) {
        for (int done = 0; done < RATE; done += BUFFER_FRAMES) {
            mixer.mix(out.data(), std::min(BUFFER_FRAMES, RATE - done));
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
}

void BM_MixOneSecond_TwelveEffectsVoiceMusic(benchmark::State& state) { mix_busy_second(state, false); }
void BM_MixOneSecond_TwelveEffectsVoiceMusic_VariedPitch(benchmark::State& state) {
    mix_busy_second(state, true);
}

}  // namespace

BENCHMARK(BM_MixOneSecond_TwelveEffectsVoiceMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOneSecond_TwelveEffectsVoiceMusic_VariedPitch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
