// The software mixer: players (one sound each, with pitch, gain and loop), named buses that
// feed the master bus, and a hard limiter on the master output.
//
// Threads: every public call of the mixer and of its players may come from the game thread
// while a device mixes on its own thread; one mutex guards the shared state and is held for
// one short mix call at a time. The mixer never calls game code from mix(): the ends of sounds
// are queued there and reach their callbacks from pump(), which the game calls once a frame.
//
// Lifetime: players detach themselves when destroyed and are detached by the mixer's
// destructor (after which they do nothing). A device must be closed before its mixer goes.
//
// In the game loop: with a real clock, an SdlAudioDevice pulls the sound on its own; when it
// could not open, or in headless and fixed-rate runs, a VirtualAudioDevice is pulled (or
// advanced, when nobody listens) by each frame's virtual time, so sounds still end on time.
// Either way pump() runs once per frame, after the audio of the frame has moved on.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/limiter.h"

namespace eng {

class AudioPlayer;

using BusId = int;
inline constexpr BusId MASTER_BUS = 0;
inline constexpr BusId NO_BUS = -1;

class Mixer {
public:
    static constexpr int DEFAULT_RATE = 48000;
    // Volumes of buses and players are kept in this range; -120 dB is silence for any ear.
    static constexpr double MIN_VOLUME_DB = -120.0;
    static constexpr double MAX_VOLUME_DB = 24.0;

    explicit Mixer(int rate = DEFAULT_RATE);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Output frames per second; the output is always interleaved stereo float.
    int rate() const { return rate_; }

    // Buses. The master bus is "master" (MASTER_BUS); every other bus feeds it. Adding a name
    // that exists returns that bus.
    BusId add_bus(const std::string& name);
    BusId find_bus(const std::string& name) const;  // NO_BUS when there is none
    // Volume in dB (above 0 boosts); mute silences the bus, and the master bus everything.
    // Unknown buses are ignored (setters) or read as 0 dB and unmuted.
    void set_bus_volume_db(BusId bus, double db);
    double bus_volume_db(BusId bus) const;
    void set_bus_muted(BusId bus, bool muted);
    bool bus_muted(BusId bus) const;

    // The master limiter is always on; its ceiling is -1 dBFS unless changed.
    void set_limiter_ceiling_db(double db);
    double limiter_ceiling_db() const;

    // Players playing right now (started, not paused, not ended).
    int playing_count() const;

    // Mixes `frames` stereo frames into `out` (overwritten). Called by the devices.
    void mix(float* out, int frames);
    // Moves every playing sound on by `frames` without producing output, for runs that keep
    // the audio clock but have no use for the samples. Ends are queued as in mix().
    void skip(int frames);

    // Game thread, once a frame: calls the finished callback of every player whose sound
    // ended by itself since the last call, in player creation order. Callbacks may play, stop
    // and destroy players. Returns how many sounds ended.
    int pump();

private:
    friend class AudioPlayer;

    struct Bus {
        std::string name;
        double volume_db = 0.0;
        bool muted = false;
    };

    void attach(AudioPlayer* player);
    void detach(AudioPlayer* player);
    bool valid(BusId bus) const { return bus >= 0 && bus < static_cast<BusId>(buses_.size()); }
    BusId find_locked(const std::string& name) const;
    float bus_gain(BusId bus) const;

    mutable std::mutex mutex_;
    const int rate_;
    std::vector<Bus> buses_;
    std::vector<AudioPlayer*> players_;  // creation order
    Limiter limiter_;
};

}  // namespace eng
