// The mixer on a virtual device: levels, the limiter, pitch, seek, loop, ends, buses and the
// determinism the headless game relies on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "audio_fixtures.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/mixer.h"
#include "engine/audio/virtual_audio_device.h"
#include "engine/math/mathf.h"

using namespace audio_test;
using eng::AudioPlayer;
using eng::Mixer;

namespace {

// A mixer on the virtual clock with a finished counter per player.
struct Rig {
    // Declared before the device, which is built on it, so the mixer is also destroyed after it.
    Mixer mixer{RATE};
    eng::VirtualAudioDevice device{mixer};

    // Pulls game frames one by one, pumping after each, as the game loop does.
    std::vector<float> frames(int n) {
        // Because each pull is followed by a pump, a sound that ends in game frame n has its
        // callback run before frame n + 1 is mixed. Tests that need an end to stay waiting use the
        // device directly.
        std::vector<float> all;
        for (int i = 0; i < n; ++i) {
            const auto& part = device.pull(FRAME);
            all.insert(all.end(), part.begin(), part.end());
            mixer.pump();
        }
        return all;
    }
};

// Turns a ceiling into a sample level: -1 dB is about 0.891.
float ceiling_linear(double db) { return static_cast<float>(eng::db_to_linear(db)); }

}  // namespace

// Volumes in decibels add up along the path from player to bus to master. For the third case, -20
// + 6 + 3 + 0 gives -11 dB.
TEST(MixerGain, DecibelsReadExactlyOnAConstantClip) {
    struct Case {
        double player_db, bus_db, master_db, expected_db;
    };
    // The clip sits at -20 dBFS, so every case stays under the limiter's ceiling.
    for (Case c : {Case{0, 0, 0, -20}, Case{6, 0, 0, -14}, Case{6, 3, 0, -11}, Case{-12, 0, 0, -32},
                   Case{0, -6, 4, -22}, Case{-20, -20, -20, -80}, Case{2.5, 2.5, 2.5, -12.5}}) {
        Rig rig;
        const eng::BusId sfx = rig.mixer.add_bus("sfx");
        rig.mixer.set_bus_volume_db(sfx, c.bus_db);
        rig.mixer.set_bus_volume_db(eng::MASTER_BUS, c.master_db);
        AudioPlayer p(rig.mixer, sfx);
        p.set_volume_db(c.player_db);
        p.play(dc_clip(0.1f, 1.0));
        const auto out = rig.frames(3);
        // The first two samples are the left and right of the very first frame, so this also shows
        // that a volume set before play() applies at once, with no glide from another level.
        for (size_t i : {size_t{0}, size_t{1}, out.size() / 2, out.size() - 1})
            EXPECT_NEAR(eng::linear_to_db(out[i]), c.expected_db, 1e-4)
                << c.player_db << " dB on a " << c.bus_db << " dB bus, master " << c.master_db;
    }
}

// A volume change on a sounding player must be spread over many samples, yet be complete within
// two game frames (1600 output frames).
TEST(MixerGain, ChangesGlideWithoutJumpsAndSettle) {
    Rig rig;
    AudioPlayer p(rig.mixer);
    p.play(dc_clip(0.1f, 1.0));
    // Gets the sound running first, since a volume set before it starts would not glide.
    rig.frames(1);
    p.set_volume_db(6.0);
    const auto out = rig.frames(2);
    float biggest_jump = 0.0f;
    // Steps by two to compare neighbouring samples of the left channel. The gain only rises here,
    // from 0.1 to about 0.2, so the signed difference is enough; a sudden change would show as a
    // jump of about 0.1, ten times the limit.
    for (size_t i = 2; i < out.size(); i += 2) biggest_jump = std::max(biggest_jump, out[i] - out[i - 2]);
    EXPECT_LT(biggest_jump, 0.01f) << "a step of gain would click";
    EXPECT_NEAR(eng::linear_to_db(out.back()), -14.0, 1e-4);
}

// Checks the limiter from both sides: no sample may pass the ceiling, and the loudest must still
// come within a tenth of it.
TEST(MixerLimiter, OutputNeverExceedsTheCeilingWithManyLoudSounds) {
    struct Case {
        const char* name;
        int players;
        double player_db, bus_db, ceiling_db;
    };
    for (Case c : {Case{"one full-scale square", 1, 0, 0, -1}, Case{"twelve at +6 dB", 12, 6, 0, -1},
                   Case{"thirty boosted everywhere", 30, 24, 24, -1},
                   Case{"a lower ceiling", 12, 6, 0, -6}}) {
        Rig rig;
        rig.mixer.set_limiter_ceiling_db(c.ceiling_db);
        const eng::BusId sfx = rig.mixer.add_bus("sfx");
        rig.mixer.set_bus_volume_db(sfx, c.bus_db);
        std::vector<std::unique_ptr<AudioPlayer>> players;
        for (int i = 0; i < c.players; ++i) {
            auto& p = players.emplace_back(std::make_unique<AudioPlayer>(rig.mixer, sfx));
            p->set_volume_db(c.player_db);
            // With thirty players the pitches run from 0.5 to 3.4, so the squares flip at
            // different times and the sum swings between cancelling and piling up.
            p->set_pitch(0.5 + 0.1 * i);  // phases drift apart and meet again
            // Each third sound is a constant -1, which pushes the sum off centre and tests the
            // negative side as well.
            p->play(i % 3 == 2 ? dc_clip(-1.0f, 2.0) : square_clip(2.0));
        }
        // Two seconds. The first player, at pitch 0.5, stretches its 2 s clip to 4 s, so something
        // sounds until the last sample.
        const auto out = rig.frames(120);
        const float ceiling = ceiling_linear(c.ceiling_db);
        EXPECT_LE(peak(out), ceiling) << c.name;
        // Without this lower bound a mixer that put out silence would pass.
        EXPECT_GT(peak(out), 0.9f * ceiling) << c.name << ": held down, not silenced";
    }
}

// Tells limiting from clipping by the shape of the wave. RMS over peak is about 0.707 for a sine
// and climbs towards 1 as the tops are cut flat.
TEST(MixerLimiter, TurnsALoudSineDownInsteadOfFlatteningIt) {
    // 200 Hz at full scale, boosted 6 dB: a clipper would square it off.
    std::vector<float> s(RATE);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(eng::TAU * 200.0 * i / RATE));
    Rig rig;
    AudioPlayer p(rig.mixer);
    p.set_volume_db(6.0);
    p.play(eng::SoundClip::from_samples(std::move(s), 1, RATE));
    rig.frames(6);  // the gain settles
    // Six game frames are 4800 output frames, and one cycle at 200 Hz is 240, so the RMS covers
    // exactly 20 whole cycles and is not skewed by a partial one.
    const auto out = rig.frames(6);
    double sum = 0.0;
    // Sums the left channel only; the mono clip is the same on both sides.
    for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
    const double crest = std::sqrt(sum / (out.size() / 2)) / peak(out);
    EXPECT_NEAR(crest, std::sqrt(0.5), 0.03) << "RMS over peak stays a sine's";
    EXPECT_LE(peak(out), ceiling_linear(-1.0));
}

// A sound is heard for its length divided by its pitch. The case of 0.1025 s at pitch 0.3 lasts
// about 0.3417 s, or 20.5 game frames, so its callback is due in the 21st.
TEST(MixerPitch, HalfPitchDoublesTheLengthAndDoubleHalvesIt) {
    struct Case {
        double pitch;
        int clip_rate;
        double seconds;
    };
    // Clips made at another rate than the mixer's are converted while playing.
    // Lengths are picked so that no end falls right on a game frame's edge.
    for (Case c : {Case{1.0, RATE, 0.25}, Case{0.5, RATE, 0.25}, Case{2.0, RATE, 0.25}, Case{0.3, RATE, 0.1025},
                   Case{3.0, RATE, 0.31}, Case{0.5, 22050, 0.22}}) {
        Rig rig;
        AudioPlayer p(rig.mixer);
        int finished_at = -1, frame = 0;
        // Captures frame by reference, so it records the loop's current frame at the moment pump()
        // makes the call. Frames count from 1, and -1 means the call never came.
        p.set_finished_callback([&] { finished_at = frame; });
        p.set_pitch(c.pitch);
        p.play(dc_clip(0.5f, c.seconds, c.clip_rate));
        std::vector<float> out;
        // One second is enough for every case, the longest being heard for half a second.
        for (frame = 1; frame <= 60; ++frame) {
            const auto& part = rig.device.pull(FRAME);
            out.insert(out.end(), part.begin(), part.end());
            rig.mixer.pump();
        }
        const double heard = c.seconds / c.pitch;
        // The index of the last sounding frame plus one is the number of frames heard. A constant
        // clip has no zero samples of its own that could hide the end.
        EXPECT_NEAR(last_sounding_frame(out) + 1, heard * RATE, 1.0) << "pitch " << c.pitch;
        // Taking off 1e-9 keeps a rounding error just above a whole number from adding a frame:
        // 0.25 s at pitch 1 is 15 frames and must not become 16.
        EXPECT_EQ(finished_at, static_cast<int>(std::ceil(heard * 60 - 1e-9))) << "pitch " << c.pitch;
        EXPECT_DOUBLE_EQ(p.duration(), c.seconds) << "the clip's length does not depend on pitch";
    }
}

// Runs pitch on top of file decoding and rate conversion. Half a second at half pitch lasts 60
// game frames, so the sound must be alive after 59 and over after 61.
TEST(MixerPitch, HalfPitchOfALoadedOggLastsTwiceItsLength) {
    TempDir dir;
    const std::string path = dir.file("voice.ogg");
    ASSERT_TRUE(write_sound(path, Format::Ogg, 22050, 1, 0.5,
                            [](int, double t) { return 0.5f * static_cast<float>(std::sin(eng::TAU * 300 * t)); }));
    Rig rig;
    auto clip = eng::SoundClip::load(path, RATE);
    ASSERT_NE(clip, nullptr);
    AudioPlayer p(rig.mixer);
    p.set_pitch(0.5);
    p.play(clip);
    rig.frames(59);
    EXPECT_TRUE(p.is_playing());
    // Position is measured in the clip's own time, so it moves at half the clock's speed: 59 game
    // frames bring it to about 0.4917 s, not 0.9833.
    EXPECT_NEAR(p.position(), 59 * FRAME * 0.5, 1e-6);
    rig.frames(2);
    EXPECT_FALSE(p.is_playing());
}

TEST(MixerSeek, ClampsToTheClipAndWorksWhilePaused) {
    struct Case {
        double to, expected;
    };
    // Out-of-range targets go to the nearer end, infinity counts as past the end, and NaN, which
    // compares with nothing, goes to the start.
    for (Case c : {Case{-1.0, 0.0}, Case{0.25, 0.25}, Case{1.0, 1.0}, Case{5.0, 1.0}, Case{NAN, 0.0},
                   Case{INFINITY, 1.0}}) {
        Rig rig;
        AudioPlayer p(rig.mixer);
        p.set_loop(true);
        p.play(dc_clip(0.5f, 1.0));
        // Moves the position to 0.1 s, so a seek that did nothing could not be taken for one that
        // landed on 0.
        rig.frames(6);
        p.seek(c.to);
        EXPECT_DOUBLE_EQ(p.position(), c.expected) << "seek to " << c.to;
    }
    Rig rig;
    AudioPlayer p(rig.mixer);
    p.play(dc_clip(0.5f, 1.0));
    p.set_paused(true);
    p.seek(0.5);
    // Half a second, just what an unpaused sound would need to run from 0.5 to its end.
    rig.frames(30);
    EXPECT_DOUBLE_EQ(p.position(), 0.5) << "a paused sound holds the position it was sent to";
    EXPECT_TRUE(p.is_paused());
    p.set_paused(false);
    rig.frames(6);
    // After resuming, six game frames add 0.1 s to the 0.5 it was sent to.
    EXPECT_NEAR(p.position(), 0.6, 1e-9);
}

// Turning the loop off lets the current pass finish rather than cutting it. Flipped at frame 45,
// inside the second pass (31 to 60), the sound ends at 60; flipped at 130, inside the fifth (121
// to 150), it ends at 150.
TEST(MixerLoop, CanBeTurnedOnAndOffWhilePlaying) {
    struct Case {
        const char* name;
        bool loop_at_start;
        int change_at;  // game frame at which the loop flag flips
        int finished_at;  // game frame of the finished call, -1 for none within 4 s
    };
    // A clip of half a second is 30 game frames.
    for (Case c : {Case{"looping, turned off in the 2nd pass, ends after it", true, 45, 60},
                   Case{"looping, turned off in the 5th pass, ends after it", true, 130, 150},
                   Case{"once, turned on before the end, goes on", false, 20, -1},
                   Case{"looping throughout", true, 1000, -1}}) {
        Rig rig;
        AudioPlayer p(rig.mixer);
        int finished_at = -1;
        int frame = 0;
        p.set_finished_callback([&] { finished_at = frame; });
        p.set_loop(c.loop_at_start);
        p.play(dc_clip(0.5f, 0.5));
        for (frame = 1; frame <= 240; ++frame) {
            // The flag changes before this frame is mixed. A change_at of 1000 lies past the 240
            // frames and so leaves the loop alone.
            if (frame == c.change_at) p.set_loop(!c.loop_at_start);
            rig.frames(1);
        }
        EXPECT_EQ(finished_at, c.finished_at) << c.name;
        EXPECT_EQ(p.is_playing(), c.finished_at < 0) << c.name;
    }
}

// The callback means "played to the end". Stopping, replacing or looping a sound must not trigger
// it, while muting or skipping ahead without mixing must not hold it back.
TEST(MixerFinished, ComesOnlyAtTheNaturalEndOfANonLoopingSound) {
    struct Case {
        const char* name;
        std::function<void(Rig&, AudioPlayer&)> script;  // the clip lasts 10 game frames
        int expected;
    };
    auto clip = dc_clip(0.5f, 10 * FRAME);
    // Each script starts with the clip already playing. The stop before the pump works on an end
    // that is already waiting: the pull runs past the clip without pumping, and stop() must cancel
    // the call. In the replaced case 15 frames go by, but no single start gets its 10.
    const Case cases[] = {
        {"natural end", [](Rig& r, AudioPlayer&) { r.frames(20); }, 1},
        {"stopped before the end", [](Rig& r, AudioPlayer& p) { r.frames(5); p.stop(); r.frames(20); }, 0},
        {"stopped after the end but before the pump",
         [](Rig& r, AudioPlayer& p) { r.device.pull(20 * FRAME); p.stop(); r.mixer.pump(); }, 0},
        {"replaced by another sound",
         [clip](Rig& r, AudioPlayer& p) { r.frames(5); p.play(clip); r.frames(5); p.play(clip); r.frames(5); }, 0},
        {"replaced and then left to end",
         [clip](Rig& r, AudioPlayer& p) { r.frames(5); p.play(clip); r.frames(20); }, 1},
        {"looping", [](Rig& r, AudioPlayer& p) { p.set_loop(true); r.frames(100); }, 0},
        {"paused across its end", [](Rig& r, AudioPlayer& p) { p.set_paused(true); r.frames(30); }, 0},
        {"paused, then resumed to its end",
         [](Rig& r, AudioPlayer& p) { p.set_paused(true); r.frames(30); p.set_paused(false); r.frames(15); }, 1},
        {"muted to its end",
         [](Rig& r, AudioPlayer&) { r.mixer.set_bus_muted(eng::MASTER_BUS, true); r.frames(15); }, 1},
        {"skipped to its end without mixing", [](Rig& r, AudioPlayer&) { r.device.advance(1.0); r.mixer.pump(); }, 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        AudioPlayer p(rig.mixer);
        int finished = 0;
        p.set_finished_callback([&] { ++finished; });
        p.play(clip);
        c.script(rig, p);
        EXPECT_EQ(finished, c.expected) << c.name;
    }
}

// Mixing may run on an audio thread, so it only notes that a sound has ended; pump() makes the
// calls on the thread of whoever calls it.
TEST(MixerFinished, IsDeliveredByPumpNotByTheMix) {
    Rig rig;
    AudioPlayer a(rig.mixer), b(rig.mixer);
    std::vector<char> order;
    a.set_finished_callback([&] { order.push_back('a'); });
    b.set_finished_callback([&] {
        order.push_back('b');
        a.play(dc_clip(0.5f, 1.0));  // a callback may restart players
    });
    // b is started first although a was created first, so the order seen below cannot come from
    // the order of play.
    b.play(dc_clip(0.5f, 0.1));
    a.play(dc_clip(0.5f, 0.1));
    rig.device.pull(0.5);
    EXPECT_TRUE(order.empty()) << "mixing never calls game code";
    EXPECT_FALSE(a.is_playing());
    // pump() returns how many callbacks it ran. Restarting a from b's callback must neither add a
    // call nor lose one.
    EXPECT_EQ(rig.mixer.pump(), 2);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'})) << "creation order";
    EXPECT_TRUE(a.is_playing());
    EXPECT_EQ(rig.mixer.pump(), 0) << "each end is delivered once";
}

// Both ends are waiting when pump() starts, and the first callback destroys the second player.
// Pump must notice this before each call, or it would run the callback of a destroyed player.
TEST(MixerFinished, ACallbackMayDestroyAPlayerWhoseEndIsAlsoWaiting) {
    Rig rig;
    auto first = std::make_unique<AudioPlayer>(rig.mixer);
    auto second = std::make_unique<AudioPlayer>(rig.mixer);
    int second_calls = 0;
    first->set_finished_callback([&] { second.reset(); });
    second->set_finished_callback([&] { ++second_calls; });
    first->play(dc_clip(0.5f, 0.05));
    second->play(dc_clip(0.5f, 0.05));
    rig.device.pull(0.2);
    // One call only: the second player's waiting end goes away with it.
    EXPECT_EQ(rig.mixer.pump(), 1);
    EXPECT_EQ(second_calls, 0);
}

TEST(MixerBus, MuteSilencesItsSoundsWhichKeepMoving) {
    Rig rig;
    const eng::BusId sfx = rig.mixer.add_bus("sfx"), music = rig.mixer.add_bus("musica");
    // Adding a name again gives the existing bus, so separate pieces of code can share one by
    // name.
    EXPECT_EQ(rig.mixer.add_bus("sfx"), sfx);
    EXPECT_EQ(rig.mixer.find_bus("musica"), music);
    EXPECT_EQ(rig.mixer.find_bus("voz"), eng::NO_BUS);
    AudioPlayer effect(rig.mixer, sfx), song(rig.mixer, music);
    effect.set_loop(true);
    effect.play(dc_clip(0.25f, 1.0));
    song.play(dc_clip(0.125f, 2.0));

    struct Step {
        eng::BusId bus;
        bool muted;
        float expected;  // output level once the gain glide has settled
    };
    // The steps build on each other. Music unmuted under a muted master still gives 0, and once
    // the master returns both sounds add up: 0.25 + 0.125 = 0.375.
    for (Step s : {Step{sfx, true, 0.125f}, Step{music, true, 0.0f}, Step{sfx, false, 0.25f},
                   Step{eng::MASTER_BUS, true, 0.0f}, Step{music, false, 0.0f},
                   Step{eng::MASTER_BUS, false, 0.375f}}) {
        rig.mixer.set_bus_muted(s.bus, s.muted);
        EXPECT_EQ(rig.mixer.bus_muted(s.bus), s.muted);
        const auto out = rig.frames(2);
        // Reads the left sample of the last frame, after the glide.
        EXPECT_FLOAT_EQ(out[out.size() - 2], s.expected) << "bus " << s.bus << (s.muted ? " muted" : " unmuted");
    }
    // Six steps of two game frames each make 12, whatever was muted meanwhile.
    EXPECT_NEAR(song.position(), 12 * FRAME, 1e-9) << "muted sounds go on at their pace";
}

// When a game frame is not a whole number of output frames, the fraction must carry over. At 22050
// Hz a game frame is 367.5, so pulls alternate between 367 and 368; 48000 / 144 is 333.33, so each
// third pull gets one more.
TEST(VirtualDevice, PullsExactlyTheFramesOfEachGameFrame) {
    struct Case {
        int rate;
        double frame_seconds;
        std::vector<int> first_pulls;
    };
    for (const Case& c : {Case{48000, FRAME, {800, 800, 800}}, Case{44100, FRAME, {735, 735, 735}},
                          Case{22050, FRAME, {367, 368, 367, 368}}, Case{48000, 1.0 / 144, {333, 333, 334}}}) {
        Mixer mixer(c.rate);
        eng::VirtualAudioDevice device(mixer);
        for (size_t i = 0; i < c.first_pulls.size(); ++i)
            EXPECT_EQ(device.pull(c.frame_seconds).size(), 2u * c.first_pulls[i]) << c.rate << " Hz, pull " << i;
        const int frames_per_second = static_cast<int>(std::lround(1.0 / c.frame_seconds));
        // Goes on from the pulls already made, so the total is exactly one second of game frames.
        for (size_t i = c.first_pulls.size(); i < static_cast<size_t>(frames_per_second); ++i)
            device.pull(c.frame_seconds);
        EXPECT_NEAR(device.frames_elapsed(), c.rate, 1) << "no time lost over a second";
    }
}

// A busy minute of game: effects at many pitches, a looping track seeked about, a voice.
struct Trace {
    std::vector<float> output;
    std::vector<double> positions;
    // One entry per finished call: the mixer's playing count at that moment for an effect, -1 for
    // the voice. Comparing two lists thus checks the order of ends and the state around them.
    std::vector<int> ends;
};

// Plays the same fixed script either by mixing or by only advancing the clock. Everything follows
// from the frame number, with no random or real-time input, so two runs can be compared exactly.
Trace run_script(bool mix) {
    Mixer mixer(RATE);
    eng::VirtualAudioDevice device(mixer);
    std::vector<std::unique_ptr<AudioPlayer>> effects;
    for (int i = 0; i < 12; ++i) effects.push_back(std::make_unique<AudioPlayer>(mixer));
    AudioPlayer music(mixer), voice(mixer);
    Trace t;
    for (auto& e : effects) e->set_finished_callback([&t, &mixer] { t.ends.push_back(static_cast<int>(mixer.playing_count())); });
    voice.set_finished_callback([&t] { t.ends.push_back(-1); });
    auto hit = square_clip(0.1301), speech = dc_clip(0.2f, 1.7), song = square_clip(3.1);
    music.set_loop(true);
    music.play(song);
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 7 == 0) {
            // The twelve effects take turns, so each is reused after 84 frames. Even at the lowest
            // pitch, 0.3, the hit lasts about 26 frames and reaches its end before that.
            auto& e = *effects[static_cast<size_t>(frame / 7) % effects.size()];
            e.set_pitch(0.3 + 0.01 * (frame % 270));
            e.set_volume_db(frame % 13 - 6);
            e.play(hit);
        }
        if (frame % 150 == 10) voice.play(speech);
        // From frame 388 on the target lies past the 3.1 s song, so clamping is part of the script
        // too.
        if (frame % 97 == 0) music.seek(frame * 0.01);
        if (frame == 400) music.set_loop(false);
        if (mix) {
            const auto& out = device.pull(FRAME);
            t.output.insert(t.output.end(), out.begin(), out.end());
        } else {
            device.advance(FRAME);
        }
        mixer.pump();
        t.positions.push_back(music.position());
        t.positions.push_back(voice.position());
    }
    return t;
}

TEST(VirtualDevice, EveryRunMixesTheSameSamplesAndEnds) {
    const Trace a = run_script(true), b = run_script(true), skipped = run_script(false);
    // Exact comparison of floats is meant: equal input must give equal bits.
    EXPECT_EQ(a.output, b.output);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.ends, b.ends);
    // Two empty lists would also be equal, so this makes sure that ends did occur.
    EXPECT_FALSE(a.ends.empty());
    // Without mixing, the clock moves the sounds just the same.
    EXPECT_EQ(a.ends, skipped.ends);
    ASSERT_EQ(a.positions.size(), skipped.positions.size());
    // Mixing and skipping may round differently, hence the small tolerance here.
    for (size_t i = 0; i < a.positions.size(); ++i) ASSERT_NEAR(a.positions[i], skipped.positions[i], 1e-9) << i;
}

// Creates, changes and destroys players on this thread while another mixes without pause. It looks
// for double or late callbacks and for output above the ceiling; the timing differs from run to
// run, so only limits are checked.
TEST(MixerThreads, GameThreadChangesPlayersWhileAnotherThreadMixes) {
    Mixer mixer(RATE);
    std::atomic<bool> done{false};
    std::atomic<float> loudest{0.0f};
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        while (!done) {
            mixer.mix(buf.data(), 256);
            // Only this thread writes loudest, so the separate load and store cannot lose an
            // update.
            loudest = std::max(loudest.load(), peak(buf));
        }
    });
    auto clip = square_clip(0.01);
    constexpr int ROUNDS = 300, PER_ROUND = 8;
    // Ends are delivered by pump() on this thread; whatever the interleaving, a player's end
    // comes at most once, and never after it was destroyed.
    std::vector<int> ends(ROUNDS * PER_ROUND, 0);
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<std::unique_ptr<AudioPlayer>> players;
        for (int i = 0; i < PER_ROUND; ++i) {
            auto& p = players.emplace_back(std::make_unique<AudioPlayer>(mixer));
            // k is copied into the callback, giving each of the 2400 players its own counter; ends
            // outlives them all.
            p->set_finished_callback([&ends, k = round * PER_ROUND + i] { ++ends[k]; });
            p->set_pitch(0.5 + i * 0.25);
            p->set_volume_db(12);
            p->play(clip);
        }
        // The stopped and the sought player are always different, three places apart among eight.
        players[static_cast<size_t>(round) % PER_ROUND]->stop();
        players[static_cast<size_t>(round + 3) % PER_ROUND]->seek(0.005);
        std::this_thread::yield();
        mixer.pump();
        players.clear();  // destroyed while the audio thread may be mixing them
    }
    // One long sound at the end, so the check below also knows the other thread did mix.
    AudioPlayer last(mixer);
    last.set_volume_db(12);
    last.play(square_clip(5.0));
    // Waits up to about two seconds, but only until the sound is heard, so a slow start of the
    // other thread does not fail the test.
    for (int i = 0; i < 2000 && loudest.load() < 0.5f; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    // Joined before the assertions below: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    audio.join();
    last.stop();
    mixer.pump();
    for (size_t k = 0; k < ends.size(); ++k) ASSERT_LE(ends[k], 1) << "player " << k;
    EXPECT_GT(loudest.load(), 0.5f) << "nothing was mixed";
    EXPECT_LE(loudest.load(), ceiling_linear(-1.0));
}
