// Asks a player who enjoys the game to rate it; saying yes is remembered so the
// question is not asked again, saying no leaves it for another time.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class RateUsPanel : public UIBasePanel {
public:
    engine::Button* CancelButton = nullptr;
    engine::Button* AcceptButton = nullptr;

    static UIBasePanel* Template(engine::Node* root);
    void Awake() override;
};

}  // namespace bingo
