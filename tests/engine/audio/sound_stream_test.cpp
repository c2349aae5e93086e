// Streams: the same samples as the file decoded whole, read in order, at random and through a
// player (loops, seeks, pitch); never more than two blocks held, whatever the length; bad files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "audio_fixtures.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_stream.h"
#include "engine/audio/virtual_audio_device.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"

using namespace audio_test;
using eng::SoundClip;
using eng::SoundStream;

namespace {

constexpr int64_t B = SoundStream::BLOCK_FRAMES;

// Something Vorbis has to work for: two tones a channel and a little seeded noise.
float busy_wave(int channel, double t) {
    static std::mt19937 rng(1234);
    static std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    return 0.3f * static_cast<float>(std::sin(eng::TAU * (220.0 + 110 * channel) * t)) +
           0.2f * static_cast<float>(std::sin(eng::TAU * 1375.0 * t + channel)) + noise(rng);
}

class QuietWarnings : public ::testing::Test {
protected:
    void SetUp() override { eng::set_warnings_quiet(true); }
    void TearDown() override { eng::set_warnings_quiet(false); }
    TempDir dir;
};

struct StreamCase {
    const char* name;
    Format format;
    int rate;
    int channels;
    double seconds;
};

class StreamSamples : public ::testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override {
        const StreamCase& c = GetParam();
        path = dir.file(std::string(c.name) + (c.format == Format::Wav ? ".wav" : ".ogg"));
        ASSERT_TRUE(write_sound(path, c.format, c.rate, c.channels, c.seconds, busy_wave));
        whole = SoundClip::load(path, RATE);
        stream = SoundStream::open(path, RATE);
        ASSERT_NE(whole, nullptr);
        ASSERT_NE(stream, nullptr);
    }

    // The stream's frames [first, first + n) as runs give them, against the whole decode.
    void expect_same(int64_t first, int64_t n) {
        const int ch = whole->channels();
        n = std::min(n, whole->frames() - first);
        int64_t f = first;
        while (f < first + n) {
            const auto run = stream->run_at(f);
            ASSERT_GE(run.count, f + 1 < whole->frames() ? 2 : 1) << "at frame " << f;
            const int64_t take = std::min(run.count, first + n - f);
            for (int64_t i = 0; i < take * ch; ++i)
                ASSERT_EQ(run.data[i], whole->data()[f * ch + i]) << "frame " << f + i / ch;
            f += take;
        }
    }

    TempDir dir;
    std::string path;
    std::shared_ptr<const SoundClip> whole;
    std::shared_ptr<SoundStream> stream;
};

TEST_P(StreamSamples, InOrderAndAtRandomTheyAreTheWholeDecodesSamples) {
    ASSERT_EQ(stream->frames(), whole->frames());
    ASSERT_EQ(stream->channels(), whole->channels());
    for (int c = 0; c < whole->channels(); ++c) EXPECT_EQ(stream->head()[c], whole->data()[c]);
    expect_same(0, whole->frames());
    // Jumps both ways, onto block edges, into the tail and back to the start.
    const int64_t last = whole->frames() - 1;
    std::mt19937 rng(99);
    std::vector<int64_t> starts = {last,     0,         B - 1,    B,         3 * B + 1, last - 5,
                                   last / 2, last - B,  7,        2 * B - 1, last / 3,  1};
    for (int i = 0; i < 20; ++i) starts.push_back(std::uniform_int_distribution<int64_t>(0, last)(rng));
    for (int64_t s : starts) {
        s = std::clamp<int64_t>(s, 0, last);
        SCOPED_TRACE(s);
        expect_same(s, 3000);
        if (HasFatalFailure()) return;
        EXPECT_LE(stream->frames_held(), 2 * (B + 1));
    }
}

// Two players, one on the whole decode and one on the stream, driven alike on virtual clocks.
TEST_P(StreamSamples, APlayerMixesTheSameThroughLoopsSeeksAndPitch) {
    eng::Mixer ma(RATE), mb(RATE);
    eng::VirtualAudioDevice da(ma), db(mb);
    eng::AudioPlayer pa(ma), pb(mb);
    const double len = whole->duration();
    struct Step {
        double seek = -1, pitch = 1.0;
        int frames;
        bool loop = true;
    };
    const Step steps[] = {
        {-1, 1.0, 40},          {len * 0.5, 1.0, 12},   {len - 0.1, 1.0, 20},  // across the loop
        {0.3, 1.37, 25},        {len - 2.5, 0.61, 30},  {len * 0.2, 2.9, 30},
        {len - 0.05, 1.0, 30, false},  // ends
    };
    pa.set_loop(true);
    pb.set_loop(true);
    pa.play(whole);
    pb.play(stream);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seek);
        if (s.seek >= 0) {
            pa.seek(s.seek);
            pb.seek(s.seek);
            if (!pa.is_playing()) {  // ended: start again there
                pa.play(whole, s.seek);
                pb.play(stream, s.seek);
            }
        }
        pa.set_pitch(s.pitch);
        pb.set_pitch(s.pitch);
        pa.set_loop(s.loop);
        pb.set_loop(s.loop);
        const auto a = pull_frames(da, s.frames), b = pull_frames(db, s.frames);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "output sample " << i;
        EXPECT_EQ(pa.position(), pb.position());
        EXPECT_LE(stream->frames_held(), 2 * (B + 1));
    }
    EXPECT_FALSE(pb.is_playing());
    EXPECT_EQ(ma.pump(), mb.pump());
}

INSTANTIATE_TEST_SUITE_P(
    Files, StreamSamples,
    ::testing::Values(StreamCase{"ogg_mono_48k_long", Format::Ogg, 48000, 1, 11.5},  // like the game's music
                      StreamCase{"ogg_stereo_44k", Format::Ogg, 44100, 2, 3.2},
                      StreamCase{"wav_mono_22k", Format::Wav, 22050, 1, 2.1},
                      StreamCase{"wav_quad_48k", Format::Wav, 48000, 4, 1.3},
                      StreamCase{"wav_shorter_than_a_block", Format::Wav, 32000, 2, 0.2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundStream, PrefetchDecodesTheBlockPlayingThenTheNextOneAndWrapsOnlyWhenAsked) {
    TempDir dir;
    const std::string path = dir.file("t.wav");
    ASSERT_TRUE(write_sound(path, Format::Wav, RATE, 1, 3.5 * B / RATE, busy_wave));  // 4 blocks
    auto s = SoundStream::open(path, RATE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames_held(), 0);
    s->prefetch(B + 5, false);
    EXPECT_EQ(s->frames_held(), B + 1);  // the block playing first
    s->prefetch(B + 5, false);
    EXPECT_EQ(s->frames_held(), 2 * (B + 1));  // then the next
    // The last block, not looping: nothing after it.
    const int64_t last_block = s->frames() - 3 * B;
    s->prefetch(3 * B, false);
    s->prefetch(3 * B, false);
    EXPECT_EQ(s->frames_held(), last_block + (B + 1));  // it, and the one before it still there
    s->prefetch(3 * B, true);
    EXPECT_EQ(s->frames_held(), last_block + (B + 1));  // block 0 in place of block 1
    EXPECT_EQ(s->run_at(0).count, B + 1);
}

TEST_F(QuietWarnings, AnHourLongTrackIsStreamedInTwoBlocks) {
    const std::string path = dir.file("hour.wav");
    ASSERT_TRUE(write_sparse_wav(path, 44100, 2, 3600.0));
    auto s = SoundStream::open(path, RATE);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->duration(), 3600.0, 1e-3);
    eng::Mixer m(RATE);
    eng::VirtualAudioDevice d(m);
    eng::AudioPlayer p(m);
    p.play(s, 1800.0);
    pull_frames(d, 120);
    EXPECT_NEAR(p.position(), 1802.0, 1e-3);
    EXPECT_LE(s->frames_held(), 2 * (B + 1));
    p.seek(3599.9);
    pull_frames(d, 12);
    EXPECT_FALSE(p.is_playing());
    EXPECT_EQ(m.pump(), 1);
}

TEST_F(QuietWarnings, AnOggCutShortIsNotStreamedButStillDecodesWhole) {
    const std::string good = dir.file("good.ogg"), cut = dir.file("cut.ogg");
    ASSERT_TRUE(write_sound(good, Format::Ogg, RATE, 1, 6.0, busy_wave));
    const std::string bytes = read_bytes(good);
    ASSERT_TRUE(write_bytes(cut, bytes.substr(0, bytes.size() / 2)));
    const int before = eng::warning_count();
    EXPECT_EQ(SoundStream::open(cut, RATE), nullptr);  // its header cannot say how long it is
    EXPECT_EQ(eng::warning_count(), before + 1);
    auto clip = SoundClip::load(cut, RATE);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->duration(), 2.0);
}

struct BadStreamCase {
    const char* name;
    std::function<void(const std::string& path, const std::string& ogg)> make;
};

class SoundStreamBadFile : public QuietWarnings, public ::testing::WithParamInterface<BadStreamCase> {};

TEST_P(SoundStreamBadFile, GivesNullAndOneWarningAtOnce) {
    const std::string ogg = dir.file("good.ogg");
    ASSERT_TRUE(write_sound(ogg, Format::Ogg, 22050, 1, 0.5, busy_wave));
    const std::string path = dir.file("bad");
    GetParam().make(path, ogg);
    const int before = eng::warning_count();
    EXPECT_EQ(SoundStream::open(path, RATE), nullptr);
    EXPECT_EQ(SoundClip::load(path, RATE), nullptr);
    EXPECT_EQ(eng::warning_count(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundStreamBadFile,
    ::testing::Values(
        BadStreamCase{"missing", [](auto&, auto&) {}},
        BadStreamCase{"empty", [](auto& p, auto&) { write_bytes(p, ""); }},
        BadStreamCase{"text", [](auto& p, auto&) { write_bytes(p, "not a sound at all\n"); }},
        BadStreamCase{"wav_without_frames",
                      [](auto& p, auto&) { write_sound(p, Format::Wav, 22050, 1, 0.0, busy_wave); }},
        BadStreamCase{"ogg_truncated", [](auto& p, auto& ogg) { write_bytes(p, read_bytes(ogg).substr(0, 120)); }},
        BadStreamCase{"directory", [](auto& p, auto&) { std::filesystem::create_directory(p); }},
        // Opened the ordinary way, a FIFO would hold the game at open() until a writer came.
        BadStreamCase{"fifo", [](auto& p, auto&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuietWarnings, AClipLongerThanItsCapIsLeftOutWithoutDecodingIt) {
    const std::string small = dir.file("small.wav"), huge = dir.file("huge.wav");
    ASSERT_TRUE(write_sound(small, Format::Wav, 22050, 1, 2.0, busy_wave));
    // 2 GB of sound: decoded whole it would be twice that as float.
    ASSERT_TRUE(write_sparse_wav(huge, RATE, 1, 2.0e9 / (2.0 * RATE)));
    struct Case {
        const std::string* path;
        double cap;
        bool loads;
    };
    for (const Case& c : {Case{&small, 0.0, true}, Case{&small, 2.5, true}, Case{&small, 1.5, false},
                          Case{&huge, 10.0, false}}) {
        SCOPED_TRACE(*c.path + " cap " + std::to_string(c.cap));
        const int before = eng::warning_count();
        EXPECT_EQ(SoundClip::load(*c.path, RATE, c.cap) != nullptr, c.loads);
        EXPECT_EQ(eng::warning_count(), before + (c.loads ? 0 : 1));
    }
}

}  // namespace

namespace {

// As with a sound card: one thread mixes the stream while the game thread seeks it, prefetches
// its next block and starts it again; the samples must stay the file's (a mix-up of blocks
// between the threads would show as a frame out of place).
TEST(SoundStreamThreads, TheGameThreadPrefetchesAndSeeksWhileAnotherThreadMixes) {
    TempDir dir;
    const std::string path = dir.file("ramp.wav");
    // Every frame holds its own index, so any frame read shows where it came from.
    const double seconds = 6.0 * B / 22050;
    ASSERT_TRUE(write_sound(path, Format::Wav, 22050, 1, seconds, [&](int, double t) {
        return static_cast<float>(std::fmod(t * 22050.0, 4096.0) / 4096.0 - 0.5);
    }));
    auto whole = SoundClip::load(path, RATE);
    eng::Mixer mixer(RATE);
    eng::AudioPlayer player(mixer);
    player.set_loop(true);
    std::atomic<bool> done{false};
    std::atomic<int> mixes{0};
    std::thread audio([&] {
        std::vector<float> buf(2 * 1024);
        while (!done) {
            mixer.mix(buf.data(), 1024);
            ++mixes;
        }
    });
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        auto s = SoundStream::open(path, RATE);
        ASSERT_NE(s, nullptr);
        if (round % 3 == 0) player.play(s, 0.5 * (round % 7));
        player.seek(std::uniform_real_distribution<double>(0.0, seconds)(rng));
        for (int k = 0; k < 5; ++k) {
            s->prefetch(player.frame(), true);
            EXPECT_LE(s->frames_held(), 2 * (B + 1));
            std::this_thread::yield();
        }
        // Reading it here too, while the other thread does, gives the file's frames.
        const int64_t f = std::uniform_int_distribution<int64_t>(0, s->frames() - 1)(rng);
        const auto run = s->run_at(f);
        ASSERT_EQ(run.data[0], whole->data()[f]);
    }
    for (int i = 0; i < 2000 && mixes.load() < 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    audio.join();
    EXPECT_GE(mixes.load(), 50);
}

}  // namespace
