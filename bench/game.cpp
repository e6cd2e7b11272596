// Cost of one frame of the whole headless game while a four-card bingo game is played:
// balls drawn, numbers daubed as they come, bars, flights and pop-ups answered, as a
// player would (the drawing of the screen is not included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/bingo/BingoGamePanel.h"

namespace {

using bingo::BingoGameState;
using bingo::UIPanelID;

class HeadlessGame {
public:
    HeadlessGame() {
        _dataDir = std::filesystem::temp_directory_path() / ("bingo-bench-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        // The benchmark runs from its own folder: point the game at the build's data.
        ::setenv("BINGO_ASSETS_DIR", BINGO_SOURCE_DIR "/assets", 0);
        ::setenv("BINGO_SOUNDS_DIR", BINGO_BINARY_DIR "/sounds", 0);
        bingo::GameApp::Setup setup;
        setup.options.cliDataDir = _dataDir.string();
        setup.options.locale = "en";
        setup.options.seed = 42;
        setup.options.ads = "nofill";
        setup.headless = true;
        setup.virtualClock = &_clock;
        _app = std::make_unique<bingo::GameApp>(std::move(setup));
        _app->Start();
        for (int i = 0; i < 60 * 4; ++i) Frame();  // loading
        bingo::GameData& data = bingo::GameManager::Instance->GameData;
        data.GuideStep = bingo::GuideStep::Completed;
        data.IsGuideExtraReward = false;
        data.IsTermsOuUseAccepted = true;
    }
    ~HeadlessGame() {
        _app.reset();
        std::filesystem::remove_all(_dataDir);
    }

    void Frame() { _app->Frame(_app->FixedDelta()); }

    // Starts a four-card game and plays up to its first ball.
    void StartGame() {
        bingo::GameManager& game = *bingo::GameManager::Instance;
        game.GameData.BingoTickets = 100;
        game.PlayGame(bingo::TicketsCountMode::Four);
        for (int i = 0; i < 60 * 5 && !IsPlaying(); ++i) Frame();
    }
    bool IsPlaying() const {
        const auto* panel = Panel();
        return panel && panel->GameState() == BingoGameState::Playing;
    }
    // One tap of a quick player: a drawn cell daubed, or a pop-up answered.
    void Play() {
        bingo::BingoGamePanel* panel = Panel();
        if (!panel) return;
        auto targets = panel->DaubTargets();
        if (!targets.empty()) _app->Input().TapNode(targets.front());
        bingo::UIManager& ui = *bingo::UIManager::Instance;
        const std::vector<UIPanelID> popups = ui.VisiblePopups();
        for (UIPanelID id : popups) {
            bingo::UIBasePanel* popup = ui.GetPanel(id);
            if (!popup) continue;
            if (auto* close = popup->FindCloseButton(); close && close->IsInteractable()) {
                close->Click();
                continue;
            }
            // Pop-ups without a way out yet (the chest) want a choice first.
            for (const char* name : {"ContinueButton", "NoThanksButton", "Card0", "Card1", "Card2"}) {
                engine::Node* node = popup->GetNode()->Find(name);
                auto* button = node ? node->GetComponentInChildren<engine::Button>() : nullptr;
                if (button && node->ActiveInHierarchy() && button->IsInteractable()) {
                    button->Click();
                    break;
                }
            }
        }
    }

private:
    bingo::BingoGamePanel* Panel() const {
        return dynamic_cast<bingo::BingoGamePanel*>(bingo::UIManager::Instance->GetPanel(UIPanelID::Game));
    }
    std::filesystem::path _dataDir;
    engine::VirtualClock _clock;
    std::unique_ptr<bingo::GameApp> _app;
};

// A quick finger: six taps a second.
constexpr int64_t kFramesPerTap = 10;

void BM_FourCardGameFrame(benchmark::State& state) {
    engine::Log::SetPrinting(false);
    HeadlessGame game;
    game.StartGame();
    int64_t frames = 0, games = 1;
    for (auto _ : state) {
        if (frames % kFramesPerTap == 0) game.Play();
        game.Frame();
        ++frames;
        if (!game.IsPlaying()) {
            state.PauseTiming();
            for (int i = 0; i < 60 * 20 && !game.IsPlaying(); ++i) {
                game.Play();
                game.Frame();
            }
            if (!game.IsPlaying()) {
                game.StartGame();
                ++games;
            }
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["games"] = static_cast<double>(games);
    // Seconds of game played per second of the machine's time (60 frames a game second).
    state.counters["game_s_per_wall_s"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    engine::Log::SetPrinting(true);
}
BENCHMARK(BM_FourCardGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
