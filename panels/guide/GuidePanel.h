// The in-game help pop-up opened from the game's info button: how to play, in a few
// lines; the game waits while it is open and resumes once it has closed.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo::help {

class GuidePanel : public UIBasePanel {
public:
    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void AfterCloseAnimation(const PanelArgs& args) override;
};

}  // namespace bingo::help
