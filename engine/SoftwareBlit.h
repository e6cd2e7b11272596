// The renderer's own copies and fills into 32-bit pixels (a window's own, drawn in
// software), for what SDL's software renderer does slowly. Each gives exactly SDL's pixels.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// What SDL's generic blit makes of a copy of w x h ARGB pixels tinted by `mod` (red, green,
// blue, opacity) onto 32-bit pixels with red, green and blue in the low three bytes,
// pixel for pixel. With `ontoAlpha` the top byte is the output's alpha, blended as SDL
// blends it; otherwise it is left as it was where nothing is drawn and cleared elsewhere.
void TintedCopy(const std::uint8_t* from, int fromPitch, std::uint8_t* onto, int ontoPitch, int w, int h,
                const unsigned char* mod, bool ontoAlpha);

// What SDL's blit makes of a plain blended copy (no tint) of w x h ARGB pixels onto
// 32-bit pixels with the same red, green and blue bytes: a fully transparent pixel leaves
// the one under it, an opaque one replaces it whole, any other is mixed in with SDL's
// integer steps (alpha and 255 - alpha weights, each product divided by 256).
void BlendedCopy(const std::uint8_t* from, int fromPitch, std::uint8_t* onto, int ontoPitch, int w, int h);
// Whether BlendedCopy gives SDL's pixels here: SDL blends with those steps on x86-64 and
// with others elsewhere, where plain copies are left to SDL.
constexpr bool kBlendedCopyLikeSdl =
#if defined(__x86_64__) || defined(_M_X64)
    true;
#else
    false;
#endif

// A picture's ARGB pixels, as read by TexturedTriangles.
struct TexturePixels {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
};

// What SDL's software renderer draws for textured triangles (its geometry drawing, as a
// turned picture is drawn), pixel for pixel: each corner's place dropped to whole pixels,
// its texture coordinates to whole texels (the largest of a triangle's one less), every
// pixel whose centre lies inside by the top-left rule given the texel its place points
// at (nearest, never filtered), tinted and blended as TintedCopy does it. `vertices` holds
// x, y, u, v for each corner (u, v from 0 to 1), `indices` three corners per triangle,
// drawn in turn; only pixels inside `clip` (x, y, w, h, inside the output) are written.
void TexturedTriangles(const TexturePixels& texture, std::uint8_t* onto, int ontoPitch, const int* clip,
                       const float* vertices, const int* indices, int indexCount, const unsigned char* mod,
                       bool ontoAlpha);

// What SDL's software renderer draws for a picture copied upright at another size than its
// own, pixel for pixel: the picture (at least 2 x 2 texels) stretched with SDL's bilinear
// steps to the part of `dst` (x, y, w, h: whole pixels) inside `clip` (inside the output),
// then copied 1:1 as TintedCopy, or BlendedCopy when `mod` is white and opaque. When all
// of `dst` lies on the output, SDL stretches only the part the clip leaves, from the part
// of the picture under it (rounded to whole texels); otherwise it stretches the whole
// picture and copies the part inside the clip. `scratch` holds the stretched pixels.
// False, with nothing drawn, for what it does not handle (left to SDL).
bool ScaledCopy(const TexturePixels& texture, std::uint8_t* onto, int ontoPitch, int ontoW, int ontoH, const int* clip,
                const int* dst, const unsigned char* mod, bool ontoAlpha, std::vector<std::uint32_t>& scratch);

// Writes one 32-bit value over w x h pixels.
void FillPixels(std::uint8_t* onto, int ontoPitch, int w, int h, std::uint32_t pixel);

}  // namespace engine
