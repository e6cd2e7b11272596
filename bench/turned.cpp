// A turned picture drawn into 32-bit pixels without alpha (a window's) in software: the
// loading screen's rays (768 pixels across) and a daily prize's (160), turning a little
// each frame, by the renderer's own turned copy, beside two floors drawing the same
// pixels in the same run: SDL's software triangles (what drew them before) and the
// renderer's own upright blended copy of the same picture. The output is large enough
// for the whole turned picture, so that each draws side x side pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/ArtRasterizer.h"
#include "engine/SoftwareBlit.h"

namespace {

constexpr int kW = 1100, kH = 1100;
const int kQuad[6] = {0, 1, 2, 0, 2, 3};

// The rays at `side` pixels, an output like the window's, and the corners of the picture
// turned by `degrees` about the output's middle.
struct Turned {
    SDL_Surface* picture = nullptr;
    SDL_Surface* output = nullptr;
    int side = 0;

    explicit Turned(int s) : side(s) {
        engine::ArtRasterizer art(BINGO_SOURCE_DIR "/assets");
        picture = art.Rasterize("art/loading_rays.svg", side, side);
        output = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(output, nullptr, SDL_MapRGB(output->format, 0x1c, 0x14, 0x50));
    }
    ~Turned() {
        SDL_FreeSurface(picture);
        SDL_FreeSurface(output);
    }
    std::vector<float> Corners(float degrees) const {
        const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a), h = side / 2.f;
        const float corners[4][4] = {{-h, h, 0, 1}, {-h, -h, 0, 0}, {h, -h, 1, 0}, {h, h, 1, 1}};
        std::vector<float> v;
        for (const auto& k : corners)
            v.insert(v.end(), {kW / 2.f + 0.3f + k[0] * c - k[1] * s, kH / 2.f + 0.6f + k[0] * s + k[1] * c, k[2], k[3]});
        return v;
    }
    double Pixels() const { return static_cast<double>(side) * side; }
};

std::map<int, double> g_turned, g_sdl;  // milliseconds a frame, by side

void Report(benchmark::State& state, const Turned& t, std::map<int, double>& out) {
    const double ms = state.iterations() ? 1e3 * state.counters["seconds"] / static_cast<double>(state.iterations()) : 0;
    state.counters.erase("seconds");
    out[t.side] = ms;
    state.counters["ms"] = ms;
    state.counters["ns_per_pixel"] = 1e6 * ms / t.Pixels();
}

// Each frame turns the picture a little further (as the rays turn), as a new angle lands
// its texels differently.
void BM_TurnedCopy(benchmark::State& state) {
    Turned t(static_cast<int>(state.range(0)));
    const unsigned char white[4] = {255, 255, 255, 255};
    const int clip[4] = {0, 0, kW, kH};
    float degrees = 3;
    double seconds = 0;
    for (auto _ : state) {
        const std::vector<float> v = t.Corners(degrees += 0.7f);
        const auto t0 = std::chrono::steady_clock::now();
        engine::TexturedTriangles({static_cast<const std::uint8_t*>(t.picture->pixels), t.picture->pitch, t.side, t.side},
                                  static_cast<std::uint8_t*>(t.output->pixels), t.output->pitch, clip, v.data(), kQuad, 6,
                                  white, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::ClobberMemory();
    }
    state.counters["seconds"] = seconds;
    Report(state, t, g_turned);
}
BENCHMARK(BM_TurnedCopy)->Arg(160)->Arg(768)->Unit(benchmark::kMillisecond);

// The floor it replaced: SDL's software renderer drawing the same quad as two triangles.
void BM_FloorSdlTriangles(benchmark::State& state) {
    Turned t(static_cast<int>(state.range(0)));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(t.output);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, t.picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    float degrees = 3;
    double seconds = 0;
    for (auto _ : state) {
        const std::vector<float> v = t.Corners(degrees += 0.7f);
        SDL_Vertex corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = {{v[i * 4], v[i * 4 + 1]}, {255, 255, 255, 255}, {v[i * 4 + 2], v[i * 4 + 3]}};
        const auto t0 = std::chrono::steady_clock::now();
        SDL_RenderGeometry(sdl, texture, corners, 4, kQuad, 6);
        SDL_RenderFlush(sdl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["seconds"] = seconds;
    Report(state, t, g_sdl);
    const double turned = g_turned[t.side];
    state.counters["turned_ratio_to_sdl"] = g_sdl[t.side] > 0 ? turned / g_sdl[t.side] : 0;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
}
BENCHMARK(BM_FloorSdlTriangles)->Arg(160)->Arg(768)->Unit(benchmark::kMillisecond);

// The floor of an upright picture: the renderer's own blended copy of it, one texel to a
// pixel.
void BM_FloorUprightCopy(benchmark::State& state) {
    Turned t(static_cast<int>(state.range(0)));
    const int w = t.side, h = t.side;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::BlendedCopy(static_cast<const std::uint8_t*>(t.picture->pixels), t.picture->pitch,
                            static_cast<std::uint8_t*>(t.output->pixels) + (kH - h) / 2 * t.output->pitch + (kW - w) / 2 * 4,
                            t.output->pitch, w, h);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::ClobberMemory();
    }
    state.counters["seconds"] = seconds;
    std::map<int, double> upright;
    Report(state, t, upright);
    state.counters["turned_ratio_to_upright"] = upright[t.side] > 0 ? g_turned[t.side] / upright[t.side] : 0;
}
BENCHMARK(BM_FloorUprightCopy)->Arg(160)->Arg(768)->Unit(benchmark::kMillisecond);

}  // namespace
