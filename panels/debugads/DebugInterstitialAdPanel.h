// A stand-in for an interstitial ad: a full-screen ad card that the player closes at
// once, which lets whatever waited for the interstitial go on.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class DebugInterstitialAdPanel : public UIBasePanel {
public:
    // The panel's look: the ad sheet with its card and the close button.
    static UIBasePanel* Template(engine::Node* root);

    // Wires the close button: hide the panel and report the interstitial as finished.
    void Awake() override;
};

}  // namespace bingo
