// A text whose value changes every frame (a total counting up, a countdown) beside the
// same text holding still, drawn alternately in one run: each frame of the changing one
// makes its texture again, the still one is drawn from the cache. Both on a 540x120 strip
// (a row of a 540x960 window) drawn offscreen with the software renderer, as the window
// draws where there is no GPU. Then the game's own rewards summary counting up, beside it
// holding still.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "QuickPlayer.h"
#include "engine/Clock.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

const std::string kAssets = std::string(BINGO_SOURCE_DIR) + "/assets";

struct TextCase {
    const char* name;
    float fontSize;
    bool bold;
    float outline;
    // The text shown at step i (every step a new value of the same length).
    std::function<std::string(int)> value;
};

std::string Cash(int cents) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "$%d.%02d", cents / 100, cents % 100);
    return buffer;
}

std::string Countdown(int seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Осталось %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

const TextCase kCases[] = {
    {"coins", 80, true, 0, [](int i) { return std::to_string(10000 + i % 90000); }},
    {"cash_outlined", 80, true, 5, [](int i) { return Cash(1000 + i % 9000); }},
    {"countdown_ru_outlined", 56, false, 3, [](int i) { return Countdown(99 * 3600 - i % 3600); }},
};

// A row of the rewards summary: a plate and the one text on it.
struct TextScreen {
    engine::Scene scene;
    engine::Text* text = nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<engine::Renderer> renderer = std::make_unique<engine::Renderer>(sdl, kAssets);

    explicit TextScreen(const TextCase& c) {
        scene.viewport.canvasSize = {1080, 240};
        scene.viewport.pixelRect = engine::FitCanvas({1080, 240}, 540, 120);
        engine::Node* panel = scene.Canvas()->AddChild("Plate");
        panel->rect.sizeDelta = {1000, 220};
        auto* plate = panel->AddComponent<engine::Image>();
        plate->color = engine::Color::Rgb(0x43349c);
        plate->cornerRadius = 40;
        engine::Node* label = panel->AddChild("Value");
        label->rect.sizeDelta = {800, 160};
        text = label->AddComponent<engine::Text>();
        text->fontSize = c.fontSize;
        text->bold = c.bold;
        text->outlineWidth = c.outline;
        text->outlineColor = engine::Color::Rgb(0x2a1a00);
        text->color = engine::Color::Rgb(0xffd84a);
    }
    ~TextScreen() {
        renderer.reset();  // its textures go before the SDL renderer
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        SDL_RenderClear(sdl);
        renderer->Draw(scene);
        SDL_RenderFlush(sdl);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_TextCountingUp(benchmark::State& state) {
    const TextCase& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    TextScreen counting(c), still(c);
    still.text->text = c.value(0);
    counting.text->text = c.value(0);
    counting.Frame();
    still.Frame();
    double countingUs = 0, stillUs = 0;
    long made = 0;
    int step = 0;
    for (auto _ : state) {
        counting.text->text = c.value(++step);
        countingUs += counting.Frame();
        made += counting.renderer->LastFrame().textsRasterized;
        stillUs += still.Frame();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["counting_us"] = countingUs / n;
    state.counters["still_us"] = stillUs / n;
    state.counters["ratio_to_still"] = countingUs / stillUs;
    state.counters["texts_made_per_frame"] = static_cast<double>(made) / n;
}
BENCHMARK(BM_TextCountingUp)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The real rewards summary at the end of a four-card game, drawn offscreen at 540x960 in
// software every frame for its first second (the pop-up growing in, then its rows counting
// up to what the game earned), beside the same number of frames of it once it holds still.
void BM_RewardsSummaryCountingUp(benchmark::State& state) {
    engine::Log::SetPrinting(false);
    bench::FreshDataDir dataDir("text");
    engine::VirtualClock clock;
    auto app = bench::StartHeadless(dataDir, clock);
    for (int i = 0; i < 60 * 4; ++i) app->Frame(app->FixedDelta());  // loading
    bench::SkipFirstRun();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    engine::Scene& scene = app->Scene();
    scene.viewport.pixelRect = engine::FitCanvas(scene.viewport.canvasSize, 540, 960);
    constexpr int kFrames = 60;
    double countingUs = 0, stillUs = 0, made = 0, stillMade = 0, textsMade = 0, stillTextsMade = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench::PlayToRewardsSummary(*app)) {
            state.SkipWithError("the game did not reach the rewards summary");
            break;
        }
        // A renderer of its own each time, its caches as warm as the game under the pop-up makes them.
        auto renderer = std::make_unique<engine::Renderer>(sdl, BINGO_SOURCE_DIR "/assets");
        renderer->Draw(scene);
        state.ResumeTiming();
        auto frames = [&](double* us, double* textures, double* texts) {
            for (int i = 0; i < kFrames; ++i) {
                app->Frame(app->FixedDelta());
                const auto start = std::chrono::steady_clock::now();
                SDL_RenderClear(sdl);
                renderer->Draw(scene);
                SDL_RenderFlush(sdl);
                *us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
                *textures += renderer->LastFrame().rasterized;
                *texts += renderer->LastFrame().textsRasterized;
            }
        };
        frames(&countingUs, &made, &textsMade);
        frames(&stillUs, &stillMade, &stillTextsMade);
        state.PauseTiming();
        renderer.reset();
        for (int i = 0; i < 60 * 60 && !bench::AtHub(); ++i) {
            if (i % 10 == 0) bench::Tap(*app);
            app->Frame(app->FixedDelta());
        }
        ++rounds;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(rounds * kFrames);
    state.counters["counting_us"] = countingUs / n;
    state.counters["still_us"] = stillUs / n;
    state.counters["ratio_to_still"] = countingUs / stillUs;
    state.counters["textures_made_per_frame"] = made / n;
    state.counters["texts_made_per_frame"] = textsMade / n;
    state.counters["still_textures_made_per_frame"] = stillMade / n;
    state.counters["still_texts_made_per_frame"] = stillTextsMade / n;
    app.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_RewardsSummaryCountingUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
