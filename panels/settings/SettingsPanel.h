// The settings pop-up: sound and music switches that take effect and are stored at
// once, and the links to the privacy policy and the terms of use.
#pragma once
#include "core/ui/UIBasePanel.h"
#include "core/utils/Switcher.h"

namespace bingo {

class SettingsPanel : public UIBasePanel {
public:
    engine::Button* PrivacyPolicyButton = nullptr;
    engine::Button* TermsOfUseButton = nullptr;
    Switcher* SoundSwither = nullptr;
    Switcher* MusicSwither = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    // Shows the stored choices (which applies and stores them again).
    void BeforeShowAnimation(const PanelArgs& args) override;
};

}  // namespace bingo
