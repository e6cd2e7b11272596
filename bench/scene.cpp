// Figures for the scene's per-frame work: hit testing a tap, the layout pass over four
// bingo cards, and running behaviours over a panel-sized tree.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Input.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// The count gives each Update a visible effect; BuildScene puts one on every cell, so a scene
// holds 100 of them however many panels it has.
struct Ticker : Component {
    int n = 0;
    void Update() override { ++n; }
};

// Four cards of 25 cells (image, text, button each) under a grid, plus panels of rows.
void BuildScene(Scene& scene, int panels) {
    // A card makes 52 nodes: itself, CellsRoot, 25 cells and 25 numbers, so the four come to 208.
    for (int c = 0; c < 4; ++c) {
        Node* card = scene.Canvas()->AddChild("Card");
        card->SetSize({500, 600});
        // Card 0 goes to {-260, 320} and card 3 to {260, -320}; centres 520 and 640 apart leave
        // gaps of 20 and 40 between 500x600 cards.
        card->rect.anchoredPosition = {c % 2 ? 260.f : -260.f, c < 2 ? 320.f : -320.f};
        card->AddComponent<Image>();
        Node* cells = card->AddChild("CellsRoot");
        cells->SetSize({450, 450});
        auto* grid = cells->AddComponent<GridLayoutGroup>();
        grid->cellSize = {90, 90};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 5;
        for (int i = 0; i < 25; ++i) {
            Node* cell = cells->AddChild("Cell");
            cell->AddComponent<Image>();
            cell->AddComponent<Button>();
            cell->AddComponent<Ticker>();
            cell->AddChild("Number")->AddComponent<Text>()->text = std::to_string(i + 1);
        }
    }
    // Each panel adds 42 nodes (itself, Content, 20 rows and 20 labels), so the argument 10 adds
    // 420 to the cards' 208.
    for (int p = 0; p < panels; ++p) {
        Node* panel = scene.Canvas()->AddChild("Panel");
        panel->Stretch();
        panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;  // closed: touches pass
        Node* list = panel->AddChild("Content");
        list->AddComponent<VerticalLayoutGroup>()->spacing = 10;
        list->AddComponent<ContentSizeFitter>();
        for (int r = 0; r < 20; ++r) {
            Node* row = list->AddChild("Row");
            row->SetSize({900, 120});
            row->AddComponent<Image>();
            row->AddChild("Label")->AddComponent<Text>();
        }
    }
    // Laying out here, before any timing, gives the hit test placed rectangles to search.
    scene.UpdateLayout();
}

void BM_HitTestTap(benchmark::State& state) {
    Scene scene;
    BuildScene(scene, static_cast<int>(state.range(0)));
    Input input(scene);
    // The point lies 40 and 20 units from the anchored position of the card at {260, 320};
    // converting it before the loop keeps that out of the figure.
    const Vec2 at = scene.viewport.WorldToScreen({300, 300});
    for (auto _ : state) benchmark::DoNotOptimize(input.ReceiverAt(at));
}
BENCHMARK(BM_HitTestTap)->Arg(0)->Arg(10);

void BM_LayoutPass(benchmark::State& state) {
    Scene scene;
    BuildScene(scene, static_cast<int>(state.range(0)));
    // Nothing changes between passes, so this times layout repeated over an unchanged tree.
    for (auto _ : state) scene.UpdateLayout();
}
BENCHMARK(BM_LayoutPass)->Arg(0)->Arg(10);

void BM_UpdateBehaviours(benchmark::State& state) {
    Scene scene;
    BuildScene(scene, static_cast<int>(state.range(0)));
    for (auto _ : state) scene.UpdateBehaviours();
}
BENCHMARK(BM_UpdateBehaviours)->Arg(0)->Arg(10);

void BM_CloneCard(benchmark::State& state) {
    Scene scene;
    BuildScene(scene, 0);
    Node* card = scene.Canvas()->Child(0);
    for (auto _ : state) {
        card->Clone(scene.Canvas())->Destroy();
        // Reaping in the loop keeps destroyed clones from piling up, and its cost is part of the
        // figure.
        scene.ReapDestroyed();
    }
}
BENCHMARK(BM_CloneCard);

}  // namespace
