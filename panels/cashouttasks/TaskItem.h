// One level task of the cash-out tasks screen: reach a level, then tap the gift to claim
// a fixed amount of cash or coins through the double-reward offer. A claim is kept in the
// player record by the task's position in its list.
#pragma once
#include <memory>
#include <string>

#include "core/TaskItemData.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class TaskItem : public engine::Component {
public:
    using Data = TaskItemData;

    static constexpr float PulseScale = 1.1f;
    static constexpr float PulseTime = 1;

    engine::Text* FakeTaskTitle = nullptr;
    engine::Text* FakeTaskProgressText = nullptr;
    engine::Image* FakeTaskProgressForeground = nullptr;
    engine::Image* GiftImage = nullptr;
    engine::Button* GiftButton = nullptr;
    engine::Text* RewardText = nullptr;  // what the task pays
    engine::Image* RewardIcon = nullptr;

    // Builds a task row named `name` under `parent` and returns its component.
    static TaskItem* Create(engine::Node* parent, const std::string& name);

    void Awake() override;
    void OnDestroy() override;

    void UpdateData(int index, bool isCash, const Data& data);

    bool IsClaimed() const;
    bool IsPulsing() const { return _pulse.IsActive(); }
    int Index() const { return _index; }

private:
    void Claim();

    Data _data;
    bool _isCash = false;
    int _index = 0;
    engine::TweenHandle _pulse;
    // This row while it lives: an open offer marks the task and refreshes the row through it.
    std::shared_ptr<TaskItem*> _self = std::make_shared<TaskItem*>(this);
};

}  // namespace bingo
