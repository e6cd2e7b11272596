// Test fixture for the first-run guide and the small pop-ups: the panel framework on
// virtual time with the real templates of those panels, probe panels for the hub and
// the game, the hub's guide targets at known places, sound and a recording browser.
#pragma once
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "core/AudioManager.h"
#include "engine/Browser.h"
#include "engine/Json.h"
#include "game/guide/GuideExtraRewardPanel.h"
#include "game/guide/GuidePanel.h"
#include "panels/firsttime/FirstTimeRewardPanel.h"
#include "panels/guide/GuidePanel.h"
#include "panels/leavegame/LeaveGamePanel.h"
#include "panels/levelinfo/LevelInfoPanel.h"
#include "panels/rateus/RateUsPanel.h"
#include "panels/settings/SettingsPanel.h"
#include "panels/terms/TermsOfUseAcceptPanel.h"
#include "panels/terms/TermsOfUsePanel.h"

class GuideFixture : public UiFixture {
public:
    static constexpr int kFade = 21;  // frames of a panel's fade (0.35 s)

    GuideFixture() {
        using bingo::UIPanelID;
        std::vector<bingo::UIPanelData> rows;
        rows.push_back({UIPanelID::TermsOfUseAccept, false, &bingo::TermsOfUseAcceptPanel::Template});
        rows.push_back({UIPanelID::GuideMasked, false, &bingo::guide::GuidePanel::Template});
        rows.push_back({UIPanelID::Guide, true, &bingo::help::GuidePanel::Template});
        rows.push_back({UIPanelID::GuideExtraReward, true, &bingo::GuideExtraRewardPanel::Template});
        rows.push_back({UIPanelID::FirstTimeReward, true, &bingo::FirstTimeRewardPanel::Template});
        rows.push_back({UIPanelID::Settings, true, &bingo::SettingsPanel::Template});
        rows.push_back({UIPanelID::RateUs, true, &bingo::RateUsPanel::Template});
        rows.push_back({UIPanelID::LeaveGame, true, &bingo::LeaveGamePanel::Template});
        rows.push_back({UIPanelID::LevelInfo, true, &bingo::LevelInfoPanel::Template});
        rows.push_back({UIPanelID::TermsOfUse, true, &bingo::TermsOfUsePanel::Template});
        // Every other panel is a probe.
        for (int i = 0; i < bingo::kUIPanelIDCount; ++i) {
            const auto id = static_cast<UIPanelID>(i);
            bool real = false;
            for (const auto& row : rows) real |= row.ID == id;
            if (!real) rows.push_back({id, false, Probe()});
        }
        UseScreens(std::move(rows));
        context.browser = &browser;
        sounds = std::make_unique<bingo::AudioManager>(bingo::AudioManager::LoadClips(*audio, SoundsDir()));

        // The hub's guide targets, below the panels: cash and level plates at the top,
        // the play button at the bottom.
        targets = scene.Canvas()->AddChild("Targets");
        targets->SetSiblingIndex(0);
        targets->Stretch();
        cash = Target("Cash", {-300, 800}, {300, 120});
        coins = Target("Coins", {300, 800}, {300, 120});
        play = Target("Play", {0, -700}, {500, 200});
        ui->CashGuideRoot = cash;
        ui->CoinsGuideRoot = coins;
        ui->PlayGuideRoot = play;
    }
    ~GuideFixture() override {
        sounds.reset();
        context.browser = nullptr;
    }

    // A rectangle at `position` from the canvas centre.
    engine::Node* Target(const char* name, engine::Vec2 position, engine::Vec2 size) {
        engine::Node* n = targets->AddChild(name);
        n->rect.anchoredPosition = position;
        n->SetSize(size);
        return n;
    }

    engine::Node* Find(const char* path) const { return scene.Canvas()->FindPath(path); }
    // A finger down and up at a point of the canvas (canvas units from the bottom-left).
    void TapAt(engine::Vec2 canvasPoint) {
        const engine::Vec2 screen = scene.viewport.WorldToScreen(canvasPoint);
        input->PointerDown(screen);
        input->PointerUp(screen);
        Frames(1);
    }
    void TapCentreOf(const engine::Node* n) { TapAt(n->WorldRect().Center()); }
    bool Tap(const char* path) {
        engine::Node* n = Find(path);
        if (!n) ADD_FAILURE() << "no node " << path;
        const bool hit = n && input->TapNode(n);
        Frames(1);
        return hit;
    }

    bingo::guide::GuidePanel* Guide() const {
        return dynamic_cast<bingo::guide::GuidePanel*>(ui->GetPanel(bingo::UIPanelID::GuideMasked));
    }
    bingo::GameData StoredData() const {
        bingo::GameData d;
        engine::json::Read(StoredRecord(), d);
        return d;
    }

    engine::RecordingBrowser browser;
    std::unique_ptr<bingo::AudioManager> sounds;
    engine::Node* targets = nullptr;
    engine::Node* cash = nullptr;
    engine::Node* coins = nullptr;
    engine::Node* play = nullptr;
};
