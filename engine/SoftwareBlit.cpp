#include "engine/SoftwareBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

using std::uint32_t;
using std::uint8_t;

// One pixel, with SDL's integer steps: the colour and opacity tinted, then blended over
// the pixel under it. A fully transparent one leaves that pixel as it is.
inline void TintedPixel(uint32_t sp, uint32_t* d, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma, bool ontoAlpha) {
    const uint32_t sa = (sp >> 24) * ma / 255;
    if (sa == 0) return;
    uint32_t sr = ((sp >> 16) & 0xff) * mr / 255, sg = ((sp >> 8) & 0xff) * mg / 255, sb = (sp & 0xff) * mb / 255;
    if (sa == 255) {
        *d = (ontoAlpha ? 0xff000000u : 0u) | sr << 16 | sg << 8 | sb;
        return;
    }
    sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
    const uint32_t dp = *d, keep = 255 - sa;
    const uint32_t dr = sr + keep * ((dp >> 16) & 0xff) / 255, dg = sg + keep * ((dp >> 8) & 0xff) / 255,
                   db = sb + keep * (dp & 0xff) / 255;
    const uint32_t da = ontoAlpha ? sa + keep * (dp >> 24) / 255 : 0;
    *d = da << 24 | dr << 16 | dg << 8 | db;
}

inline void BlendedPixel(uint32_t sp, uint32_t* d) {
    const uint32_t a = sp >> 24;
    if (a == 0) return;
    if (a == 255) {
        *d = sp;
        return;
    }
    const uint32_t dp = *d, keep = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((sp >> shift) & 0xff) * a >> 8) + (((dp >> shift) & 0xff) * keep >> 8)) << shift;
    out |= ((a * 255 >> 8) + ((dp >> 24) * keep >> 8)) << 24;
    *d = out;
}

#if defined(__SSE2__)
// v / 255 rounded down, exactly, for every 16-bit v.
inline __m128i Div255(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }

// Two pixels, their channels in 16-bit lanes (blue, green, red, alpha): the same steps as
// TintedPixel. Where the tinted opacity is 255 the blend gives the tinted colour itself,
// and where it is 0 the pixel under it, so neither needs a case of its own, but for the
// top byte of an output without alpha, kept where nothing is drawn.
inline __m128i TintedPair(__m128i s, __m128i d, __m128i mod, __m128i alphaLane, bool ontoAlpha) {
    const __m128i t = Div255(_mm_mullo_epi16(s, mod));  // tinted colour, and its opacity in the alpha lane
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xff), 0xff);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    __m128i over = Div255(_mm_mullo_epi16(t, sa));
    over = _mm_or_si128(_mm_andnot_si128(alphaLane, over), _mm_and_si128(alphaLane, sa));
    __m128i out = _mm_add_epi16(over, Div255(_mm_mullo_epi16(keep, d)));
    if (!ontoAlpha) {
        const __m128i kept = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(sa, _mm_setzero_si128()), alphaLane), d);
        out = _mm_or_si128(_mm_andnot_si128(alphaLane, out), kept);
    }
    return out;
}

// Four pixels at a time; the last few of a row go one by one.
void TintedRow(const uint32_t* s, uint32_t* d, int w, const unsigned char* m, bool ontoAlpha) {
    const __m128i mod = _mm_setr_epi16(m[2], m[1], m[0], m[3], m[2], m[1], m[0], m[3]);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i alpha32 = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        // Four fully transparent pixels leave the output as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, alpha32), zero)) == 0xffff) continue;
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = TintedPair(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod, alphaLane, ontoAlpha);
        const __m128i hi = TintedPair(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod, alphaLane, ontoAlpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
    for (; x < w; ++x) TintedPixel(s[x], d + x, m[0], m[1], m[2], m[3], ontoAlpha);
}
// Two pixels of a plain blended copy in 16-bit lanes: colours weighted by alpha, the
// output's alpha by 255; what lies under them by 255 - alpha.
inline __m128i BlendedPair(__m128i s, __m128i d, __m128i alphaLane255, __m128i all255) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    const __m128i over = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLane255)), 8);
    const __m128i under = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, all255)), 8);
    return _mm_add_epi16(over, under);
}

void BlendedRow(const uint32_t* s, uint32_t* d, int w) {
    const __m128i alpha32 = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alphaLane255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i a = _mm_and_si128(sp, alpha32);
        const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alpha32);
        const int clearBits = _mm_movemask_epi8(clear), opaqueBits = _mm_movemask_epi8(opaque);
        if (clearBits == 0xffff) continue;
        if (opaqueBits == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i mixed = _mm_packus_epi16(BlendedPair(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), alphaLane255, all255),
                                               BlendedPair(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), alphaLane255, all255));
        // Opaque pixels are the source's, clear ones stay the output's, the rest are mixed.
        const __m128i out = _mm_or_si128(_mm_and_si128(opaque, sp),
                                         _mm_or_si128(_mm_and_si128(clear, dp), _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
    for (; x < w; ++x) BlendedPixel(s[x], d + x);
}
#else
void BlendedRow(const uint32_t* s, uint32_t* d, int w) {
    for (int x = 0; x < w; ++x) BlendedPixel(s[x], d + x);
}

void TintedRow(const uint32_t* s, uint32_t* d, int w, const unsigned char* m, bool ontoAlpha) {
    for (int x = 0; x < w; ++x) TintedPixel(s[x], d + x, m[0], m[1], m[2], m[3], ontoAlpha);
}
#endif

// A triangle's corner in SDL's fixed point: whole pixels, doubled, so that a pixel's
// centre (2x + 1, 2y + 1) lies between them.
struct Fixed {
    std::int64_t x, y;
};

std::int64_t Cross(Fixed a, Fixed b, std::int64_t cx, std::int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Whether the edge from a to b is a top or left one, whose pixels on the edge itself are drawn.
bool TopLeft(Fixed a, Fixed b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One triangle: corners d in fixed point, s in texels.
void TexturedTriangle(const TexturePixels& t, uint8_t* onto, int ontoPitch, const int* clip, const Fixed* d,
                      const Fixed* s, const unsigned char* mod, bool ontoAlpha) {
    std::int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;
    // The pixels whose centres the corners hold, cut by the clip.
    const std::int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const std::int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    const std::int64_t x0 = std::max<std::int64_t>(minX / 2, clip[0]), y0 = std::max<std::int64_t>(minY / 2, clip[1]);
    const std::int64_t x1 = std::min<std::int64_t>(minX / 2 + (maxX - minX) / 2, clip[0] + clip[2]);
    const std::int64_t y1 = std::min<std::int64_t>(minY / 2 + (maxY - minY) / 2, clip[1] + clip[3]);
    if (x0 >= x1 || y0 >= y1) return;
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;
    area *= sign;
    // Edge i is the one facing corner i; its value is corner i's weight (the weights add
    // up to the area), which grows by step[i] a pixel to the right.
    const Fixed a[3] = {d[1], d[2], d[0]}, b[3] = {d[2], d[0], d[1]};
    std::int64_t step[3], bias[3];
    for (int i = 0; i < 3; ++i) {
        step[i] = sign * (a[i].y - b[i].y) * 2;
        bias[i] = TopLeft(a[i], b[i], clockwise) ? 0 : -1;
    }
    // Each texel coordinate is the weighted mean of the corners' taken down, found for each
    // pixel from the one before it as a whole part and a remainder.
    const std::int64_t sx0 = s[0].x - s[2].x, sx1 = s[1].x - s[2].x, sy0 = s[0].y - s[2].y, sy1 = s[1].y - s[2].y;
    const std::int64_t stepX = step[0] * sx0 + step[1] * sx1, stepY = step[0] * sy0 + step[1] * sy1;
    const std::int64_t wholeX = FloorDiv(stepX, area), partX = stepX - wholeX * area;
    const std::int64_t wholeY = FloorDiv(stepY, area), partY = stepY - wholeY * area;
    // The same for four pixels at once.
    struct {
        std::int64_t wholeX, partX, wholeY, partY;
    } four{FloorDiv(4 * stepX, area), 0, FloorDiv(4 * stepY, area), 0};
    four.partX = 4 * stepX - four.wholeX * area, four.partY = 4 * stepY - four.wholeY * area;
    constexpr int kChunk = 256;
    uint32_t texels[kChunk];
    for (std::int64_t y = y0; y < y1; ++y) {
        std::int64_t w[3], first = x0, last = x1 - 1;
        for (int i = 0; i < 3; ++i) {
            w[i] = sign * Cross(a[i], b[i], 2 * x0 + 1, 2 * y + 1);
            const std::int64_t v = w[i] + bias[i];  // inside while v + k * step >= 0
            if (step[i] == 0) {
                if (v < 0) first = last + 1;
            } else if (step[i] > 0) {
                first = std::max(first, x0 + FloorDiv(-v + step[i] - 1, step[i]));
            } else {
                last = std::min(last, x0 + FloorDiv(v, -step[i]));
            }
        }
        if (first > last) continue;
        const std::int64_t k = first - x0;
        const std::int64_t w0 = w[0] + k * step[0], w1 = w[1] + k * step[1];
        const std::int64_t nx = w0 * sx0 + w1 * sx1 + s[2].x * area, ny = w0 * sy0 + w1 * sy1 + s[2].y * area;
        // The remainders stay below the area, which is well inside 32 bits.
        std::int32_t rx = static_cast<std::int32_t>(nx % area), ry = static_cast<std::int32_t>(ny % area);
        const std::int32_t whole = static_cast<std::int32_t>(area), stepRx = static_cast<std::int32_t>(partX),
                           stepRy = static_cast<std::int32_t>(partY);
        // The texel as an offset in pixels from the first, moved by a whole step and the carries.
        const std::ptrdiff_t row = t.pitch / 4;
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(ny / area) * row + static_cast<std::ptrdiff_t>(nx / area);
        const std::ptrdiff_t stepAt = static_cast<std::ptrdiff_t>(wholeY) * row + static_cast<std::ptrdiff_t>(wholeX);
        const auto* from = reinterpret_cast<const uint32_t*>(t.pixels);
        auto* out = reinterpret_cast<uint32_t*>(onto + y * ontoPitch) + first;
        // Without branches: the carries come as often as not.
        auto next = [&] {
            rx += stepRx, ry += stepRy;
            const std::int32_t carryX = rx >= whole, carryY = ry >= whole;
            rx -= whole & -carryX, ry -= whole & -carryY;
            at += stepAt + carryX + (row & -static_cast<std::ptrdiff_t>(carryY));
        };
        for (std::int64_t n = last - first + 1; n > 0;) {
            const int count = static_cast<int>(std::min<std::int64_t>(n, kChunk));
            int j = 0;
#if defined(__SSE2__)
            // Four pixels side by side, each stepping four at a time: four carries found
            // at once instead of one after another. Offsets fit 32 bits in any picture.
            if (count >= 8 && static_cast<std::int64_t>(t.h) * row < (std::int64_t{1} << 31)) {
                alignas(16) std::int32_t lanes[3][4];
                for (int k = 0; k < 4; ++k, next())
                    lanes[0][k] = rx, lanes[1][k] = ry, lanes[2][k] = static_cast<std::int32_t>(at);
                __m128i vrx = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[0]));
                __m128i vry = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[1]));
                __m128i vat = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[2]));
                const __m128i partX4 = _mm_set1_epi32(static_cast<int>(four.partX)),
                              partY4 = _mm_set1_epi32(static_cast<int>(four.partY));
                const __m128i stepAt4 = _mm_set1_epi32(static_cast<int>(four.wholeY * row + four.wholeX));
                const __m128i below = _mm_set1_epi32(whole - 1), wholeV = _mm_set1_epi32(whole),
                              rowV = _mm_set1_epi32(static_cast<int>(row));
                for (; j + 4 <= count; j += 4) {
                    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), vat);
                    texels[j] = from[lanes[2][0]], texels[j + 1] = from[lanes[2][1]];
                    texels[j + 2] = from[lanes[2][2]], texels[j + 3] = from[lanes[2][3]];
                    vrx = _mm_add_epi32(vrx, partX4), vry = _mm_add_epi32(vry, partY4);
                    const __m128i carryX = _mm_cmpgt_epi32(vrx, below), carryY = _mm_cmpgt_epi32(vry, below);
                    vrx = _mm_sub_epi32(vrx, _mm_and_si128(carryX, wholeV));
                    vry = _mm_sub_epi32(vry, _mm_and_si128(carryY, wholeV));
                    vat = _mm_add_epi32(_mm_sub_epi32(_mm_add_epi32(vat, stepAt4), carryX), _mm_and_si128(carryY, rowV));
                }
                // The first lane is at the next pixel.
                rx = _mm_cvtsi128_si32(vrx), ry = _mm_cvtsi128_si32(vry), at = _mm_cvtsi128_si32(vat);
            }
#endif
            for (; j < count; ++j) {
                texels[j] = from[at];
                next();
            }
            TintedRow(texels, out, count, mod, ontoAlpha);
            // Without alpha in the output, SDL writes a cleared top byte even where the
            // texel is fully transparent.
            if (!ontoAlpha)
                for (int j = 0; j < count; ++j) out[j] &= 0xffffffu;
            out += count, n -= count;
        }
    }
}


// SDL's bilinear stretch works in 16.16 fixed point, its weights in 7 bits.
constexpr int kFracBits = 7, kFracOne = 1 << kFracBits;

// Where the first output pixel's centre falls in the source, the step between pixels, and
// how many pixels at each end lie before the first texel's centre or past the last but one.
struct StretchSteps {
    int start = 0, step = 0, before = 0, after = 0;
};

StretchSteps StepsFor(int from, int to) {
    StretchSteps s;
    s.step = static_cast<int>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to));
    // Half a step less half a texel, rounded to the nearest.
    s.start = static_cast<int>(std::floor(32768.0 * (from - to) / to + 0.5));
    std::int64_t at = s.start;
    for (int i = 0; i < to; ++i, at += s.step) {
        if (at < 0) ++s.before;
        else if (static_cast<int>(static_cast<uint32_t>(at) >> 16) > from - 2) ++s.after;
    }
    return s;
}

inline int Frac(int at) { return static_cast<int>(static_cast<uint32_t>(at >> (16 - kFracBits)) & (kFracOne - 1)); }

// The source rows two by two mixed down the picture, each channel's weighted sum kept
// whole, then those sums mixed along the row and only then divided: SDL's steps on x86
// (its vector code, which takes no fraction off between the two).
// `column` holds 4 * sw sums.
void StretchLinear(const uint32_t* src, std::ptrdiff_t srcRow, int sw, int sh, uint32_t* out, int dw, int dh,
                   uint32_t* column) {
    const StretchSteps down = StepsFor(sh, dh), across = StepsFor(sw, dw);
    int atY = down.start;
    for (int i = 0; i < dh; ++i, atY += down.step) {
        const bool inside = !(i < down.before || i > dh - 1 - down.after);
        const int index = inside ? static_cast<int>(static_cast<uint32_t>(atY) >> 16) : (i < down.before ? 0 : sh - 1);
        const uint32_t f0 = inside ? static_cast<uint32_t>(Frac(atY)) : 0u, f1 = kFracOne - f0;
        const uint32_t* r0 = src + index * srcRow;
        const uint32_t* r1 = inside ? r0 + srcRow : r0;
#if defined(__SSE2__)
        // Each texel's channels and the one under it as pairs of 16-bit lanes, multiplied
        // and added at once; then two texels' sums side by side the same way.
        const __m128i down2 = _mm_set1_epi32(static_cast<int>(f1 | f0 << 16)), zero = _mm_setzero_si128();
        auto* sums = reinterpret_cast<__m128i*>(column);
        int x = 0;
        for (; x + 4 <= sw; x += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x));
            const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
            _mm_storeu_si128(sums + x, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), down2));
            _mm_storeu_si128(sums + x + 1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), down2));
            _mm_storeu_si128(sums + x + 2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), down2));
            _mm_storeu_si128(sums + x + 3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), down2));
        }
        for (; x < sw; ++x) {
            const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r0[x])), _mm_cvtsi32_si128(static_cast<int>(r1[x])));
            _mm_storeu_si128(sums + x, _mm_madd_epi16(_mm_unpacklo_epi8(pair, zero), down2));
        }
        auto mix = [sums](int x, uint32_t f) {
            const __m128i a = _mm_loadu_si128(sums + x), b = _mm_loadu_si128(sums + x + 1);
            const __m128i sum = _mm_madd_epi16(_mm_or_si128(a, _mm_slli_epi32(b, 16)),
                                               _mm_set1_epi32(static_cast<int>((kFracOne - f) | f << 16)));
            const __m128i px = _mm_srli_epi32(sum, 2 * kFracBits);
            const __m128i packed = _mm_packs_epi32(px, px);
            return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
        };
#else
        for (int x = 0; x < sw; ++x)
            for (int k = 0; k < 4; ++k)
                column[4 * x + k] = f1 * ((r0[x] >> (8 * k)) & 0xff) + f0 * ((r1[x] >> (8 * k)) & 0xff);
        // Texel x and the next weighted by 1 - f and f (f in 7 bits).
        auto mix = [column](int x, uint32_t f) {
            const uint32_t* a = column + 4 * x;
            uint32_t px = 0;
            for (int k = 0; k < 4; ++k) px |= (((kFracOne - f) * a[k] + f * a[k + 4]) >> (2 * kFracBits)) << (8 * k);
            return px;
        };
#endif
        uint32_t* o = out + static_cast<std::ptrdiff_t>(i) * dw;
        int k = 0;
        for (; k < across.before; ++k) *o++ = mix(0, 0);
        int atX = across.start + across.before * across.step;
        for (const int middle = dw - across.after; k < middle; ++k, atX += across.step)
            *o++ = mix(static_cast<int>(static_cast<uint32_t>(atX) >> 16), static_cast<uint32_t>(Frac(atX)));
        for (; k < dw; ++k) *o++ = mix(sw - 2, kFracOne);
    }
}

}  // namespace

bool ScaledCopy(const TexturePixels& texture, uint8_t* onto, int ontoPitch, int ontoW, int ontoH, const int* clip,
                const int* dst, const unsigned char* mod, bool ontoAlpha, std::vector<uint32_t>& scratch) {
    // SDL stretches with these steps on x86-64 (its vector code) and with others elsewhere.
    const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255;
    constexpr int kMaxSide = 16384;  // SDL's fixed point and the stretch's sums stay in range
    if (!texture.pixels || texture.w < 2 || texture.h < 2 || texture.w > kMaxSide || texture.h > kMaxSide ||
        dst[2] < 1 || dst[3] < 1 || dst[2] > kMaxSide || dst[3] > kMaxSide || !kBlendedCopyLikeSdl)
        return false;
    if (dst[2] == texture.w && dst[3] == texture.h) return false;  // not scaled
    const int cx0 = clip[0], cy0 = clip[1], cx1 = clip[0] + clip[2], cy1 = clip[1] + clip[3];
    int from[4] = {0, 0, texture.w, texture.h};  // the part of the picture stretched
    int at[4] = {dst[0], dst[1], dst[2], dst[3]};  // onto this, at its own size
    int show[4];                                   // of which this part is drawn
    if (dst[0] >= 0 && dst[1] >= 0 && dst[0] + dst[2] <= ontoW && dst[1] + dst[3] <= ontoH) {
        // The clip cuts the picture too, its part under the clip kept in fractions of a
        // texel until both are rounded.
        const double sx = static_cast<double>(dst[2]) / texture.w, sy = static_cast<double>(dst[3]) / texture.h;
        double s0x = 0, s0y = 0, s1x = texture.w, s1y = texture.h;
        double d0x = dst[0] - cx0, d0y = dst[1] - cy0, d1x = d0x + dst[2], d1y = d0y + dst[3];
        if (d0x < 0) s0x -= d0x / sx, d0x = 0;
        if (d1x > clip[2]) s1x -= (d1x - clip[2]) / sx, d1x = clip[2];
        if (d0y < 0) s0y -= d0y / sy, d0y = 0;
        if (d1y > clip[3]) s1y -= (d1y - clip[3]) / sy, d1y = clip[3];
        d0x += cx0, d1x += cx0, d0y += cy0, d1y += cy0;
        auto whole = [](double v) { return static_cast<int>(std::round(v)); };
        from[0] = whole(s0x), from[1] = whole(s0y), from[2] = whole(s1x - s0x), from[3] = whole(s1y - s0y);
        at[0] = whole(d0x), at[1] = whole(d0y), at[2] = whole(d1x - d0x), at[3] = whole(d1y - d0y);
        auto cut = [](int* r, int x0, int y0, int x1, int y1) {
            const int a = std::max(r[0], x0), b = std::max(r[1], y0);
            const int c = std::min(r[0] + r[2], x1), d = std::min(r[1] + r[3], y1);
            r[0] = a, r[1] = b, r[2] = std::max(c - a, 0), r[3] = std::max(d - b, 0);
        };
        cut(from, 0, 0, texture.w, texture.h);
        cut(at, cx0, cy0, cx1, cy1);
        if (at[2] <= 0 || at[3] <= 0 || from[2] <= 0 || from[3] <= 0) return true;
        // The part left may be a single texel across, or unscaled: SDL's other paths.
        if (from[2] < 2 || from[3] < 2 || (from[2] == at[2] && from[3] == at[3])) return false;
        std::memcpy(show, at, sizeof show);
    } else {
        show[0] = std::max(dst[0], cx0), show[1] = std::max(dst[1], cy0);
        show[2] = std::min(dst[0] + dst[2], cx1) - show[0], show[3] = std::min(dst[1] + dst[3], cy1) - show[1];
        if (show[2] <= 0 || show[3] <= 0) return true;
    }
    const std::size_t size = static_cast<std::size_t>(at[2]) * static_cast<std::size_t>(at[3]);
    if (scratch.size() < size + 4 * static_cast<std::size_t>(from[2])) scratch.resize(size + 4 * static_cast<std::size_t>(from[2]));
    const std::ptrdiff_t row = texture.pitch / 4;
    const auto* src = reinterpret_cast<const uint32_t*>(texture.pixels) + from[1] * row + from[0];
    StretchLinear(src, row, from[2], from[3], scratch.data(), at[2], at[3], scratch.data() + size);
    const auto* stretched = reinterpret_cast<const uint8_t*>(
        scratch.data() + static_cast<std::ptrdiff_t>(show[1] - at[1]) * at[2] + (show[0] - at[0]));
    uint8_t* out = onto + static_cast<std::ptrdiff_t>(show[1]) * ontoPitch + show[0] * 4;
    if (plain) BlendedCopy(stretched, at[2] * 4, out, ontoPitch, show[2], show[3]);
    else TintedCopy(stretched, at[2] * 4, out, ontoPitch, show[2], show[3], mod, ontoAlpha);
    return true;
}

void TexturedTriangles(const TexturePixels& texture, uint8_t* onto, int ontoPitch, const int* clip, const float* vertices,
                       const int* indices, int indexCount, const unsigned char* mod, bool ontoAlpha) {
    if (!texture.pixels || texture.w < 1 || texture.h < 1) return;
    for (int t = 0; t + 3 <= indexCount; t += 3) {
        Fixed d[3], s[3];
        for (int k = 0; k < 3; ++k) {
            const float* v = vertices + static_cast<std::ptrdiff_t>(indices[t + k]) * 4;
            d[k] = {2 * static_cast<std::int64_t>(static_cast<int>(v[0])), 2 * static_cast<std::int64_t>(static_cast<int>(v[1]))};
            s[k] = {static_cast<int>(v[2] * static_cast<float>(texture.w)), static_cast<int>(v[3] * static_cast<float>(texture.h))};
        }
        // The largest texel coordinate reached is one less (a corner at u = 1 lies past the
        // last texel), then kept inside the picture.
        const std::int64_t maxX = std::max({s[0].x, s[1].x, s[2].x}), minX = std::min({s[0].x, s[1].x, s[2].x});
        const std::int64_t maxY = std::max({s[0].y, s[1].y, s[2].y}), minY = std::min({s[0].y, s[1].y, s[2].y});
        for (Fixed& p : s) {
            if (maxX > minX && p.x == maxX) --p.x;
            if (maxY > minY && p.y == maxY) --p.y;
            p.x = std::clamp<std::int64_t>(p.x, 0, texture.w - 1);
            p.y = std::clamp<std::int64_t>(p.y, 0, texture.h - 1);
        }
        TexturedTriangle(texture, onto, ontoPitch, clip, d, s, mod, ontoAlpha);
    }
}

void TintedCopy(const uint8_t* from, int fromPitch, uint8_t* onto, int ontoPitch, int w, int h, const unsigned char* mod,
                bool ontoAlpha) {
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromPitch);
        auto* d = reinterpret_cast<uint32_t*>(onto + static_cast<std::ptrdiff_t>(y) * ontoPitch);
        TintedRow(s, d, w, mod, ontoAlpha);
    }
}

void BlendedCopy(const uint8_t* from, int fromPitch, uint8_t* onto, int ontoPitch, int w, int h) {
    for (int y = 0; y < h; ++y)
        BlendedRow(reinterpret_cast<const uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromPitch),
                   reinterpret_cast<uint32_t*>(onto + static_cast<std::ptrdiff_t>(y) * ontoPitch), w);
}

void FillPixels(uint8_t* onto, int ontoPitch, int w, int h, uint32_t pixel) {
    for (int y = 0; y < h; ++y) std::fill_n(reinterpret_cast<uint32_t*>(onto + static_cast<std::ptrdiff_t>(y) * ontoPitch), w, pixel);
}

}  // namespace engine
