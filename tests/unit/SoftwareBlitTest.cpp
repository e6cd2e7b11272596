// The renderer's own copies, plain and tinted, must give exactly the pixels SDL's blit
// gives for the same copy, over every kind of pixel under it: fully transparent, translucent and opaque
// ones, rows of every length (they are done several pixels at a time), into pixels with
// alpha (a screenshot's) and without (a window's). Its turned copies must give exactly
// the pixels SDL's software triangles give, and land each pixel on its own texel even
// where those do not. Its copies at another size must give exactly the pixels SDL's
// software renderer gives for them, clipped or reaching past the output.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/SoftwareBlit.h"

namespace {

// Random pixels, a third of them with an alpha of 0 or 255, the kinds copies skip or
// take as they are.
SDL_Surface* RandomPixels(int w, int h, Uint32 format, std::mt19937& random) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 v = random();
            if (random() % 3 == 0) v = (v & 0xffffffu) | (random() % 2 ? 0xff000000u : 0u);
            row[x] = v;
        }
    }
    return s;
}

// How many pixels of two outputs of the same size differ in what is shown (a window's
// top byte never is).
int Differing(const SDL_Surface* want, const SDL_Surface* got, bool alpha) {
    int differing = 0;
    const Uint32 shown = alpha ? 0xffffffffu : 0xffffffu;
    for (int y = 0; y < want->h; ++y)
        for (int x = 0; x < want->w; ++x) {
            const Uint32 a = static_cast<const Uint32*>(want->pixels)[y * want->pitch / 4 + x];
            const Uint32 b = static_cast<const Uint32*>(got->pixels)[y * got->pitch / 4 + x];
            differing += (a & shown) != (b & shown);
        }
    return differing;
}

TEST(SoftwareBlitTest, PlainAndTintedCopiesGiveSdlsPixels) {
    // A plain copy (white and opaque: no tint, which SDL blits another way), then tinted or
    // faded ones.
    const unsigned char mods[][4] = {
        {255, 255, 255, 255}, {255, 255, 255, 128}, {0x2a, 0x1f, 0x70, 255}, {200, 100, 50, 3},
        {0, 0, 0, 0},         {255, 0, 128, 254},   {1, 254, 77, 1},
    };
    std::mt19937 random(7);
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
        for (const auto& mod : mods) {
            const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255;
            if (plain && !engine::kBlendedCopyLikeSdl) continue;  // left to SDL here
            for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 13, 64, 256}) {
                SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", mod " << int(mod[0]) << "," << int(mod[1])
                                                  << "," << int(mod[2]) << "," << int(mod[3]) << ", width " << w);
                const int h = 9;
                SDL_Surface* from = RandomPixels(w + 3, h, SDL_PIXELFORMAT_ARGB8888, random);
                SDL_Surface* want = RandomPixels(w + 5, h + 2, format, random);
                SDL_Surface* got = SDL_ConvertSurfaceFormat(want, format, 0);
                // From (1, 0) of the source onto (2, 1) of the output.
                SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceColorMod(from, mod[0], mod[1], mod[2]);
                SDL_SetSurfaceAlphaMod(from, mod[3]);
                SDL_Rect part{1, 0, w, h}, at{2, 1, w, h};
                ASSERT_EQ(SDL_BlitSurface(from, &part, want, &at), 0);
                const auto* source = static_cast<const Uint8*>(from->pixels) + 4;
                auto* output = static_cast<Uint8*>(got->pixels) + got->pitch + 8;
                if (plain) engine::BlendedCopy(source, from->pitch, output, got->pitch, w, h);
                else engine::TintedCopy(source, from->pitch, output, got->pitch, w, h, mod, alpha);
                EXPECT_EQ(Differing(want, got, alpha), 0);
                SDL_FreeSurface(from);
                SDL_FreeSurface(want);
                SDL_FreeSurface(got);
            }
        }
    }
}

// The four corners of a w x h picture turned by `degrees` about (cx, cy) and shown
// `scale` times its size, as x, y, u, v each (bottom-left, top-left, top-right,
// bottom-right, as the renderer emits them), showing the part of the picture from u = 0 to `upTo`.
std::vector<float> TurnedQuad(float cx, float cy, int w, int h, float scale, float degrees, float upTo = 1) {
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const float hw = w * scale / 2, hh = h * scale / 2, right = -hw + 2 * hw * upTo;
    const float corners[4][4] = {{-hw, hh, 0, 1}, {-hw, -hh, 0, 0}, {right, -hh, upTo, 0}, {right, hh, upTo, 1}};
    std::vector<float> v;
    for (const auto& k : corners) v.insert(v.end(), {cx + k[0] * c - k[1] * s, cy + k[0] * s + k[1] * c, k[2], k[3]});
    return v;
}

const int kQuad[6] = {0, 1, 2, 0, 2, 3};

// One case's pixels: the output SDL draws into (`want`), a copy of it for our own copy
// (`got`), a random picture and SDL's blended texture of it; all freed with the case.
struct BesideSdl {
    SDL_Surface* want;
    SDL_Surface* got;
    SDL_Surface* picture;
    SDL_Renderer* sdl;
    SDL_Texture* texture;

    BesideSdl(int w, int h, Uint32 format, int pictureW, int pictureH, std::mt19937& random)
        : want(RandomPixels(w, h, format, random)),
          got(SDL_ConvertSurfaceFormat(want, format, 0)),
          picture(RandomPixels(pictureW, pictureH, SDL_PIXELFORMAT_ARGB8888, random)),
          sdl(SDL_CreateSoftwareRenderer(want)),
          texture(SDL_CreateTextureFromSurface(sdl, picture)) {
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~BesideSdl() {
        if (texture) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
    }
    BesideSdl(const BesideSdl&) = delete;
    BesideSdl& operator=(const BesideSdl&) = delete;

    engine::TexturePixels Picture() const {
        return {static_cast<const std::uint8_t*>(picture->pixels), picture->pitch, picture->w, picture->h};
    }
    std::uint8_t* Got() const { return static_cast<std::uint8_t*>(got->pixels); }
};

TEST(SoftwareBlitTest, TurnedCopiesGiveSdlsTrianglePixels) {
    // Each case: the picture's size, how much larger it is shown, the turn, where its
    // middle lies (fractions dropped as SDL drops them; near a corner it reaches past the
    // output), the clip, the part shown and the tint.
    struct Case {
        int w, h;
        float scale, degrees, cx, cy;
        SDL_Rect clip;
        float upTo;
        unsigned char mod[4];
    };
    const Case cases[] = {
        {64, 40, 1.f, 9.f, 100.3f, 80.6f, {0, 0, 240, 180}, 1.f, {255, 255, 255, 255}},
        {64, 40, 1.f, -7.f, 100.f, 80.f, {0, 0, 240, 180}, 1.f, {255, 255, 255, 128}},
        {64, 64, 1.6f, 45.f, 120.5f, 90.5f, {30, 20, 150, 120}, 1.f, {0x2a, 0x1f, 0x70, 255}},
        {200, 150, 0.7f, 133.f, 118.9f, 91.2f, {0, 0, 240, 180}, 1.f, {200, 100, 50, 3}},
        {31, 17, 2.5f, 200.f, 5.2f, 4.7f, {0, 0, 240, 180}, 1.f, {255, 255, 255, 255}},
        {7, 5, 3.f, 271.f, 236.f, 177.f, {0, 0, 240, 180}, 1.f, {1, 254, 77, 254}},
        {2, 1, 20.f, 90.3f, 120.f, 90.f, {0, 0, 240, 180}, 1.f, {255, 255, 255, 255}},
        {1, 1, 1.f, 30.f, 60.f, 60.f, {0, 0, 240, 180}, 1.f, {255, 255, 255, 255}},
        {120, 90, 1.f, 359.2f, 120.f, 90.f, {0, 0, 240, 180}, 0.37f, {255, 255, 255, 255}},
        {120, 90, 1.2f, 0.5f, 119.6f, 88.1f, {50, 40, 1, 100}, 1.f, {255, 0, 128, 200}},
        {120, 90, 1.2f, 17.f, 119.6f, 88.1f, {200, 170, 40, 10}, 0.8f, {255, 255, 255, 255}},
        {150, 150, 1.f, 63.f, 120.f, 90.f, {100, 60, 0, 0}, 1.f, {255, 255, 255, 255}},
    };
    std::mt19937 random(11);
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", " << k.w << "x" << k.h << " x" << k.scale
                                              << " turned " << k.degrees << " at " << k.cx << "," << k.cy);
            BesideSdl c(240, 180, format, k.w, k.h, random);
            ASSERT_NE(c.texture, nullptr);
            const std::vector<float> quad = TurnedQuad(k.cx, k.cy, k.w, k.h, k.scale, k.degrees, k.upTo);
            SDL_Vertex corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = {{quad[i * 4], quad[i * 4 + 1]}, {k.mod[0], k.mod[1], k.mod[2], k.mod[3]}, {quad[i * 4 + 2], quad[i * 4 + 3]}};
            SDL_RenderSetClipRect(c.sdl, &k.clip);
            ASSERT_EQ(SDL_RenderGeometry(c.sdl, c.texture, corners, 4, kQuad, 6), 0);
            SDL_RenderFlush(c.sdl);
            const int clip[4] = {k.clip.x, k.clip.y, k.clip.w, k.clip.h};
            engine::TexturedTriangles(c.Picture(), c.Got(), c.got->pitch, clip, quad.data(), kQuad, 6, k.mod, alpha);
            EXPECT_EQ(Differing(c.want, c.got, alpha), 0);
        }
    }
}

TEST(SoftwareBlitTest, ScaledCopiesGiveSdlsStretchedPixels) {
    // Each case: the picture's size, the rectangle it is shown in (inside the output, or
    // reaching past it, where SDL stretches it another way), the clip and the tint.
    struct Case {
        int w, h;
        SDL_Rect dst, clip;
        unsigned char mod[4];
    };
    const SDL_Rect all{0, 0, 240, 180};
    const Case cases[] = {
        {64, 40, {10, 20, 128, 80}, all, {255, 255, 255, 255}},       // twice the size
        {64, 40, {10, 20, 32, 20}, all, {255, 255, 255, 128}},        // half
        {37, 23, {3, 4, 101, 57}, all, {0x2a, 0x1f, 0x70, 255}},      // odd ratios
        {64, 40, {50, 50, 63, 41}, all, {200, 100, 50, 3}},           // a little smaller across, larger down
        {64, 40, {50, 50, 64, 77}, all, {255, 255, 255, 255}},        // only taller
        {13, 13, {73, 24, 9, 9}, all, {255, 204, 0, 179}},            // a pixel's centre on a texel's edge
        {4, 5, {20, 30, 3, 6}, all, {255, 255, 255, 255}},
        {509, 97, {1, 2, 233, 171}, all, {90, 255, 255, 255}},
        {2, 2, {100, 60, 50, 47}, all, {1, 254, 77, 254}},            // the smallest picture, far larger
        {300, 200, {7, 9, 17, 11}, all, {255, 255, 255, 255}},        // far smaller
        {120, 90, {20, 30, 131, 97}, {50, 40, 61, 33}, {255, 0, 128, 200}},   // clipped inside the output
        {120, 90, {20, 30, 131, 97}, {0, 0, 40, 180}, {255, 255, 255, 255}},  // clipped at its left
        {120, 90, {-30, -20, 150, 110}, all, {255, 255, 255, 255}},           // past the top left corner
        {120, 90, {170, 120, 101, 77}, {100, 100, 120, 70}, {0, 0, 0, 0}},    // past the bottom right, clipped
        {150, 110, {-50, 10, 340, 150}, {30, 20, 150, 120}, {255, 255, 255, 90}},  // past both sides
        {64, 40, {10, 20, 128, 80}, {200, 170, 40, 10}, {255, 255, 255, 255}},     // wholly clipped away
    };
    std::mt19937 random(13);
    std::vector<std::uint32_t> scratch;
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", " << k.w << "x" << k.h << " onto " << k.dst.x << ","
                                              << k.dst.y << " " << k.dst.w << "x" << k.dst.h << " clip " << k.clip.x << ","
                                              << k.clip.y << " " << k.clip.w << "x" << k.clip.h);
            if (!engine::kBlendedCopyLikeSdl) continue;  // left to SDL here
            BesideSdl c(all.w, all.h, format, k.w, k.h, random);
            ASSERT_NE(c.texture, nullptr);
            SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
            SDL_SetTextureColorMod(c.texture, k.mod[0], k.mod[1], k.mod[2]);
            SDL_SetTextureAlphaMod(c.texture, k.mod[3]);
            SDL_RenderSetClipRect(c.sdl, &k.clip);
            ASSERT_EQ(SDL_RenderCopy(c.sdl, c.texture, nullptr, &k.dst), 0);
            SDL_RenderFlush(c.sdl);
            const int clip[4] = {k.clip.x, k.clip.y, k.clip.w, k.clip.h}, dst[4] = {k.dst.x, k.dst.y, k.dst.w, k.dst.h};
            EXPECT_TRUE(engine::ScaledCopy(c.Picture(), c.Got(), c.got->pitch, c.got->w, c.got->h, clip, dst, k.mod, alpha,
                                           scratch));
            EXPECT_EQ(Differing(c.want, c.got, alpha), 0);
        }
    }
}

// SDL works out a texel's place in 32 bits, which overflow once the largest texel
// coordinate times twice the triangle's area in doubled pixels passes 2^31 (a picture
// about 900 pixels across): its turned picture then shows pieces of the wrong part,
// hundreds of texels astray. Ours puts every pixel on the texel its centre falls on,
// small or large, within three (the corners' fractions dropped, the last texel reached
// one short and the place taken down).
TEST(SoftwareBlitTest, TurnedCopiesLandEachPixelOnItsTexelAtAnySize) {
    for (const int side : {40, 1300}) {
        SCOPED_TRACE(side);
        const float degrees = 23;
        // Each texel holds its own coordinates: x in red and the top of blue, y in green
        // and the bottom of blue.
        std::vector<Uint32> texels(static_cast<std::size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                texels[y * side + x] = 0xff000000u | (x & 0xff) << 16 | (y & 0xff) << 8 | (x >> 8) << 4 | (y >> 8);
        const int out = side * 3 / 2;
        std::vector<Uint32> pixels(static_cast<std::size_t>(out) * out, 0);
        const float c = out / 2.f;
        const std::vector<float> quad = TurnedQuad(c, c, side, side, 1.f, degrees);
        const int clip[4] = {0, 0, out, out};
        const unsigned char white[4] = {255, 255, 255, 255};
        engine::TexturedTriangles({reinterpret_cast<const std::uint8_t*>(texels.data()), side * 4, side, side},
                                  reinterpret_cast<std::uint8_t*>(pixels.data()), out * 4, clip, quad.data(), kQuad, 6,
                                  white, true);
        // The texel under a pixel's centre: the centre turned back about the middle of
        // the corners as placed (their fractions dropped).
        float mx = 0, my = 0;
        for (int i = 0; i < 4; ++i) mx += std::trunc(quad[i * 4]) / 4, my += std::trunc(quad[i * 4 + 1]) / 4;
        const double a = -degrees * 3.14159265358979 / 180;
        long drawn = 0, astray = 0;
        for (int y = 0; y < out; ++y)
            for (int x = 0; x < out; ++x) {
                const Uint32 p = pixels[y * out + x];
                if (p == 0) continue;
                ++drawn;
                const int tx = static_cast<int>((p >> 16 & 0xff) | (p >> 4 & 0xf) << 8), ty = static_cast<int>((p >> 8 & 0xff) | (p & 0xf) << 8);
                const double dx = x + 0.5 - mx, dy = y + 0.5 - my;
                const double ux = dx * std::cos(a) - dy * std::sin(a) + side / 2.0, uy = dx * std::sin(a) + dy * std::cos(a) + side / 2.0;
                astray += std::abs(tx - ux) > 3 || std::abs(ty - uy) > 3;
            }
        EXPECT_NEAR(static_cast<double>(drawn), static_cast<double>(side) * side, 4.0 * side);
        EXPECT_EQ(astray, 0);
    }
}

}  // namespace
