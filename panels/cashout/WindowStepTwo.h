// The second step of a card request: what the request did on this device (the coins
// taken, the card's rest started), with one button that closes the form.
#pragma once
#include "core/ui/UIBaseSubpanel.h"
#include "engine/LocalizedText.h"
#include "panels/cashout/CashOutData.h"

namespace bingo {

class CashOutPanel;

class WindowStepTwo : public UIBaseSubpanel<CashOutPanel, CashOutData> {
public:
    engine::Button* OkButton = nullptr;
    engine::LocalizedText* Subtitle = nullptr;

    // Builds the step's node tree, named "StepTwoWindow", over the whole of `parent`.
    static WindowStepTwo* Create(engine::Node* parent);

    void Awake() override;
    void BeforeShowAnimation() override;
};

}  // namespace bingo
