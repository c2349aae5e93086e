// Sound fixtures the tests make themselves: tone files written with libsndfile into a
// temporary folder, constant-level clips in memory, and measurements of mixed output.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/audio/virtual_audio_device.h"

namespace audio_test {

inline constexpr int RATE = 48000;
inline constexpr double FRAME = 1.0 / 60.0;  // one game frame on the virtual clock

// A fresh folder under the system's temp dir, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

enum class Format { Wav, Ogg };

// Writes `seconds` of sound; `wave(channel, t)` gives each sample. True when written.
bool write_sound(const std::string& path, Format format, int rate, int channels, double seconds,
                 const std::function<float(int, double)>& wave);
bool write_bytes(const std::string& path, const std::string& bytes);
// A 16-bit PCM WAV of `seconds` of silence whose data is a hole in the file: any length costs
// no disk space (the file system must allow sparse files, as every Linux one does).
bool write_sparse_wav(const std::string& path, int rate, int channels, double seconds);
std::string read_bytes(const std::string& path);

// A clip whose every sample is `level`: its output level is exact, so gains read directly.
std::shared_ptr<const eng::SoundClip> dc_clip(float level, double seconds, int rate = RATE,
                                              int channels = 1);
// A full-scale square wave, the loudest thing a clip can hold.
std::shared_ptr<const eng::SoundClip> square_clip(double seconds, int rate = RATE, int channels = 2);

// Pulls `game_frames` frames of 1/60 s and returns all their output.
std::vector<float> pull_frames(eng::VirtualAudioDevice& device, int game_frames);

float peak(const std::vector<float>& stereo);
// The last output frame with a non-zero sample, or -1.
long last_sounding_frame(const std::vector<float>& stereo);

}  // namespace audio_test
