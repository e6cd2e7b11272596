// The game's rewards summary growing in at the end of a four-card game (its window's scale
// animating for its first frames), drawn offscreen at 540x960 in software, as a window
// without a GPU draws it: each frame by two renderers side by side in turn, one drawing
// the copies at another size than their pictures itself, the other leaving them to SDL,
// beside the same number of frames of the pop-up holding still (its rows done counting)
// drawn by the first. Both outputs are compared pixel for pixel every frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "QuickPlayer.h"
#include "engine/Clock.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

struct Output {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<engine::Renderer> renderer;
    double us = 0;

    ~Output() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void Start(engine::Scene& scene, bool ownScaled) {
        engine::Renderer::Settings settings;
        settings.scaledCopies = ownScaled;
        renderer = std::make_unique<engine::Renderer>(sdl, BINGO_SOURCE_DIR "/assets", settings);
        renderer->SetOutputSurface(surface);  // drawn into as a window's own pixels are
        renderer->Draw(scene);
    }
    void Frame(engine::Scene& scene) {
        const auto start = std::chrono::steady_clock::now();
        SDL_RenderClear(sdl);
        renderer->Draw(scene);
        SDL_RenderFlush(sdl);
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
};

long DifferingPixels(const SDL_Surface* a, const SDL_Surface* b) {
    long n = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* q = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) n += (p[x] & 0xffffffu) != (q[x] & 0xffffffu);
    }
    return n;
}

void BM_PopUpGrowingIn(benchmark::State& state) {
    engine::Log::SetPrinting(false);
    bench::FreshDataDir dataDir("scaled");
    engine::VirtualClock clock;
    auto app = bench::StartHeadless(dataDir, clock);
    for (int i = 0; i < 60 * 4; ++i) app->Frame(app->FixedDelta());  // loading
    bench::SkipFirstRun();
    engine::Scene& scene = app->Scene();
    scene.viewport.pixelRect = engine::FitCanvas(scene.viewport.canvasSize, 540, 960);
    constexpr int kGrowing = 9;  // 0.15 s at 60 frames a second
    Output own, sdl, still;
    long differing = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        if (!bench::PlayToRewardsSummary(*app)) {
            state.SkipWithError("the game did not reach the rewards summary");
            break;
        }
        // Renderers of their own each time, their caches as warm as the game under the pop-up makes them.
        own.Start(scene, true);
        sdl.Start(scene, false);
        for (int i = 0; i < kGrowing; ++i) {
            app->Frame(app->FixedDelta());
            // Which goes first changes each frame.
            if (i % 2) own.Frame(scene), sdl.Frame(scene);
            else sdl.Frame(scene), own.Frame(scene);
            differing += DifferingPixels(own.surface, sdl.surface);
        }
        // Held still once its rows are done counting.
        for (int i = 0; i < 60 * 3; ++i) app->Frame(app->FixedDelta());
        still.Start(scene, true);
        for (int i = 0; i < kGrowing; ++i) {
            app->Frame(app->FixedDelta());
            still.Frame(scene);
        }
        own.renderer.reset(), sdl.renderer.reset(), still.renderer.reset();
        for (int i = 0; i < 60 * 60 && !bench::AtHub(); ++i) {
            if (i % 10 == 0) bench::Tap(*app);
            app->Frame(app->FixedDelta());
        }
        ++rounds;
    }
    const double n = static_cast<double>(rounds * kGrowing);
    state.counters["own_us"] = own.us / n;
    state.counters["sdl_us"] = sdl.us / n;
    state.counters["still_us"] = still.us / n;
    state.counters["own_to_still"] = own.us / still.us;
    state.counters["sdl_to_still"] = sdl.us / still.us;
    state.counters["differing_pixels"] = static_cast<double>(differing);
    app.reset();
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_PopUpGrowingIn)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
