// Reward icons flying to a balance and growing or shrinking on the way, as when a prize's
// coins fly to the hub: the game's own flight (ten coins from a 240x240 prize to the coins
// balance) drawn offscreen at 540x960 in software every frame, as the window draws where
// there is no GPU, beside the same flight with the icons' size held still (they start at
// the balance's size), which finds its pictures made. Case 1 draws the growing flight
// with every size made exactly, as the renderer did before it drew a picture whose size
// keeps changing from one made at a close larger size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "QuickPlayer.h"
#include "core/ui/RewardFlights.h"
#include "engine/Clock.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

struct Flight {
    double us = 0;      // drawing, all frames
    double made = 0;    // pictures made, all frames
    int frames = 0;
};

void BM_RewardFlight(benchmark::State& state) {
    engine::Log::SetPrinting(false);
    bench::FreshDataDir dataDir("flight");
    engine::VirtualClock clock;
    auto app = bench::StartHeadless(dataDir, clock);
    bench::SkipFirstRun();
    for (int i = 0; i < 60 * 4; ++i) app->Frame(app->FixedDelta());  // loading
    // The hub once the pop-ups shown at start are answered and none follows for a second.
    for (int i = 0, quiet = 0; i < 60 * 60 && quiet < 60; ++i) {
        quiet = bench::AtHub() ? quiet + 1 : 0;
        if (!quiet && i % 10 == 0) bench::Tap(*app);
        app->Frame(app->FixedDelta());
    }
    bingo::UIManager& ui = *bingo::UIManager::Instance;
    bingo::GameManager& game = *bingo::GameManager::Instance;
    engine::Node* balance = ui.CoinsRoot;
    if (!bench::AtHub() || !balance) {
        state.SkipWithError("the hub with its coins balance did not show");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    engine::Scene& scene = app->Scene();
    scene.viewport.pixelRect = engine::FitCanvas(scene.viewport.canvasSize, 540, 960);
    engine::Renderer::Settings settings;
    settings.closeSizeWhileResizing = state.range(0) == 0;
    // Where the prize was.
    engine::Node* prize = ui.MainCanvas->AddChild("BenchPrize");
    const int pool = game.Flights().PoolCount();

    auto fly = [&](engine::Renderer& renderer, engine::Vec2 startSize, Flight& f) {
        prize->SetSize(startSize);
        prize->SetLocalPosition({0, 0});
        app->Scene().UpdateLayout();
        game.TakeRewardTrail(bingo::RewardID::Gold, prize, balance, 10, 1, 75, {}, true);
        for (int i = 0; i < 60 * 5 && game.Flights().PoolCount() < pool; ++i) {
            app->Frame(app->FixedDelta());
            const auto start = std::chrono::steady_clock::now();
            SDL_RenderClear(sdl);
            renderer.Draw(scene);
            SDL_RenderFlush(sdl);
            f.us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            f.made += renderer.LastFrame().rasterized;
            ++f.frames;
        }
    };
    Flight growing, still;
    for (auto _ : state) {
        // A renderer of its own each time, its caches warmed by the hub.
        state.PauseTiming();
        auto renderer = std::make_unique<engine::Renderer>(sdl, BINGO_SOURCE_DIR "/assets", settings);
        renderer->Draw(scene);
        state.ResumeTiming();
        fly(*renderer, {240, 240}, growing);
        fly(*renderer, balance->Size(), still);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
    state.counters["growing_us"] = growing.us / growing.frames;
    state.counters["still_us"] = still.us / still.frames;
    state.counters["ratio_to_still"] = (growing.us / growing.frames) / (still.us / still.frames);
    state.counters["growing_made_per_frame"] = growing.made / growing.frames;
    state.counters["still_made_per_frame"] = still.made / still.frames;
    state.counters["frames_per_flight"] = static_cast<double>(growing.frames) / static_cast<double>(state.iterations());
    prize->Destroy();
    app.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_RewardFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
