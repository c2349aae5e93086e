/*
 * Makes sound files on disk, through libsndfile or byte by byte, builds clips in memory, and
 * measures mixed output. The file writers report trouble by returning false instead of failing the
 * test, so a caller that depends on the file must check the result. Samples are interleaved
 * throughout, and last_sounding_frame takes its input as stereo pairs.
 */
#include "audio_fixtures.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sstream>

namespace audio_test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "eng_audio_XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. On failure
    // path_ stays empty, which tells the destructor there is nothing to remove.
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal in ec; an exception leaving a destructor
    // would end the program.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool write_sound(const std::string& path, Format format, int rate, int channels, double seconds,
                 const std::function<float(int, double)>& wave) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format == Format::Wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16)
                                        : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t frames = static_cast<sf_count_t>(std::lround(seconds * rate));
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] = wave(c, static_cast<double>(i) / rate);
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    // sf_close stands first so that the file is closed even after a short write.
    return sf_close(f) == 0 && ok;
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool write_sparse_wav(const std::string& path, int rate, int channels, double seconds) {
    const uint64_t data = static_cast<uint64_t>(std::llround(seconds * rate)) * channels * 2;
    // The RIFF size field has 32 bits and must hold 36 + data, so longer sounds are refused before
    // anything is written.
    if (data > 0xFFFFFFFFull - 36) return false;
    // Appends the low byte first, as WAV wants: 48000 is 0xBB80 and goes out as 80 BB 00 00.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string h = "RIFF";
    // The 36 bytes are "WAVE" (4), the whole fmt chunk (8 + 16) and the data chunk's header (8).
    le(h, static_cast<uint32_t>(36 + data), 4);
    h += "WAVEfmt ";
    le(h, 16, 4);
    le(h, 1, 2);  // PCM
    le(h, static_cast<uint32_t>(channels), 2);
    le(h, static_cast<uint32_t>(rate), 4);
    le(h, static_cast<uint32_t>(rate * channels * 2), 4);
    le(h, static_cast<uint32_t>(channels * 2), 2);
    le(h, 16, 2);
    h += "data";
    le(h, static_cast<uint32_t>(data), 4);
    if (!write_bytes(path, h)) return false;
    std::error_code ec;
    // Only the 44 header bytes are really written. The stretch added here reads back as zeros,
    // which is silence in 16-bit PCM.
    std::filesystem::resize_file(path, h.size() + data, ec);
    return !ec;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::shared_ptr<const eng::SoundClip> dc_clip(float level, double seconds, int rate, int channels) {
    const size_t n = static_cast<size_t>(std::lround(seconds * rate)) * channels;
    return eng::SoundClip::from_samples(std::vector<float>(n, level), channels, rate);
}

std::shared_ptr<const eng::SoundClip> square_clip(double seconds, int rate, int channels) {
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> s(frames * channels);
    // The sign flips every 40 frames, so a full cycle is 80 frames: 600 Hz at 48000.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s[i * channels + c] = (i / 40) % 2 ? 1.0f : -1.0f;
    return eng::SoundClip::from_samples(std::move(s), channels, rate);
}

std::vector<float> pull_frames(eng::VirtualAudioDevice& device, int game_frames) {
    std::vector<float> all;
    for (int i = 0; i < game_frames; ++i) {
        const std::vector<float>& part = device.pull(FRAME);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

float peak(const std::vector<float>& stereo) {
    float p = 0.0f;
    for (float v : stereo) p = std::max(p, std::fabs(v));
    return p;
}

long last_sounding_frame(const std::vector<float>& stereo) {
    // The index is signed, so an empty buffer starts at -1 and skips the loop.
    for (long i = static_cast<long>(stereo.size() / 2) - 1; i >= 0; --i)
        if (stereo[2 * i] != 0.0f || stereo[2 * i + 1] != 0.0f) return i;
    return -1;
}

}  // namespace audio_test

// libsndfile 1.2.0 leaks libvorbis's codec setup (about 6 KB) when it gives up on an OGG file
// whose headers are cut short, as the truncated-file case does. The leak is theirs, once per
// bad file (the clip cache never retries a path), so the leak checker is told to let it be.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }
