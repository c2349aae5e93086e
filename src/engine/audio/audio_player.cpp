#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace eng {

namespace {

// What the last frame of a clip fades into when it does not loop.
constexpr float SILENCE[2] = {0.0f, 0.0f};

double seconds_to_frames(double seconds, const SoundSource& clip) {
    if (!(seconds > 0.0)) return 0.0;  // also NaN
    return std::min(seconds * clip.rate(), static_cast<double>(clip.frames()));
}

}  // namespace

AudioPlayer::AudioPlayer(Mixer& mixer, BusId bus) : mixer_(&mixer), bus_(bus) { mixer.attach(this); }

AudioPlayer::~AudioPlayer() {
    if (mixer_) mixer_->detach(this);
}

// A player whose mixer is gone is touched by no other thread, so it needs no lock.
std::unique_lock<std::mutex> AudioPlayer::lock() const {
    return mixer_ ? std::unique_lock<std::mutex>(mixer_->mutex_) : std::unique_lock<std::mutex>();
}

void AudioPlayer::play(std::shared_ptr<const SoundSource> clip, double from_seconds) {
    std::shared_ptr<const SoundSource> old;  // freed after unlocking, never under the mix's feet
    auto lk = lock();
    old = std::move(clip_);
    clip_ = std::move(clip);
    active_ = clip_ != nullptr;
    paused_ = false;
    end_pending_ = false;
    fresh_ = true;
    pos_ = clip_ ? seconds_to_frames(from_seconds, *clip_) : 0.0;
}

void AudioPlayer::stop() {
    auto lk = lock();
    active_ = false;
    paused_ = false;
    end_pending_ = false;
    pos_ = 0.0;
}

void AudioPlayer::set_paused(bool paused) {
    auto lk = lock();
    if (paused_ && !paused) fresh_ = true;  // resume at the level set meanwhile, no ramp
    paused_ = paused;
}

bool AudioPlayer::is_paused() const {
    auto lk = lock();
    return active_ && paused_;
}

bool AudioPlayer::is_playing() const {
    auto lk = lock();
    return active_ && !paused_;
}

void AudioPlayer::seek(double seconds) {
    auto lk = lock();
    if (clip_) pos_ = seconds_to_frames(seconds, *clip_);
}

double AudioPlayer::position() const {
    auto lk = lock();
    return clip_ ? pos_ / clip_->rate() : 0.0;
}

double AudioPlayer::duration() const {
    auto lk = lock();
    return clip_ ? clip_->duration() : 0.0;
}

int64_t AudioPlayer::frame() const {
    auto lk = lock();
    return clip_ ? std::min(static_cast<int64_t>(pos_), clip_->frames() - 1) : 0;
}

void AudioPlayer::set_loop(bool loop) {
    auto lk = lock();
    loop_ = loop;
}

bool AudioPlayer::loop() const {
    auto lk = lock();
    return loop_;
}

void AudioPlayer::set_pitch(double pitch) {
    if (std::isnan(pitch)) return;
    auto lk = lock();
    pitch_ = clampv(pitch, MIN_PITCH, MAX_PITCH);
}

double AudioPlayer::pitch() const {
    auto lk = lock();
    return pitch_;
}

void AudioPlayer::set_volume_db(double db) {
    if (std::isnan(db)) return;
    auto lk = lock();
    volume_db_ = clampv(db, Mixer::MIN_VOLUME_DB, Mixer::MAX_VOLUME_DB);
    volume_ = static_cast<float>(db_to_linear(volume_db_));
}

double AudioPlayer::volume_db() const {
    auto lk = lock();
    return volume_db_;
}

void AudioPlayer::set_bus(BusId bus) {
    auto lk = lock();
    bus_ = bus;
}

BusId AudioPlayer::bus() const {
    auto lk = lock();
    return bus_;
}

void AudioPlayer::set_finished_callback(std::function<void()> callback) {
    auto lk = lock();
    on_finished_ = std::move(callback);
}

// ---- mixer side (lock held) ----

double AudioPlayer::step(int mix_rate) const { return pitch_ * clip_->rate() / mix_rate; }

bool AudioPlayer::wrap_or_finish() {
    const double len = static_cast<double>(clip_->frames());
    if (pos_ < len) return true;
    if (loop_) {
        pos_ = std::fmod(pos_, len);
        return true;
    }
    pos_ = len;
    active_ = false;
    end_pending_ = true;
    return false;
}

// Linear interpolation between neighbouring frames; past the last frame comes the first one
// when looping, so a loop joins without a click. The frames are read a run at a time (all of a
// clip, a block of a stream). Returns false when the sound ended.
template <int C>
bool AudioPlayer::render_span(float* out, int frames, double step, float gain, float gain_step) {
    const SoundSource& src = *clip_;
    const int64_t total = src.frames();
    const double len = static_cast<double>(total);
    int k = 0;
    while (k < frames) {
        const int64_t first = static_cast<int64_t>(pos_);
        const SoundSource::Run run = src.run_at(first);
        // A run always holds the next frame too, but for the last; anything less: hold still.
        if (run.count < 2 && first + 1 < total) return true;
        const int64_t end = first + run.count;
        for (; k < frames; ++k) {
            const int64_t i = static_cast<int64_t>(pos_);
            if (i < first || i + 1 > end) break;  // wrapped, or past this run
            const float* a = run.data + (i - first) * C;
            const float* b;
            if (i + 1 < end) b = a + C;
            else if (i + 1 == total) b = loop_ ? src.head() : SILENCE;
            else break;  // the next frame starts the next run
            const float f = static_cast<float>(pos_ - static_cast<double>(i));
            const float l = a[0] + (b[0] - a[0]) * f;
            float r = l;
            if constexpr (C == 2) r = a[1] + (b[1] - a[1]) * f;
            out[2 * k] += l * gain;
            out[2 * k + 1] += r * gain;
            gain += gain_step;
            pos_ += step;
            if (pos_ >= len && !wrap_or_finish()) return false;
        }
    }
    return true;
}

bool AudioPlayer::render_any(float* out, int frames, double step, float gain, float gain_step) {
    return clip_->channels() == 1 ? render_span<1>(out, frames, step, gain, gain_step)
                                  : render_span<2>(out, frames, step, gain, gain_step);
}

void AudioPlayer::render(float* out, int frames, float bus_gain, int mix_rate) {
    if (!active_ || paused_ || !clip_) return;
    if (!wrap_or_finish()) return;  // a seek to the very end
    const float target = volume_ * bus_gain;
    if (fresh_) {
        // A new sound starts at its level: a ramp would soften its attack.
        gain_ = target_ = target;
        ramp_left_ = 0;
        fresh_ = false;
    } else if (target != target_) {
        target_ = target;
        gain_step_ = (target - gain_) / RAMP_FRAMES;
        ramp_left_ = RAMP_FRAMES;
    }
    const double st = step(mix_rate);
    int done = 0;
    if (ramp_left_ > 0) {
        done = std::min(frames, ramp_left_);
        const bool goes_on = render_any(out, done, st, gain_, gain_step_);
        ramp_left_ -= done;
        gain_ = ramp_left_ == 0 ? target_ : gain_ + gain_step_ * static_cast<float>(done);
        if (!goes_on) return;
    }
    if (gain_ == 0.0f) {
        // Muted or silent: the sound moves on unheard at no mixing cost.
        pos_ += st * (frames - done);
        wrap_or_finish();
        return;
    }
    render_any(out + 2 * done, frames - done, st, gain_, 0.0f);
}

void AudioPlayer::skip(int frames, int mix_rate) {
    if (!active_ || paused_ || !clip_) return;
    fresh_ = true;  // no ramp is heard, so the next mix starts at the level set by then
    pos_ += step(mix_rate) * frames;
    wrap_or_finish();
}

}  // namespace eng
