// Short goals from the mission table in two lists (bingo missions and extra missions):
// play bingo games, spin the lucky wheel, take lucky spins. A reached goal pays its Gold
// or Cash through the double-reward offer; counters and claims start over every 10 hours.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ui/UIBasePanel.h"
#include "engine/Routine.h"
#include "panels/missions/MissionTaskItem.h"

namespace bingo {

class MissionsPanel : public UIBasePanel {
public:
    static constexpr float TimerInterval = 1;  // seconds of real time between countdown updates
    // The reset period the stored claim marks belong to, named by the moment it ends.
    static constexpr const char* MARKS_PERIOD_KEY = "missions_marks_period";

    engine::ScrollRect* ScrollRect = nullptr;
    // Builds one row under a list; a row is made for every mission when the panel is created.
    std::function<MissionTaskItem*(engine::Node* parent, const std::string& name)> MissionTaskPrefab;
    engine::Node* BingoMissionContentRoot = nullptr;
    engine::Node* ExtraMissionContentRoot = nullptr;
    engine::Text* ResetTimerText = nullptr;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    const std::vector<MissionTaskItem*>& MissionTasks() const { return _missionTasks; }
    void DisableTimer();

private:
    void InitializeMissions();
    void OnMissionItemClaimClicked(MissionTaskItem* item);
    void StartTimer();
    void ShowTimeLeft();
    engine::Routine TimerCoroutine();
    // Moves the next reset on and zeroes the three counters (saved with the record).
    static void ResetCounters();
    // Clears the claim marks when the counters have started over since they were written
    // (at the app's start, on this list's countdown or at its opening), so every period
    // can pay each mission once. Marks stored before periods were recorded are kept.
    void ClearMarksOfEndedPeriod();

    std::vector<MissionTaskItem*> _missionTasks;
    engine::RoutineHandle _resetTimer;
};

}  // namespace bingo
