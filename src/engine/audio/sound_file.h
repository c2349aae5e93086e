// A sound file open for libsndfile to read, opened so that no file in the game's tree can hold
// the game: only a regular file is read, and it is opened without blocking, since a FIFO put in
// a sound's place would otherwise wait at open() for a writer that never comes.
#pragma once

#include <sndfile.h>

#include <string>

namespace eng {

class SoundFile {
public:
    // Opens `path`; on failure the file is closed and error() says why.
    explicit SoundFile(const std::string& path);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool is_open() const { return file_ != nullptr; }
    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }
    const std::string& error() const { return error_; }

private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::string error_;
};

}  // namespace eng
