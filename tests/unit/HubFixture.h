// Test fixture for the hub: the core fixture with the real hub panel registered, touch
// input through hit testing, the simulated ad network with the ads manager, and frames
// that move the device clock along with game time (60 frames a second).
#pragma once
#include <memory>
#include <string>

#include "CoreFixture.h"
#include "core/AdsManager.h"
#include "engine/FramePacer.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SimulatedAdNetwork.h"
#include "game/hub/MainPanel.h"

class HubFixture : public CoreFixture {
public:
    HubFixture() {
        engine::Log::SetPrinting(false);
        context.input = &input;
        ads = std::make_unique<engine::SimulatedAdNetwork>(engine::AdPolicy{}, true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
        ui->RegisterPanel(bingo::UIPanelID::Main, false, bingo::MainPanel::Template);
    }
    ~HubFixture() override {
        ClearScene();
        game.reset();
        adsManager.reset();
        engine::Log::SetPrinting(true);
    }

    // Ends the app run: the panels, the panel manager and the game manager go; a new
    // panel manager waits for the next OpenHub. `keepRecord` false also forgets the player.
    void NewAppRun(bool keepRecord) {
        ClearScene();
        game.reset();
        ui.reset();
        if (!keepRecord) {
            prefs->SetString(bingo::GameManager::GAME_DATA_KEY, "");
            prefs->Flush();
        }
        panelEvents.clear();
        ui = std::make_unique<bingo::UIManager>(scene.Canvas(), std::vector<bingo::UIPanelData>{});
        for (int i = 0; i < bingo::kUIPanelIDCount; ++i)
            ui->RegisterPanel(static_cast<bingo::UIPanelID>(i), false,
                              [this](engine::Node* root) { return root->AddComponent<RecordingPanel>(panelEvents); });
        ui->RegisterPanel(bingo::UIPanelID::Main, false, bingo::MainPanel::Template);
    }

    // Plays whole frames; the device clock moves with them.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            const double delta = _pacer.NextFrameDelta(time);
            time.BeginFrame(delta);
            clock.Advance(engine::TimeSpan::FromSeconds(delta));
            ads->Update();
            scene.UpdateBehaviours();
            tweens.Update();
            routines.Update();
            scene.UpdateLayout();
            routines.EndOfFrame();
            scene.ReapDestroyed();
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    // A new or stored player through loading to the hub, its show animation finished.
    // `setup` may change the record first, as a stored document would hold it.
    template <class F>
    bingo::MainPanel& OpenHub(F setup) {
        StartApp();
        bingo::GameData& d = game->GameData;
        d.GiveawayUnlockLevel = configuration->GiveawayUnlockLevel;
        d.BalanceUnlockLevel = configuration->BalanceUnlockLevel;
        d.PiggyUnlockValue = configuration->PiggyUnlockValue;
        d.IsTermsOuUseAccepted = true;
        setup(d);
        game->SaveGameData();
        clock.Advance(engine::TimeSpan::FromSeconds(2));  // the loading bar
        game->OnLoadingEnd();
        Seconds(1);
        return Hub();
    }
    bingo::MainPanel& OpenHub() {
        return OpenHub([](bingo::GameData&) {});
    }
    // A player past the first-run guide.
    bingo::MainPanel& OpenHubAfterGuide(int level = 1) {
        return OpenHub([level](bingo::GameData& d) {
            d.GuideStep = bingo::GuideStep::Completed;
            d.Level = level;
            d.IsRateUs = true;
        });
    }

    bingo::MainPanel& Hub() {
        auto* hub = dynamic_cast<bingo::MainPanel*>(ui->GetPanel(bingo::UIPanelID::Main));
        if (!hub) throw std::logic_error("the hub was not created");
        return *hub;
    }

    engine::Node* Node(const std::string& path) const {
        engine::Node* n = scene.Canvas()->FindPath(path);
        if (!n) throw std::logic_error("no node " + path);
        return n;
    }
    std::string TextOf(const std::string& path) const {
        auto* t = Node(path)->GetComponent<engine::Text>();
        return t ? t->text : std::string();
    }
    // A finger on the node, through hit testing; false when something else takes it.
    bool Tap(const std::string& path) {
        scene.UpdateLayout();
        const bool landed = input.TapNode(Node(path));
        Frames(1);
        return landed;
    }
    bool Interactable(const std::string& path) const {
        auto* b = Node(path)->GetComponent<engine::Button>();
        return b && b->IsInteractable();
    }
    // The tip on screen, or empty when none is up.
    std::string TipText() const {
        if (!ui->MessageTip->ActiveSelf()) return {};
        auto* t = ui->MessageTip->GetComponentInChildren<engine::Text>();
        return t ? t->text : std::string();
    }
    int CountShown(bingo::UIPanelID id) const {
        int n = 0;
        for (const auto& e : panelEvents)
            if (e.shown && e.id == id) ++n;
        return n;
    }
    const PanelEvent* LastShown(bingo::UIPanelID id) const {
        for (auto it = panelEvents.rbegin(); it != panelEvents.rend(); ++it)
            if (it->shown && it->id == id) return &*it;
        return nullptr;
    }
    void ClosePanel(bingo::UIPanelID id) {
        ui->HidePanel(id);
        Seconds(0.5);
    }

    engine::Input input{scene};
    std::unique_ptr<engine::SimulatedAdNetwork> ads;
    std::unique_ptr<bingo::AdsManager> adsManager;

private:
    void ClearScene() {
        tweens.KillAll();
        engine::Node* canvas = scene.Canvas();
        while (canvas->ChildCount() > 0) {
            canvas->Child(canvas->ChildCount() - 1)->Destroy();
            scene.ReapDestroyed();
        }
    }

    engine::VirtualFramePacer _pacer;
};
