/*
 * Builds the cash-out tasks screen and fills it from the player's record. Template lays out both
 * windows and hands their nodes to the component, Awake wires the taps, the turning light and the
 * balance subscription, and BeforeShowAnimation picks the one window to show by whether the
 * balances are unlocked. The flag read from the opening arguments steers the balance line, its
 * icon and the list of level tasks, so it has to be set before any of them is refreshed. Task rows
 * are TaskItem components that handle their own claims; the panel only creates, fills and destroys
 * them.
 */
#include "panels/cashouttasks/CashOutTasksPanel.h"

#include <algorithm>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "core/ui/PanelKit.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kTipDuration = 1;
constexpr float kTaskBarWidth = 760;

engine::Text* WindowTitle(Node* window, const std::string& key, float y) {
    engine::Text* title = kit::Label(window, "Title", key, {0, y}, {600, 110}, 66, Palette::Gold, true);
    title->wrap = false;
    kit::Outline(title, 4);
    return title;
}

// A balance line: the currency's picture and a big number.
engine::Text* BalanceLine(Node* window, const std::string& name, const std::string& iconName, float y,
                          engine::Image** icon) {
    Node* line = window->AddChild(name + "Line");
    line->rect.anchoredPosition = {0, y};
    line->SetSize({700, 130});
    auto* plate = line->AddComponent<engine::Image>();
    plate->color = Palette::BackgroundDeep;
    // Half the line's height of 130, which rounds the ends of the plate into half circles.
    plate->cornerRadius = 65;
    plate->raycastTarget = false;
    // The picture starts as cash; the caller can take it through `icon` to swap its sprite later,
    // or pass null when it has no need to.
    engine::Image* picture = kit::Picture(line, iconName, "art/cash.svg", {-270, 0}, {100, 100});
    if (icon) *icon = picture;
    engine::Text* text = kit::Label(line, name, "", {50, 0}, {540, 110}, 80, Palette::TextLight, true);
    text->wrap = false;
    return text;
}

// A task of the normal window: its caption, a bar and "n/target" over the bar.
void ProgressTask(Node* window, const std::string& name, const std::string& captionKey, float y, engine::Color color,
                  engine::Text** text, engine::Image** fill) {
    // The progress text and the fill image go back through `text` and `fill`, which are written
    // without a check, so both must point somewhere. They start without a value; SetBar supplies
    // it at each showing.
    Node* task = window->AddChild(name);
    task->rect.anchoredPosition = {0, y};
    task->SetSize({840, 210});
    auto* plate = task->AddComponent<engine::Image>();
    plate->color = Palette::PanelLight;
    plate->cornerRadius = 36;
    plate->raycastTarget = false;
    engine::Text* caption = kit::Label(task, "Caption", captionKey, {0, 50}, {kTaskBarWidth, 70}, 44,
                                            Palette::TextLight, true);
    caption->wrap = false;
    Node* bar = task->AddChild("Bar");
    bar->rect.anchoredPosition = {0, -40};
    bar->SetSize({kTaskBarWidth, 64});
    auto* back = bar->AddComponent<engine::Image>();
    back->color = Palette::BackgroundDeep;
    back->cornerRadius = 32;
    back->raycastTarget = false;
    Node* fillNode = bar->AddChild(name + "ProgressForeground");
    fillNode->Stretch();
    auto* image = fillNode->AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = 32;
    // A filled image is cut off at fillAmount, so SetBar can move the bar without resizing the
    // node, which stays stretched over the whole track.
    image->filled = true;
    image->fillMethod = engine::FillMethod::Horizontal;
    image->raycastTarget = false;
    engine::Text* progress =
        kit::Label(bar, name + "ProgressText", "", {0, 0}, {kTaskBarWidth - 40, 58}, 42, Palette::TextLight, true);
    progress->wrap = false;
    kit::Outline(progress, 3);
    *text = progress;
    *fill = image;
}

// Shows progress capped at the target: 63 of 50 reads "50/50" with a full bar, and 3 of 7 reads
// "3/7" with the bar at about 0.43. The target must be above zero, since it is both the upper
// bound of the clamp and the divisor; the callers pass the constants 50 and 7.
void SetBar(engine::Text* text, engine::Image* fill, int value, int target) {
    const int shown = std::clamp(value, 0, target);
    if (text) text->text = std::to_string(shown) + "/" + std::to_string(target);
    if (fill) fill->fillAmount = static_cast<float>(shown) / static_cast<float>(target);
}

}  // namespace

UIBasePanel* CashOutTasksPanel::Template(Node* root) {
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    Node* background = root->AddChild("Background");
    background->Stretch();
    background->AddComponent<engine::Image>()->color = Palette::Background;  // swallows touches
    // Added before the two windows and kept outside both, so the same light serves whichever one
    // is shown.
    engine::Image* light = kit::Picture(root, "LightRoot", "art/loading_rays.svg", {0, 300}, {1100, 1100});
    light->color = {1, 1, 1, 0.35f};

    // From the balances' unlock level on: the videos and days tasks.
    Node* normal = kit::Window(root, "NormalWindowRoot", {0, -40}, {940, 1320});
    WindowTitle(normal, "CashOutTasks.title", 560);
    engine::Image* cashIcon = nullptr;
    engine::Text* balance = BalanceLine(normal, "BalanceText", "CashIcon", 400, &cashIcon);
    engine::Text* videoText = nullptr;
    engine::Image* videoFill = nullptr;
    ProgressTask(normal, "VideoTasks", "CashOutTasks.videos", 160, Palette::Accent, &videoText, &videoFill);
    engine::Text* daysText = nullptr;
    engine::Image* daysFill = nullptr;
    ProgressTask(normal, "DaysTasks", "CashOutTasks.days", -90, Palette::Cash, &daysText, &daysFill);
    kit::Label(normal, "Note", "CashOutTasks.note", {0, -290}, {840, 130}, 36, Palette::TextMuted);
    engine::Button* cashOut =
        kit::Button(normal, "CashOutButton", "CashOutTasks.cash_out", {0, -500}, {560, 160}, Palette::Accent);
    engine::Button* close = kit::CloseButton(normal);

    // Below it: the level tasks.
    Node* fake = kit::Window(root, "FakeWindowRoot", {0, -30}, {980, 1560});
    WindowTitle(fake, "CashOutTasks.title_levels", 680);
    engine::Image* fakeIcon = nullptr;
    engine::Text* fakeBalance = BalanceLine(fake, "FakeBalanceText", "FakeBalanceIcon", 530, &fakeIcon);
    Node* tasks = fake->AddChild("FakeTasksRoot");
    tasks->rect.anchoredPosition = {0, 10};
    // The height holds exactly four task rows: 4 rows of 200 plus 3 gaps of 20 make 860. A longer
    // list, taller rows or wider spacing needs a taller root.
    tasks->SetSize({900, 860});
    // The layout group places the rows, which is why TaskItem::Create gives a row a size but no
    // position.
    auto* list = tasks->AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = 20;
    list->childAlignment = engine::TextAlign::Top;
    engine::Button* play =
        kit::Button(fake, "FakeCashOutButton", "CashOutTasks.play", {0, -620}, {600, 170}, Palette::Accent);
    engine::Button* fakeClose = kit::CloseButton(fake);
    // Both close buttons come from the same kit call, which takes no name, so this one is renamed
    // to tell their nodes apart.
    fakeClose->GetNode()->SetName("FakeCloseButton");

    auto* panel = root->AddComponent<CashOutTasksPanel>();
    panel->WindowAnimationScale = {1, 1, 1};
    panel->LightRoot = light->GetNode();
    panel->NormalWindowRoot = normal;
    panel->FakeWindowRoot = fake;
    panel->BalanceText = balance;
    panel->CloseButton = close;
    panel->CashOutButton = cashOut;
    panel->VideoTasksProgressText = videoText;
    panel->VideoTasksProgressForeground = videoFill;
    panel->DaysTasksProgressText = daysText;
    panel->DaysTasksProgressForeground = daysFill;
    panel->FakeBalanceText = fakeBalance;
    panel->FakeBalanceIcon = fakeIcon;
    panel->FakeCloseButton = fakeClose;
    panel->FakeCashOutButton = play;
    panel->FakeTasksRoot = tasks;
    // Set once here because the normal window shows cash whatever balance the screen was opened
    // from. The other window's icon depends on that, so UpdateBalanceText sets it.
    if (GameConfiguration::Instance && cashIcon)
        cashIcon->sprite = GameConfiguration::Instance->GetBalanceItem(RewardID::Cash).Icon;
    return panel;
}

void CashOutTasksPanel::Awake() {
    UIBasePanel::Awake();
    // Keeps the normal window's button, because BeforeShowAnimation points CloseButton at the
    // other window's button while the level tasks show and needs this one to switch back.
    _closeButton = CloseButton;
    // Each loop turns the light a full 360 degrees, so the restart lands on the angle it began
    // with and no jump is seen. The loop has no end of its own; OnDestroy kills it.
    if (LightRoot)
        _light = engine::tween::Rotate(LightRoot, 360, LightTurnTime)
                     .SetRelative()
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Restart);
    UpdateBalanceText();
    if (GameManager* game = GameManager::Instance) {
        // Keeps the shown amount current while the panel exists, for example after a task's reward
        // is paid. The callback holds `this`, so the subscription is tied to _life, which
        // OnDestroy ends.
        _life += game->OnBalanceChanged.Subscribe([this](RewardID id, int) {
            if (id == RewardID::Gold || id == RewardID::Cash) UpdateBalanceText();
        });
    }
    // Both close buttons share this handler, and both are wired here once, so switching windows
    // later needs no new listeners.
    auto hide = [this] { UIManager::Instance->HidePanel(this); };
    if (CloseButton) AddClickListenerWithSound(CloseButton, hide);
    if (FakeCloseButton) AddClickListenerWithSound(FakeCloseButton, hide);
    if (CashOutButton)
        AddClickListenerWithSound(CashOutButton, [this] {
            // The tap only shows a tip; it reads neither progress bar and changes nothing in the
            // player's record.
            UIManager::Instance->ShowTip(engine::Ctx().localization->Get(TipText), kTipDuration);
        });
    if (FakeCashOutButton)
        AddClickListenerWithSound(FakeCashOutButton, [this] {
            UIManager::Instance->HidePanel(this);
            // The argument 0 marks this message as coming from the play button;
            // AfterCloseAnimation sends Main one with no arguments.
            UIManager::Instance->SendMessage(UIPanelID::CashOutTasks, UIPanelID::Main, {0});
        });
}

void CashOutTasksPanel::OnDestroy() {
    UIBasePanel::OnDestroy();
    _light.Kill();
    _life.End();
}

// Writes both windows' balance lines, shown or not. The normal one is always formatted cash; the
// other follows _isFromCoinsBalance and shows gold as a plain whole number. Without a GameManager
// the texts stay as they were.
void CashOutTasksPanel::UpdateBalanceText() {
    const GameManager* game = GameManager::Instance;
    if (!game) return;
    const std::string cash = GameManager::GetCashValueFormatted(game->GameData.Cash);
    if (BalanceText) BalanceText->text = cash;
    if (FakeBalanceText) FakeBalanceText->text = _isFromCoinsBalance ? std::to_string(game->GameData.Gold) : cash;
    if (FakeBalanceIcon && GameConfiguration::Instance)
        FakeBalanceIcon->sprite =
            GameConfiguration::Instance->GetBalanceItem(_isFromCoinsBalance ? RewardID::Gold : RewardID::Cash).Icon;
}

void CashOutTasksPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // Showing the panel requires a GameManager; unlike UpdateBalanceText, this method has no path
    // without one.
    GameManager& game = *GameManager::Instance;
    const GameData& data = game.GameData;
    const bool unlocked = game.IsBalancesUnlockCompleted();
    if (NormalWindowRoot) NormalWindowRoot->SetActive(unlocked);
    if (FakeWindowRoot) FakeWindowRoot->SetActive(!unlocked);
    // The window and its close button must change together, or the back button would act on the
    // hidden window. The normal button is taken from _closeButton because CloseButton may still
    // hold the other one from an earlier showing.
    WindowRoot = unlocked ? NormalWindowRoot : FakeWindowRoot;
    CloseButton = unlocked ? _closeButton : FakeCloseButton;

    // Read before UpdateBalanceText and before the rows are built, as both depend on it. The call
    // in Awake ran with the default, cash, so the line is refreshed here for the balance actually
    // chosen.
    _isFromCoinsBalance = CashOutTasksArgs::From(args).FromCoinsBalance;
    UpdateBalanceText();

    if (!unlocked && FakeTasksRoot) {
        // The panel can be shown again with the other balance or at a higher level, so the old
        // rows go first; otherwise the new ones would pile up below them. The list is cleared too,
        // so Tasks() gives out no destroyed rows.
        for (TaskItem* task : _tasks) task->GetNode()->Destroy();
        _tasks.clear();
        const auto& rows = _isFromCoinsBalance ? data.FGoldRewards : data.FCashRewards;
        // The reward list may be absent, in which case the window shows no rows.
        if (rows) {
            for (std::size_t i = 0; i < rows->size(); ++i) {
                TaskItem* task = FakeTaskPrefab(FakeTasksRoot, "Task" + std::to_string(i));
                // The position in the list is the key a claim is stored under, separately for cash
                // and coins. Reordering a reward list or inserting into its middle would therefore
                // move players' existing claims onto other tasks.
                task->UpdateData(static_cast<int>(i), !_isFromCoinsBalance, (*rows)[i]);
                _tasks.push_back(task);
            }
        }
    }
    if (FadeGroup()) FadeGroup()->alpha = 0;

    // Filled at each showing, even when the level tasks are up, so the bars carry the record's
    // current numbers. They do not follow changes while the panel stays open.
    SetBar(VideoTasksProgressText, VideoTasksProgressForeground, data.TotalRewardedAdViewed, VideoTasksTarget);
    SetBar(DaysTasksProgressText, DaysTasksProgressForeground, data.CashoutTasksDays, DaysTasksTarget);
}

void CashOutTasksPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    UIManager::Instance->SendMessage(UIPanelID::CashOutTasks, UIPanelID::Main, {});
}

}  // namespace bingo
