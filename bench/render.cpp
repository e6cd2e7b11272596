// Frame cost of drawing a busy screen offscreen with the software renderer: 500 nodes
// of which 100 are texts, with warm caches, cold caches and texts that change each frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

// Builds one fixed scene and draws it into a memory surface, so no window or GPU is involved. The
// benchmarks share BusyScene and Target and differ in how long the renderer lives and whether the
// texts change between draws. Each fits the 1080x1920 canvas to its target before the first draw,
// and reports the statistics of its last frame, not an average.
const char* kArt[] = {"art/coin.svg", "art/cash.svg", "art/key.svg", "art/ticket.svg", "art/star.svg",
                      "art/ball_red.svg", "art/ball_blue.svg", "art/lock.svg", "art/gift.svg", "art/chest.svg"};

struct BusyScene {
    engine::Scene scene;
    std::vector<engine::Text*> texts;

    BusyScene() {
        engine::Node* bg = scene.Canvas()->AddChild("Background");
        bg->Stretch();
        bg->AddComponent<engine::Image>()->color = engine::Color::Rgb(0x1c1450);
        // 20 rows of 20 pictures and plates (400 nodes, plus the background) and 100 texts.
        int made = 1;
        for (int row = 0; row < 20; ++row) {
            for (int col = 0; col < 20; ++col, ++made) {
                engine::Node* n = scene.Canvas()->AddChild("Item");
                n->SetAnchors({0, 0}, {0, 0});
                n->rect.pivot = {0, 0};
                n->rect.sizeDelta = {50, 90};
                // Steps of 54 by 96 fill the canvas exactly: 20 x 54 = 1080 and 20 x 96 = 1920.
                n->rect.anchoredPosition = {col * 54.f, row * 96.f};
                auto* img = n->AddComponent<engine::Image>();
                if ((row + col) % 3 == 0) {
                    img->cornerRadius = 12;
                    img->color = engine::Color::Rgb(0x43349c);
                } else {
                    // A row adds 20, a multiple of 10, so the picture depends on the column alone:
                    // column 13 shows entry 3 in every row that has a picture there. The 10 must
                    // match the length of kArt.
                    img->sprite = kArt[(row * 20 + col) % 10];
                    img->preserveAspect = true;
                }
                // Columns 0, 7 and 14 turn further with each row, from 0 in row 0 to 285 in row
                // 19.
                if (col % 7 == 0) n->rect.rotationZ = 15.f * row;
            }
        }
        for (int i = 0; i < 100; ++i, ++made) {
            engine::Node* n = scene.Canvas()->AddChild("Label");
            n->SetAnchors({0, 0}, {0, 0});
            n->rect.pivot = {0, 0};
            n->rect.sizeDelta = {200, 60};
            // Five labels to a row, by integer division: label 99 lands in column 4, row 19, at
            // (864, 1824), over the pictures.
            n->rect.anchoredPosition = {(i % 5) * 216.f, (i / 5) * 96.f};
            auto* t = n->AddComponent<engine::Text>();
            t->text = (i % 2 ? "Бинго " : "Bingo ") + std::to_string(i);
            t->fontSize = 36;
            t->bold = i % 3 == 0;
            t->outlineWidth = i % 4 == 0 ? 2.f : 0.f;
            texts.push_back(t);
        }
        benchmark::DoNotOptimize(made);
    }
};

struct Target {
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    Target(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
};

const std::string kAssets = std::string(BINGO_SOURCE_DIR) + "/assets";

void Report(benchmark::State& state, const engine::Renderer::FrameStats& last) {
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["rasterized"] = last.rasterized;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameWarm(benchmark::State& state) {
    // Multiplying before dividing keeps the height whole: 540 gives 960, 1080 gives 1920.
    const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
    BusyScene busy;
    busy.scene.viewport.pixelRect = engine::FitCanvas({1080, 1920}, w, h);
    Target target(w, h);
    engine::Renderer r(target.sdl, kAssets);
    // This untimed draw fills the caches that the timed frames then find ready.
    r.Draw(busy.scene);
    for (auto _ : state) {
        SDL_RenderClear(target.sdl);
        r.Draw(busy.scene);
        // SDL may queue draw commands; flushing makes the pixels get drawn within the iteration
        // that asked for them.
        SDL_RenderFlush(target.sdl);
    }
    Report(state, r.LastFrame());
}
BENCHMARK(BM_FrameWarm)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_FrameCold(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
    BusyScene busy;
    busy.scene.viewport.pixelRect = engine::FitCanvas({1080, 1920}, w, h);
    Target target(w, h);
    engine::Renderer::FrameStats last;
    for (auto _ : state) {
        // A new renderer per iteration starts with empty caches; setting it up and tearing it down
        // is timed too.
        engine::Renderer r(target.sdl, kAssets);
        r.Draw(busy.scene);
        SDL_RenderFlush(target.sdl);
        // Copied out because the renderer ends with the iteration.
        last = r.LastFrame();
    }
    Report(state, last);
}
BENCHMARK(BM_FrameCold)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_FrameTextsChanging(benchmark::State& state) {
    const int w = 1080, h = 1920;
    BusyScene busy;
    busy.scene.viewport.pixelRect = engine::FitCanvas({1080, 1920}, w, h);
    Target target(w, h);
    engine::Renderer r(target.sdl, kAssets);
    r.Draw(busy.scene);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // With 100 labels no number comes back: frame 1 shows 100 to 199, frame 2 shows 200 to
        // 299.
        for (std::size_t i = 0; i < busy.texts.size(); ++i) busy.texts[i]->text = std::to_string(frame * 100 + i);
        SDL_RenderClear(target.sdl);
        r.Draw(busy.scene);
        SDL_RenderFlush(target.sdl);
    }
    Report(state, r.LastFrame());
}
BENCHMARK(BM_FrameTextsChanging)->Unit(benchmark::kMillisecond);

}  // namespace
