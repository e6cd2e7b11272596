// The cash-out tasks screen the hub opens from a balance plate. Below the balances'
// unlock level it lists level tasks that pay coins or cash, and its button starts a
// one-card game; from that level on it shows the videos and days tasks.
#pragma once
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Event.h"
#include "engine/Tween.h"
#include "panels/cashouttasks/TaskItem.h"

namespace bingo {

// What the screen is opened with: [] or [bool], true when opened from the coins balance.
struct CashOutTasksArgs {
    bool FromCoinsBalance = false;

    static CashOutTasksArgs From(const PanelArgs& args) { return {!args.empty() && ArgAt<bool>(args, 0)}; }
    PanelArgs ToArgs() const { return {FromCoinsBalance}; }
};

class CashOutTasksPanel : public UIBasePanel {
public:
    static constexpr int VideoTasksTarget = 50;
    static constexpr int DaysTasksTarget = 7;
    static constexpr float LightTurnTime = 8;

    engine::Node* LightRoot = nullptr;
    engine::Node* NormalWindowRoot = nullptr;
    engine::Node* FakeWindowRoot = nullptr;
    engine::Text* BalanceText = nullptr;
    // CloseButton (the base's field) closes the normal window; while the level tasks show,
    // it points at FakeCloseButton, so the back button closes the window shown.
    engine::Button* CashOutButton = nullptr;
    std::string TipText = "CashOutTasks.tip";  // string key of the normal button's tip
    engine::Text* VideoTasksProgressText = nullptr;
    engine::Image* VideoTasksProgressForeground = nullptr;
    engine::Text* DaysTasksProgressText = nullptr;
    engine::Image* DaysTasksProgressForeground = nullptr;
    engine::Text* FakeBalanceText = nullptr;
    engine::Image* FakeBalanceIcon = nullptr;
    engine::Button* FakeCloseButton = nullptr;
    engine::Button* FakeCashOutButton = nullptr;
    engine::Node* FakeTasksRoot = nullptr;
    std::function<TaskItem*(engine::Node* parent, const std::string& name)> FakeTaskPrefab = &TaskItem::Create;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void OnDestroy() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    void UpdateBalanceText();
    const std::vector<TaskItem*>& Tasks() const { return _tasks; }
    bool IsFromCoinsBalance() const { return _isFromCoinsBalance; }

private:
    bool _isFromCoinsBalance = false;
    std::vector<TaskItem*> _tasks;
    engine::Button* _closeButton = nullptr;
    engine::TweenHandle _light;
    engine::Lifetime _life;
};

}  // namespace bingo
