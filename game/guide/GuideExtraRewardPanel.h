// The one-time explanation of the extra-reward meter inside a game; the game waits
// while it is open and carries on once it has closed.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class GuideExtraRewardPanel : public UIBasePanel {
public:
    engine::Button* OkButton = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void AfterCloseAnimation(const PanelArgs& args) override;
};

}  // namespace bingo
