#include "engine/audio/sound_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/util/log.h"

namespace eng {

namespace {

constexpr int MAX_RATE = 384000;
constexpr sf_count_t CHUNK_FRAMES = 4096;
// A header can claim any length; reserving is only a hint, so it is capped.
constexpr sf_count_t MAX_RESERVE_FRAMES = 48000 * 60;

// Float files may hold NaN, infinities or huge values; one of them would poison the limiter's
// envelope for good, so every sample is made finite and kept within full scale.
float sanitize(float s) {
    if (!std::isfinite(s)) return 0.0f;
    return std::clamp(s, -1.0f, 1.0f);
}

// Files with more than two channels are folded onto stereo: even channels left, odd right.
void fold_frame(const float* in, int in_ch, std::vector<float>& out) {
    if (in_ch <= 2) {
        for (int c = 0; c < in_ch; ++c) out.push_back(sanitize(in[c]));
        return;
    }
    float sum[2] = {0.0f, 0.0f};
    int count[2] = {0, 0};
    for (int c = 0; c < in_ch; ++c) {
        sum[c & 1] += in[c];
        ++count[c & 1];
    }
    out.push_back(sanitize(sum[0] / count[0]));
    out.push_back(sanitize(sum[1] / count[1]));
}

// Rate conversion by cubic (Catmull-Rom) interpolation, edges held: smooth enough for game
// sounds between the usual rates, and fast enough to convert a whole track while loading.
std::vector<float> convert_rate(const std::vector<float>& in, int channels, int from, int to) {
    const int64_t in_frames = static_cast<int64_t>(in.size()) / channels;
    const int64_t out_frames = std::max<int64_t>(
        1, std::llround(static_cast<double>(in_frames) * to / from));
    const double ratio = static_cast<double>(from) / to;
    std::vector<float> out(static_cast<size_t>(out_frames) * channels);
    auto at = [&](int64_t f, int c) { return in[std::clamp<int64_t>(f, 0, in_frames - 1) * channels + c]; };
    for (int64_t j = 0; j < out_frames; ++j) {
        const double x = static_cast<double>(j) * ratio;
        const int64_t i = static_cast<int64_t>(x);
        const float t = static_cast<float>(x - static_cast<double>(i));
        for (int c = 0; c < channels; ++c) {
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            const float v = p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 +
                                                           t * (3.0f * (p1 - p2) + p3 - p0)));
            out[static_cast<size_t>(j * channels + c)] = sanitize(v);  // the curve may overshoot
        }
    }
    return out;
}

}  // namespace

SoundClip::SoundClip(std::vector<float> samples, int channels, int rate)
    : samples_(std::move(samples)),
      channels_(channels),
      rate_(rate),
      frames_(static_cast<int64_t>(samples_.size()) / channels) {}

std::shared_ptr<const SoundClip> SoundClip::from_samples(std::vector<float> samples, int channels,
                                                         int rate) {
    if (channels < 1 || channels > 2 || rate < 1 || rate > MAX_RATE) return nullptr;
    if (samples.size() < static_cast<size_t>(channels)) return nullptr;
    samples.resize(samples.size() / channels * channels);
    for (float& s : samples) s = sanitize(s);
    return std::shared_ptr<const SoundClip>(new SoundClip(std::move(samples), channels, rate));
}

std::shared_ptr<const SoundClip> SoundClip::load(const std::string& path, int rate) {
    if (rate < 1 || rate > MAX_RATE) {
        warnf("sound: cannot convert %s to %d Hz", path.c_str(), rate);
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        warnf("sound: cannot open %s: %s", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.samplerate > MAX_RATE) {
        warnf("sound: %s has an unusable format (%d channels, %d Hz)", path.c_str(), info.channels,
              info.samplerate);
        sf_close(file);
        return nullptr;
    }
    const int out_ch = std::min(info.channels, 2);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(std::clamp<sf_count_t>(info.frames, 0, MAX_RESERVE_FRAMES)) *
                    out_ch);
    std::vector<float> chunk(static_cast<size_t>(CHUNK_FRAMES) * info.channels);
    sf_count_t got;
    while ((got = sf_readf_float(file, chunk.data(), CHUNK_FRAMES)) > 0)
        for (sf_count_t f = 0; f < got; ++f) fold_frame(&chunk[f * info.channels], info.channels, samples);
    const int err = sf_error(file);
    sf_close(file);
    if (err != SF_ERR_NO_ERROR) {
        warnf("sound: %s is corrupt: %s", path.c_str(), sf_error_number(err));
        return nullptr;
    }
    if (samples.empty()) {
        warnf("sound: %s holds no audio", path.c_str());
        return nullptr;
    }
    if (info.samplerate != rate) samples = convert_rate(samples, out_ch, info.samplerate, rate);
    return std::shared_ptr<const SoundClip>(new SoundClip(std::move(samples), out_ch, rate));
}

}  // namespace eng
