// Test fixture for the cash-out screens: the hub fixture with the real cash-out, info,
// tasks and double-reward panels registered, app runs that restart on the same store,
// and helpers that fill in the form.
#pragma once
#include <string>
#include <vector>

#include "HubFixture.h"
#include "engine/Json.h"
#include "panels/cashout/CashOutInfoPanel.h"
#include "panels/cashout/CashOutPanel.h"
#include "panels/cashouttasks/CashOutTasksPanel.h"
#include "panels/doublereward/DoubleRewardPanel.h"

class CashOutFixture : public HubFixture {
public:
    // A fresh panel manager, made after the input, so the back button reaches it.
    CashOutFixture() {
        NewAppRun(false);
        RegisterPanels();
    }

    // The real panels, as pop-ups (in place of the recording rows, whose first row would
    // otherwise decide that they are not).
    void RegisterPanels() {
        Register(bingo::UIPanelID::CashOut, bingo::CashOutPanel::Template);
        Register(bingo::UIPanelID::CashOutInfo, bingo::CashOutInfoPanel::Template);
        Register(bingo::UIPanelID::CashOutTasks, bingo::CashOutTasksPanel::Template);
        Register(bingo::UIPanelID::DoubleReward, bingo::DoubleRewardPanel::Template);
    }
    void Register(bingo::UIPanelID id, bingo::PanelTemplate prefab) {
        std::erase_if(ui->ScreensList, [id](const bingo::UIPanelData& row) { return row.ID == id; });
        ui->RegisterPanel(id, true, std::move(prefab));
    }

    // A player past the guide with `gold` coins at `level`, on the hub. `setup` may change
    // the record further, as a stored document would hold it.
    template <class F>
    void OnHub(int gold, int level, F setup) {
        OpenHub([&](bingo::GameData& d) {
            d.GuideStep = bingo::GuideStep::Completed;
            d.IsRateUs = true;
            d.Level = level;
            d.Gold = gold;
            d.FCashRewards = configuration->FCashRewards;
            d.FGoldRewards = configuration->FGoldRewards;
            setup(d);
        });
        Seconds(1);  // the ads load
    }
    void OnHub(int gold, int level = 10) {
        OnHub(gold, level, [](bingo::GameData&) {});
    }
    // The next app run on the same store, back on the hub.
    template <class F>
    void Restart(F setup) {
        NewAppRun(true);
        RegisterPanels();
        OpenHub(setup);
        Seconds(1);
    }
    void Restart() {
        Restart([](bingo::GameData&) {});
    }

    void Open(bingo::UIPanelID id, const bingo::PanelArgs& args = {}) {
        ui->ShowPanel(id, args);
        Seconds(0.5);
    }
    void Close(bingo::UIPanelID id) {
        ui->HidePanel(id);
        Seconds(0.5);
    }
    bingo::CashOutPanel& CashOut() { return *dynamic_cast<bingo::CashOutPanel*>(ui->GetPanel(bingo::UIPanelID::CashOut)); }
    bingo::CashOutTasksPanel& Tasks() {
        return *dynamic_cast<bingo::CashOutTasksPanel*>(ui->GetPanel(bingo::UIPanelID::CashOutTasks));
    }

    // A form step is up when its fade group is opaque and takes touches.
    bool StepShown(const std::string& step) const {
        auto* group = Node("CashOut/" + step)->GetComponent<engine::CanvasGroup>();
        return group && group->alpha == 1 && group->blocksRaycasts;
    }
    // Taps a field and types into it, as a player would.
    void Type(const std::string& field, const std::string& text) {
        ASSERT_TRUE(Tap("CashOut/StepOneWindow/" + field)) << field;
        input.TextInput(text);
        Frames(1);
    }
    void Clear(const std::string& field) {
        Node("CashOut/StepOneWindow/" + field)->GetComponent<engine::InputField>()->SetText("");
    }
    // From the cards through both steps with the same name typed twice.
    void Redeem(int card, const std::string& name = "abc") {
        ASSERT_TRUE(Tap("CashOut/Card" + std::to_string(card)));
        Seconds(0.3);
        ASSERT_TRUE(StepShown("StepOneWindow"));
        Type("AccountNameField", name);
        Type("ConfirmNameField", name);
        ASSERT_TRUE(Tap("CashOut/StepOneWindow/RedeemButton"));
        Seconds(0.3);
    }

    std::map<int, bingo::CardTimerData> StoredTimers() const {
        std::map<int, bingo::CardTimerData> timers;
        engine::json::Read(prefs->GetString(bingo::CashOutPanel::TIMERS_DATA_KEY, ""), timers);
        return timers;
    }
    bool CoolingDown(int card) const { return Node("CashOut/Card" + std::to_string(card) + "/TimerOverlay")->ActiveSelf(); }
};
