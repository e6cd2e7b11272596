// A plain pop-up with the terms of use, closed with its close button.
// Nothing in the game opens it on its own; it is there for a menu that wants it.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class TermsOfUsePanel : public UIBasePanel {
public:
    static UIBasePanel* Template(engine::Node* root);
    void Awake() override;
};

}  // namespace bingo
