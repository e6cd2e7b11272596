// The information pop-up of the cash-out screen: says plainly what the screen is, a
// reward display of the game, and what a request does on this device.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class CashOutInfoPanel : public UIBasePanel {
public:
    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
};

}  // namespace bingo
