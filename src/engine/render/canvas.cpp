#include "engine/render/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/math/mathf.h"

namespace eng {

namespace {

constexpr float AREA_EPS = 1e-6f;
// A miter longer than this many half-widths is cut off (sharp polyline corners).
constexpr float MITER_LIMIT = 4.0f;
constexpr int MIN_CIRCLE_SEGMENTS = 12;
constexpr int MAX_CIRCLE_SEGMENTS = 128;
// Screen pixels of circumference per segment when the count is automatic.
constexpr float CIRCLE_PIXELS_PER_SEGMENT = 3.0f;
// Direct draws farther than this many pixels off the frame are cut here, before they become
// whole numbers that could overflow.
constexpr float DIRECT_FAR = 1 << 24;
// Stretch sizes past these the software renderer refuses, or cannot hold its stretched copy of.
constexpr int MAX_STRETCH_SOURCE = 32767, MAX_STRETCH_TARGET = 65535;
constexpr int64_t MAX_STRETCHED = int64_t{1} << 26;
// Colour and alpha factors that change nothing.
constexpr uint32_t PLAIN[4] = {255, 255, 255, 255};

SDL_Color to_sdl(Color c) { return SDL_Color{c.r8(), c.g8(), c.b8(), c.a8()}; }

SDL_BlendMode sdl_blend(BlendMode b) {
    switch (b) {
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        // MUL keeps the destination where the source is transparent (MOD would blacken it).
        case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
        default: return SDL_BLENDMODE_BLEND;
    }
}

float rnd(float v) { return std::round(v); }

// Axis-aligned up to float noise (a half turn leaves sines of 1e-8): such quads are drawn as
// rectangles, with flips where the scale is negative.
bool axis_aligned(const Transform2D& t) {
    constexpr float EPS = 1e-5f;
    return std::fabs(t.x.y) <= EPS * std::fabs(t.x.x) && std::fabs(t.y.x) <= EPS * std::fabs(t.y.y);
}

// SDL's software renderer maps texture coordinates of triangles onto one texel fewer than the
// texture has (the last row and column never show) and reads two-triangle quads that land
// axis-aligned as plain rectangles; its rotated copy samples exactly. So there, rotated textures
// go through SDL_RenderCopyEx.
bool is_software(SDL_Renderer* r) {
    static SDL_Renderer* last = nullptr;
    static bool soft = false;
    if (r != last) {
        SDL_RendererInfo info;
        soft = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        last = r;
    }
    return soft;
}

// Draws the local rectangle dst (under t) as a rotated copy; false when the transform shears it.
bool rotated_copy(SDL_Renderer* r, SDL_Texture* st, const Transform2D& t, Rect2 dst, Rect2 src, Color c, SDL_BlendMode mode) {
    Vec2 p0 = t.xform(dst.pos);
    Vec2 ex = t.basis_xform({dst.size.x, 0}), ey = t.basis_xform({0, dst.size.y});
    float lx = ex.length(), ly = ey.length();
    if (lx <= 0.0f || ly <= 0.0f || std::fabs(ex.dot(ey)) > 1e-4f * lx * ly) return false;
    Rect2 s = src.abs();
    SDL_Rect sr{static_cast<int>(rnd(s.pos.x)), static_cast<int>(rnd(s.pos.y)), static_cast<int>(rnd(s.size.x)),
                static_cast<int>(rnd(s.size.y))};
    if (sr.w <= 0 || sr.h <= 0) return true;
    Vec2 centre = p0 + (ex + ey) * 0.5f;
    SDL_FRect dr{centre.x - lx * 0.5f, centre.y - ly * 0.5f, lx, ly};
    // y-down: ey a quarter turn clockwise from ex is an unmirrored picture.
    SDL_RendererFlip flip = ex.cross(ey) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    double angle = rad_to_deg(std::atan2(ex.y, ex.x));
    SDL_Color k = to_sdl(c);
    SDL_SetTextureColorMod(st, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(st, k.a);
    SDL_SetTextureBlendMode(st, mode);
    SDL_RenderCopyExF(r, st, &sr, &dr, angle, nullptr, flip);
    return true;
}

// Vertices in SDL's layout, reused between draws (drawing happens on one thread).
std::vector<SDL_Vertex> g_geo;

bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

std::vector<int> triangulate_polygon(std::span<const Vec2> pts) {
    const int n = static_cast<int>(pts.size());
    if (n < 3) return {};
    double area2 = 0.0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % n)];
        area2 += static_cast<double>(a.cross(b));
    }
    if (std::fabs(area2) < AREA_EPS) return {};
    const float sign = area2 > 0 ? 1.0f : -1.0f;

    std::vector<int> left(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) left[static_cast<size_t>(i)] = i;
    std::vector<int> out;
    out.reserve(static_cast<size_t>(3 * (n - 2)));
    auto P = [&](int i) { return pts[static_cast<size_t>(i)]; };

    size_t i = 0;
    size_t misses = 0;  // vertices looked at since the last one was cut
    while (left.size() > 3) {
        const size_t m = left.size();
        int ia = left[(i + m - 1) % m], ib = left[i % m], ic = left[(i + 1) % m];
        Vec2 a = P(ia), b = P(ib), c = P(ic);
        float turn = (b - a).cross(c - b) * sign;
        bool cut = false;
        if (std::fabs(turn) <= AREA_EPS && (c - a).dot(b - a) >= 0.0f) {
            // b lies on the segment from a to c (or repeats a point): drop it, no triangle.
            cut = true;
        } else if (turn > AREA_EPS) {
            bool ear = true;
            for (int k : left) {
                if (k == ia || k == ib || k == ic) continue;
                Vec2 p = P(k);
                if (p == a || p == b || p == c) continue;
                if (point_in_triangle(p, a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (ear) {
                out.insert(out.end(), {ia, ib, ic});
                cut = true;
            }
        }
        if (cut) {
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i % m));
            misses = 0;
            if (i >= left.size()) i = 0;
        } else {
            ++i;
            if (i >= m) i = 0;
            if (++misses > m) return {};  // a full round without an ear: not a simple polygon
        }
    }
    Vec2 a = P(left[0]), b = P(left[1]), c = P(left[2]);
    if (std::fabs((b - a).cross(c - b)) > AREA_EPS) out.insert(out.end(), {left[0], left[1], left[2]});
    if (out.empty()) return {};
    return out;
}

// ---- state ----

void Canvas::set_clip(std::optional<Rect2> target_rect) {
    clip_ = target_rect;
    clip_out_ = false;
    clip_on_ = false;
    if (!r_) return;
    if (!target_rect) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    Rect2 c = target_rect->abs();
    int x0 = static_cast<int>(rnd(c.left())), y0 = static_cast<int>(rnd(c.top()));
    int x1 = static_cast<int>(rnd(c.right())), y1 = static_cast<int>(rnd(c.bottom()));
    if (x1 <= x0 || y1 <= y0) {
        // SDL reads an empty clip rectangle as "no clipping"; here it means nothing shows.
        clip_out_ = true;
        return;
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(r_, &r);
    clip_on_ = true;
    clip_x0_ = x0;
    clip_y0_ = y0;
    clip_x1_ = x1;
    clip_y1_ = y1;
}

void Canvas::set_direct_surface(SDL_Surface* s, int w, int h) {
    const int dw = s ? std::min(w, s->w) : 0, dh = s ? std::min(h, s->h) : 0;
    // The renderer hands the same surface over again within a frame (after the light map):
    // the waiting clear stays. Before another surface or size, the old frame gets its clear:
    // drawing may go on over it through SDL.
    if (s == direct_ && dw == direct_w_ && dh == direct_h_) return;
    settle_frame();
    direct_ = s;
    direct_w_ = dw;
    direct_h_ = dh;
    clear_pending_ = false;
}

uint32_t* Canvas::direct_row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct_->pixels) +
                                       static_cast<size_t>(direct_->pitch) * static_cast<size_t>(y));
}

void Canvas::begin_direct_frame(uint32_t argb) {
    if (!direct_) return;
    clear_argb_ = argb;
    ready_.assign(static_cast<size_t>(direct_h_), 0);
    clear_pending_ = true;
}

void Canvas::settle_frame() const {
    if (!clear_pending_) return;
    clear_pending_ = false;
    if (!direct_) return;
    SDL_LockSurface(direct_);
    for (int y = 0; y < direct_h_; ++y) {
        int& ready = ready_[static_cast<size_t>(y)];
        if (ready < direct_w_) std::fill(direct_row(y) + ready, direct_row(y) + direct_w_, clear_argb_);
        ready = direct_w_;
    }
    SDL_UnlockSurface(direct_);
}

uint32_t* Canvas::row_for_draw(int y, int x0, int x1, bool covers) {
    uint32_t* row = direct_row(y);
    if (!clear_pending_) return row;
    int& ready = ready_[static_cast<size_t>(y)];
    if (ready >= x1) return row;
    // What is left of the draw still waits for the clear up to where the draw starts (a
    // covering draw) or ends (one that blends with what is under it); past it the row waits on.
    const int upto = covers ? x0 : x1;
    if (ready < upto) std::fill(row + ready, row + upto, clear_argb_);
    ready = x1;
    return row;
}

bool Canvas::can_draw() const { return r_ && !clip_out_; }

namespace {

// x / 255 rounded down, exact for 0 <= x <= 255 * 255 (the 16-bit lanes never overflow).
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One row of the software renderer's blended fill, to the bit: the colour premultiplied by its
// alpha (c), each channel of the destination times 255 - alpha divided by 255, rounded down,
// plus c. Alpha goes the same way with c = alpha.
void blend_row(uint32_t* row, int n, uint32_t c_argb, uint32_t inva) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c_argb)), zero);
    auto half = [&](__m128i p) {
        __m128i t = _mm_mullo_epi16(p, k);
        t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(t, c);
    };
    for (; x + 4 <= n; x += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i lo = half(_mm_unpacklo_epi8(p, zero)), hi = half(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t p = row[x];
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) out |= (div255(inva * ((p >> sh) & 255u)) + ((c_argb >> sh) & 255u)) << sh;
        row[x] = out;
    }
}

}  // namespace

namespace {

#if defined(__SSE2__)
// Four RGBA pixels as ARGB words (or back): red and blue change places.
inline __m128i swap_rb(__m128i p) {
    const __m128i ag = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), rb = _mm_set1_epi32(0xff);
    return _mm_or_si128(_mm_and_si128(p, ag),
                        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), rb), _mm_slli_epi32(_mm_and_si128(p, rb), 16)));
}
#endif

// One row of a picture (RGBA bytes) over the frame (ARGB words) as the software renderer blends
// a texture with per-pixel alpha: transparent pixels leave the frame alone, opaque ones replace
// it, and the others give each colour channel (s * a >> 8) + (d * (255 - a) >> 8) and alpha
// (a * 255 >> 8) + (d_alpha * (255 - a) >> 8).
template <bool ARGB>
inline void image_pixel(uint32_t* dst, const uint8_t* src) {
    constexpr int R = ARGB ? 2 : 0, B = ARGB ? 0 : 2;
    const uint32_t a = src[3];
    if (a == 0) return;
    if (a == 255) {
        *dst = (a << 24) | (uint32_t{src[R]} << 16) | (uint32_t{src[1]} << 8) | src[B];
        return;
    }
    const uint32_t d = *dst, ia = 255u - a;
    const uint32_t r = (src[R] * a >> 8) + (((d >> 16) & 255u) * ia >> 8);
    const uint32_t g = (src[1] * a >> 8) + (((d >> 8) & 255u) * ia >> 8);
    const uint32_t b = (src[B] * a >> 8) + ((d & 255u) * ia >> 8);
    const uint32_t da = (a * 255u >> 8) + ((d >> 24) * ia >> 8);
    *dst = (da << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight source pixels as ARGB words: RGBA bytes have red and blue change places.
template <bool ARGB>
__attribute__((target("avx2"))) inline __m256i argb_avx2(__m256i p) {
    if constexpr (ARGB) return p;
    const __m256i rb_swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                             2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(p, rb_swap);
}
// Each pixel's alpha byte as both of its 16-bit words.
__attribute__((target("avx2"))) inline __m256i alpha_words_avx2(__m256i p) {
    constexpr char Z = -128;  // a zero byte from the shuffle
    const __m256i alpha_lo = _mm256_setr_epi8(3, Z, 3, Z, 7, Z, 7, Z, 11, Z, 11, Z, 15, Z, 15, Z,  //
                                              3, Z, 3, Z, 7, Z, 7, Z, 11, Z, 11, Z, 15, Z, 15, Z);
    return _mm256_shuffle_epi8(p, alpha_lo);
}
// Whether a byte compare of eight pixels (with 0: all clear; with 255: all opaque) held for
// every one of their alpha bytes.
__attribute__((target("avx2"))) inline bool all_alphas_avx2(__m256i same) {
    constexpr int ALPHAS = static_cast<int>(0x88888888u);
    return (_mm256_movemask_epi8(same) & ALPHAS) == ALPHAS;
}
// v / 255 rounded down per 16-bit word, as div255 does it, in two steps instead of four:
// v * 0x8081 >> 23 is the same number for every v up to 255 * 255 (and beyond, to 65534).
__attribute__((target("avx2"))) inline __m256i div255_words_avx2(__m256i v) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// image_row eight pixels at a time, for processors with AVX2 (chosen at run time). A mixed
// group needs no unpacking or packing: the even bytes (blue, red) and the odd bytes (green,
// alpha) of the pixels are kept as 16-bit words by masks alone, each in the byte of its word
// that lets one high multiply give c * f >> 8 (an even byte times the factor in the high byte,
// an odd byte, standing in the high byte, times the factor in the low one), and the two halves
// are joined by one shift and one or.
// One group: false when it is wholly transparent (the frame stays as it is), else the eight
// pixels the frame gets, worked out from the frame as it is now.
template <bool ARGB>
__attribute__((target("avx2"))) inline bool image_eight_avx2(const uint8_t* src, const uint32_t* dst, __m256i& out) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
    const __m256i even = _mm256_set1_epi32(0x00ff00ff), odd = _mm256_set1_epi32(static_cast<int>(0xff00ff00u));
    const __m256i alpha_byte = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i vacio = _mm256_cmpeq_epi8(p, zero);
    if (all_alphas_avx2(vacio)) return false;
    const __m256i lleno = _mm256_cmpeq_epi8(p, ones);
    const __m256i q = argb_avx2<ARGB>(p);
    if (all_alphas_avx2(lleno)) {
        out = q;
        return true;
    }
    // The source's alpha byte stands in as 255, so that alpha comes out as a * 255 >> 8 plus
    // the frame's share, as image_pixel has it. The alpha in the low byte of each word, and in
    // the high byte.
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i a_lo = alpha_words_avx2(p), a_hi = _mm256_slli_epi16(a_lo, 8);
    const __m256i ia_lo = _mm256_xor_si256(a_lo, even), ia_hi = _mm256_xor_si256(a_hi, odd);
    const __m256i s_odd = _mm256_or_si256(_mm256_and_si256(q, odd), alpha_byte);
    const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(q, even), a_hi),
                                        _mm256_mulhi_epu16(_mm256_and_si256(d, even), ia_hi));
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(s_odd, a_lo),
                                        _mm256_mulhi_epu16(_mm256_and_si256(d, odd), ia_lo));
    __m256i r = _mm256_or_si256(lo, _mm256_slli_epi16(hi, 8));
    // Transparent pixels leave the frame as it was and opaque ones are the source's own; a
    // compare's alpha byte, spread over its pixel, picks them.
    r = _mm256_blendv_epi8(r, d, _mm256_srai_epi32(vacio, 31));
    out = _mm256_blendv_epi8(r, q, _mm256_srai_epi32(lleno, 31));
    return true;
}

// A row of at least eight pixels. Map pictures are cut into many short mixed runs (soft
// edges), so a row that is not a whole number of groups ends with a group that overlaps the
// one before it rather than with single pixels: it is worked out first, from the frame as it
// was, so that the pixels both groups cover come out the same from either, and stored last.
template <bool ARGB>
__attribute__((target("avx2"))) void image_row_avx2(uint32_t* dst, const uint8_t* src, int n) {
    __m256i last, r;
    const bool overlap = n % 8 != 0 && image_eight_avx2<ARGB>(src + 4 * static_cast<size_t>(n - 8), dst + n - 8, last);
    for (int x = 0; x + 8 <= n; x += 8)
        if (image_eight_avx2<ARGB>(src + 4 * static_cast<size_t>(x), dst + x, r))
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), r);
    if (overlap) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), last);
}
#endif

// A row of RGBA bytes, or (ARGB) of ARGB words, which in memory are B, G, R, A: alpha is the
// fourth byte either way.
template <bool ARGB>
void image_row(uint32_t* dst, const uint8_t* src, int n) {
    int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && n >= 8) {
        image_row_avx2<ARGB>(dst, src, n);
        return;
    }
#endif
#if defined(__SSE2__)
    // Map pictures are mostly runs of air and of solid ground: four pixels at a time are
    // skipped or copied whole, and only mixed groups are blended.
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1), rb = _mm_set1_epi32(0xff);
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(x)));
        const int transparentes = _mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) & 0x8888;
        if (transparentes == 0x8888) continue;
        const int opacos = _mm_movemask_epi8(_mm_cmpeq_epi8(p, ones)) & 0x8888;
        if (opacos == 0x8888) {
            if constexpr (ARGB) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), p);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), swap_rb(p));
            }
            continue;
        }
        // A mixed group (fog, soft edges) is blended four at a time by image_pixel's rule: the
        // source's alpha byte stands in as 255 so that alpha comes out as a * 255 >> 8 plus the
        // rest of the frame's; the lanes of transparent and opaque pixels are then put back
        // as image_pixel leaves them.
        const __m128i q = ARGB ? p : swap_rb(p);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i s = _mm_or_si128(q, _mm_set1_epi32(static_cast<int>(0xff000000u)));
        const __m128i a32 = _mm_srli_epi32(p, 24);
        const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        const __m128i k255 = _mm_set1_epi16(255);
        auto mezcla = [&](__m128i sv, __m128i dv, __m128i av) {
            const __m128i t = _mm_srli_epi16(_mm_mullo_epi16(sv, av), 8);
            return _mm_add_epi16(t, _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(k255, av)), 8));
        };
        const __m128i lo = mezcla(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a16, a16));
        const __m128i hi = mezcla(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a16, a16));
        const __m128i vacio = _mm_cmpeq_epi32(a32, zero), lleno = _mm_cmpeq_epi32(a32, rb);
        __m128i r = _mm_packus_epi16(lo, hi);
        r = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(vacio, lleno), r),
                         _mm_or_si128(_mm_and_si128(vacio, d), _mm_and_si128(lleno, s)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), r);
    }
#endif
    for (; x < n; ++x) image_pixel<ARGB>(dst + x, src + 4 * static_cast<size_t>(x));
}

// The same with a colour and alpha factor (0..255 each), as the software renderer's modulating
// blit does it: the source channels times the factors divided by 255 (rounded down), the
// colour then premultiplied by that alpha when below 255, and laid over the frame as
// c + (255 - a) * d / 255.
// Four pixels at a time in 16-bit lanes, where every product stays below 255 * 255: the
// premultiply runs whatever the alpha (times 255 it changes nothing), and the alpha lane is
// multiplied by 255 instead of by itself.
#if defined(__x86_64__) && defined(__GNUC__)
// tinted_row eight pixels at a time with AVX2, giving back how many it did: as image_row_avx2,
// the even bytes (blue, red) and the odd bytes (green, alpha) are worked as 16-bit words split
// and joined by masks and shifts; every sum stays within a byte (c is at most a, the frame's
// share at most 255 - a), so the join needs no saturation.
template <bool ARGB>
__attribute__((target("avx2"))) int tinted_row_avx2(uint32_t* dst, const uint8_t* src, int n, const uint32_t (&k)[4]) {
    const __m256i zero = _mm256_setzero_si256(), k255 = _mm256_set1_epi16(255);
    const __m256i even = _mm256_set1_epi32(0x00ff00ff);
    // The factors in the words of an ARGB word's even bytes (blue, red) and odd ones (green, alpha).
    const __m256i f_even = _mm256_set1_epi32(static_cast<int>(k[2] | k[0] << 16));
    const __m256i f_odd = _mm256_set1_epi32(static_cast<int>(k[1] | k[3] << 16));
    // The alpha word of the odd half as both words of its pixel.
    const __m256i spread = _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15,  //
                                            2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * static_cast<size_t>(x)));
        // Wholly transparent: an alpha of 0 leaves the frame as it is.
        if (all_alphas_avx2(_mm256_cmpeq_epi8(p, zero))) continue;
        const __m256i q = argb_avx2<ARGB>(p);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i m_even = div255_words_avx2(_mm256_mullo_epi16(_mm256_and_si256(q, even), f_even));
        const __m256i m_odd = div255_words_avx2(_mm256_mullo_epi16(_mm256_srli_epi16(q, 8), f_odd));
        const __m256i a = _mm256_shuffle_epi8(m_odd, spread), ia = _mm256_sub_epi16(k255, a);
        // The colour premultiplied by the alpha, the alpha itself by 255 (which keeps it).
        const __m256i c_even = div255_words_avx2(_mm256_mullo_epi16(m_even, a));
        const __m256i c_odd = div255_words_avx2(_mm256_mullo_epi16(m_odd, _mm256_blend_epi16(a, k255, 0xaa)));
        const __m256i lo = _mm256_add_epi16(c_even, div255_words_avx2(_mm256_mullo_epi16(_mm256_and_si256(d, even), ia)));
        const __m256i hi = _mm256_add_epi16(c_odd, div255_words_avx2(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), ia)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_or_si256(lo, _mm256_slli_epi16(hi, 8)));
    }
    return x;
}
#endif

template <bool ARGB>
void tinted_row(uint32_t* dst, const uint8_t* src, int n, const uint32_t (&k)[4]) {
    constexpr int R = ARGB ? 2 : 0, B = ARGB ? 0 : 2;
    int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = tinted_row_avx2<ARGB>(dst, src, n, k);
#endif
#if defined(__SSE2__)
    if (n - x >= 4) {
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), k255 = _mm_set1_epi16(255);
        // The factors in the lanes of an ARGB word's bytes: blue, green, red, alpha.
        const __m128i f = _mm_setr_epi16(static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
                                         static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                                         static_cast<short>(k[0]), static_cast<short>(k[3]));
        const __m128i alpha_lane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        auto d255 = [&](__m128i v) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        };
        auto two = [&](__m128i s, __m128i d) {
            const __m128i m = d255(_mm_mullo_epi16(s, f));
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xff), 0xff);
            const __m128i c = d255(_mm_mullo_epi16(m, _mm_or_si128(_mm_andnot_si128(alpha_lane, a), _mm_and_si128(alpha_lane, k255))));
            return _mm_add_epi16(c, d255(_mm_mullo_epi16(d, _mm_sub_epi16(k255, a))));
        };
        for (; x + 4 <= n; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(x)));
            // Wholly transparent: an alpha of 0 leaves the frame as it is.
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) & 0x8888) == 0x8888) continue;
            if constexpr (!ARGB) p = swap_rb(p);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            const __m128i lo = two(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
        }
    }
#endif
    src += 4 * static_cast<size_t>(x);
    for (; x < n; ++x, src += 4) {
        const uint32_t sa = div255(src[3] * k[3]);
        uint32_t sr = div255(src[R] * k[0]), sg = div255(src[1] * k[1]), sb = div255(src[B] * k[2]);
        if (sa < 255) {
            sr = div255(sr * sa);
            sg = div255(sg * sa);
            sb = div255(sb * sa);
        }
        const uint32_t d = dst[x], ia = 255u - sa;
        const uint32_t r = sr + div255(ia * ((d >> 16) & 255u)), g = sg + div255(ia * ((d >> 8) & 255u));
        const uint32_t b = sb + div255(ia * (d & 255u)), a = sa + div255(ia * (d >> 24));
        dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

// n target pixels of a row stretched to twice its width, from target column `from` on:
// out[i] = row[(from + i) / 2].
void doubled_row(uint32_t* out, const uint32_t* row, int from, int n) {
    int i = 0;
    if (n > 0 && (from & 1)) {  // the second half of a pair first
        out[0] = row[from >> 1];
        i = 1;
    }
    const uint32_t* in = row + ((from + i) >> 1);
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8, in += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(p, p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi32(p, p));
    }
#endif
    for (; i < n; ++i) out[i] = row[(from + i) >> 1];
}

// A row of ARGB words over the frame by the software renderer's scaling blend, which is the
// tinted blit's rule whatever the factors (all 255: none). Untinted, a group of four wholly
// transparent pixels leaves the frame alone and one wholly opaque replaces it, as that rule
// works out; only mixed groups take the whole rule.
void premultiplied_row(uint32_t* dst, const uint8_t* src, int n, const uint32_t (&k)[4]) {
    int x = 0;
#if defined(__SSE2__)
    if (k[0] == 255 && k[1] == 255 && k[2] == 255 && k[3] == 255) {
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
        for (; x + 4 <= n; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(x)));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) & 0x8888) == 0x8888) continue;
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(p, ones)) & 0x8888) == 0x8888) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), p);
                continue;
            }
            tinted_row<true>(dst + x, src + 4 * static_cast<size_t>(x), 4, k);
        }
    }
#endif
    tinted_row<true>(dst + x, src + 4 * static_cast<size_t>(x), n - x, k);
}

// One row of a picture added onto the frame as the software renderer's additive blit does it:
// the source channels times the colour factors k divided by 255 (rounded down), the colour then
// premultiplied by that alpha (times a / 255, rounded down) and added with a cap at 255; the
// frame's alpha stays. Untinted rows go four pixels at a time.
#if defined(__x86_64__) && defined(__GNUC__)
// An untinted added_row eight pixels at a time with AVX2, giving back how many it did: the
// colour's even bytes (blue, red) and its green as 16-bit words split and joined by masks and
// shifts, the alpha word left at nothing so that the frame's alpha stays.
template <bool ARGB>
__attribute__((target("avx2"))) int added_row_avx2(uint32_t* dst, const uint8_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256(), even = _mm256_set1_epi32(0x00ff00ff);
    const __m256i green = _mm256_set1_epi32(0x0000ff00);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * static_cast<size_t>(x)));
        if (all_alphas_avx2(_mm256_cmpeq_epi8(p, zero))) continue;
        const __m256i q = argb_avx2<ARGB>(p), a = alpha_words_avx2(p);
        // c * a / 255 rounded down (exactly c when a is 255), as div255 does it.
        const __m256i lo = div255_words_avx2(_mm256_mullo_epi16(_mm256_and_si256(q, even), a));
        const __m256i hi = div255_words_avx2(_mm256_mullo_epi16(_mm256_srli_epi16(_mm256_and_si256(q, green), 8), a));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i add = _mm256_or_si256(lo, _mm256_slli_epi16(hi, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_adds_epu8(d, add));
    }
    return x;
}
#endif

template <bool ARGB>
void added_row(uint32_t* dst, const uint8_t* src, int n, const uint32_t* k) {
    constexpr int R = ARGB ? 2 : 0, B = ARGB ? 0 : 2;
    int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && !k) x = added_row_avx2<ARGB>(dst, src, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i rgb = _mm_set1_epi32(0x00ffffff);
    for (; !k && x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(x)));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) & 0x8888) == 0x8888) continue;
        const __m128i q = _mm_and_si128(ARGB ? p : swap_rb(p), rgb);
        const __m128i a32 = _mm_srli_epi32(p, 24);
        const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        // c * a / 255 rounded down (exactly c when a is 255), as div255 does it.
        auto por_alfa = [&](__m128i c, __m128i a) {
            const __m128i t = _mm_mullo_epi16(c, a);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i lo = por_alfa(_mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi32(a16, a16));
        const __m128i hi = por_alfa(_mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi32(a16, a16));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        d = _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), d);
    }
    if (k && n >= 4) {
        // Tinted: the channels times their factors first, in the lanes of an ARGB word's bytes
        // (blue, green, red, alpha); then the colour times that alpha, the alpha lane left out.
        const __m128i f = _mm_setr_epi16(static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
                                         static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                                         static_cast<short>(k[0]), static_cast<short>(k[3]));
        const __m128i colour_lanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
        auto d255 = [&](__m128i v) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        };
        auto two = [&](__m128i s16) {
            const __m128i m = d255(_mm_mullo_epi16(s16, f));
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xff), 0xff);
            return _mm_and_si128(d255(_mm_mullo_epi16(m, a)), colour_lanes);
        };
        for (; x + 4 <= n; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(x)));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(p, zero)) & 0x8888) == 0x8888) continue;
            if constexpr (!ARGB) p = swap_rb(p);
            const __m128i add = _mm_packus_epi16(two(_mm_unpacklo_epi8(p, zero)), two(_mm_unpackhi_epi8(p, zero)));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_adds_epu8(d, add));
        }
    }
#endif
    if (!k) k = PLAIN;
    for (; x < n; ++x) {
        const uint8_t* s = src + 4 * static_cast<size_t>(x);
        const uint32_t a = div255(s[3] * k[3]);
        if (a == 0) continue;
        uint32_t sr = div255(s[R] * k[0]), sg = div255(s[1] * k[1]), sb = div255(s[B] * k[2]);
        if (a < 255) {
            sr = div255(sr * a);
            sg = div255(sg * a);
            sb = div255(sb * a);
        }
        const uint32_t d = dst[x];
        const uint32_t r = std::min(255u, ((d >> 16) & 255u) + sr);
        const uint32_t g = std::min(255u, ((d >> 8) & 255u) + sg);
        const uint32_t b = std::min(255u, (d & 255u) + sb);
        dst[x] = (d & 0xff000000u) | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

bool Canvas::image(const Image& img, Vec2 pos) {
    if (!direct_ || blend_ != BlendMode::Normal || flat_ || !(mod_ == WHITE)) return false;
    return image_region(DirectSource::of(img), 0, 0, img.width(), img.height(), {pos, Vec2{static_cast<float>(img.width()), static_cast<float>(img.height())}});
}

bool Canvas::image_added(const Image& img, Vec2 pos) {
    if (!direct_ || blend_ != BlendMode::Normal || flat_ || !(mod_ == WHITE)) return false;
    return image_region(DirectSource::of(img), 0, 0, img.width(), img.height(),
                        {pos, Vec2{static_cast<float>(img.width()), static_cast<float>(img.height())}}, nullptr, true);
}

Canvas::DirectSource Canvas::DirectSource::of(const Image& img) {
    return {img.data(), static_cast<size_t>(img.width()) * 4, img.width(), img.height(), false, false};
}

Canvas::DirectSource Canvas::DirectSource::of(const Texture& t) {
    return {reinterpret_cast<const uint8_t*>(t.argb()), static_cast<size_t>(t.argb_stride()) * 4, t.width(), t.height(),
            true, t.opaque()};
}

bool Canvas::image_region(const DirectSource& img, int sx, int sy, int w, int h, Rect2 dst, const uint8_t* tint,
                          bool add) {
    if (!img.px || w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > img.w || sy + h > img.h) return false;
    const Transform2D t = full_transform();
    if (!(t.x == Vec2{1, 0}) || !(t.y == Vec2{0, 1})) return false;
    // Placed as a texture blit places it: corners rounded; a picture that would come out a
    // pixel wider or taller (halves rounded apart) is left to the scaling blit.
    const Vec2 p = t.xform(dst.pos), q = t.xform(dst.end());
    const float rx = rnd(std::min(p.x, q.x)), ry = rnd(std::min(p.y, q.y));
    if (rnd(std::max(p.x, q.x)) - rx != w || rnd(std::max(p.y, q.y)) - ry != h) return false;
    if (clip_out_) return true;
    if (std::fabs(rx) > DIRECT_FAR || std::fabs(ry) > DIRECT_FAR) return true;
    const int ox = static_cast<int>(rx), oy = static_cast<int>(ry);
    int x0 = ox, y0 = oy, x1 = ox + w, y1 = oy + h;
    if (!clip_direct(x0, y0, x1, y1)) return true;
    lay(img, sx + x0 - ox, sy + y0 - oy, x0, y0, x1, y1, tint, add);
    return true;
}

namespace {

// An opaque picture's row (ARGB words) tinted by colour factors with a full alpha factor: what
// the tinted blend makes of it, each channel times its factor over 255 (rounded down) and an
// opaque alpha, with nothing of the frame under it left to read.
void tinted_copy_row(uint32_t* dst, const uint8_t* src, int n, const uint32_t (&k)[4]) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i f = _mm_setr_epi16(static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]), 0,
                                     static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]), 0);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    auto d255 = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(x)));
        const __m128i lo = d255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), f));
        const __m128i hi = d255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), f));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#endif
    for (; x < n; ++x) {
        const uint8_t* q = src + 4 * static_cast<size_t>(x);
        dst[x] = 0xff000000u | (div255(q[2] * k[0]) << 16) | (div255(q[1] * k[1]) << 8) | div255(q[0] * k[2]);
    }
}

}  // namespace

void Canvas::lay(const DirectSource& img, int sx, int sy, int x0, int y0, int x1, int y1, const uint8_t* tint, bool add,
                 bool scaled_blend) {
    uint32_t k[4] = {255, 255, 255, 255};
    if (tint)
        for (int i = 0; i < 4; ++i) k[i] = tint[i];
    SDL_RenderFlush(r_);
    SDL_LockSurface(direct_);
    const bool covers = !add && img.argb && img.opaque && !tint;
    // Tinted with a full alpha, an opaque picture replaces what lies under it just the same.
    const bool tinted_copy = !add && img.argb && img.opaque && tint && k[3] == 255 && !scaled_blend;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_for_draw(y, x0, x1, covers || tinted_copy);
        const uint8_t* from = img.px + static_cast<size_t>(sy + y - y0) * img.pitch + static_cast<size_t>(sx) * 4;
        if (tinted_copy) {
            tinted_copy_row(row + x0, from, x1 - x0, k);
        } else if (add) {
            if (img.argb) added_row<true>(row + x0, from, x1 - x0, tint ? k : nullptr);
            else added_row<false>(row + x0, from, x1 - x0, tint ? k : nullptr);
        } else if (covers) {
            std::memcpy(row + x0, from, static_cast<size_t>(x1 - x0) * 4);  // nothing to blend
        } else if (img.argb) {
            if (scaled_blend) premultiplied_row(row + x0, from, x1 - x0, k);
            else if (tint) tinted_row<true>(row + x0, from, x1 - x0, k);
            else image_row<true>(row + x0, from, x1 - x0);
        } else {
            if (tint) tinted_row<false>(row + x0, from, x1 - x0, k);
            else image_row<false>(row + x0, from, x1 - x0);
        }
    }
    SDL_UnlockSurface(direct_);
}

namespace {

// One axis of the software renderer's smooth stretch of n source pixels over m: in 16.16 fixed
// point, a step of (n << 16) / m and a first sample half a step in, less half a pixel (rounded as
// the renderer rounds it). Output pixels whose sample falls before the first source pixel take
// that pixel (lo), those past the last but one take the last (hi).
struct LinearAxis {
    int64_t start = 0;
    int64_t step = 0;
    int lo = 0, hi = 0;
};

LinearAxis linear_axis(int n, int m) {
    LinearAxis a;
    a.step = static_cast<int>((static_cast<uint32_t>(n) << 16) / static_cast<uint32_t>(m));
    a.start = ((a.step * 32768 + 0x8000) >> 16) - 32768;
    int64_t s = a.start;
    for (int i = 0; i < m; ++i, s += a.step) {
        if (s < 0) ++a.lo;
        else if ((s >> 16) > n - 2) ++a.hi;
    }
    return a;
}

// Seven-bit weights of the smooth stretch.
constexpr int LINEAR_BITS = 7;
constexpr int LINEAR_ONE = 1 << LINEAR_BITS;
inline int linear_frac(int64_t s) { return static_cast<int>((s >> (16 - LINEAR_BITS)) & (LINEAR_ONE - 1)); }

// Four channels of n pixels mixed between two rows, unshifted: lo x a + hi x b, by bytes.
void mix_rows(uint16_t* out, const uint8_t* a, const uint8_t* b, int n, int hi) {
    const int lo = LINEAR_ONE - hi;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), kl = _mm_set1_epi16(static_cast<short>(lo)),
                  kh = _mm_set1_epi16(static_cast<short>(hi));
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * i));
        const __m128i r0 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), kl),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), kh));
        const __m128i r1 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), kl),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), kh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), r0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8), r1);
    }
#endif
    for (; i < n; ++i)
        for (int c = 0; c < 4; ++c) out[4 * i + c] = static_cast<uint16_t>(lo * a[4 * i + c] + hi * b[4 * i + c]);
}

// Each mixed column beside the next, as the word pairs that one multiply-add weighs: for
// columns c = 0 .. n - 2 the eight words v[c].channel0, v[c + 1].channel0, v[c].channel1 ...
void pair_columns(uint16_t* out, const uint16_t* v, int n) {
    int c = 0;
#if defined(__SSE2__)
    for (; c + 2 < n; ++c) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * c), _mm_unpacklo_epi16(x, _mm_srli_si128(x, 8)));
    }
#endif
    for (; c + 1 < n; ++c)
        for (int k = 0; k < 4; ++k) {
            out[8 * c + 2 * k] = v[4 * c + k];
            out[8 * c + 2 * k + 1] = v[4 * c + 4 + k];
        }
}

// Output pixels from the paired columns: (lo x v0 + hi x v1) >> 14 per channel, each column's
// weights packed as hi << 16 | lo.
void mix_columns(uint32_t* out, const uint16_t* pairs, const int* index, const uint32_t* weights, int n) {
    int i = 0;
#if defined(__SSE2__)
    auto one = [&](int j) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * static_cast<size_t>(index[j])));
        return _mm_srli_epi32(_mm_madd_epi16(p, _mm_set1_epi32(static_cast<int>(weights[j]))), 2 * LINEAR_BITS);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i ab = _mm_packs_epi32(one(i), one(i + 1)), cd = _mm_packs_epi32(one(i + 2), one(i + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(ab, cd));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t* p = pairs + 8 * static_cast<size_t>(index[i]);
        const uint32_t lo = weights[i] & 0xffffu, hi = weights[i] >> 16;
        uint32_t px = 0;
        for (int c = 0; c < 4; ++c) px |= ((lo * p[2 * c] + hi * p[2 * c + 1]) >> (2 * LINEAR_BITS)) << (8 * c);
        out[i] = px;
    }
}

}  // namespace

void Canvas::stretch_linear(const DirectSource& img, int sx, int sy, int sw, int sh, int w, int h, int ox, int oy,
                            int vw, int vh, std::vector<uint32_t>& stretched) {
    const LinearAxis ax = linear_axis(sw, w), ay = linear_axis(sh, h);
    // Where each visible column samples: its left source column and the weight of the next one.
    columns_.resize(static_cast<size_t>(vw));
    weights_.resize(static_cast<size_t>(vw));
    int first = sw, last = 0;
    for (int i = 0; i < vw; ++i) {
        const int c = ox + i;
        int index = 0, frac = 0;
        if (c >= w - ax.hi) {
            index = sw - 2;
            frac = LINEAR_ONE;
        } else if (c >= ax.lo) {
            const int64_t s = ax.start + ax.step * c;
            index = static_cast<int>(s >> 16);
            frac = linear_frac(s);
        }
        columns_[static_cast<size_t>(i)] = index;
        weights_[static_cast<size_t>(i)] = (static_cast<uint32_t>(frac) << 16) | static_cast<uint32_t>(LINEAR_ONE - frac);
        first = std::min(first, index);
        last = std::max(last, index + 1);
    }
    for (int& c : columns_) c -= first;
    const int span = last - first + 1;
    mixed_.resize(static_cast<size_t>(span) * 4);
    pairs_.resize(static_cast<size_t>(span) * 8);
    stretched.resize(static_cast<size_t>(vw) * static_cast<size_t>(vh));
    int64_t prev_key = -1;
    for (int j = 0; j < vh; ++j) {
        const int r = oy + j;
        int row0 = 0, row1 = 0, frac = 0;
        if (r < ay.lo) {
            row0 = row1 = 0;
        } else if (r > h - 1 - ay.hi) {
            row0 = row1 = sh - 1;
        } else {
            const int64_t s = ay.start + ay.step * r;
            row0 = static_cast<int>(s >> 16);
            row1 = row0 + 1;
            frac = linear_frac(s);
        }
        uint32_t* out = stretched.data() + static_cast<size_t>(j) * static_cast<size_t>(vw);
        const int64_t key = (int64_t{row0} << 40) | (int64_t{row1} << 16) | frac;
        if (key == prev_key) {
            std::memcpy(out, out - vw, static_cast<size_t>(vw) * 4);
            continue;
        }
        prev_key = key;
        const uint8_t* a = img.px + static_cast<size_t>(sy + row0) * img.pitch + static_cast<size_t>(sx + first) * 4;
        const uint8_t* b = img.px + static_cast<size_t>(sy + row1) * img.pitch + static_cast<size_t>(sx + first) * 4;
        mix_rows(mixed_.data(), a, b, span, frac);
        pair_columns(pairs_.data(), mixed_.data(), span);
        mix_columns(out, pairs_.data(), columns_.data(), weights_.data(), vw);
    }
}

bool Canvas::scaled_direct(const Texture& t, int sx, int sy, int sw, int sh, int x, int y, int w, int h,
                           const uint8_t (&k)[4], int mode) {
    const uint32_t* px = t.argb();
    if (!px || !direct_ || direct_w_ != direct_->w || direct_h_ != direct_->h) return false;
    const bool smooth = t.filter() == Filter::Linear;
    // The smooth stretch needs two pixels each way to mix between.
    if (smooth && (sw < 2 || sh < 2) && !(sw == w && sh == h)) return false;
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + sw > t.width() || sy + sh > t.height() ||
        sw > MAX_STRETCH_SOURCE || sh > MAX_STRETCH_SOURCE || w > MAX_STRETCH_TARGET || h > MAX_STRETCH_TARGET)
        return false;
    const bool tinted = k[0] != 255 || k[1] != 255 || k[2] != 255 || k[3] != 255;
    bool opaque_copy = false;
    if (mode == SDL_BLENDMODE_NONE) {
        // Without blending only colour factors can show, and a tinted copy is the tinted
        // blend's rule on an opaque picture.
        if (!t.opaque() || k[3] != 255) return false;
        opaque_copy = true;
    } else if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) {
        return false;
    }
    const bool same_size = sw == w && sh == h;
    // A stretch that lies wholly on the surface goes through the scaling blitter, clipped as
    // it scales (matched here only when the clip does not cut it); one that pokes out of the
    // surface is stretched whole into a picture of its own first, which is then blitted 1:1.
    const bool on_surface = x >= 0 && y >= 0 && x + w <= direct_->w && y + h <= direct_->h;
    if (!same_size && on_surface && clip_cuts(x, y, w, h)) return false;
    if (!same_size && !on_surface && int64_t{w} * h > MAX_STRETCHED) return false;
    if (clip_out_) return true;
    int x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    if (!clip_direct(x0, y0, x1, y1)) return true;
    DirectSource src{reinterpret_cast<const uint8_t*>(px), static_cast<size_t>(t.argb_stride()) * 4, t.width(),
                     t.height(), true, t.opaque() || opaque_copy};
    const uint8_t* tint = tinted ? k : nullptr;
    const bool add = mode == SDL_BLENDMODE_ADD;
    if (same_size) {
        lay(src, sx + x0 - x, sy + y0 - y, x0, y0, x1, y1, tint, add);
        return true;
    }
    if (smooth) {
        // The renderer stretches smoothly into a picture of its own, then blits that 1:1.
        const std::array<int, 10> place{sx, sy, sw, sh, w, h, x0 - x, y0 - y, x1 - x0, y1 - y0};
        int slot = 0;
        while (slot < 2 && (smooth_[slot].texture != t.id() || smooth_[slot].place != place)) ++slot;
        if (slot == 2) {
            slot = 1 - smooth_last_;
            smooth_[slot].texture = 0;  // unset while it is being made
            stretch_linear(src, sx, sy, sw, sh, w, h, x0 - x, y0 - y, x1 - x0, y1 - y0, smooth_[slot].px);
            smooth_[slot].texture = t.id();
            smooth_[slot].place = place;
        }
        smooth_last_ = slot;
        const DirectSource stretched{reinterpret_cast<const uint8_t*>(smooth_[slot].px.data()),
                                     static_cast<size_t>(x1 - x0) * 4, x1 - x0, y1 - y0, true, src.opaque};
        lay(stretched, 0, 0, x0, y0, x1, y1, tint, add);
        return true;
    }
    // The nearest source pixel of each target pixel, stepped in 16.16 fixed point from half
    // a step in, as the software renderer's stretches both do it.
    const uint32_t incx = (static_cast<uint32_t>(sw) << 16) / static_cast<uint32_t>(w);
    const uint32_t incy = (static_cast<uint32_t>(sh) << 16) / static_cast<uint32_t>(h);
    const int vw = x1 - x0, vh = y1 - y0;
    columns_.resize(static_cast<size_t>(vw));
    for (int i = 0; i < vw; ++i)
        columns_[static_cast<size_t>(i)] = sx + static_cast<int>((incx / 2 + static_cast<uint32_t>(x0 - x + i) * incx) >> 16);
    stretched_.resize(static_cast<size_t>(vw) * static_cast<size_t>(vh));
    int last = -1;
    for (int j = 0; j < vh; ++j) {
        const int from_row = sy + static_cast<int>((incy / 2 + static_cast<uint32_t>(y0 - y + j) * incy) >> 16);
        uint32_t* out = stretched_.data() + static_cast<size_t>(j) * static_cast<size_t>(vw);
        if (from_row == last) {
            std::memcpy(out, out - vw, static_cast<size_t>(vw) * 4);
            continue;
        }
        const uint32_t* in = px + static_cast<size_t>(from_row) * static_cast<size_t>(t.argb_stride());
        for (int i = 0; i < vw; ++i) out[i] = in[columns_[static_cast<size_t>(i)]];
        last = from_row;
    }
    const DirectSource stretched{reinterpret_cast<const uint8_t*>(stretched_.data()), static_cast<size_t>(vw) * 4, vw, vh,
                                 true, src.opaque};
    lay(stretched, 0, 0, x0, y0, x1, y1, tint, add, on_surface && !add && !opaque_copy);
    return true;
}

bool Canvas::clip_cuts(int x, int y, int w, int h) const {
    return clip_on_ && (x < clip_x0_ || y < clip_y0_ || x + w > clip_x1_ || y + h > clip_y1_);
}

bool Canvas::clip_direct(int& x0, int& y0, int& x1, int& y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, direct_w_);
    y1 = std::min(y1, direct_h_);
    if (clip_on_) {
        x0 = std::max(x0, clip_x0_);
        y0 = std::max(y0, clip_y0_);
        x1 = std::min(x1, clip_x1_);
        y1 = std::min(y1, clip_y1_);
    }
    return x1 > x0 && y1 > y0;
}

void Canvas::fill_direct(int x0, int y0, int x1, int y1, uint32_t argb) {
    if (!clip_direct(x0, y0, x1, y1)) return;
    SDL_RenderFlush(r_);
    SDL_LockSurface(direct_);
    for (int y = y0; y < y1; ++y) std::fill_n(row_for_draw(y, x0, x1, true) + x0, x1 - x0, argb);
    SDL_UnlockSurface(direct_);
}

void Canvas::blend_fill_direct(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!clip_direct(x0, y0, x1, y1)) return;
    // What was queued before this fill must be on the surface first.
    SDL_RenderFlush(r_);
    const uint32_t c = (uint32_t{a} << 24) | (div255(uint32_t{r} * a) << 16) | (div255(uint32_t{g} * a) << 8) |
                       div255(uint32_t{b} * a);
    SDL_LockSurface(direct_);
    for (int y = y0; y < y1; ++y) blend_row(row_for_draw(y, x0, x1, false) + x0, x1 - x0, c, 255u - a);
    SDL_UnlockSurface(direct_);
}

void Canvas::added_fill_direct(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!clip_direct(x0, y0, x1, y1)) return;
    // The renderer's additive fill: the colour times its alpha over 255, rounded down, added to
    // each channel and held at 255; the frame's alpha stays as it is.
    const uint32_t c = ((uint32_t{r} * a / 255) << 16) | ((uint32_t{g} * a / 255) << 8) | (uint32_t{b} * a / 255);
    if (c == 0) return;  // adds nothing
    SDL_RenderFlush(r_);
    SDL_LockSurface(direct_);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = row_for_draw(y, x0, x1, false) + x0;
        const int n = x1 - x0;
        int x = 0;
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi32(static_cast<int>(c));
        for (; x + 4 <= n; x += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), k));
        }
#endif
        for (; x < n; ++x) {
            const uint32_t d = row[x];
            uint32_t out = d & 0xff000000u;
            for (int sh = 0; sh < 24; sh += 8) out |= std::min(255u, ((d >> sh) & 255u) + ((c >> sh) & 255u)) << sh;
            row[x] = out;
        }
    }
    SDL_UnlockSurface(direct_);
}

bool Canvas::image_runs(const RunImage& img, Vec2 pos, bool add) {
    if (!direct_ || blend_ != BlendMode::Normal || flat_ || !(mod_ == WHITE) || img.empty()) return false;
    const Transform2D t = full_transform();
    const int w = img.width(), h = img.height();
    const Vec2 p = t.xform(pos), q = t.xform(pos + Vec2{static_cast<float>(w), static_cast<float>(h)});
    if (t.x == Vec2{2, 0} && t.y == Vec2{0, 2}) return runs_doubled(img, p, q, add);
    if (!(t.x == Vec2{1, 0}) || !(t.y == Vec2{0, 1})) return false;
    // Placed as image() places it: corners rounded, and a picture that would come out a pixel
    // wider or taller is left to the scaling blit.
    const float rx = rnd(p.x), ry = rnd(p.y);
    if (rnd(q.x) - rx != w || rnd(q.y) - ry != h) return false;
    if (clip_out_) return true;
    if (std::fabs(rx) > DIRECT_FAR || std::fabs(ry) > DIRECT_FAR) return true;
    const int ox = static_cast<int>(rx), oy = static_cast<int>(ry);
    int x0 = ox, y0 = oy, x1 = ox + w, y1 = oy + h;
    if (!clip_direct(x0, y0, x1, y1)) return true;
    SDL_RenderFlush(r_);
    SDL_LockSurface(direct_);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* fila = img.row(y - oy);
        for (const RunImage::Run& run : img.runs(y - oy)) {
            const int a = std::max(ox + run.x0, x0), b = std::min(ox + run.x1, x1);
            if (a >= b) continue;
            // Runs go left to right, so the row's waiting clear is laid run by run, under
            // the runs that blend and between the runs, never under a copied one.
            uint32_t* row = row_for_draw(y, a, b, run.opaque && !add) + a;
            const uint32_t* from = fila + (a - ox);
            if (add) added_row<true>(row, reinterpret_cast<const uint8_t*>(from), b - a, nullptr);
            else if (run.opaque) std::memcpy(row, from, static_cast<size_t>(b - a) * 4);
            else image_row<true>(row, reinterpret_cast<const uint8_t*>(from), b - a);
        }
    }
    SDL_UnlockSurface(direct_);
    return true;
}

bool Canvas::runs_doubled(const RunImage& img, Vec2 p, Vec2 q, bool add) {
    // The texture of the picture would go through blit() and scaled_direct(): the same
    // placement, the same refusals (left to that path then), and the same rules, which a
    // doubling makes simple. Stepping 16.16 from half a step in by exactly one half, target
    // pixel i of the stretch shows source pixel i / 2, so each run of a source row stands
    // twice as wide in both target rows made from it.
    const int w = img.width(), h = img.height();
    const float fx0 = rnd(p.x), fy0 = rnd(p.y), fx1 = rnd(q.x), fy1 = rnd(q.y);
    if (fx1 - fx0 != 2.0f * static_cast<float>(w) || fy1 - fy0 != 2.0f * static_cast<float>(h)) return false;
    if (fx0 < -DIRECT_FAR || fx1 > DIRECT_FAR || fy0 < -DIRECT_FAR || fy1 > DIRECT_FAR) return false;
    if (direct_w_ != direct_->w || direct_h_ != direct_->h || w > MAX_STRETCH_SOURCE || h > MAX_STRETCH_SOURCE)
        return false;
    const int x = static_cast<int>(fx0), y = static_cast<int>(fy0), tw = 2 * w, th = 2 * h;
    // As in scaled_direct(): on the surface the scaling blitter's rule, which a clip cutting
    // it leaves to SDL; off it, a stretched copy blitted 1:1.
    const bool on_surface = x >= 0 && y >= 0 && x + tw <= direct_->w && y + th <= direct_->h;
    if (on_surface && clip_cuts(x, y, tw, th)) return false;
    if (!on_surface && int64_t{tw} * th > MAX_STRETCHED) return false;
    if (clip_out_) return true;
    int x0 = x, y0 = y, x1 = x + tw, y1 = y + th;
    if (!clip_direct(x0, y0, x1, y1)) return true;
    // An opaque picture is copied; a copied run is opaque under either blend rule.
    const bool scaling_rule = on_surface && !add;
    SDL_RenderFlush(r_);
    SDL_LockSurface(direct_);
    for (int ty = y0; ty < y1; ++ty) {
        const uint32_t* fila = img.row((ty - y) >> 1);
        for (const RunImage::Run& run : img.runs((ty - y) >> 1)) {
            const int a = std::max(x + 2 * run.x0, x0), b = std::min(x + 2 * run.x1, x1);
            if (a >= b) continue;
            const bool copy = run.opaque && !add;
            uint32_t* row = row_for_draw(ty, a, b, copy) + a;
            uint32_t* out = row;
            if (!copy) {
                stretched_.resize(static_cast<size_t>(b - a));
                out = stretched_.data();
            }
            doubled_row(out, fila, a - x, b - a);
            if (copy) continue;
            const uint8_t* from = reinterpret_cast<const uint8_t*>(out);
            if (add) added_row<true>(row, from, b - a, nullptr);
            else if (scaling_rule) premultiplied_row(row, from, b - a, PLAIN);
            else image_row<true>(row, from, b - a);
        }
    }
    SDL_UnlockSurface(direct_);
    return true;
}

// ---- low-level issue ----

void Canvas::fill_local_rect(Rect2 r, Color c) {
    const Transform2D t = full_transform();
    if (axis_aligned(t)) {
        Vec2 p = t.xform(r.pos), q = t.xform(r.end());
        float x0 = rnd(std::min(p.x, q.x)), x1 = rnd(std::max(p.x, q.x));
        float y0 = rnd(std::min(p.y, q.y)), y1 = rnd(std::max(p.y, q.y));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_Color k = to_sdl(c);
        if (direct_ && blend_ == BlendMode::Normal) {
            // Whole pixels as the software renderer takes them, at least one of each. Opaque
            // fills with plain stores: SDL's fill streams past the cache, and what is drawn
            // over the fill reads it again at once.
            x0 = std::clamp(x0, -DIRECT_FAR, DIRECT_FAR);
            x1 = std::clamp(x1, -DIRECT_FAR, DIRECT_FAR);
            y0 = std::clamp(y0, -DIRECT_FAR, DIRECT_FAR);
            y1 = std::clamp(y1, -DIRECT_FAR, DIRECT_FAR);
            const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
            const int iw = std::max(static_cast<int>(x1 - x0), 1), ih = std::max(static_cast<int>(y1 - y0), 1);
            if (k.a == 255)
                fill_direct(ix, iy, ix + iw, iy + ih,
                            0xff000000u | (uint32_t{k.r} << 16) | (uint32_t{k.g} << 8) | uint32_t{k.b});
            else if (k.a > 0)
                blend_fill_direct(ix, iy, ix + iw, iy + ih, k.r, k.g, k.b, k.a);
            return;
        }
        if (direct_ && blend_ == BlendMode::Add) {
            const int ix = static_cast<int>(std::clamp(x0, -DIRECT_FAR, DIRECT_FAR));
            const int iy = static_cast<int>(std::clamp(y0, -DIRECT_FAR, DIRECT_FAR));
            const int iw = std::max(static_cast<int>(std::clamp(x1, -DIRECT_FAR, DIRECT_FAR)) - ix, 1);
            const int ih = std::max(static_cast<int>(std::clamp(y1, -DIRECT_FAR, DIRECT_FAR)) - iy, 1);
            added_fill_direct(ix, iy, ix + iw, iy + ih, k.r, k.g, k.b, k.a);
            return;
        }
        settle_frame();
        // An opaque normal fill replaces what is under it: no need to blend (much faster).
        SDL_SetRenderDrawBlendMode(r_, blend_ == BlendMode::Normal && k.a == 255 ? SDL_BLENDMODE_NONE : sdl_blend(blend_));
        SDL_SetRenderDrawColor(r_, k.r, k.g, k.b, k.a);
        SDL_FRect fr{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(r_, &fr);
        return;
    }
    Vec2 q[4] = {r.pos, {r.right(), r.top()}, r.end(), {r.left(), r.bottom()}};
    fill_local_quad(q, c);
}

void Canvas::fill_local_quad(const Vec2 (&q)[4], Color c) {
    const Transform2D t = full_transform();
    SDL_Color k = to_sdl(c);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.xform(q[i]);
        v[i] = SDL_Vertex{{p.x, p.y}, k, {0, 0}};
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (geometry_direct(v, 4, idx, 6, sdl_blend(blend_))) return;
    settle_frame();
    SDL_SetRenderDrawBlendMode(r_, sdl_blend(blend_));
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

namespace {

// The software renderer's triangles: whole pixels in fixed point with one fraction bit, pixel
// centres at odd values, and edge functions with a top-left rule.
struct TriPoint {
    int x, y;
};

int cross_product(TriPoint a, TriPoint b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

bool is_top_left(TriPoint a, TriPoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

}  // namespace

bool Canvas::geometry_direct(const SDL_Vertex* v, int nv, const int* idx, int ni, int sdl_blend_mode) {
    const auto mode = static_cast<SDL_BlendMode>(sdl_blend_mode);
    // Vertices farther out than this would overflow the renderer's edge functions.
    constexpr float FAR = 4096.0f;
    if (!direct_ || direct_w_ != direct_->w || direct_h_ != direct_->h || !idx || ni < 3 || ni % 3 != 0 || nv < 3) return false;
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(r_, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return false;
    const SDL_Color col = v[0].color;
    for (int i = 0; i < nv; ++i) {
        const SDL_Vertex& p = v[i];
        if (!(std::fabs(p.position.x) <= FAR && std::fabs(p.position.y) <= FAR)) return false;
        if (p.color.r != col.r || p.color.g != col.g || p.color.b != col.b || p.color.a != col.a) return false;
    }
    for (int i = 0; i < ni; ++i)
        if (idx[i] < 0 || idx[i] >= nv) return false;

    const uint32_t argb = (uint32_t{col.a} << 24) | (uint32_t{col.r} << 16) | (uint32_t{col.g} << 8) | col.b;
    const bool add = mode == SDL_BLENDMODE_ADD;
    auto triangle = [&](const int (&k)[3]) {
        const float c[6] = {v[k[0]].position.x, v[k[0]].position.y, v[k[1]].position.x,
                            v[k[1]].position.y, v[k[2]].position.x, v[k[2]].position.y};
        fill_triangle_direct(c, argb, add);
    };
    SDL_RenderFlush(r_);
    // Two triangles in a row that share two corners and make an axis-aligned rectangle are
    // filled as that rectangle (blended, whatever the mode); the rest go one by one.
    auto xy = [&](int k) { return v[k].position; };
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < ni; i += 3) {
        const int k0 = idx[i], k1 = idx[i + 1], k2 = idx[i + 2];
        if (prev[0] == -1) {
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
            continue;
        }
        int shared = 0;
        for (int p : prev)
            if (p == k0 || p == k1 || p == k2) ++shared;
        bool quad = shared == 2;
        int A = -1, B = -1;
        if (quad) {
            const SDL_FPoint p0 = xy(k0), p1 = xy(k1), p2 = xy(k2);
            if (p0.x <= p1.x && p0.y <= p1.y) A = (p0.x <= p2.x && p0.y <= p2.y) ? k0 : k2;
            else A = (p1.x <= p2.x && p1.y <= p2.y) ? k1 : k2;
            if (p0.x >= p1.x && p0.y >= p1.y) B = (p0.x >= p2.x && p0.y >= p2.y) ? k0 : k2;
            else B = (p1.x >= p2.x && p1.y >= p2.y) ? k1 : k2;
            const int C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
            const int C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
            const SDL_FPoint a = xy(A), b = xy(B);
            for (int c : {C, C2}) {
                const SDL_FPoint q = xy(c);
                if (!((a.x == q.x && b.y == q.y) || (a.y == q.y && b.x == q.x))) quad = false;
            }
        }
        if (quad) {
            const SDL_FPoint a = xy(A), b = xy(B);
            const float w = b.x - a.x, h = b.y - a.y;
            if (w != 0.0f && h != 0.0f) {
                const int x = static_cast<int>(a.x), y = static_cast<int>(a.y);
                blend_fill_direct(x, y, x + std::max(static_cast<int>(w), 1), y + std::max(static_cast<int>(h), 1), col.r,
                                  col.g, col.b, col.a);
            }
            prev[0] = -1;
        } else {
            triangle(prev);
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
        }
    }
    if (prev[0] != -1) triangle(prev);
    return true;
}

void Canvas::fill_triangle_direct(const float (&xy)[6], uint32_t argb, bool add) {
    // Corners cut to whole pixels, as the renderer queues them.
    const TriPoint d0{static_cast<int>(xy[0]) * 2, static_cast<int>(xy[1]) * 2};
    const TriPoint d1{static_cast<int>(xy[2]) * 2, static_cast<int>(xy[3]) * 2};
    const TriPoint d2{static_cast<int>(xy[4]) * 2, static_cast<int>(xy[5]) * 2};
    int area = cross_product(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    // The bounding box in whole pixels, cut to the frame and the clip.
    const int min_x = std::min({d0.x, d1.x, d2.x}), max_x = std::max({d0.x, d1.x, d2.x});
    const int min_y = std::min({d0.y, d1.y, d2.y}), max_y = std::max({d0.y, d1.y, d2.y});
    const int bx = min_x >> 1, by = min_y >> 1;
    int x0 = bx, y0 = by, x1 = bx + ((max_x - min_x) >> 1), y1 = by + ((max_y - min_y) >> 1);
    if (!clip_direct(x0, y0, x1, y1)) return;
    const bool clockwise = area > 0;
    const int s = clockwise ? 1 : -1;
    const int d2d1_y = s * (d1.y - d2.y) * 2, d0d2_y = s * (d2.y - d0.y) * 2, d1d0_y = s * (d0.y - d1.y) * 2;
    const int d1d2_x = s * (d2.x - d1.x) * 2, d2d0_x = s * (d0.x - d2.x) * 2, d0d1_x = s * (d1.x - d0.x) * 2;
    const int px = x0 * 2 + 1, py = y0 * 2 + 1;
    int w0_row = s * cross_product(d1, d2, px, py), w1_row = s * cross_product(d2, d0, px, py);
    int w2_row = s * cross_product(d0, d1, px, py);
    const int bias0 = is_top_left(d1, d2, clockwise) ? 0 : -1, bias1 = is_top_left(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = is_top_left(d0, d1, clockwise) ? 0 : -1;
    // The triangle's pixels take its colour as a picture would: blended (or added) by the
    // 1:1 blit of the renderer's own picture of it.
    const uint8_t* src = reinterpret_cast<const uint8_t*>(&argb);
    SDL_LockSurface(direct_);
    for (int y = y0; y < y1; ++y) {
        int w0 = w0_row, w1 = w1_row, w2 = w2_row;
        uint32_t* row = nullptr;
        for (int x = x0; x < x1; ++x) {
            if (w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
                if (!row) row = row_for_draw(y, x, x1, false);
                if (add) added_row<true>(row + x, src, 1, nullptr);
                else image_pixel<true>(row + x, src);
            }
            w0 += d2d1_y;
            w1 += d0d2_y;
            w2 += d1d0_y;
        }
        w0_row += d1d2_x;
        w1_row += d2d0_x;
        w2_row += d0d1_x;
    }
    SDL_UnlockSurface(direct_);
}

void Canvas::issue(const std::vector<Vertex>& verts, const std::vector<int>& idx, Texture* tex, Color tint,
                   int sdl_blend_mode) {
    const auto mode = static_cast<SDL_BlendMode>(sdl_blend_mode);
    if (verts.empty()) return;
    const Transform2D t = full_transform();
    g_geo.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vec2 p = t.xform(verts[i].pos);
        g_geo[i] = SDL_Vertex{{p.x, p.y}, to_sdl(verts[i].color * tint), {verts[i].uv.x, verts[i].uv.y}};
    }
    if (!tex && !idx.empty() &&
        geometry_direct(g_geo.data(), static_cast<int>(g_geo.size()), idx.data(), static_cast<int>(idx.size()),
                        sdl_blend_mode))
        return;
    settle_frame();
    SDL_Texture* st = tex ? tex->sdl() : nullptr;
    if (st) {
        SDL_SetTextureColorMod(st, 255, 255, 255);
        SDL_SetTextureAlphaMod(st, 255);
        SDL_SetTextureBlendMode(st, mode);
    } else {
        SDL_SetRenderDrawBlendMode(r_, mode);
    }
    SDL_RenderGeometry(r_, st, g_geo.data(), static_cast<int>(g_geo.size()), idx.empty() ? nullptr : idx.data(),
                       static_cast<int>(idx.size()));
}

// A textured quad: the corners of `dst` (local) show the `src` pixels of `tex`.
void Canvas::blit(Texture* tex, Rect2 dst, Rect2 src, Color c, int sdl_blend_mode) {
    const auto mode = static_cast<SDL_BlendMode>(sdl_blend_mode);
    SDL_Texture* st = tex->sdl();
    if (!st) return;
    const Transform2D t = full_transform();
    if (axis_aligned(t)) {
        Vec2 p = t.xform(dst.pos), q = t.xform(dst.end());
        int flip = SDL_FLIP_NONE;
        if (q.x < p.x) flip |= SDL_FLIP_HORIZONTAL;
        if (q.y < p.y) flip |= SDL_FLIP_VERTICAL;
        float x0 = rnd(std::min(p.x, q.x)), x1 = rnd(std::max(p.x, q.x));
        float y0 = rnd(std::min(p.y, q.y)), y1 = rnd(std::max(p.y, q.y));
        if (x1 <= x0 || y1 <= y0) return;
        Rect2 s = src.abs();
        SDL_Rect sr{static_cast<int>(rnd(s.pos.x)), static_cast<int>(rnd(s.pos.y)), static_cast<int>(rnd(s.size.x)),
                    static_cast<int>(rnd(s.size.y))};
        if (sr.w <= 0 || sr.h <= 0) return;
        SDL_FRect dr{x0, y0, x1 - x0, y1 - y0};
        const Texture* from = tex;
        if ((flip & SDL_FLIP_HORIZONTAL) && is_software(r_) && tex->mirrored_x() && tex->mirrored_x()->sdl()) {
            // The mirrored copy shows the same source pixels at the opposite x.
            from = tex->mirrored_x().get();
            st = from->sdl();
            sr.x = tex->width() - sr.x - sr.w;
            flip &= ~SDL_FLIP_HORIZONTAL;
        }
        SDL_Color k = to_sdl(c);
        const SDL_BlendMode used = mode == SDL_BLENDMODE_BLEND && k.a == 255 && tex->opaque() ? SDL_BLENDMODE_NONE : mode;
        const uint8_t factors[4] = {k.r, k.g, k.b, k.a};
        if (flip == SDL_FLIP_NONE && direct_ && x0 >= -DIRECT_FAR && x1 <= DIRECT_FAR && y0 >= -DIRECT_FAR &&
            y1 <= DIRECT_FAR &&
            scaled_direct(*from, sr.x, sr.y, sr.w, sr.h, static_cast<int>(x0), static_cast<int>(y0),
                          static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), factors, used))
            return;
        settle_frame();  // SDL draws over whatever is on the surface
        SDL_SetTextureColorMod(st, k.r, k.g, k.b);
        SDL_SetTextureAlphaMod(st, k.a);
        SDL_SetTextureBlendMode(st, used);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r_, st, &sr, &dr);
        else
            SDL_RenderCopyExF(r_, st, &sr, &dr, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    settle_frame();
    if (is_software(r_) && rotated_copy(r_, st, t, dst, src, c, mode)) return;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    float u0 = src.left() / tw, u1 = src.right() / tw, v0 = src.top() / th, v1 = src.bottom() / th;
    quad_.assign({Vertex{dst.pos, c, {u0, v0}}, Vertex{{dst.right(), dst.top()}, c, {u1, v0}},
                  Vertex{dst.end(), c, {u1, v1}}, Vertex{{dst.left(), dst.bottom()}, c, {u0, v1}}});
    static const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    issue(quad_, idx, tex, WHITE, mode);
}

// Every textured draw ends here: flat silhouettes, colour factors above 1, blend mode.
void Canvas::textured(const TexturePtr& t, Rect2 dst, Rect2 src, Color c) {
    if (!can_draw() || !t || !t->sdl()) return;
    Color col = c * mod_;
    if (direct_ && textured_direct(*t, dst, src, col)) return;
    Texture* base = t.get();
    if (flat_ && t->white_mask()) base = t->white_mask().get();
    blit(base, dst, src, col.clamped(), sdl_blend(blend_));
    Color extra = excess(col);
    if (!(extra == TRANSPARENT) && t->white_mask()) blit(t->white_mask().get(), dst, src, extra, SDL_BLENDMODE_ADD);
}

bool Canvas::textured_direct(const Texture& t, Rect2 dst, Rect2 src, Color col) {
    // A plain or tinted placement of a picture 1:1, blended or added, goes straight onto the direct surface, with
    // the software renderer's own blend to the bit and without its slower blitter; the pixels
    // come from the CPU copy when one is kept, else from the texture's own surface. A tint the
    // software renderer applies as an 8-bit factor goes the same way; what goes past 1 (the
    // additive white pass) still takes the texture.
    if (blend_ == BlendMode::Multiply || !(col == col.clamped()) || src.size.x <= 0 || src.size.y <= 0 ||
        src.pos.x != rnd(src.pos.x) || src.pos.y != rnd(src.pos.y) || src.size.x != rnd(src.size.x) ||
        src.size.y != rnd(src.size.y) || dst.size.y != src.size.y)
        return false;
    const Texture* from = &t;
    if (flat_) {
        if (!t.white_mask()) return false;
        from = t.white_mask().get();
    }
    if (dst.size.x == -src.size.x) {
        // Mirrored by a negative width: the software renderer draws the mirrored copy's same
        // source pixels at the opposite x, unflipped.
        if (!from->mirrored_x()) return false;
        from = from->mirrored_x().get();
        src.pos.x = static_cast<float>(from->width()) - src.pos.x - src.size.x;
    } else if (dst.size.x != src.size.x) {
        return false;
    }
    const DirectSource px = from->image() ? DirectSource::of(*from->image()) : DirectSource::of(*from);
    const SDL_Color kc = to_sdl(col);
    const uint8_t tint[4] = {kc.r, kc.g, kc.b, kc.a};
    const bool plain = kc.r == 255 && kc.g == 255 && kc.b == 255 && kc.a == 255;
    return image_region(px, static_cast<int>(src.pos.x), static_cast<int>(src.pos.y), static_cast<int>(src.size.x),
                        static_cast<int>(src.size.y), dst, plain ? nullptr : tint, blend_ == BlendMode::Add);
}

Color Canvas::excess(Color col) const {
    if (blend_ == BlendMode::Multiply || (col.r <= 1.0f && col.g <= 1.0f && col.b <= 1.0f)) return TRANSPARENT;
    return Color{std::max(0.0f, col.r - 1.0f), std::max(0.0f, col.g - 1.0f), std::max(0.0f, col.b - 1.0f),
                 std::clamp(col.a, 0.0f, 1.0f)};
}

void Canvas::stroke(std::span<const Vec2> pts, Color c, float width, bool closed) {
    // Drop repeated points: they have no direction.
    pts_.clear();
    for (Vec2 p : pts)
        if (pts_.empty() || !(pts_.back() == p)) pts_.push_back(p);
    if (closed && pts_.size() > 2 && pts_.front() == pts_.back()) pts_.pop_back();
    const size_t n = pts_.size();
    if (n < 2 || width <= 0.0f) return;
    if (n == 2) closed = false;
    const float hw = width * 0.5f;

    verts_.clear();
    idx_.clear();
    auto normal = [&](size_t a, size_t b) {
        Vec2 d = (pts_[b] - pts_[a]).normalized();
        return Vec2{-d.y, d.x};
    };
    for (size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        Vec2 np = has_prev ? normal((i + n - 1) % n, i) : Vec2{};
        Vec2 nn = has_next ? normal(i, (i + 1) % n) : Vec2{};
        Vec2 off;
        if (has_prev && has_next) {
            Vec2 m = (np + nn).normalized();
            float d = m.dot(nn);
            float len = d > 1.0f / MITER_LIMIT ? hw / d : hw * MITER_LIMIT;
            off = m.length_squared() > 0 ? m * len : nn * hw;
        } else {
            off = (has_next ? nn : np) * hw;
        }
        verts_.push_back(Vertex{pts_[i] + off, c, {}});
        verts_.push_back(Vertex{pts_[i] - off, c, {}});
    }
    const size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        int a = static_cast<int>(2 * s), b = static_cast<int>(2 * ((s + 1) % n));
        idx_.insert(idx_.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    issue(verts_, idx_, nullptr, WHITE, sdl_blend(blend_));
}

int Canvas::auto_segments(float radius) const {
    Vec2 s = full_transform().get_scale();
    float px = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    int n = static_cast<int>(std::ceil(static_cast<float>(TAU) * px / CIRCLE_PIXELS_PER_SEGMENT));
    return std::clamp(n, MIN_CIRCLE_SEGMENTS, MAX_CIRCLE_SEGMENTS);
}

Transform2D Canvas::full_transform() const { return xf_ * local_; }

// ---- primitives ----

void Canvas::rect(Rect2 r, Color c, bool filled, float width) {
    if (!can_draw()) return;
    r = r.abs();
    Color col = (c * mod_).clamped();
    if (filled || width * 2.0f >= std::min(r.size.x, r.size.y)) {
        fill_local_rect(r, col);
        return;
    }
    if (width <= 0.0f) return;
    // The outline lies inside the rectangle, so an outlined and a filled rect cover the same area.
    const float w = width;
    fill_local_rect({r.left(), r.top(), r.size.x, w}, col);
    fill_local_rect({r.left(), r.bottom() - w, r.size.x, w}, col);
    fill_local_rect({r.left(), r.top() + w, w, r.size.y - 2 * w}, col);
    fill_local_rect({r.right() - w, r.top() + w, w, r.size.y - 2 * w}, col);
}

void Canvas::line(Vec2 a, Vec2 b, Color c, float width) {
    if (!can_draw() || width <= 0.0f) return;
    Color col = (c * mod_).clamped();
    const float hw = width * 0.5f;
    if (axis_aligned(full_transform()) && (a.x == b.x || a.y == b.y)) {
        if (a == b) return;
        if (a.y == b.y)
            fill_local_rect({std::min(a.x, b.x), a.y - hw, std::fabs(b.x - a.x), width}, col);
        else
            fill_local_rect({a.x - hw, std::min(a.y, b.y), width, std::fabs(b.y - a.y)}, col);
        return;
    }
    Vec2 pts[2] = {a, b};
    stroke(pts, col, width, false);
}

void Canvas::polyline(std::span<const Vec2> pts, Color c, float width, bool closed) {
    if (!can_draw()) return;
    stroke(pts, (c * mod_).clamped(), width, closed);
}

void Canvas::circle(Vec2 center, float radius, Color c, bool filled, float width, int segments) {
    if (!can_draw() || radius <= 0.0f) return;
    int n = segments > 2 ? segments : auto_segments(radius);
    if (!filled) {
        arc(center, radius, 0.0f, static_cast<float>(TAU), n, c, width);
        return;
    }
    Color col = (c * mod_).clamped();
    verts_.clear();
    idx_.clear();
    verts_.push_back(Vertex{center, col, {}});
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(TAU) * static_cast<float>(i) / static_cast<float>(n);
        verts_.push_back(Vertex{center + Vec2::from_angle(a) * radius, col, {}});
        idx_.insert(idx_.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    issue(verts_, idx_, nullptr, WHITE, sdl_blend(blend_));
}

void Canvas::arc(Vec2 center, float radius, float from, float to, int segments, Color c, float width) {
    if (!can_draw() || radius <= 0.0f) return;
    if (segments < 1) segments = auto_segments(radius);
    bool full = std::fabs(to - from) >= static_cast<float>(TAU) - 1e-5f;
    std::vector<Vec2> pts;
    int count = full ? segments : segments + 1;
    pts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back(center + Vec2::from_angle(a) * radius);
    }
    stroke(pts, (c * mod_).clamped(), width, full);
}

bool Canvas::polygon(std::span<const Vec2> pts, Color c) {
    Color one[1] = {c};
    return polygon(pts, std::span<const Color>(one, 1));
}

bool Canvas::polygon(std::span<const Vec2> pts, std::span<const Color> colors) {
    if (colors.size() != 1 && colors.size() != pts.size()) return false;
    std::vector<int> tri = triangulate_polygon(pts);
    if (tri.empty()) return false;
    if (!can_draw()) return true;
    verts_.clear();
    for (size_t i = 0; i < pts.size(); ++i) verts_.push_back(Vertex{pts[i], colors.size() == 1 ? colors[0] : colors[i], {}});
    issue(verts_, tri, nullptr, mod_, sdl_blend(blend_));
    return true;
}

void Canvas::triangles(std::span<const Vertex> verts, const TexturePtr& tex) {
    if (!can_draw() || verts.size() < 3) return;
    verts_.assign(verts.begin(), verts.begin() + static_cast<std::ptrdiff_t>(verts.size() / 3 * 3));
    idx_.clear();
    Texture* base = tex.get();
    if (tex && flat_ && tex->white_mask()) base = tex->white_mask().get();
    issue(verts_, idx_, base, mod_, sdl_blend(blend_));
}

// ---- textures ----

void Canvas::texture(const TexturePtr& t, Vec2 pos, Color c) {
    if (!t) return;
    textured(t, {pos, t->size()}, {{0, 0}, t->size()}, c);
}

void Canvas::texture_rect(const TexturePtr& t, Rect2 dst, Color c) {
    if (!t) return;
    textured(t, dst, {{0, 0}, t->size()}, c);
}

void Canvas::texture_region(const TexturePtr& t, Rect2 dst, Rect2 src, Color c) { textured(t, dst, src, c); }

}  // namespace eng
