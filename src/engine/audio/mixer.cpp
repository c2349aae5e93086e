/*
 * Sums the attached players into one stereo buffer and limits the result. Each player renders with
 * the gain of its bus times the master's, and a sound's end is left as a flag on the player until
 * pump() collects it. Public calls take the mutex, which is not recursive, so the private helpers
 * that read buses rely on their caller to hold it.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/audio_player.h"
#include "engine/math/mathf.h"

namespace eng {

namespace {
constexpr int MIN_RATE = 8000;
constexpr int MAX_RATE = 384000;
}  // namespace

// The limiter is built from the clamped member, which works because rate_ is declared before
// limiter_.
Mixer::Mixer(int rate) : rate_(clampv(rate, MIN_RATE, MAX_RATE)), limiter_(rate_) {
    buses_.push_back(Bus{"master"});
}

Mixer::~Mixer() {
    std::lock_guard lock(mutex_);
    for (AudioPlayer* p : players_) p->mixer_ = nullptr;
}

void Mixer::attach(AudioPlayer* player) {
    std::lock_guard lock(mutex_);
    players_.push_back(player);
}

void Mixer::detach(AudioPlayer* player) {
    std::lock_guard lock(mutex_);
    std::erase(players_, player);
}

BusId Mixer::find_locked(const std::string& name) const {
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return static_cast<BusId>(i);
    return NO_BUS;
}

BusId Mixer::add_bus(const std::string& name) {
    std::lock_guard lock(mutex_);
    const BusId found = find_locked(name);
    if (found != NO_BUS) return found;
    // A BusId is an index into this vector; buses are only ever appended, so ids handed out stay
    // valid.
    buses_.push_back(Bus{name});
    return static_cast<BusId>(buses_.size() - 1);
}

BusId Mixer::find_bus(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return find_locked(name);
}

void Mixer::set_bus_volume_db(BusId bus, double db) {
    if (std::isnan(db)) return;
    std::lock_guard lock(mutex_);
    if (valid(bus)) buses_[bus].volume_db = clampv(db, MIN_VOLUME_DB, MAX_VOLUME_DB);
}

double Mixer::bus_volume_db(BusId bus) const {
    std::lock_guard lock(mutex_);
    return valid(bus) ? buses_[bus].volume_db : 0.0;
}

void Mixer::set_bus_muted(BusId bus, bool muted) {
    std::lock_guard lock(mutex_);
    if (valid(bus)) buses_[bus].muted = muted;
}

bool Mixer::bus_muted(BusId bus) const {
    std::lock_guard lock(mutex_);
    return valid(bus) && buses_[bus].muted;
}

void Mixer::set_limiter_ceiling_db(double db) {
    std::lock_guard lock(mutex_);
    limiter_.set_ceiling_db(db);
}

double Mixer::limiter_ceiling_db() const {
    std::lock_guard lock(mutex_);
    return limiter_.ceiling_db();
}

int Mixer::playing_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(players_.begin(), players_.end(),
                                          [](const AudioPlayer* p) { return p->active_ && !p->paused_; }));
}

// The gain a bus gives its players, the master bus's included.
float Mixer::bus_gain(BusId bus) const {
    // Mute gives exactly 0, whereas the lowest volume still leaves a tiny gain.
    auto level = [](const Bus& b) { return b.muted ? 0.0 : db_to_linear(b.volume_db); };
    double g = level(buses_[MASTER_BUS]);
    // The master's gain is counted once for its own players, and an unknown bus falls back to it
    // alone. A bus and a master at -6 dB each give about 0.5 * 0.5 = 0.25.
    if (bus != MASTER_BUS && valid(bus)) g *= level(buses_[bus]);
    return static_cast<float>(g);
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    for (AudioPlayer* p : players_) p->render(out, frames, bus_gain(p->bus_), rate_);
    // Limiting comes after the sum, since players that are each below the ceiling can pass it
    // together.
    limiter_.process(out, frames);
}

void Mixer::skip(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (AudioPlayer* p : players_) p->skip(frames, rate_);
}

int Mixer::pump() {
    std::vector<AudioPlayer*> ended;
    {
        std::lock_guard lock(mutex_);
        for (AudioPlayer* p : players_)
            if (p->end_pending_) ended.push_back(p);
    }
    // Each callback runs outside the lock, and a player that an earlier callback destroyed,
    // restarted or stopped is no longer attached or pending, so it is skipped.
    int count = 0;
    for (AudioPlayer* p : ended) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            // The pointer may dangle by now, so it is looked up in players_ before anything is
            // read through it.
            if (std::find(players_.begin(), players_.end(), p) == players_.end() || !p->end_pending_)
                continue;
            // Cleared before the callback runs: if that starts a sound which ends on the audio
            // thread meanwhile, the new end stays queued for the next pump().
            p->end_pending_ = false;
            // A copy, so the callback may replace itself or destroy its player while running.
            call = p->on_finished_;
        }
        ++count;
        if (call) call();
    }
    return count;
}

}  // namespace eng
