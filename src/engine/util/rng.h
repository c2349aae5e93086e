// Seeded random numbers (PCG32): the same sequence for the same seed on every machine.
#pragma once

#include <cstdint>

namespace eng {

class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bull) { set_seed(seed); }
    void set_seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint32_t next_u32();
    // Uniform in [0, 1).
    double randf();
    // Uniform in [lo, hi); lo == hi gives lo.
    double randf_range(double lo, double hi);
    // Uniform integer in [lo, hi], both included; lo > hi swaps them.
    int64_t randi_range(int64_t lo, int64_t hi);
    // Normal distribution (Box-Muller).
    double randfn(double mean = 0.0, double deviation = 1.0);
    bool chance(double p) { return randf() < p; }

    // The process-wide generator shared by effects and other cosmetic randomness.
    static Rng& global();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    uint64_t seed_ = 0;
};

}  // namespace eng
