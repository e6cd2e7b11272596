// The first screen a new player answers: the terms of use and privacy policy with
// their links, and the button that accepts them and starts the guide.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class TermsOfUseAcceptPanel : public UIBasePanel {
public:
    // CloseButton (inherited) is the accept button.
    engine::Button* TermsButton = nullptr;
    engine::Button* PrivacyButton = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;

private:
    void Accept();
};

}  // namespace bingo
