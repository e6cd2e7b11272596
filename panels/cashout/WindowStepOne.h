// The first step of a card request: the player picks nothing more here, only types an
// account name twice. The two must match exactly; what was typed is compared, never kept.
#pragma once
#include <string>

#include "core/ui/UIBaseSubpanel.h"
#include "engine/LocalizedText.h"
#include "panels/cashout/CashOutData.h"

namespace bingo {

class CashOutPanel;

class WindowStepOne : public UIBaseSubpanel<CashOutPanel, CashOutData> {
public:
    engine::Button* BackButton = nullptr;
    engine::Button* RedeemButton = nullptr;
    engine::InputField* AccountNameField = nullptr;
    engine::InputField* ConfirmNameField = nullptr;
    engine::Image* Indicator = nullptr;
    engine::Text* MoneyText = nullptr;
    engine::LocalizedText* Subtitle = nullptr;
    std::string IncorrectInput = "CashOut.incorrect_input";  // string key of the refusal tip

    // Builds the step's node tree, named "StepOneWindow", over the whole of `parent`.
    static WindowStepOne* Create(engine::Node* parent, int nameLimit);

    void Awake() override;
    void BeforeShowAnimation() override;

    // Both fields hold the same text, and it is not empty.
    bool NamesMatch() const;

private:
    void OnRedeem();

    bool _open = false;  // shown and not yet answered: taps during the fade-out do nothing
};

}  // namespace bingo
