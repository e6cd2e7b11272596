/*
 * Runs one row of the level tasks: it draws the row from the player's level and claims, and turns
 * a tap on the gift into a double-reward offer. Create builds the nodes, UpdateData puts the row
 * into one of three states (waiting, claimable or claimed), and Claim opens the offer. The claim
 * is recorded only in the offer's answer callback, which then runs UpdateData again. That callback
 * can outlive the row, so it reaches it through the shared _self pointer, which OnDestroy empties.
 */
#include "panels/cashouttasks/TaskItem.h"

#include <algorithm>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/PanelKit.h"

namespace bingo {

using engine::Node;

namespace {

constexpr const char* kTitleKey = "CashOutTasks.task_title";
constexpr const char* kGiftSprite = "art/gift.svg";
constexpr const char* kClaimedSprite = "art/check.svg";
constexpr engine::Vec2 kRowSize{900, 200};
constexpr float kBarWidth = 600;
// Opacity of the gift while the level is not yet reached; claimable and claimed rows are drawn at
// full opacity.
constexpr float kWaitingAlpha = 0.45f;

}  // namespace

TaskItem* TaskItem::Create(Node* parent, const std::string& name) {
    Node* row = parent->AddChild(name);
    row->SetSize(kRowSize);
    auto* plate = row->AddComponent<engine::Image>();
    plate->color = Palette::PanelLight;
    plate->cornerRadius = 36;
    // The plate and the bar let touches through, so only the gift's own node reacts to a tap.
    plate->raycastTarget = false;

    engine::Text* title = kit::Label(row, "FakeTaskTitle", "", {-125, 42}, {kBarWidth, 70}, 44, Palette::TextLight, true);
    title->wrap = false;
    title->alignment = engine::TextAlign::Left;
    Node* bar = row->AddChild("ProgressBar");
    // Centred at -125 with a width of 600, the bar runs from -425 to 175. The gift's tap area, 150
    // wide around 330, starts at 255, so the two stay clear of each other.
    bar->rect.anchoredPosition = {-125, -42};
    bar->SetSize({kBarWidth, 54});
    auto* back = bar->AddComponent<engine::Image>();
    back->color = Palette::BackgroundDeep;
    back->cornerRadius = 27;
    back->raycastTarget = false;
    Node* fillNode = bar->AddChild("FakeTaskProgressForeground");
    fillNode->Stretch();
    auto* fill = fillNode->AddComponent<engine::Image>();
    fill->color = Palette::Cash;
    fill->cornerRadius = 27;
    fill->filled = true;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->raycastTarget = false;
    engine::Text* progress = kit::Label(bar, "FakeTaskProgressText", "", {0, 0}, {kBarWidth - 40, 50}, 36,
                                            Palette::TextLight, true);
    progress->wrap = false;
    kit::Outline(progress, 3);

    Node* giftNode = row->AddChild("GiftButton");
    giftNode->rect.anchoredPosition = {330, 22};
    giftNode->SetSize({150, 140});
    giftNode->AddComponent<engine::Image>()->color = {1, 1, 1, 0};  // catches the tap
    auto* giftButton = giftNode->AddComponent<engine::Button>();
    engine::Image* gift = kit::Picture(giftNode, "GiftImage", kGiftSprite, {0, 0}, {130, 130});
    engine::Image* rewardIcon = kit::Picture(row, "RewardIcon", "art/cash.svg", {262, -72}, {46, 46});
    engine::Text* reward = kit::Label(row, "RewardText", "", {350, -72}, {130, 52}, 36, Palette::Gold, true);
    reward->wrap = false;
    reward->alignment = engine::TextAlign::Left;

    // The row wakes once its fields are set, so its creation hook sees them.
    row->SetActive(false);
    auto* item = row->AddComponent<TaskItem>();
    item->FakeTaskTitle = title;
    item->FakeTaskProgressText = progress;
    item->FakeTaskProgressForeground = fill;
    item->GiftImage = gift;
    item->GiftButton = giftButton;
    item->RewardText = reward;
    item->RewardIcon = rewardIcon;
    row->SetActive(true);
    return item;
}

void TaskItem::Awake() {
    // GiftButton has to be set by now, or the row never gets its tap; Create ensures this by
    // activating the row last.
    if (GiftButton) AddClickListenerWithSound(GiftButton, [this] { Claim(); });
}

// Emptying _self tells an offer still open that the row is gone: its callback still records the
// claim but skips the refresh.
void TaskItem::OnDestroy() {
    _pulse.Kill();
    *_self = nullptr;
}

bool TaskItem::IsClaimed() const {
    const GameManager* game = GameManager::Instance;
    if (!game) return false;
    // Cash and coin tasks keep separate lists, so task 2 of one can be claimed while task 2 of the
    // other is still open.
    const std::vector<int>& claimed = _isCash ? game->GameData.CashRewardsCompleted : game->GameData.GoldRewardsCompleted;
    return std::find(claimed.begin(), claimed.end(), _index) != claimed.end();
}

// Sets every visible part from the arguments and the current record, so it can be called again on
// the same row after a claim. _index and _isCash are stored first because IsClaimed reads them.
void TaskItem::UpdateData(int index, bool isCash, const Data& data) {
    _index = index;
    _isCash = isCash;
    _data = data;
    const int level = GameManager::Instance ? GameManager::Instance->GameData.Level : 0;
    const int target = data.TargetLevel;

    engine::Localization& loc = *engine::Ctx().localization;
    if (FakeTaskTitle) FakeTaskTitle->text = loc.Format(kTitleKey, {{"0", target}});
    // The count stops at the target: level 12 for a target of 10 reads "10/10", while level 3
    // reads "3/10" and fills 0.3 of the bar.
    if (FakeTaskProgressText)
        FakeTaskProgressText->text = std::to_string(std::min(level, target)) + "/" + std::to_string(target);
    if (FakeTaskProgressForeground) {
        // A task for level 0 or below is reached from the start.
        const float fill = target > 0 ? static_cast<float>(level) / static_cast<float>(target) : 1.f;
        FakeTaskProgressForeground->fillAmount = std::clamp(fill, 0.f, 1.f);
        FakeTaskProgressForeground->color = isCash ? Palette::Cash : Palette::Gold;
    }
    if (RewardText)
        RewardText->text = "+" + (isCash ? GameManager::GetCashValueFormatted(data.RewardAmount) : std::to_string(data.RewardAmount));
    if (RewardIcon && GameConfiguration::Instance)
        RewardIcon->sprite = GameConfiguration::Instance->GetBalanceItem(isCash ? RewardID::Cash : RewardID::Gold).Icon;

    const bool claimed = IsClaimed();
    // Reaching the target level exactly is enough. A claimed task is never claimable again,
    // whatever the level.
    const bool claimable = !claimed && level >= target;
    if (GiftButton) GiftButton->interactable = claimable;
    if (GiftImage) {
        GiftImage->sprite = claimed ? kClaimedSprite : kGiftSprite;
        GiftImage->color = {1, 1, 1, claimable || claimed ? 1.f : kWaitingAlpha};
    }

    // An endless pulse from an earlier update has to stop before the state is applied again.
    // Killing it can leave the gift part way to 1.1, so the scale is reset too; without that, a
    // claimed gift could stay enlarged.
    _pulse.Kill();
    if (GiftButton) {
        GiftButton->GetNode()->rect.localScale = {1, 1, 1};
        if (claimable)
            _pulse = engine::tween::Scale(GiftButton->GetNode(), PulseScale, PulseTime)
                         .SetEase(engine::Ease::Linear)
                         .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void TaskItem::Claim() {
    GameManager* game = GameManager::Instance;
    // Checks the record afresh instead of relying on the button's state, which dates from the last
    // UpdateData.
    if (!game || IsClaimed() || game->GameData.Level < _data.TargetLevel) return;
    // A second tap while the offer is up opens no second one.
    if (UIManager::Instance->IsPanelShowing(UIPanelID::DoubleReward)) return;
    // Not the wheel's offer, and no interstitial around it. The task is marked when the
    // offer is answered, and saved with the reward, so an offer cut short by quitting
    // leaves it to claim again.
    DoubleRewardArgs offer{_isCash ? RewardID::Cash : RewardID::Gold, _data.RewardAmount, false, false};
    // Captures the index and currency by value and the shared _self instead of `this`, because the
    // panel may destroy its rows while the offer is still open.
    offer.OnAnswered = [self = _self, index = _index, isCash = _isCash] {
        GameManager* game = GameManager::Instance;
        if (!game) return;
        std::vector<int>& claimed = isCash ? game->GameData.CashRewardsCompleted : game->GameData.GoldRewardsCompleted;
        // Keeps each index in the list at most once, even if the answer arrives after the task was
        // already marked.
        if (std::find(claimed.begin(), claimed.end(), index) != claimed.end()) return;
        claimed.push_back(index);
        game->SaveGameData();
        // Redraws the row with its own stored values; now that the index is in the list, the gift
        // turns into the check mark and stops pulsing.
        if (TaskItem* row = *self) row->UpdateData(row->_index, row->_isCash, row->_data);
    };
    UIManager::Instance->ShowPanel(UIPanelID::DoubleReward, offer.ToArgs());
}

}  // namespace bingo
