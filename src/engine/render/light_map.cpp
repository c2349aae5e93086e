#include "engine/render/light_map.h"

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

}  // namespace eng
