// The renderer's own copies, plain and tinted, must give exactly the pixels SDL's blit
// gives for the same copy, over every kind of pixel under it: fully transparent, translucent and opaque
// ones, rows of every length (they are done several pixels at a time), into pixels with
// alpha (a screenshot's) and without (a window's).
#include <SDL.h>
#include <gtest/gtest.h>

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
                int differing = 0;
                const Uint32 shown = alpha ? 0xffffffffu : 0xffffffu;  // a window's top byte is never shown
                for (int y = 0; y < want->h; ++y)
                    for (int x = 0; x < want->w; ++x) {
                        const Uint32 a = static_cast<const Uint32*>(want->pixels)[y * want->pitch / 4 + x];
                        const Uint32 b = static_cast<const Uint32*>(got->pixels)[y * got->pitch / 4 + x];
                        differing += (a & shown) != (b & shown);
                    }
                EXPECT_EQ(differing, 0);
                SDL_FreeSurface(from);
                SDL_FreeSurface(want);
                SDL_FreeSurface(got);
            }
        }
    }
}

}  // namespace
