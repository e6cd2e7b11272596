// Test fixture for feature panels opened from the hub: the hub fixture with a panel
// manager built from these panels' real registry rows (so that they count as pop-ups and
// hear the back button), recording panels for every other id, and the real hub.
#pragma once
#include <algorithm>
#include <vector>

#include "HubFixture.h"

class FeaturePanelFixture : public HubFixture {
public:
    explicit FeaturePanelFixture(std::vector<bingo::UIPanelData> panels) {
        ui.reset();
        std::vector<bingo::UIPanelData> rows = panels;
        for (int i = 0; i < bingo::kUIPanelIDCount; ++i) {
            const auto id = static_cast<bingo::UIPanelID>(i);
            const bool real = std::any_of(panels.begin(), panels.end(), [id](const auto& p) { return p.ID == id; });
            if (!real && id != bingo::UIPanelID::Main)
                rows.push_back({id, false, [this](engine::Node* root) { return root->AddComponent<RecordingPanel>(panelEvents); }});
        }
        rows.push_back({bingo::UIPanelID::Main, false, bingo::MainPanel::Template});
        ui = std::make_unique<bingo::UIManager>(scene.Canvas(), std::move(rows));
    }

    // Replaces the simulated ad network with one that follows `policy` ("nofill", "late:3", ...).
    void UseAdPolicy(const std::string& policy) {
        adsManager.reset();
        ads = std::make_unique<engine::SimulatedAdNetwork>(engine::ParseAdPolicy(policy), true);
        context.ads = ads.get();
        adsManager = std::make_unique<bingo::AdsManager>();
        adsManager->Start();
    }
};
