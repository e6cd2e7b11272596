/*
 * Shows the missions in two lists, pays a reached one through the double-reward offer, and starts
 * counters and claims over when the reset time passes. Rows are made once in Awake and only
 * redrawn afterwards. Two pieces of state must move together: the reset time and counters held by
 * GameManager, and the claim marks in the prefs store, which are tied to a period by that same
 * reset time. The period is checked at each opening and then after each wait of the countdown,
 * which runs until the panel has closed.
 */
#include "panels/missions/MissionsPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace bingo {

namespace {

constexpr engine::Vec2 kWindowSize{880, 1480};  // shown 1.2 times as large
constexpr engine::Vec2 kListSize{820, 1240};
constexpr float kListWidth = 780;
constexpr float kSpacing = 18;
constexpr const char* kTimeSpanPattern = "hh\\:mm\\:ss";

engine::DateTime Now() { return engine::Ctx().clock->Now(); }

engine::Node* AddHeading(engine::Node* content, const char* name, const std::string& key) {
    engine::Text* heading = kit::Label(content, name, key, {0, 0}, {kListWidth, 64}, 40, Palette::Gold, true);
    heading->alignment = engine::TextAlign::Left;
    heading->wrap = false;
    kit::Outline(heading, 3);
    return heading->GetNode();
}

// The list starts with no height; InitializeMissions sets it once the rows exist, and the
// content's own size depends on that.
engine::Node* AddList(engine::Node* content, const char* name) {
    engine::Node* list = content->AddChild(name);
    list->SetSize({kListWidth, 0});
    auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = kSpacing;
    layout->childAlignment = engine::TextAlign::Top;
    return list;
}

}  // namespace

UIBasePanel* MissionsPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = kWindowSize, .title = "Missions.title", .titleDrop = 80, .titleSize = {600, 100}});
    engine::Node* window = popup.window;
    popup.title->wrap = false;
    engine::Text* timer =
        kit::Label(window, "ResetTimerText", "Missions.reset_in", {0, 575}, {760, 56}, 40, Palette::TextLight, true);
    timer->wrap = false;

    engine::Node* scrollNode = window->AddChild("ScrollRect");
    scrollNode->rect.anchoredPosition = {0, -70};
    scrollNode->SetSize(kListSize);
    auto* well = scrollNode->AddComponent<engine::Image>();
    well->color = Palette::Background;
    well->cornerRadius = 44;
    scrollNode->AddComponent<engine::RectMask>();
    engine::Node* content = scrollNode->AddChild("Content");
    // Anchored and pivoted at the top edge, so the content grows downwards as rows add height.
    content->SetAnchors({0, 1}, {1, 1});
    content->rect.pivot = {0.5f, 1};
    content->rect.sizeDelta = {0, 0};
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = kSpacing;
    layout->padding = {20, 20, 24, 30};
    layout->childAlignment = engine::TextAlign::Top;
    content->AddComponent<engine::ContentSizeFitter>();
    auto* scroll = scrollNode->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;

    // The claim marks are stored by the lists' places in here: keep this order.
    AddHeading(content, "BingoMissionsTitle", "Missions.bingo_missions");
    engine::Node* bingo = AddList(content, "BingoMissionContentRoot");
    AddHeading(content, "ExtraMissionsTitle", "Missions.extra_missions");
    engine::Node* extra = AddList(content, "ExtraMissionContentRoot");
    auto* panel = popup.Finish<MissionsPanel>();
    // These pointers have to be in place before Awake: InitializeMissions returns without making a
    // single row if the factory or either list is missing.
    panel->ScrollRect = scroll;
    panel->MissionTaskPrefab = &MissionTaskItem::Create;
    panel->BingoMissionContentRoot = bingo;
    panel->ExtraMissionContentRoot = extra;
    panel->ResetTimerText = timer;
    return panel;
}

void MissionsPanel::Awake() {
    UIBasePanel::Awake();
    InitializeMissions();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

void MissionsPanel::InitializeMissions() {
    if (!MissionTaskPrefab || !BingoMissionContentRoot || !ExtraMissionContentRoot || !GameConfiguration::Instance)
        return;
    for (const MissionData& mission : GameConfiguration::Instance->MissionsData) {
        // A mission's row index follows the table order within its own list, and the claim mark is
        // stored by that index, so reordering the table hands existing marks to other missions.
        engine::Node* list = mission.IsExtraMission ? ExtraMissionContentRoot : BingoMissionContentRoot;
        MissionTaskItem* row = MissionTaskPrefab(list, "MissionTaskItem" + std::to_string(list->ChildCount()));
        row->MissionData = mission;
        row->OnMissionClaimClicked = [this](MissionTaskItem* item) { OnMissionItemClaimClicked(item); };
        if (row->ClaimButton)
            AddClickListenerWithSound(row->ClaimButton, [row] {
                // The handler is looked up at the moment of the click, so one assigned to the row
                // later still takes effect.
                if (row->OnMissionClaimClicked) row->OnMissionClaimClicked(row);
            });
        _missionTasks.push_back(row);
    }
    // The rows never change, so each list takes the height of its rows once.
    for (engine::Node* list : {BingoMissionContentRoot, ExtraMissionContentRoot}) {
        // Three rows 190 high with two gaps of 18 give 606; an empty list keeps height 0, as the
        // gaps are added only from the second row on.
        float height = 0;
        for (const auto& row : list->Children()) height += row->Size().y;
        if (list->ChildCount() > 1) height += kSpacing * static_cast<float>(list->ChildCount() - 1);
        list->SetSize({list->Size().x, height});
    }
}

// Nothing here checks the progress: that rule rests on UpdateItem, which leaves the button enabled
// only when the target is reached and the mission is unclaimed.
void MissionsPanel::OnMissionItemClaimClicked(MissionTaskItem* item) {
    if (item->IsClaimed()) return;
    // A second tap while the offer is up opens no second one.
    if (UIManager::Instance->IsPanelShowing(UIPanelID::DoubleReward)) return;
    const bingo::MissionData& mission = item->MissionData;
    // The row is marked when the offer is answered (taken, or given up by closing), so an
    // offer cut short by quitting leaves the mission to claim again.
    DoubleRewardArgs offer{mission.RewardID, mission.RewardValue, false};
    offer.OnAnswered = [item] {
        item->SetClaimed(true);
        item->UpdateItem();
    };
    UIManager::Instance->ShowPanel(UIPanelID::DoubleReward, offer.ToArgs());
}

// The next reset is counted from now, not from the missed moment, so after a long absence one
// reset is enough and the new period has its full length.
void MissionsPanel::ResetCounters() {
    GameManager* game = GameManager::Instance;
    if (!game) return;
    game->GameData.NextResetMissions = Now().AddHours(GameManager::MISSIONS_RESET_HOURS);
    game->ResetMissionsBalances();
}

void MissionsPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    const GameManager* game = GameManager::Instance;
    // The marks are cleared here directly because ClearMarksOfEndedPeriod keeps them when no
    // period has been stored yet. ResetCounters comes first, so that the period recorded below is
    // the new one.
    if (game && Now() >= game->GameData.NextResetMissions) {
        ResetCounters();
        for (MissionTaskItem* row : _missionTasks) row->SetClaimed(false);
    }
    // Still needed when no reset happened just now: the counters may have started over before this
    // opening, which shows only as a stored period that differs from the current one.
    ClearMarksOfEndedPeriod();
    StartTimer();
    // The rows are redrawn last, after every step that can change their counters or marks.
    for (MissionTaskItem* row : _missionTasks) row->UpdateItem();
    if (ScrollRect) engine::Ctx().routines->Start(this, ApplyScrollPosition(ScrollRect, 1));
}

void MissionsPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    DisableTimer();
}

void MissionsPanel::ShowTimeLeft() {
    const GameManager* game = GameManager::Instance;
    if (!ResetTimerText || !game) return;
    const std::string left = (game->GameData.NextResetMissions - Now()).Format(kTimeSpanPattern);
    if (auto* text = ResetTimerText->GetNode()->GetComponent<engine::LocalizedText>())
        text->SetVariable("time", left);
    else
        ResetTimerText->text = left;
}

void MissionsPanel::StartTimer() {
    DisableTimer();  // one countdown at a time
    _resetTimer = engine::Ctx().routines->Start(this, TimerCoroutine());
}

// The loop has no end of its own and stops only through the handle kept in _resetTimer. It writes
// the time before its first wait, so the countdown is right as soon as it starts.
engine::Routine MissionsPanel::TimerCoroutine() {
    while (true) {
        ShowTimeLeft();
        co_await engine::WaitForSecondsRealtime(TimerInterval);
        // While the list is open the counters and the claims start over on time.
        const GameManager* game = GameManager::Instance;
        if (game && Now() >= game->GameData.NextResetMissions) {
            // The reset time must move before the marks are checked: ClearMarksOfEndedPeriod
            // compares it with the stored period and would otherwise find them equal and clear
            // nothing.
            ResetCounters();
            ClearMarksOfEndedPeriod();
            for (MissionTaskItem* row : _missionTasks) row->UpdateItem();
        }
    }
}

void MissionsPanel::ClearMarksOfEndedPeriod() {
    const GameManager* game = GameManager::Instance;
    if (!game) return;
    engine::PrefsStore& prefs = *engine::Ctx().prefs;
    // The end of the period serves as its name: as long as NextResetMissions stands still the
    // strings match and the marks stay, and any change of it makes them differ.
    const std::string period = std::to_string(game->GameData.NextResetMissions.UtcTicks());
    const std::string stored = prefs.GetString(MARKS_PERIOD_KEY, "");
    if (stored == period) return;
    if (!stored.empty())
        for (MissionTaskItem* row : _missionTasks) row->SetClaimed(false);
    // Recorded after the marks are cleared, so an interruption between the two leaves the old
    // period stored and the clearing is done again next time.
    prefs.SetString(MARKS_PERIOD_KEY, period);
    prefs.Flush();
}

void MissionsPanel::DisableTimer() {
    if (_resetTimer) engine::Ctx().routines->Stop(_resetTimer);
    // The handle is emptied so that a repeated call does not stop the same routine twice.
    _resetTimer = {};
}

}  // namespace bingo
