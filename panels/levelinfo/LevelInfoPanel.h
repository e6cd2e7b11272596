// The level pop-up opened from the hub's level plate: the player's level and a
// button that starts a one-card game from the hub.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class LevelInfoPanel : public UIBasePanel {
public:
    engine::Button* PlayGameButton = nullptr;
    engine::Text* TitleLevelText = nullptr;  // "Lv. {0}"

    static UIBasePanel* Template(engine::Node* root);
    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
};

}  // namespace bingo
