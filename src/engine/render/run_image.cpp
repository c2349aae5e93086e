/*
 * Turns a picture into ARGB words and cuts each row into opaque and mixed runs, all inside the
 * constructor. The Image constructor converts its pixels and delegates to the one taking words, so
 * both share one size check and one scan.
 */
#include "engine/render/run_image.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
std::vector<uint32_t> argb_de(const Image& img) {
    const size_t n = static_cast<size_t>(img.width()) * static_cast<size_t>(img.height());
    std::vector<uint32_t> px(n);
    const uint8_t* s = img.data();
    // RGBA bytes read as a little-endian word are ABGR: red and blue trade places.
    for (size_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, s + 4 * i, 4);
        // Bytes 11 22 33 FF (hex) load as FF332211 and become FF112233.
        px[i] = (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | (v >> 16 & 0xFFu);
    }
    return px;
}
}  // namespace

RunImage::RunImage(const Image& img) : RunImage(img.width(), img.height(), argb_de(img)) {}

RunImage::RunImage(int w, int h, std::vector<uint32_t> argb) : w_(w), h_(h), px_(std::move(argb)) {
    // On a size mismatch inicio_ stays empty too, so runs() must not be called on an empty
    // picture.
    if (w_ <= 0 || h_ <= 0 || px_.size() != static_cast<size_t>(w_) * static_cast<size_t>(h_)) {
        w_ = h_ = 0;
        px_.clear();
        return;
    }
    opaque_ = std::all_of(px_.begin(), px_.end(), [](uint32_t p) { return p >> 24 == 255; });
    inicio_.reserve(static_cast<size_t>(h_) + 1);
    inicio_.push_back(0);
    enum Clase { CLARO, OPACO, MIXTO };
    auto clase = [](uint32_t p) { return p >> 24 == 0 ? CLARO : p >> 24 == 255 ? OPACO : MIXTO; };
    for (int y = 0; y < h_; ++y) {
        const uint32_t* fila = row(y);
        const size_t primera = runs_.size();
        // Stretches of one kind, left to right; a short one (clear between two others, or
        // opaque) counts as mixed, and neighbouring runs of the same kind join.
        for (int x = 0; x < w_;) {
            const Clase k = clase(fila[x]);
            int fin = x + 1;
            while (fin < w_ && clase(fila[fin]) == k) ++fin;
            Clase tomada = k;
            // Clear stretches touching either row end stay out however short. Opaque 0-20, clear
            // 20-25, opaque 25-45 gives three runs, the middle one mixed.
            if (fin - x < MIN_RUN && ((k == CLARO && x > 0 && fin < w_) || k == OPACO)) tomada = MIXTO;
            if (tomada != CLARO) {
                const bool opaca = tomada == OPACO;
                // Without the primera test, a row clear up to 20 could extend the previous row's
                // run ending at 20.
                if (runs_.size() > primera && runs_.back().x1 == x && runs_.back().opaque == opaca)
                    runs_.back().x1 = fin;
                else
                    runs_.push_back({x, fin, opaca});
            }
            x = fin;
        }
        // A wholly clear row repeats the previous offset, giving an empty span.
        inicio_.push_back(static_cast<uint32_t>(runs_.size()));
    }
}

Image RunImage::to_image() const {
    Image img(w_, h_);
    uint8_t* d = img.data();
    for (uint32_t p : px_) {
        d[0] = static_cast<uint8_t>(p >> 16);
        d[1] = static_cast<uint8_t>(p >> 8);
        d[2] = static_cast<uint8_t>(p);
        d[3] = static_cast<uint8_t>(p >> 24);
        d += 4;
    }
    return img;
}

}  // namespace eng
