// One segment of the prize wheel: the prize's icon and its amount ("x200", "x0.20"),
// laid out along the segment's radius.
#pragma once
#include "core/Types.h"
#include "engine/LocalizedText.h"
#include "engine/Scene.h"

namespace bingo {

class WheelRewardItem : public engine::Component {
public:
    engine::Image* Icon = nullptr;
    engine::LocalizedText* Label = nullptr;

    // Builds a segment view under `parent`, turned so that it points away from the centre
    // at `degrees` clockwise from the top, `radius` canvas units out.
    static WheelRewardItem* Create(engine::Node* parent, const char* name, float degrees, float radius);

    // Shows the icon of `id` and its amount; Cash amounts are in hundredths.
    void SetReward(RewardID id, int count);
};

}  // namespace bingo
