// The notice shown when a prize's pieces are not yet enough to redeem it: the prize, the
// pieces it takes and how many are still missing.
#pragma once
#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"

namespace bingo {

class GiveawayNotEnoughPanel : public UIBasePanel {
public:
    engine::LocalizedText* Text = nullptr;  // variables "count", "puzzle_title" and "missing"
    engine::Image* Icon = nullptr;
    engine::Button* OkButton = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    // Argument: GiveawayPrizeArgs.
    void BeforeShowAnimation(const PanelArgs& args) override;
};

}  // namespace bingo
