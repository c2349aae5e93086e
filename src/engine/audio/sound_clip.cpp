/*
 * Builds clips either from a file or from samples in memory. load() decodes in chunks, folds each
 * frame to at most two channels, and converts the rate once at the end; from_samples() only trims
 * and sanitizes, keeping the given rate. Both check their input before calling the private
 * constructor, which relies on at least one whole frame.
 */
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/pcm.h"
#include "engine/audio/sound_file.h"
#include "engine/util/log.h"

namespace eng {

namespace {

constexpr int MAX_RATE = 384000;
constexpr sf_count_t CHUNK_FRAMES = 4096;
// A header can claim any length; reserving is only a hint, so it is capped.
constexpr sf_count_t MAX_RESERVE_FRAMES = 48000 * 60;

// Going from 44100 to 48000 Hz turns 44100 frames into 48000, with output frame 1 read at source
// position 0.91875. Needs at least one input frame.
std::vector<float> convert_rate(const std::vector<float>& in, int channels, int from, int to) {
    const int64_t in_frames = static_cast<int64_t>(in.size()) / channels;
    const int64_t out_frames = pcm::converted_frames(in_frames, from, to);
    std::vector<float> out(static_cast<size_t>(out_frames) * channels);
    // The cubic reads one frame before and two after its position, so indices outside the clip are
    // held at its first or last frame.
    auto at = [&](int64_t f, int c) { return in[std::clamp<int64_t>(f, 0, in_frames - 1) * channels + c]; };
    pcm::convert_frames(0, out_frames, channels, static_cast<double>(from) / to, at, out.data());
    return out;
}

}  // namespace

// The base class is initialized first, so it takes the size before the vector is moved from.
SoundClip::SoundClip(std::vector<float> samples, int channels, int rate)
    : SoundSource(channels, rate, static_cast<int64_t>(samples.size()) / channels), samples_(std::move(samples)) {
    for (int c = 0; c < channels; ++c) head_[c] = samples_[static_cast<size_t>(c)];
}

SoundSource::Run SoundClip::run_at(int64_t first) const {
    // No keep-alive is handed out: the samples belong to the clip, so the reader must hold the
    // clip itself.
    return Run{samples_.data() + first * channels(), frames() - first, nullptr};
}

std::shared_ptr<const SoundClip> SoundClip::from_samples(std::vector<float> samples, int channels,
                                                         int rate) {
    if (channels < 1 || channels > pcm::MAX_CHANNELS || rate < 1 || rate > MAX_RATE) return nullptr;
    if (samples.size() < static_cast<size_t>(channels)) return nullptr;
    // Drops a trailing partial frame: 5 stereo samples become 4.
    samples.resize(samples.size() / channels * channels);
    for (float& s : samples) s = pcm::sanitize(s);
    return std::shared_ptr<const SoundClip>(new SoundClip(std::move(samples), channels, rate));
}

std::shared_ptr<const SoundClip> SoundClip::load(const std::string& path, int rate, double max_seconds) {
    if (rate < 1 || rate > MAX_RATE) {
        warnf("sound: cannot convert %s to %d Hz", path.c_str(), rate);
        return nullptr;
    }
    SoundFile file(path);
    if (!file.is_open()) {
        warnf("sound: cannot open %s: %s", path.c_str(), file.error().c_str());
        return nullptr;
    }
    const SF_INFO& info = file.info();
    if (info.channels < 1 || info.samplerate < 1 || info.samplerate > MAX_RATE) {
        warnf("sound: %s has an unusable format (%d channels, %d Hz)", path.c_str(), info.channels,
              info.samplerate);
        return nullptr;
    }
    // The cap counts the file's own frames, so a header that lies is caught while decoding.
    const sf_count_t max_frames = max_seconds > 0.0 ? static_cast<sf_count_t>(max_seconds * info.samplerate)
                                                    : std::numeric_limits<sf_count_t>::max();
    auto too_long = [&] {
        warnf("sound: %s is longer than %.0f s; left out", path.c_str(), max_seconds);
        return nullptr;
    };
    // Refuses on the header's word before decoding anything.
    if (info.frames > max_frames) return too_long();
    const int out_ch = std::min(info.channels, pcm::MAX_CHANNELS);
    std::vector<float> samples;
    // A negative length from the header is raised to 0 before it becomes an unsigned size.
    samples.reserve(static_cast<size_t>(std::clamp<sf_count_t>(info.frames, 0, std::min(max_frames, MAX_RESERVE_FRAMES))) *
                    out_ch);
    // Sized for the file's own channel count, as folding happens only after the read.
    std::vector<float> chunk(static_cast<size_t>(CHUNK_FRAMES) * info.channels);
    sf_count_t got, total = 0;
    while ((got = sf_readf_float(file.get(), chunk.data(), CHUNK_FRAMES)) > 0) {
        total += got;
        // Checked before the chunk is stored, so the samples kept never exceed the cap.
        if (total > max_frames) return too_long();
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(got) * out_ch);
        for (sf_count_t f = 0; f < got; ++f)
            pcm::fold_frame(&chunk[f * info.channels], info.channels, &samples[at + f * out_ch]);
    }
    // A read returns 0 at the end of the file and on failure alike; only the error code tells a
    // whole sound from a broken one.
    const int err = sf_error(file.get());
    if (err != SF_ERR_NO_ERROR) {
        warnf("sound: %s is corrupt: %s", path.c_str(), sf_error_number(err));
        return nullptr;
    }
    if (samples.empty()) {
        warnf("sound: %s holds no audio", path.c_str());
        return nullptr;
    }
    // Converting after the fold means at most two channels are interpolated, and the emptiness
    // check above guarantees the frame that convert_rate() needs.
    if (info.samplerate != rate) samples = convert_rate(samples, out_ch, info.samplerate, rate);
    return std::shared_ptr<const SoundClip>(new SoundClip(std::move(samples), out_ch, rate));
}

}  // namespace eng
