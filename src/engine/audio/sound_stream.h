// A sound played from its file as it goes: music, which is far too long to keep decoded. The
// file is decoded in blocks of BLOCK_FRAMES output frames (converted to the mixer's rate as a
// clip would be, so a stream gives exactly the samples of the same file loaded whole), and at
// most two blocks are held: the one playing and the one that comes next. A track's length
// therefore costs no memory.
//
// Who decodes: the mix decodes a block it reaches that is not held (the mixer's lock is held
// then, so in runs on the virtual clock every block is decoded on the game thread, at the same
// point of every run). With a sound card, the game thread calls prefetch() once a frame, so
// the block that comes next is usually ready before the card's thread gets to it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"
#include "engine/audio/sound_source.h"

namespace eng {

class SoundStream : public SoundSource {
public:
    static constexpr int64_t BLOCK_FRAMES = 16384;  // about a third of a second at 48 kHz
    // A seek into the last seconds of a file decodes its way there from this far before the
    // end (see Decoder::seek).
    static constexpr double TAIL_SECONDS = 8.0;

    // Opens `path` for playing at `rate`, reading only its header and first frame. A missing,
    // empty, corrupt or non-regular file gives null and one warning, and so does one whose
    // length the header does not give (an Ogg file cut short).
    static std::shared_ptr<SoundStream> open(const std::string& path, int rate);
    ~SoundStream() override;

    Run run_at(int64_t first) const override;

    // Game thread: makes sure the block holding output frame `frame` and the one after it
    // (the first block after the last when `wraps`) are decoded, decoding at most one of them.
    void prefetch(int64_t frame, bool wraps);

    // Decoded frames held right now: never more than two blocks and their joining frames.
    int64_t frames_held() const;

private:
    struct Block {
        int64_t index = 0;
        std::vector<float> samples;  // BLOCK_FRAMES + 1 frames (fewer at the end): the last
                                     // one is the first of the next block
    };

    // The file and where its decoding stands, in the file's own frames.
    class Decoder {
    public:
        explicit Decoder(std::string path);
        const SoundFile& file() const { return file_; }
        int out_channels() const { return out_channels_; }
        // Folded, sanitised source frames [from, from + n) into `out`; silence where the file
        // cannot give them (it ends early or fails: one warning). Returns how many the file gave.
        int64_t read(int64_t from, int64_t n, float* out);

    private:
        bool seek(int64_t from);
        bool skip_to(int64_t from);
        int64_t read_raw(int64_t n, float* out);

        std::string path_;
        SoundFile file_;
        int out_channels_;
        int64_t pos_ = 0;  // the next frame the file gives; -1 when unknown (a seek failed)
        // The last frames given (blocks overlap by a few source frames), ending at pos_.
        std::vector<float> carry_;
        int64_t carry_start_ = 0;
        std::vector<float> raw_;
        bool warned_ = false;
    };

    SoundStream(std::unique_ptr<Decoder> decoder, int channels, int rate, int64_t frames, int64_t in_frames,
                int in_rate);
    int64_t block_count() const { return (frames() + BLOCK_FRAMES - 1) / BLOCK_FRAMES; }
    std::shared_ptr<const Block> held(int64_t index) const;  // blocks_mutex_ held
    std::shared_ptr<const Block> decode(int64_t index) const;  // decode_mutex_ held
    // Puts a block in place of the one last played (as_current) or of the other one.
    void install(std::shared_ptr<const Block> block, bool as_current) const;

    const int64_t in_frames_;
    const int in_rate_;
    mutable std::mutex decode_mutex_;  // the decoder; taken before blocks_mutex_
    mutable std::unique_ptr<Decoder> decoder_;
    mutable std::mutex blocks_mutex_;
    mutable std::shared_ptr<const Block> slots_[2];
    mutable int64_t current_ = -1;  // the block the mix read last
};

}  // namespace eng
