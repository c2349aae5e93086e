// One sound at a time, owned by the game: a pool of effect players, a music player and a voice
// player are simply several of these. All calls are thread-safe and cheap, so glides of pitch
// or volume can be done by setting them every frame; gain changes are smoothed over a few
// milliseconds so they never click.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_source.h"

namespace eng {

class AudioPlayer {
public:
    static constexpr double MIN_PITCH = 0.1;
    static constexpr double MAX_PITCH = 4.0;

    explicit AudioPlayer(Mixer& mixer, BusId bus = MASTER_BUS);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts `sound` (a clip or a stream) from `from_seconds` (clamped to it), unpaused,
    // replacing whatever was playing. A null sound just stops. Pitch, volume, loop and bus stay
    // as set. A stream must be played by one player at a time.
    void play(std::shared_ptr<const SoundSource> sound, double from_seconds = 0.0);
    // Stops and rewinds. No finished call follows, and one still waiting for pump() is dropped
    // (play() drops it too).
    void stop();
    // While paused the position holds and nothing is heard.
    void set_paused(bool paused);
    bool is_paused() const;   // a sound is loaded, not ended or stopped, and paused
    bool is_playing() const;  // a sound is running: started, not paused, not ended or stopped
    // Jumps to `seconds`, clamped to 0..duration; works while playing or paused.
    void seek(double seconds);
    double position() const;  // seconds into the clip; its length after a natural end
    double duration() const;  // length of the loaded sound, 0 without one
    // The loaded sound's frame at the position (the block a stream is playing).
    int64_t frame() const;

    // May change while playing: turning it off lets the sound end at its next end.
    void set_loop(bool loop);
    bool loop() const;
    // Playback rate: 2 plays an octave up in half the time, 0.5 an octave down in twice the
    // time. Kept within MIN..MAX_PITCH.
    void set_pitch(double pitch);
    double pitch() const;
    // Gain in dB, above 0 boosts. Kept within Mixer::MIN_VOLUME_DB..MAX_VOLUME_DB.
    void set_volume_db(double db);
    double volume_db() const;
    void set_bus(BusId bus);  // an unknown bus plays through the master bus
    BusId bus() const;

    // Called from Mixer::pump(), on the game thread, when a sound reached its end by itself:
    // never when stopped, replaced, or looping.
    void set_finished_callback(std::function<void()> callback);

private:
    friend class Mixer;

    static constexpr int RAMP_FRAMES = 256;

    // Mixer side, called with the mixer's lock held.
    void render(float* out, int frames, float bus_gain, int mix_rate);
    void skip(int frames, int mix_rate);
    template <int C>
    bool render_span(float* out, int frames, double step, float gain, float gain_step);
    bool render_any(float* out, int frames, double step, float gain, float gain_step);
    double step(int mix_rate) const;
    // At or past the clip's end: wraps when looping, else ends. False once ended.
    bool wrap_or_finish();
    std::unique_lock<std::mutex> lock() const;

    Mixer* mixer_;
    std::shared_ptr<const SoundSource> clip_;
    double pos_ = 0.0;  // in the sound's frames
    bool active_ = false;
    bool paused_ = false;
    bool loop_ = false;
    bool end_pending_ = false;
    double pitch_ = 1.0;
    double volume_db_ = 0.0;
    float volume_ = 1.0f;
    BusId bus_;
    std::function<void()> on_finished_;
    // The gain applied to the samples and its ramp towards the latest target.
    bool fresh_ = true;
    float gain_ = 0.0f;
    float target_ = 0.0f;
    float gain_step_ = 0.0f;
    int ramp_left_ = 0;
};

}  // namespace eng
