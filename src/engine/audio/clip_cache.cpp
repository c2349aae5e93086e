/*
 * Loads a path on its first request; later ones share the stored result, even null.
 */
#include "engine/audio/clip_cache.h"

namespace eng {

std::shared_ptr<const SoundClip> ClipCache::get(const std::string& path) {
    auto it = clips_.find(path);
    if (it == clips_.end()) it = clips_.emplace(path, SoundClip::load(path, rate_)).first;
    return it->second;
}

}  // namespace eng
