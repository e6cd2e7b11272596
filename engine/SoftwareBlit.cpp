#include "engine/SoftwareBlit.h"

#include <algorithm>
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

}  // namespace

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
