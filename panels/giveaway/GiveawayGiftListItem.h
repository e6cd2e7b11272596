// One row of the giveaway's gift list: a prize with its bar of collected pieces against
// the pieces that complete it, and the redeem button.
#pragma once

#include "core/GameConfigurationRows.h"
#include "core/Types.h"
#include "engine/LocalizedText.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class GiveawayGiftListItem : public engine::Component {
public:
    static constexpr float ProgressTweenDuration = 0.5f;

    RewardID ID{};  // the prize of the row
    engine::Image* Icon = nullptr;
    engine::Image* ProgressForeground = nullptr;  // filled horizontally, 0..1
    engine::LocalizedText* Title = nullptr;
    engine::Text* ProgressValue = nullptr;
    engine::Button* RedeemButton = nullptr;

    // Builds row `index` for the prize `id` under `parent`, `size` large.
    static GiveawayGiftListItem* Create(engine::Node* parent, int index, RewardID id, engine::Vec2 size);

    void Awake() override;

    void SetReward(const BalanceConfig& balance);
    // The count catches up at once, the bar over ProgressTweenDuration.
    void UpdateProgress();
    float TargetShare() const;  // the share the bar shows, or is heading for

private:
    int Amount() const;
    void Redeem();

    BalanceConfig _balance;
    engine::TweenHandle _fillTween;
};

}  // namespace bingo
