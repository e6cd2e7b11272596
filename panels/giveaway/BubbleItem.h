// One floating bubble of the giveaway: it bobs up and down showing a prize, and a tap
// offers one piece of that prize.
#pragma once
#include <optional>

#include "core/GameConfigurationRows.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class GiveawayPanel;

class BubbleItem : public engine::Component {
public:
    GiveawayPanel* Giveaway = nullptr;  // the screen it floats on
    int Index = 0;                      // its slot in GiveawayPanel::AllBubblesItems
    float Duration = 1;                 // seconds of one bob
    float BobHeight = 16;               // how far it rises over one bob
    float FadeTime = 0.5f;              // each half of a change of prize
    engine::Button* BubbleClaimButton = nullptr;
    engine::Image* Icon = nullptr;

    // Builds bubble `index` under `parent` at `position`, `size` across.
    static BubbleItem* Create(engine::Node* parent, int index, engine::Vec2 position, float size);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows `prize` (fading out and back in); with no prize the bubble leaves the screen
    // for the rest of the app run.
    void RefreshBubble(std::optional<BalanceConfig> prize);
    const std::optional<BalanceConfig>& Prize() const { return _balanceConfig; }

private:
    void Claim();

    engine::CanvasGroup* _canvasGroup = nullptr;
    std::optional<BalanceConfig> _balanceConfig;
    engine::TweenHandle _bubbleTweener;
    engine::Sequence _fade;
    engine::Vec2 _startPosition;
};

}  // namespace bingo
