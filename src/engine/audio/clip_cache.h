// Clips by path, decoded once per cache's life at the mixer's rate. A file that failed to load
// is remembered as missing, so asking again costs nothing and warns no more. Game thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/sound_clip.h"

namespace eng {

class ClipCache {
public:
    explicit ClipCache(int rate) : rate_(rate) {}

    // The clip at `path`, or null when it is missing or unreadable.
    std::shared_ptr<const SoundClip> get(const std::string& path);
    // Drops every entry (players keep the clips they hold).
    void clear() { clips_.clear(); }
    size_t size() const { return clips_.size(); }

private:
    int rate_;
    std::unordered_map<std::string, std::shared_ptr<const SoundClip>> clips_;
};

}  // namespace eng
