// Test fixture for the bingo game screen: the core fixture with the real game panel, the
// panels it opens recorded as pop-ups, balance targets for reward flights, and helpers to
// play a game on virtual time the way a player would (taps on cells, answers to pop-ups).
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/AdsManager.h"
#include "core/AudioManager.h"
#include "game/bingo/BingoGamePanel.h"
#include "engine/HeadlessAudio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SimulatedAdNetwork.h"

class BingoGameFixture : public CoreFixture {
public:
    using Panel = bingo::BingoGamePanel;
    using UIPanelID = bingo::UIPanelID;

    // Panels the game opens and then waits for: recorded, and counted as pop-ups.
    static constexpr UIPanelID kPopups[] = {UIPanelID::LuckyWheel,       UIPanelID::LuckyChest, UIPanelID::PiggyBank,
                                            UIPanelID::RewardsSummary,   UIPanelID::Guide,      UIPanelID::SingleReward,
                                            UIPanelID::GuideExtraReward, UIPanelID::LeaveGame};

    explicit BingoGameFixture(uint64_t seed = 7) {
        engine::Random::SetMasterSeed(seed);
        ui->RegisterPanel(UIPanelID::Game, false, &Panel::Template);
        for (UIPanelID id : kPopups)
            ui->RegisterPanel(id, true, [this](engine::Node* root) { return root->AddComponent<RecordingPanel>(panelEvents); });
        // The core fixture's first rows registered every panel as a full screen.
        for (auto& row : ui->ScreensList)
            if (std::find(std::begin(kPopups), std::end(kPopups), row.ID) != std::end(kPopups)) row.IsPopup = true;
        ui->CoinsRoot = scene.Canvas()->AddChild("CoinsTarget");
        ui->CashRoot = scene.Canvas()->AddChild("CashTarget");
        StartAndLoad();
    }

    ~BingoGameFixture() override {
        ClearGame();
        adsManager.reset();
        audioManager.reset();
        context.ads = nullptr;
        context.audio = nullptr;
    }

    // The generated sounds on the silent backend; before the first game, since the game
    // takes its spoken numbers when it is created.
    void UseSounds() {
        context.audio = &audio;
        context.soundsDir = std::string(BINGO_BINARY_DIR) + "/sounds";
        audioManager = std::make_unique<bingo::AudioManager>(bingo::AudioManager::LoadClips(audio, context.soundsDir));
    }
    // The simulated ad network, headless: a rewarded ad plays by itself and grants its reward.
    void UseAds(engine::AdPolicy policy = {}) {
        ads = std::make_unique<engine::SimulatedAdNetwork>(policy, true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
    }

    // One frame of the app: the ad network, the scene and the services, then the sound.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (ads) ads->Update();
            CoreFixture::Step(1);
            if (context.audio) context.audio->Update(time.unscaledDeltaTime);
        }
    }

    // The player has finished the first-run guide (so games are dealt, not the tutorial).
    void CompleteGuide(bool extraRewardGuideSeen = true) {
        game->GameData.GuideStep = bingo::GuideStep::Completed;
        game->GameData.IsGuideExtraReward = !extraRewardGuideSeen;
    }

    Panel* GamePanel() const { return dynamic_cast<Panel*>(ui->GetPanel(UIPanelID::Game)); }

    // Starts a game from the hub and plays frames until its first ball is out (or the
    // tutorial waits for its guide).
    Panel* StartGame(bingo::TicketsCountMode mode) {
        EXPECT_TRUE(game->PlayGame(mode));
        Panel* panel = GamePanel();
        EXPECT_NE(panel, nullptr);
        RunUntil([panel] { return panel->GameState() == bingo::BingoGameState::Playing; }, 5);
        Step();
        return panel;
    }

    double Now() const { return time.time; }
    void RunSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    // Plays frames until `done` holds; false when it did not within `maxSeconds`.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) + 1; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // Plays the first card as a player who taps `numbers` (and only those) as each is
    // drawn, until `balls` balls are shown; false when that took over `maxSeconds`.
    bool TapAsDrawnUntil(const std::vector<int>& numbers, size_t balls, double maxSeconds) {
        Panel* panel = GamePanel();
        size_t seen = 0;
        return RunUntil(
            [&] {
                for (; seen < panel->ShownBalls().size(); ++seen) {
                    const int n = panel->ShownBalls()[seen];
                    if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) TapNumber(0, n);
                }
                return seen == balls;
            },
            maxSeconds);
    }

    bingo::BingoCell* Cell(int ticket, int x, int y) const { return GamePanel()->GetBingoCell(ticket, x, y); }
    // A tap on a cell, as the finger gives it.
    void Tap(bingo::BingoCell* cell) { cell->GetNode()->GetComponent<engine::Button>()->Click(); }
    void TapNumber(int ticket, int number) {
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (Cell(ticket, x, y)->GetCellData().Number == number) Tap(Cell(ticket, x, y));
    }
    // Taps every drawn, open cell of every card.
    int Daub() {
        int n = 0;
        for (engine::Node* node : GamePanel()->DaubTargets()) {
            node->GetComponent<engine::Button>()->Click();
            ++n;
        }
        return n;
    }

    bool Showing(UIPanelID id) const { return ui->IsPanelShowing(id); }
    // How often a panel was opened, and the arguments of its latest opening.
    int Opened(UIPanelID id) const {
        int n = 0;
        for (const auto& e : panelEvents)
            if (e.shown && e.id == id) ++n;
        return n;
    }
    bingo::PanelArgs LastArgs(UIPanelID id) const {
        for (auto it = panelEvents.rbegin(); it != panelEvents.rend(); ++it)
            if (it->shown && it->id == id) return it->args;
        return {};
    }
    // A pop-up answers the game and closes.
    void Answer(UIPanelID id, const bingo::PanelArgs& args = {}) {
        ui->HidePanel(id);
        ui->SendMessage(id, UIPanelID::Game, args);
    }
    // The lucky wheel answers each of its openings at once; returns the bingos it was given.
    int AnswerWheel() {
        if (Opened(UIPanelID::LuckyWheel) <= _wheelsAnswered) return 0;
        ++_wheelsAnswered;
        const int bingos = bingo::ArgAt<int>(LastArgs(UIPanelID::LuckyWheel), 0);
        Answer(UIPanelID::LuckyWheel);
        return bingos;
    }

    // Plays the rest of the game daubing every drawn number and answering the wheel (and
    // any chest) until the game is over. Returns the bingos the wheel received.
    int PlayOutDaubing(double maxSeconds = 400) {
        int wheelBingos = 0;
        Panel* panel = GamePanel();
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (panel->GameState() != bingo::BingoGameState::Playing) break;
            Daub();
            wheelBingos += AnswerWheel();
            for (UIPanelID id : {UIPanelID::LuckyChest, UIPanelID::GuideExtraReward})
                if (Showing(id) && ui->GetPanel(id)->FadeGroup()->interactable) Answer(id);
            Step();
        }
        return wheelBingos;
    }

    engine::HeadlessAudioSystem audio;
    std::unique_ptr<bingo::AudioManager> audioManager;
    std::unique_ptr<engine::SimulatedAdNetwork> ads;
    std::unique_ptr<bingo::AdsManager> adsManager;

private:
    // The game's nodes go while the services they talk to are still there.
    void ClearGame() {
        tweens.KillAll();
        engine::Node* canvas = scene.Canvas();
        while (canvas->ChildCount() > 0) {
            canvas->Child(canvas->ChildCount() - 1)->Destroy();
            scene.ReapDestroyed();
        }
    }
    int _wheelsAnswered = 0;
};
