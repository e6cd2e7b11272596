// Asks whether to leave the running game: the game waits while it is open, carries
// on after "stay" and ends after "leave".
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class LeaveGamePanel : public UIBasePanel {
public:
    engine::Button* StayButton = nullptr;
    engine::Button* LeaveButton = nullptr;

    static UIBasePanel* Template(engine::Node* root);
    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;

private:
    // Closes the pop-up and tells the game whether to end.
    void Answer(bool leave);
};

}  // namespace bingo
