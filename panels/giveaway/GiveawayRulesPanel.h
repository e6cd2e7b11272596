// The giveaway's rules pop-up: how bubbles, the lucky spin and the gift list work, and
// that the prizes are only a game.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class GiveawayRulesPanel : public UIBasePanel {
public:
    engine::ScrollRect* ContentScroll = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
};

}  // namespace bingo
