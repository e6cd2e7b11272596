// One day of the daily calendar: its title (today, day N or claimed), the prize picture
// and amount, a turning light behind today's prize, and the ad or claimed marker.
#pragma once
#include <string>

#include "core/Types.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "panels/dailyreward/DailyRewardData.h"

namespace bingo {

class DailyRewardPanel;

class DailyRewardItem : public engine::Component {
public:
    static constexpr float LightTurnTime = 8;   // seconds per turn of today's light
    static constexpr float ClaimFadeTime = 0.35f;

    engine::Text* Title = nullptr;
    engine::Node* LightRoot = nullptr;
    engine::Image* Icon = nullptr;
    engine::Image* Background = nullptr;
    engine::Text* RewardValue = nullptr;  // its outline is the text's own
    engine::Image* ClaimedIcon = nullptr;
    std::string DisabledBackground;
    std::string ActiveBackground;
    engine::Color DisabledOutline;
    engine::Color ActiveOutlineColor;
    engine::Color DisabledRewardValueTextColor;
    engine::Color ActiveRewardValueTextColor;
    engine::Button* ClaimButton = nullptr;  // on the view's own node
    bool IsClaimed = false;

    // Builds a day named `name` under `parent`, centred at `position`; a wide day lays its
    // prize out side by side instead of one above the other.
    static DailyRewardItem* Create(engine::Node* parent, const std::string& name, engine::Vec2 position,
                                   engine::Vec2 size, bool wide);

    void SetItem(RewardID id, int value, int dayIndex, bool isClaimed, bool isDisabled, bool isToday,
                 const DailyRewardItemData& data, DailyRewardPanel* panel);
    // Shows the entry's claimed state again (after a claim).
    void RefreshItemStatus(const DailyRewardItemData& data);
    bool IsCanClaimed() const;
    const DailyRewardItemData& GetData() const { return _data; }
    // Fades the claimed marker in.
    void Claim();

    void OnDisable() override;

private:
    void ApplyLook(bool active);
    void StopLight();

    engine::TweenHandle _tweener;
    engine::TweenHandle _lightTween;
    DailyRewardPanel* _panel = nullptr;
    DailyRewardItemData _data;
};

}  // namespace bingo
