/*
 * Loads files written on the spot and checks that clips come out at the mixer's rate with their
 * length, pitch and channel layout intact. Bad files go through the clip cache, which must give
 * null, warn once and remember the answer. Each test works in its own temporary folder, and
 * expected warnings are kept quiet through a global switch that has to be turned back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "audio_fixtures.h"
#include "engine/audio/clip_cache.h"
#include "engine/audio/sound_clip.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"

using namespace audio_test;
using eng::SoundClip;

namespace {

// Channel 0 carries a 440 Hz sine at half scale; other channels are silent, so a mixed-up
// interleave shows as sound on the wrong side.
float left_sine(int channel, double t) {
    return channel == 0 ? 0.5f * static_cast<float>(std::sin(eng::TAU * 440.0 * t)) : 0.0f;
}

float channel_peak(const SoundClip& clip, int channel) {
    float p = 0.0f;
    // Steps over whole frames and picks one channel from the interleaved data. A clip without
    // frames gives 0.
    for (int64_t i = 0; i < clip.frames(); ++i)
        p = std::max(p, std::fabs(clip.data()[i * clip.channels() + channel]));
    return p;
}

class QuietWarnings : public ::testing::Test {
protected:
    void SetUp() override { eng::set_warnings_quiet(true); }
    // gtest runs this even after a failed assertion, so the global switch cannot stay on for later
    // tests.
    void TearDown() override { eng::set_warnings_quiet(false); }
    TempDir dir;
};

}  // namespace

struct DecodeCase {
    const char* name;
    Format format;
    int rate;
    int file_channels;
    double seconds;
    int clip_channels;
    // In the four-channel case, channels 0 and 2 share the left side: (0.5 + 0) / 2 = 0.25.
    float left_peak;  // channels folded onto one side are averaged
};

class SoundClipDecode : public ::testing::TestWithParam<DecodeCase> {
protected:
    TempDir dir;
};

// Sign changes of channel 0: a 440 Hz tone keeps 880 a second whatever the rate conversion.
int crossings(const SoundClip& clip) {
    int n = 0;
    for (int64_t i = 1; i < clip.frames(); ++i) {
        const float a = clip.data()[(i - 1) * clip.channels()], b = clip.data()[i * clip.channels()];
        // Zero counts as positive, so a wave passing through an exact zero is counted once, not
        // twice.
        if ((a < 0.0f) != (b < 0.0f)) ++n;
    }
    return n;
}

TEST_P(SoundClipDecode, ConvertedToTheMixerRateWithItsLengthAndPitchKept) {
    const DecodeCase& c = GetParam();
    const std::string path = dir.file(std::string(c.name) + (c.format == Format::Wav ? ".wav" : ".ogg"));
    ASSERT_TRUE(write_sound(path, c.format, c.rate, c.file_channels, c.seconds, left_sine));

    auto clip = SoundClip::load(path, RATE);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->rate(), RATE);
    EXPECT_EQ(clip->channels(), c.clip_channels);
    // Rate conversion may round the length, but by no more than one frame of the source file.
    EXPECT_NEAR(clip->duration(), c.seconds, 1.0 / c.rate);
    // The tolerance leaves room for resampling and for Vorbis, which does not give back exact
    // samples.
    EXPECT_NEAR(channel_peak(*clip, 0), c.left_peak, 0.05f);
    // A conversion that kept the samples but mislabelled the rate would shift the pitch and show
    // up here. Half a second of tone has about 440 sign changes.
    EXPECT_NEAR(crossings(*clip), 880.0 * c.seconds, 3.0);
    // Beyond two channels, odd channels fold onto the right: all silent here.
    if (c.clip_channels == 2) {
        EXPECT_LT(channel_peak(*clip, 1), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundClipDecode,
    ::testing::Values(DecodeCase{"wav_mono_22k", Format::Wav, 22050, 1, 0.5, 1, 0.5f},
                      DecodeCase{"wav_stereo_44k", Format::Wav, 44100, 2, 0.25, 2, 0.5f},
                      DecodeCase{"wav_quad_48k", Format::Wav, 48000, 4, 0.1, 2, 0.25f},
                      DecodeCase{"ogg_mono_48k", Format::Ogg, 48000, 1, 1.25, 1, 0.5f},
                      DecodeCase{"ogg_stereo_44k", Format::Ogg, 44100, 2, 0.75, 2, 0.5f},
                      DecodeCase{"wav_mono_96k", Format::Wav, 96000, 1, 0.3, 1, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
    const char* name;
    // Makes the bad file at `path` (or nothing, for a missing one), given a good WAV and OGG.
    std::function<void(const std::string& path, const std::string& wav, const std::string& ogg)> make;
};

// QuietWarnings is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SoundClipBadFile : public QuietWarnings, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SoundClipBadFile, GivesNullAndOneWarningRememberedByTheCache) {
    const std::string wav = dir.file("good.wav"), ogg = dir.file("good.ogg");
    ASSERT_TRUE(write_sound(wav, Format::Wav, 22050, 1, 0.2, left_sine));
    ASSERT_TRUE(write_sound(ogg, Format::Ogg, 22050, 1, 0.5, left_sine));
    // The name has no extension, so only the content tells what the file is.
    const std::string path = dir.file("bad");
    GetParam().make(path, wav, ogg);

    eng::ClipCache cache(RATE);
    const int before = eng::warning_count();
    EXPECT_EQ(cache.get(path), nullptr);
    EXPECT_EQ(eng::warning_count(), before + 1);
    // The second request must give null again without a new warning, which shows that the failure
    // was remembered.
    EXPECT_EQ(cache.get(path), nullptr);
    EXPECT_EQ(eng::warning_count(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundClipBadFile,
    ::testing::Values(
        BadFileCase{"missing", [](auto&, auto&, auto&) {}},
        BadFileCase{"empty", [](auto& p, auto&, auto&) { write_bytes(p, ""); }},
        BadFileCase{"text", [](auto& p, auto&, auto&) { write_bytes(p, "not a sound at all\n"); }},
        BadFileCase{"wav_without_frames",
                    [](auto& p, auto&, auto&) {
                        // Zero seconds gives a proper header with no samples after it.
                        write_sound(p, Format::Wav, 22050, 1, 0.0, left_sine);
                    }},
        BadFileCase{"wav_header_trashed",
                    [](auto& p, auto& wav, auto&) {
                        std::string b = read_bytes(wav);
                        // Overwrites "WAVE" and the whole fmt chunk (bytes 8 to 35) but leaves
                        // "RIFF" and its size, so the file still starts like a WAV.
                        for (size_t i = 8; i < 36; ++i) b[i] = 'x';
                        write_bytes(p, b);
                    }},
        BadFileCase{"ogg_truncated",
                    [](auto& p, auto&, auto& ogg) { write_bytes(p, read_bytes(ogg).substr(0, 120)); }},
        BadFileCase{"directory", [](auto& p, auto&, auto&) { std::filesystem::create_directory(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The cache never looks at the disk again for a path it has answered, whether the answer was a
// clip or null.
TEST(ClipCache, LoadsEachPathOnceAndRemembersMisses) {
    TempDir dir;
    const std::string good = dir.file("a.wav"), later = dir.file("later.wav");
    ASSERT_TRUE(write_sound(good, Format::Wav, 22050, 1, 0.2, left_sine));
    eng::ClipCache cache(RATE);
    eng::set_warnings_quiet(true);
    auto first = cache.get(good);
    EXPECT_EQ(cache.get(later), nullptr);
    eng::set_warnings_quiet(false);

    // Gone from disk or appearing later, the cache answers as it did the first time.
    std::filesystem::remove(good);
    ASSERT_TRUE(write_sound(later, Format::Wav, 22050, 1, 0.2, left_sine));
    // Checked before the comparison below, since null would equal null and hide a failed load.
    ASSERT_NE(first, nullptr);
    // Compares pointers: it must be the same clip, not a fresh copy.
    EXPECT_EQ(cache.get(good), first);
    EXPECT_EQ(cache.get(later), nullptr);
    // The remembered miss takes an entry as well: one for the clip, one for the null.
    EXPECT_EQ(cache.size(), 2u);
}

// NaN and infinity become silence, a finite sample beyond full scale is cut to -1, and one within
// range passes unchanged. A single NaN left in would spread through every sum it is mixed into.
TEST(SoundClip, NonFiniteAndOverloudSamplesAreTamed) {
    auto clip = SoundClip::from_samples({NAN, INFINITY, -1e30f, 0.25f}, 1, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->data()[0], 0.0f);
    EXPECT_EQ(clip->data()[1], 0.0f);
    EXPECT_EQ(clip->data()[2], -1.0f);
    EXPECT_EQ(clip->data()[3], 0.25f);
}
