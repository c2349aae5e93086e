#include "engine/audio/sound_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/pcm.h"
#include "engine/util/log.h"

namespace eng {

namespace {

constexpr int MAX_RATE = 384000;
constexpr int64_t CHUNK_FRAMES = 4096;
// Frames kept from the end of each read: the next block starts a few frames back (its joining
// frame, and the neighbours that rate conversion reads).
constexpr int64_t CARRY_FRAMES = 8;
// A jump forward up to this many frames is decoded through: cheaper than a seek.
constexpr int64_t SKIP_FRAMES = 16384;

}  // namespace

// ---- the decoder ----

SoundStream::Decoder::Decoder(std::string path)
    : path_(std::move(path)), file_(path_), out_channels_(std::clamp(file_.info().channels, 1, pcm::MAX_CHANNELS)) {}

int64_t SoundStream::Decoder::read_raw(int64_t n, float* out) {
    const int in_ch = file_.info().channels;
    raw_.resize(static_cast<size_t>(CHUNK_FRAMES) * in_ch);
    int64_t done = 0;
    while (done < n) {
        const sf_count_t got = sf_readf_float(file_.get(), raw_.data(), std::min(CHUNK_FRAMES, n - done));
        if (got <= 0) break;
        if (out) {
            for (sf_count_t f = 0; f < got; ++f)
                pcm::fold_frame(&raw_[static_cast<size_t>(f * in_ch)], in_ch, out + (done + f) * out_channels_);
        }
        done += got;
        pos_ += got;
    }
    return done;
}

bool SoundStream::Decoder::skip_to(int64_t from) {
    const int64_t n = from - pos_;
    return read_raw(n, nullptr) == n;
}

// libsndfile (1.2) lands a few hundred frames off when asked to seek inside the last Ogg page
// of a Vorbis file, whose length is cut to the stream's end; decoding on through that page is
// exact. So a seek into the last TAIL_SECONDS goes to that far before the end and decodes its
// way to the frame asked for.
bool SoundStream::Decoder::seek(int64_t from) {
    if (pos_ >= 0 && from > pos_ && from - pos_ <= SKIP_FRAMES) return skip_to(from);
    const int64_t in_frames = file_.info().frames;
    const int64_t tail = in_frames - static_cast<int64_t>(TAIL_SECONDS * file_.info().samplerate);
    const int64_t target = from > tail ? std::max<int64_t>(0, tail) : from;
    if (pos_ >= target && pos_ <= from) return skip_to(from);
    carry_.clear();
    if (sf_seek(file_.get(), target, SEEK_SET) != target) {
        pos_ = -1;
        return false;
    }
    pos_ = target;
    return skip_to(from);
}

int64_t SoundStream::Decoder::read(int64_t from, int64_t n, float* out) {
    const int ch = out_channels_;
    int64_t done = 0;
    const int64_t carried = static_cast<int64_t>(carry_.size()) / ch;
    if (pos_ >= 0 && from >= carry_start_ && from < carry_start_ + carried && carry_start_ + carried == pos_) {
        done = std::min(n, pos_ - from);
        std::memcpy(out, &carry_[static_cast<size_t>((from - carry_start_) * ch)],
                    static_cast<size_t>(done * ch) * sizeof(float));
    }
    int64_t got = 0;
    if (done < n && (from + done == pos_ || seek(from + done))) got = read_raw(n - done, out + done * ch);
    if (got > 0) {
        const int64_t end = done + got;  // frames of `out` that the file gave, in order
        const int64_t keep = std::min(CARRY_FRAMES, end);
        carry_.assign(out + (end - keep) * ch, out + end * ch);
        carry_start_ = from + end - keep;
    }
    done += got;
    if (done < n) {
        if (!warned_) {
            warnf("sound: %s cannot be read past %.1f s; silence from there", path_.c_str(),
                  static_cast<double>(from + done) / file_.info().samplerate);
            warned_ = true;
        }
        std::fill(out + done * ch, out + n * ch, 0.0f);
    }
    return done;
}

// ---- the stream ----

std::shared_ptr<SoundStream> SoundStream::open(const std::string& path, int rate) {
    if (rate < 1 || rate > MAX_RATE) {
        warnf("sound: cannot convert %s to %d Hz", path.c_str(), rate);
        return nullptr;
    }
    auto decoder = std::make_unique<Decoder>(path);
    if (!decoder->file().is_open()) {
        warnf("sound: cannot open %s: %s", path.c_str(), decoder->file().error().c_str());
        return nullptr;
    }
    const SF_INFO info = decoder->file().info();
    if (info.channels < 1 || info.samplerate < 1 || info.samplerate > MAX_RATE) {
        warnf("sound: %s has an unusable format (%d channels, %d Hz)", path.c_str(), info.channels,
              info.samplerate);
        return nullptr;
    }
    if (info.frames <= 0) {
        warnf("sound: %s holds no audio", path.c_str());
        return nullptr;
    }
    // libsndfile reads a Vorbis file's length from its last page; a file cut short has none,
    // and measuring it would mean decoding all of it.
    if (info.frames == SF_COUNT_MAX) {
        warnf("sound: %s does not tell its length (cut short?)", path.c_str());
        return nullptr;
    }
    // The first frame is the first of the converted sound too (the curve passes through it);
    // a file that cannot give it is corrupt.
    float head[pcm::MAX_CHANNELS] = {0.0f, 0.0f};
    if (decoder->read(0, 1, head) != 1) {
        warnf("sound: %s is corrupt: %s", path.c_str(), sf_strerror(decoder->file().get()));
        return nullptr;
    }
    const int64_t frames = info.samplerate == rate ? info.frames
                                                   : pcm::converted_frames(info.frames, info.samplerate, rate);
    const int ch = decoder->out_channels();
    std::shared_ptr<SoundStream> s(new SoundStream(std::move(decoder), ch, rate, frames, info.frames, info.samplerate));
    std::copy(head, head + ch, s->head_);
    return s;
}

SoundStream::SoundStream(std::unique_ptr<Decoder> decoder, int channels, int rate, int64_t frames, int64_t in_frames,
                         int in_rate)
    : SoundSource(channels, rate, frames), in_frames_(in_frames), in_rate_(in_rate), decoder_(std::move(decoder)) {}

SoundStream::~SoundStream() = default;

std::shared_ptr<const SoundStream::Block> SoundStream::held(int64_t index) const {
    for (const auto& b : slots_)
        if (b && b->index == index) return b;
    return nullptr;
}

std::shared_ptr<const SoundStream::Block> SoundStream::decode(int64_t index) const {
    const int ch = channels();
    const int64_t j0 = index * BLOCK_FRAMES;
    const int64_t j1 = std::min(j0 + BLOCK_FRAMES + 1, frames());
    auto block = std::make_shared<Block>();
    block->index = index;
    block->samples.resize(static_cast<size_t>((j1 - j0) * ch));
    if (in_rate_ == rate()) {
        decoder_->read(j0, j1 - j0, block->samples.data());
        return block;
    }
    // The source frames the cubic reads for these output frames, one before and two after.
    const double ratio = static_cast<double>(in_rate_) / rate();
    const int64_t s0 = std::max<int64_t>(0, static_cast<int64_t>(pcm::source_position(j0, ratio)) - 1);
    const int64_t s1 = std::clamp<int64_t>(static_cast<int64_t>(pcm::source_position(j1 - 1, ratio)) + 3, s0 + 1,
                                           std::max(in_frames_, s0 + 1));
    std::vector<float> src(static_cast<size_t>((s1 - s0) * ch));
    decoder_->read(s0, s1 - s0, src.data());
    auto at = [&](int64_t f, int c) {
        f = std::clamp<int64_t>(f, 0, in_frames_ - 1);
        return src[static_cast<size_t>((std::clamp(f, s0, s1 - 1) - s0) * ch + c)];
    };
    pcm::convert_frames(j0, j1, ch, ratio, at, block->samples.data());
    return block;
}

void SoundStream::install(std::shared_ptr<const Block> block, bool as_current) const {
    std::shared_ptr<const Block> gone;  // freed after unlocking
    std::lock_guard lock(blocks_mutex_);
    const bool first_is_current = slots_[0] && slots_[0]->index == current_;
    const bool second_is_current = slots_[1] && slots_[1]->index == current_;
    int slot;
    if (as_current) {
        slot = first_is_current ? 0 : second_is_current ? 1 : (slots_[0] ? 1 : 0);
        current_ = block->index;
    } else {
        slot = first_is_current ? 1 : 0;
    }
    gone = std::move(slots_[slot]);
    slots_[slot] = std::move(block);
}

SoundSource::Run SoundStream::run_at(int64_t first) const {
    const int64_t k = first / BLOCK_FRAMES;
    std::shared_ptr<const Block> b;
    {
        std::lock_guard lock(blocks_mutex_);
        b = held(k);
        if (b) current_ = k;
    }
    if (!b) {
        std::lock_guard decoding(decode_mutex_);
        {
            std::lock_guard lock(blocks_mutex_);
            b = held(k);  // prefetched meanwhile
            if (b) current_ = k;
        }
        if (!b) {
            b = decode(k);
            install(b, true);
        }
    }
    const int ch = channels();
    const int64_t offset = first - k * BLOCK_FRAMES;
    const int64_t count = static_cast<int64_t>(b->samples.size()) / ch - offset;
    const float* data = b->samples.data() + offset * ch;
    return Run{data, count, std::move(b)};
}

void SoundStream::prefetch(int64_t frame, bool wraps) {
    const int64_t k = std::clamp<int64_t>(frame, 0, frames() - 1) / BLOCK_FRAMES;
    const int64_t next = k + 1 < block_count() ? k + 1 : (wraps ? 0 : -1);
    std::lock_guard decoding(decode_mutex_);
    bool need_k, need_next;
    {
        std::lock_guard lock(blocks_mutex_);
        need_k = !held(k);
        need_next = next >= 0 && !held(next);
    }
    if (need_k) install(decode(k), true);
    else if (need_next) install(decode(next), false);
}

int64_t SoundStream::frames_held() const {
    std::lock_guard lock(blocks_mutex_);
    int64_t n = 0;
    for (const auto& b : slots_)
        if (b) n += static_cast<int64_t>(b->samples.size()) / channels();
    return n;
}

}  // namespace eng
