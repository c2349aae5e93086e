#include "engine/render/light_map.h"

#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace eng {

namespace {

// a * b / 255, rounded (a and b are 0..255).
inline uint32_t mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t modulate_argb(uint32_t p, uint32_t l) {
    uint32_t r = mul8((p >> 16) & 255u, (l >> 16) & 255u);
    uint32_t g = mul8((p >> 8) & 255u, (l >> 8) & 255u);
    uint32_t b = mul8(p & 255u, l & 255u);
    return (p & 0xff000000u) | (r << 16) | (g << 8) | b;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time, for processors with AVX2 (chosen at run time): the multiply touches
// every pixel of every lit frame. Everything stays inside the two 128-bit lanes, which cross
// only at a cost: the frame's pixels are widened in place (pixels 0,1 | 4,5 and 2,3 | 6,7), the
// four light texels are copied to both lanes and byte-shuffled straight into the matching
// 16-bit layout, and the pack then gives the pixels back in their own order.
// round(a * b / 255) per 16-bit lane, for a, b in 0..255: t = a * b + 128 fits 16 bits, and
// t * 257 >> 16 equals (t + (t >> 8)) >> 8 for every such t.
__attribute__((target("avx2"))) inline __m256i mul8_avx2(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) int modulate_row_avx2(uint32_t* row, const uint32_t* light, int n) {
    const __m256i zero = _mm256_setzero_si256();
    constexpr char Z = -128;  // a zero byte from the shuffle
    // Lane 0 takes texel 0 for pixels 0 and 1; lane 1 texel 2 for pixels 4 and 5.
    const __m256i sel_lo = _mm256_setr_epi8(0, Z, 1, Z, 2, Z, 3, Z, 0, Z, 1, Z, 2, Z, 3, Z,  //
                                            8, Z, 9, Z, 10, Z, 11, Z, 8, Z, 9, Z, 10, Z, 11, Z);
    // Texel 1 for pixels 2 and 3; texel 3 for pixels 6 and 7.
    const __m256i sel_hi = _mm256_setr_epi8(4, Z, 5, Z, 6, Z, 7, Z, 4, Z, 5, Z, 6, Z, 7, Z,  //
                                            12, Z, 13, Z, 14, Z, 15, Z, 12, Z, 13, Z, 14, Z, 15, Z);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        __m256i l = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(light + x / 2)));
        __m256i lo = mul8_avx2(_mm256_unpacklo_epi8(p, zero), _mm256_shuffle_epi8(l, sel_lo));
        __m256i hi = mul8_avx2(_mm256_unpackhi_epi8(p, zero), _mm256_shuffle_epi8(l, sel_hi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}
#endif

}  // namespace

void modulate_row(uint32_t* row, const uint32_t* light, int n) {
    int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = modulate_row_avx2(row, light, n);
#endif
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    auto mul = [&](__m128i a, __m128i b) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i l2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(light + x / 2));
        __m128i l = _mm_unpacklo_epi32(l2, l2);
        __m128i lo = mul(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(l, zero));
        __m128i hi = mul(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(l, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) row[x] = modulate_argb(row[x], light[x / 2]);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The multiply by one texel, eight pixels at a time: with the texel fixed nothing has to be
// moved across bytes, so the pixels are split by masks and shifts (the even bytes and the odd
// bytes as 16-bit words) and joined back the same way, with no unpacking, shuffling or packing.
__attribute__((target("avx2"))) int modulate_row_by_avx2(uint32_t* row, uint32_t light, int n) {
    const __m256i even = _mm256_set1_epi32(0x00ff00ff);
    const __m256i l = _mm256_set1_epi32(static_cast<int>(light));
    const __m256i l_even = _mm256_and_si256(l, even), l_odd = _mm256_srli_epi16(l, 8);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i lo = mul8_avx2(_mm256_and_si256(p, even), l_even);
        const __m256i hi = mul8_avx2(_mm256_srli_epi16(p, 8), l_odd);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(lo, _mm256_slli_epi16(hi, 8)));
    }
    return x;
}

}  // namespace
#endif

void modulate_row_by(uint32_t* row, uint32_t light, int n) {
    int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = modulate_row_by_avx2(row, light, n);
#endif
#if defined(__SSE2__)
    const __m128i even = _mm_set1_epi32(0x00ff00ff), half = _mm_set1_epi16(128);
    const __m128i l = _mm_set1_epi32(static_cast<int>(light));
    const __m128i l_even = _mm_and_si128(l, even), l_odd = _mm_srli_epi16(l, 8);
    auto mul = [&](__m128i a, __m128i b) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = mul(_mm_and_si128(p, even), l_even);
        const __m128i hi = mul(_mm_srli_epi16(p, 8), l_odd);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(lo, _mm_slli_epi16(hi, 8)));
    }
#endif
    for (; x < n; ++x) row[x] = modulate_argb(row[x], light);
}

void fill_texels(uint32_t* px, int n, uint32_t v) {
    int i = 0;
#if defined(__SSE2__)
    // The compiler's loop for std::fill_n stores one word at a time.
    const __m128i w = _mm_set1_epi32(static_cast<int>(v));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i + 4), w);
    }
#endif
    for (; i < n; ++i) px[i] = v;
}

void clear_light_map(LightMapView map, uint8_t r, uint8_t g, uint8_t b) {
    if (!map.px || map.w <= 0 || map.h <= 0) return;
    const uint32_t v = ambient_texel(r, g, b);
    for (int y = 0; y < map.h; ++y) fill_texels(map.px + static_cast<size_t>(y) * static_cast<size_t>(map.w), map.w, v);
}

namespace {

// One source texel added onto a light-map texel as SDL's blitter does it: floor divisions by
// 255, the colour and alpha modulation first, then the colour weighted by the source alpha when
// that is not opaque, and a saturating add per pass (n passes saturate d + n * s).
inline uint32_t add_texel(uint32_t d, uint32_t s, uint32_t r, uint32_t g, uint32_t b, uint32_t a, int passes) {
    uint32_t sa = (s >> 24) * a / 255;
    uint32_t sr = ((s >> 16) & 255u) * r / 255, sg = ((s >> 8) & 255u) * g / 255, sb = (s & 255u) * b / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    const uint32_t k = static_cast<uint32_t>(passes);
    const uint32_t dr = std::min(255u, ((d >> 16) & 255u) + k * sr);
    const uint32_t dg = std::min(255u, ((d >> 8) & 255u) + k * sg);
    const uint32_t db = std::min(255u, (d & 255u) + k * sb);
    return (d & 0xff000000u) | (dr << 16) | (dg << 8) | db;
}

#if defined(__x86_64__) && defined(__GNUC__)
// floor(x / 255) per 16-bit lane, for every x in 0..65535 (x * 0x8081 >> 23: the error of the
// reciprocal stays below 1/255 of a step).
__attribute__((target("avx2"))) inline __m256i div255_avx2(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Four source texels widened to 16-bit words (two in each 128-bit lane): modulated, weighted by
// their alpha, times the passes. The weighting leaves every texel as it is when the picture is
// opaque and the light's alpha is 255, and one pass multiplies by 1: multiplies are the dearest
// part of the loop, and these two are then left out.
template <bool Weigh, bool Times>
__attribute__((target("avx2"))) inline __m256i light_words_avx2(__m256i v, __m256i mod, __m256i alpha, __m256i times) {
    v = div255_avx2(_mm256_mullo_epi16(v, mod));
    if constexpr (Weigh) v = div255_avx2(_mm256_mullo_epi16(v, _mm256_shuffle_epi8(v, alpha)));
    if constexpr (Times) v = _mm256_mullo_epi16(v, times);
    return v;
}

// Eight source texels added onto eight light-map texels as add_texel does it. The weighting by
// alpha needs no test: where the modulated alpha is 255, floor(v * 255 / 255) gives v back. The
// pack saturates the passes' sum at 255 and the byte add saturates the rest.
template <bool Weigh, bool Times>
__attribute__((target("avx2"))) inline void add_eight_avx2(uint32_t* dst, __m256i s, __m256i mod, __m256i alpha,
                                                           __m256i times) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = light_words_avx2<Weigh, Times>(_mm256_unpacklo_epi8(s, zero), mod, alpha, times);
    const __m256i hi = light_words_avx2<Weigh, Times>(_mm256_unpackhi_epi8(s, zero), mod, alpha, times);
    const __m256i add = _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00ffffff));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_adds_epu8(d, add));
}

// add_texel along a row, eight texels at a time, on processors with AVX2, the last few too.
// `cols` says which source texel each one reads; `step` is 1 or 2 when they follow one another
// that far apart (a light copied 1:1, or shrunk to half), which reads them with plain loads.
// Other stretches first copy the texels they read into `line` (n words): on some processors
// a gather costs more than the plain copy. `src_w` bounds the plain loads to the source row.
template <bool Weigh, bool Times>
__attribute__((target("avx2"))) void add_light_row_avx2(uint32_t* dst, const uint32_t* src, int src_w, const int* cols,
                                                         int step, uint32_t* line, int n, uint8_t r, uint8_t g,
                                                         uint8_t b, uint8_t a, int passes) {
    const __m256i mod = _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
    const __m256i times = _mm256_set1_epi16(static_cast<short>(passes));
    // Each texel's alpha word copied to its four words.
    const __m256i alpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                           6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    int i = 0;
    if (n >= 8 && step == 1) {
        const uint32_t* s = src + cols[0];
        for (; i + 8 <= n; i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            add_eight_avx2<Weigh, Times>(dst + i, v, mod, alpha, times);
        }
    } else if (n >= 8 && step == 2) {
        // Sixteen texels loaded, the even ones kept: the second load must stay inside the row.
        for (; i + 8 <= n && cols[i] + 16 <= src_w; i += 8) {
            const float* s = reinterpret_cast<const float*>(src + cols[i]);
            const __m256 q = _mm256_shuffle_ps(_mm256_loadu_ps(s), _mm256_loadu_ps(s + 8), _MM_SHUFFLE(2, 0, 2, 0));
            const __m256i v = _mm256_permute4x64_epi64(_mm256_castps_si256(q), _MM_SHUFFLE(3, 1, 2, 0));
            add_eight_avx2<Weigh, Times>(dst + i, v, mod, alpha, times);
        }
    }
    if (i + 8 <= n) {
        const int m = (n - i) / 8 * 8;
        for (int k = 0; k < m; ++k) line[k] = src[cols[i + k]];
        for (int k = 0; k < m; k += 8, i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + k));
            add_eight_avx2<Weigh, Times>(dst + i, v, mod, alpha, times);
        }
    }
    // The last texels through the same loop, by way of eight words of their own.
    if (i < n) {
        alignas(32) uint32_t s8[8] = {}, d8[8] = {};
        for (int k = 0; i + k < n; ++k) {
            s8[k] = src[cols[i + k]];
            d8[k] = dst[i + k];
        }
        add_eight_avx2<Weigh, Times>(d8, _mm256_load_si256(reinterpret_cast<const __m256i*>(s8)), mod, alpha, times);
        for (int k = 0; i + k < n; ++k) dst[i + k] = d8[k];
    }
}
#endif

// Where SDL's nearest-neighbour stretch of `src` texels over `dst` reads, for the destination
// texels [from, to) counted from the rectangle's start: 16.16 fixed point, starting half a step in.
// Returns the step between them when it is a whole number of texels (1:1 gives 1), else 0.
int stretch_steps(int src, int dst, int from, int to, std::vector<int>& out) {
    const uint32_t inc = (static_cast<uint32_t>(src) << 16) / static_cast<uint32_t>(dst);
    out.resize(static_cast<size_t>(to - from));
    uint32_t pos = inc / 2 + static_cast<uint32_t>(from) * inc;
    for (int i = from; i < to; ++i, pos += inc) out[static_cast<size_t>(i - from)] = static_cast<int>(pos >> 16);
    return (inc & 0xffffu) == 0 ? static_cast<int>(inc >> 16) : 0;
}

}  // namespace

LightRect add_light(LightMapView map, ArgbView tex, float x, float y, float w, float h, uint8_t r, uint8_t g,
                    uint8_t b, uint8_t a, int passes) {
    if (!map.px || map.w <= 0 || map.h <= 0 || !tex.px || tex.w <= 0 || tex.h <= 0 || passes <= 0) return {};
    // SDL's stepping works in 16.16 fixed point: larger pictures are not stretched (its own
    // limit is 65535 texels; these are lights of a few hundred).
    if (tex.w > 32767 || tex.h > 32767) return {};
    // SDL_RenderCopyF leaves out a rectangle that is empty or misses the target (a float test).
    if (!std::isfinite(x) || !std::isfinite(y) || !(w > 0.0f) || !(h > 0.0f)) return {};
    const float mw = static_cast<float>(map.w), mh = static_cast<float>(map.h);
    if (std::min(x + w, mw) <= std::max(x, 0.0f) || std::min(y + h, mh) <= std::max(y, 0.0f)) return {};
    // A rectangle this wide cannot be stretched by SDL (it fails the blit); one this far away
    // touches nothing either way, and keeps the integer sums below from overflowing.
    if (w >= 65536.0f || h >= 65536.0f || std::fabs(x) >= 1073741824.0f || std::fabs(y) >= 1073741824.0f) return {};

    // The software renderer truncates the float rectangle toward zero.
    const int X = static_cast<int>(x), Y = static_cast<int>(y), W = static_cast<int>(w), H = static_cast<int>(h);
    if (W <= 0 || H <= 0) return {};
    // Whether the picture is stretched over the whole rectangle into a scratch surface and then
    // cut at the edges, or stretched in place, or copied 1:1, the texel at (X + i, Y + j) reads the
    // same source texel: the stretch's step for i and j (1:1 gives i and j). Only the part inside
    // the map is drawn.
    const int x0 = std::max(X, 0), x1 = std::min(X + W, map.w);
    const int y0 = std::max(Y, 0), y1 = std::min(Y + H, map.h);
    if (x0 >= x1 || y0 >= y1) return {};
    thread_local std::vector<int> cols, rows;
    thread_local std::vector<uint32_t> line;
    const int step = stretch_steps(tex.w, W, x0 - X, x1 - X, cols);
    stretch_steps(tex.h, H, y0 - Y, y1 - Y, rows);

    const int n = x1 - x0;
    line.resize(static_cast<size_t>(n));
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool weigh = !(tex.opaque && a == 255), times = passes > 1;
    const auto row_avx2 = weigh ? (times ? add_light_row_avx2<true, true> : add_light_row_avx2<true, false>)
                                : (times ? add_light_row_avx2<false, true> : add_light_row_avx2<false, false>);
#endif
    for (int yy = y0; yy < y1; ++yy) {
        const uint32_t* src = tex.px + static_cast<size_t>(rows[static_cast<size_t>(yy - y0)]) * static_cast<size_t>(tex.stride);
        uint32_t* dst = map.px + static_cast<size_t>(yy) * static_cast<size_t>(map.w) + x0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (avx2) {
            row_avx2(dst, src, tex.w, cols.data(), step, line.data(), n, r, g, b, a, passes);
            continue;
        }
#endif
        for (int i = 0; i < n; ++i) dst[i] = add_texel(dst[i], src[cols[static_cast<size_t>(i)]], r, g, b, a, passes);
    }
    return {x0, y0, x1, y1};
}

}  // namespace eng
