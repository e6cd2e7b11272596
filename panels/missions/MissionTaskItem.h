// One mission row: its picture, title, reward and a button that shows the progress
// ("n/target"), offers the claim once the target is reached, and reads "Claimed" after.
// The claim mark is stored under the row's place in the list hierarchy.
#pragma once
#include <functional>
#include <string>

#include "core/GameConfigurationRows.h"
#include "engine/Scene.h"

namespace bingo {

class MissionTaskItem : public engine::Component {
public:
    static constexpr const char* KEY_PATTERN = "mission_item_{0}_{1}";

    engine::Text* Title = nullptr;
    engine::Text* RewardValue = nullptr;
    engine::Text* ProgressValue = nullptr;
    engine::Button* ClaimButton = nullptr;
    engine::Image* Icon = nullptr;
    engine::Image* RewardIcon = nullptr;
    std::function<void(MissionTaskItem*)> OnMissionClaimClicked;
    bingo::MissionData MissionData;

    // Builds a row named `name` as the last child of `parent`.
    static MissionTaskItem* Create(engine::Node* parent, const std::string& name);

    // The store key of the claim mark: {0} is the place of the row's list among its
    // siblings, {1} the row's place in its list.
    std::string Key() const;
    bool IsClaimed() const;
    void SetClaimed(bool value);
    void UpdateItem();
};

}  // namespace bingo
