// Test fixture for the game's core: an engine context on virtual time (clock, frames,
// tweens, routines, scene), a preferences store in a temporary folder, the string tables,
// a recording attribution service, the configuration from the design data, and a panel
// manager whose every panel only records what it was shown and closed with.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AnalyticsManager.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/Attribution.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/FramePacer.h"
#include "engine/FrameTime.h"
#include "engine/Localization.h"
#include "engine/PrefsStore.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

class CoreFixture : public ::testing::Test {
public:
    // What a recording panel saw: shown or closed, with the arguments.
    struct PanelEvent {
        bingo::UIPanelID id;
        bool shown;
        bingo::PanelArgs args;
    };

    // A panel that does nothing but record its shows and closes.
    class RecordingPanel : public bingo::UIBasePanel {
    public:
        explicit RecordingPanel(std::vector<PanelEvent>& log) : _log(log) {}
        void BeforeShowAnimation(const bingo::PanelArgs& args) override {
            UIBasePanel::BeforeShowAnimation(args);
            _log.push_back({PanelID(), true, args});
        }
        void BeforeCloseAnimation(const bingo::PanelArgs& args) override {
            UIBasePanel::BeforeCloseAnimation(args);
            _log.push_back({PanelID(), false, args});
        }

    private:
        std::vector<PanelEvent>& _log;
    };

    CoreFixture() {
        char pattern[] = "/tmp/bingo-core-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir) throw std::runtime_error("no temporary folder");
        dataDir = dir;
        prefs = std::make_unique<engine::PrefsStore>(dataDir + "/prefs.sqlite3");
        localization.LoadTables(std::string(BINGO_SOURCE_DIR) + "/assets");
        localization.SetLocale("en");

        context.clock = &clock;
        context.time = &time;
        context.tweens = &tweens;
        context.routines = &routines;
        context.scene = &scene;
        context.localization = &localization;
        context.prefs = prefs.get();
        context.attribution = &attribution;
        context.dataDir = dataDir;
        context.assetsDir = std::string(BINGO_SOURCE_DIR) + "/assets";
        context.headless = true;
        engine::SetContext(&context);

        configuration = std::make_unique<bingo::GameConfiguration>();
        if (!configuration->LoadFromFile(context.assetsDir + "/data/configuration.json"))
            throw std::runtime_error("design data not readable");
        analytics = std::make_unique<bingo::AnalyticsManager>();

        std::vector<bingo::UIPanelData> screens;
        for (int i = 0; i < bingo::kUIPanelIDCount; ++i) {
            screens.push_back({static_cast<bingo::UIPanelID>(i), false, [this](engine::Node* root) {
                                   return root->AddComponent<RecordingPanel>(panelEvents);
                               }});
        }
        ui = std::make_unique<bingo::UIManager>(scene.Canvas(), std::move(screens));
    }

    ~CoreFixture() override {
        game.reset();
        ui.reset();
        analytics.reset();
        configuration.reset();
        engine::SetContext(nullptr);
        prefs.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // One app run: the game manager is created as at start-up (it loads the record).
    bingo::GameManager& StartApp() {
        game.reset();
        game = std::make_unique<bingo::GameManager>();
        return *game;
    }
    // Start-up up to the end of loading, as the loading screen runs it: the configured
    // unlock values and task lists are copied into the record, which is saved, and when
    // the bar is full the start-up sequence runs.
    bingo::GameManager& StartAndLoad() {
        StartApp();
        bingo::GameData& d = game->GameData;
        d.GiveawayUnlockLevel = configuration->GiveawayUnlockLevel;
        d.BalanceUnlockLevel = configuration->BalanceUnlockLevel;
        d.PiggyUnlockValue = configuration->PiggyUnlockValue;
        d.FCashRewards = configuration->FCashRewards;
        d.FGoldRewards = configuration->FGoldRewards;
        game->SaveGameData();
        game->OnLoadingEnd();
        return *game;
    }

    // Plays whole frames of 1/60 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            time.BeginFrame(_pacer.NextFrameDelta(time));
            scene.UpdateBehaviours();
            tweens.Update();
            routines.Update();
            routines.EndOfFrame();
            scene.ReapDestroyed();
        }
    }

    std::string StoredRecord() const { return prefs->GetString(bingo::GameManager::GAME_DATA_KEY, ""); }

    // The panels shown (not closed), in order.
    std::vector<bingo::UIPanelID> ShownPanels() const {
        std::vector<bingo::UIPanelID> ids;
        for (const auto& e : panelEvents)
            if (e.shown) ids.push_back(e.id);
        return ids;
    }

    std::string dataDir;
    engine::VirtualClock clock;
    engine::FrameTime time;
    engine::TweenManager tweens{time};
    engine::RoutineScheduler routines{time};
    engine::Scene scene;
    engine::Localization localization;
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::RecordingAttribution attribution;
    engine::Context context;

    std::unique_ptr<bingo::GameConfiguration> configuration;
    std::unique_ptr<bingo::AnalyticsManager> analytics;
    std::vector<PanelEvent> panelEvents;
    std::unique_ptr<bingo::UIManager> ui;
    std::unique_ptr<bingo::GameManager> game;

private:
    engine::VirtualFramePacer _pacer;
};
