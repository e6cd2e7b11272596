// The welcome gift: a glowing banner and a button that puts 50.00 of cash on the
// player's balance once, then hands over to the first-run guide.
#pragma once
#include <vector>

#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"
#include "engine/Tween.h"

namespace bingo {

class FirstTimeRewardPanel : public UIBasePanel {
public:
    static constexpr int RewardCash = 5000;  // hundredths: 50.00

    engine::Node* LightRoot = nullptr;       // the rays behind the gift, turning slowly
    engine::Button* ClaimButton = nullptr;
    engine::Image* Banner = nullptr;
    engine::Image* NormalBanner = nullptr;   // the banner's picture in the normal game
    engine::Image* CloacedBanner = nullptr;  // ...and while the balances are still locked
    std::vector<engine::LocalizedText*> Strings;  // texts that read the "isCloaced" variable
    float LightTurnTime = 8;                 // seconds per turn of the rays

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void AfterCloseAnimation(const PanelArgs& args) override;

private:
    void Claim();
    engine::TweenHandle _lightTween;
};

}  // namespace bingo
