// The player the benchmarks play with: a returning player past the first-run guide who
// plays four-card games with a quick finger, daubing a drawn number or answering a pop-up
// on every tap, as a person would.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Controls.h"
#include "engine/Input.h"
#include "game/bingo/BingoGamePanel.h"

namespace bench {

// A data folder of its own for one benchmark program, emptied on creation and removed
// with the object.
class FreshDataDir {
public:
    explicit FreshDataDir(const std::string& what)
        : _path(std::filesystem::temp_directory_path() / ("bingo-bench-" + what + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~FreshDataDir() { std::filesystem::remove_all(_path); }
    FreshDataDir(const FreshDataDir&) = delete;
    FreshDataDir& operator=(const FreshDataDir&) = delete;
    std::string String() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

// The benchmarks run from their own folder: point the game at the build's data.
inline void UseBuildData() {
    ::setenv("BINGO_ASSETS_DIR", BINGO_SOURCE_DIR "/assets", 0);
    ::setenv("BINGO_SOUNDS_DIR", BINGO_BINARY_DIR "/sounds", 0);
}

// The same game every run: one seed, one locale, ads that never fill.
inline bingo::GameApp::Setup ReplayableSetup(const std::string& dataDir) {
    bingo::GameApp::Setup setup;
    setup.options.cliDataDir = dataDir;
    setup.options.locale = "en";
    setup.options.seed = 42;
    setup.options.ads = "nofill";
    return setup;
}

// The game run headless on `clock` (its time moved by the frames), from a fresh data
// folder, started but not yet past its loading screen.
inline std::unique_ptr<bingo::GameApp> StartHeadless(const FreshDataDir& dataDir, engine::VirtualClock& clock) {
    UseBuildData();
    bingo::GameApp::Setup setup = ReplayableSetup(dataDir.String());
    setup.headless = true;
    setup.virtualClock = &clock;
    auto app = std::make_unique<bingo::GameApp>(std::move(setup));
    app->Start();
    return app;
}

// A returning player: the guide done, no guide reward pending, the terms accepted.
inline void SkipFirstRun() {
    bingo::GameData& data = bingo::GameManager::Instance->GameData;
    data.GuideStep = bingo::GuideStep::Completed;
    data.IsGuideExtraReward = false;
    data.IsTermsOuUseAccepted = true;
}

inline bingo::BingoGamePanel* GamePanel() {
    return dynamic_cast<bingo::BingoGamePanel*>(bingo::UIManager::Instance->GetPanel(bingo::UIPanelID::Game));
}

inline bool IsPlaying() {
    const bingo::BingoGamePanel* panel = GamePanel();
    return panel && panel->GameState() == bingo::BingoGameState::Playing;
}

// Starts a four-card game and runs frames until its balls roll, for at most `maxFrames`.
inline void StartFourCardGame(bingo::GameApp& app, int maxFrames) {
    bingo::GameManager& game = *bingo::GameManager::Instance;
    game.GameData.BingoTickets = 100;
    game.PlayGame(bingo::TicketsCountMode::Four);
    for (int i = 0; i < maxFrames && !IsPlaying(); ++i) app.Frame(app.FixedDelta());
}

// Whether `button` can be tapped now: shown and not held back.
inline bool Tappable(const engine::Button* button) {
    return button && button->GetNode()->ActiveInHierarchy() && button->IsInteractable();
}

// One tap of the quick finger: the first drawn cell daubed, and every pop-up but those in
// `keep` answered, by its close button or else by the choice it wants (the chest's cards,
// the piggy bank's add, a continue or a no-thanks).
inline void Tap(bingo::GameApp& app, std::initializer_list<bingo::UIPanelID> keep = {}) {
    if (bingo::BingoGamePanel* panel = GamePanel()) {
        auto targets = panel->DaubTargets();
        if (!targets.empty()) app.Input().TapNode(targets.front());
    }
    bingo::UIManager& ui = *bingo::UIManager::Instance;
    const std::vector<bingo::UIPanelID> popups = ui.VisiblePopups();  // answering one may change the list
    for (bingo::UIPanelID id : popups) {
        bool kept = false;
        for (bingo::UIPanelID k : keep) kept = kept || k == id;
        bingo::UIBasePanel* popup = kept ? nullptr : ui.GetPanel(id);
        if (!popup) continue;
        if (engine::Button* close = popup->FindCloseButton(); Tappable(close)) {
            close->Click();
            continue;
        }
        for (const char* name : {"ContinueButton", "NoThanksButton", "ActionButton", "Card0", "Card1", "Card2"}) {
            engine::Node* node = popup->GetNode()->Find(name);
            engine::Button* button = node ? node->GetComponentInChildren<engine::Button>() : nullptr;
            if (Tappable(button)) {
                button->Click();
                break;
            }
        }
    }
}

// Back at the hub: no game on screen and no pop-up over it.
inline bool AtHub() {
    const bingo::UIManager& ui = *bingo::UIManager::Instance;
    return ui.VisiblePopups().empty() && !ui.IsPanelShowing(bingo::UIPanelID::Game);
}

// Plays the end of a game through, tapping every `framesPerTap` frames (its wheel, piggy
// bank and summary answered), until the hub is back; at most `maxFrames`. False when the
// hub did not come back in time.
inline bool FinishGame(bingo::GameApp& app, int framesPerTap, int maxFrames) {
    for (int i = 0; i < maxFrames && !AtHub(); ++i) {
        if (i % framesPerTap == 0) Tap(app);
        app.Frame(app.FixedDelta());
    }
    return AtHub();
}

// Plays a four-card game through quickly, then its end frame by frame, until the rewards
// summary is on screen (left open). False when it never came.
inline bool PlayToRewardsSummary(bingo::GameApp& app) {
    StartFourCardGame(app, 60 * 6);
    for (int i = 0; i < 5 * 300 && IsPlaying(); ++i) {
        Tap(app, {bingo::UIPanelID::RewardsSummary});
        app.Frame(0.2);
    }
    bingo::UIManager& ui = *bingo::UIManager::Instance;
    for (int i = 0; i < 60 * 60 && !ui.IsPanelShowing(bingo::UIPanelID::RewardsSummary); ++i) {
        if (i % 10 == 0) Tap(app, {bingo::UIPanelID::RewardsSummary});
        app.Frame(app.FixedDelta());
    }
    return ui.IsPanelShowing(bingo::UIPanelID::RewardsSummary);
}

}  // namespace bench
