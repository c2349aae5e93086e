// Stereo-linked hard limiter: no sample leaves above the ceiling. The gain drops at once on a
// peak (no look-ahead, so no added latency) and recovers smoothly, so loud bursts are held
// down without pumping on every wave cycle.
#pragma once

namespace eng {

class Limiter {
public:
    static constexpr double DEFAULT_CEILING_DB = -1.0;

    explicit Limiter(int rate, double ceiling_db = DEFAULT_CEILING_DB);

    // The ceiling is kept between -60 dBFS and full scale.
    void set_ceiling_db(double db);
    double ceiling_db() const { return ceiling_db_; }
    // Limits interleaved stereo frames in place.
    void process(float* stereo, int frames);

private:
    double ceiling_db_ = DEFAULT_CEILING_DB;
    float ceiling_ = 1.0f;
    float release_ = 0.0f;  // per-frame factor on the distance of the gain from 1
    float gain_ = 1.0f;
};

}  // namespace eng
