// CPU images: RGBA8 pixels that can be loaded, edited, measured and turned into textures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"

namespace eng {

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const IRect&) const = default;
    constexpr bool empty() const { return w <= 0 || h <= 0; }
};

class Image {
public:
    Image() = default;
    Image(int w, int h, Color fill = TRANSPARENT);
    // A w x h picture whose pixels are left as they come, for a caller that writes every one
    // of them at once (a frame capture): no pass to zero them first.
    static Image for_overwrite(int w, int h);
    // From raw RGBA bytes (w * h * 4); a short buffer gives an empty image.
    static Image from_rgba(int w, int h, const uint8_t* data, size_t size);
    // Loads a PNG; a missing or corrupt file, or one whose header claims more than 8192 pixels
    // a side or 16 Mi pixels in all (checked before decoding), gives an empty image and a
    // warning on stderr.
    static Image load_png(const std::string& path, bool quiet_missing = false);
    // How hard a saved PNG is squeezed. Small is for pictures kept with the game; Fast is for
    // frames written while it runs (photos, captures): no row filters and light compression,
    // about a quarter of the time for a file of much the same size on a busy frame.
    enum class Png { Small, Fast };
    // Saves as PNG; returns false (and says why in `err`) on failure.
    bool save_png(const std::string& path, std::string* err = nullptr, Png how = Png::Small) const;

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ <= 0 || h_ <= 0; }
    const uint8_t* data() const { return px_.data(); }
    uint8_t* data() { return px_.data(); }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    uint32_t get_rgba(int x, int y) const;  // 0xRRGGBBAA
    void fill(Color c);
    void fill_rect(IRect r, Color c);
    // Copies src_rect of src to (dx, dy), clipped on both sides; blend=true alpha-blends.
    void blit(const Image& src, IRect src_rect, int dx, int dy, bool blend = false);
    Image sub_image(IRect r) const;
    // Bounding box of the pixels whose alpha is above `alpha_min` (0..1); empty when none.
    IRect used_rect(float alpha_min = 0.0f) const;
    // Average luminance (0..1) of the pixels, weighted by alpha; 0 for an empty image.
    float luminance() const;
    // A copy where every pixel becomes white with its own alpha (used for flashes).
    Image white_mask() const;
    Image scaled_nearest(int factor) const;
    Image flipped_x() const;

private:
    // Growing the pixels leaves new bytes as they come (for_overwrite); every other way in
    // sets them.
    template <class T>
    struct Uninitialised : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        Uninitialised() = default;
        template <class U>
        Uninitialised(const Uninitialised<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... A>
        void construct(U* p, A&&... a) {
            ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
        }
    };
    int w_ = 0, h_ = 0;
    std::vector<uint8_t, Uninitialised<uint8_t>> px_;
};

}  // namespace eng
