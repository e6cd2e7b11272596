// Test fixture for a feature screen opened from the hub or after a game: the rewards
// fixture on a panel manager whose first rows are the feature's own panels, so that they
// count as pop-ups (the game waits for them, the back button closes them) as in the app.
#pragma once
#include <set>
#include <vector>

#include "RewardsFixture.h"

class FeaturePanelsFixture : public RewardsFixture {
public:
    explicit FeaturePanelsFixture(std::vector<bingo::UIPanelData> feature) {
        ui.reset();
        engine::Node* canvas = scene.Canvas();
        while (canvas->ChildCount() > 0) {
            canvas->Child(canvas->ChildCount() - 1)->Destroy();
            scene.ReapDestroyed();
        }
        std::set<bingo::UIPanelID> own;
        for (const bingo::UIPanelData& row : feature) own.insert(row.ID);
        ui = std::make_unique<bingo::UIManager>(scene.Canvas(), std::move(feature));
        for (int i = 0; i < bingo::kUIPanelIDCount; ++i)
            if (!own.contains(static_cast<bingo::UIPanelID>(i)))
                ui->RegisterPanel(static_cast<bingo::UIPanelID>(i), false, [this](engine::Node* root) {
                    return root->AddComponent<RecordingPanel>(panelEvents);
                });
        ui->RegisterPanel(bingo::UIPanelID::Main, false, bingo::MainPanel::Template);
        RegisterRewardPanels();
    }
};
