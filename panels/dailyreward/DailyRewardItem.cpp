/*
 * Draws one day of the daily calendar and its state; granting the prize is not done here. Create
 * builds the nodes for a tall or a wide day, and SetItem fills in the prize, title and light
 * before handing over to RefreshItemStatus, which settles the marker and the claimed look.
 * RefreshItemStatus can also be called alone after a claim. Two tweens run separately: the turning
 * light of today's prize and the fade of the marker.
 */
#include "panels/dailyreward/DailyRewardItem.h"

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "panels/dailyreward/DailyRewardPanel.h"

namespace bingo {

namespace {

constexpr const char* kTodayKey = "Other.label_today";
constexpr const char* kDayKey = "Other.label_day";
constexpr const char* kClaimedKey = "Other.label_daily_claimed";

engine::Color Transparent(engine::Color c) {
    c.a = 0;
    return c;
}

}  // namespace

DailyRewardItem* DailyRewardItem::Create(engine::Node* parent, const std::string& name, engine::Vec2 position,
                                         engine::Vec2 size, bool wide) {
    engine::Node* root = parent->AddChild(name);
    root->rect.anchoredPosition = position;
    root->SetSize(size);

    engine::Image* background = kit::Picture(root, "Background", "", {0, 0}, size);
    background->GetNode()->Stretch();
    background->preserveAspect = false;
    background->raycastTarget = true;  // the whole day takes the tap

    // A tall day stacks title, prize and amount; a wide one puts the amount beside the prize.
    const float h = size.y;
    // Offsets are measured from the centre of the day. A wide day of 800 puts the prize at x -200
    // and the amount at x 160 with a width of 360, so the amount spans -20 to 340 and stays inside
    // the right edge at 400.
    const engine::Vec2 prizeAt = wide ? engine::Vec2{-size.x / 4, -20} : engine::Vec2{0, 5};
    const engine::Vec2 valueAt = wide ? engine::Vec2{size.x / 5, -20} : engine::Vec2{0, -h / 2 + 55};
    const engine::Vec2 valueSize = wide ? engine::Vec2{size.x / 2 - 40, 120} : engine::Vec2{size.x - 30, 80};
    // The picture is scaled by the height of a wide day and by the width of a tall one, so a wide
    // day of height 300 gets a picture of 168.
    const float iconSize = wide ? h * 0.56f : size.x * 0.56f;

    engine::Text* title =
        kit::Label(root, "Title", kDayKey, {0, h / 2 - 42}, {size.x - 30, 60}, 42, Palette::TextLight, true);
    title->wrap = false;
    kit::Outline(title, 3);
    engine::Image* light =
        kit::Picture(root, "LightRoot", "art/loading_rays.svg", prizeAt, {iconSize * 1.6f, iconSize * 1.6f});
    // The light is created after the title and so has to be moved before it; the prize picture is
    // added later and stays in front of both.
    light->GetNode()->SetSiblingIndex(title->GetNode()->SiblingIndex());  // the rays shine behind the title
    engine::Image* icon = kit::Picture(root, "Icon", "art/coin_stack.svg", prizeAt, {iconSize, iconSize});
    engine::Text* value =
        kit::Label(root, "RewardValue", "", valueAt, valueSize, wide ? 84 : 58, Palette::TextLight, true);
    value->wrap = false;
    value->outlineWidth = 4;
    // A wide day has its marker near the bottom right corner, a tall one near the right edge below
    // the title, clear of the amount at the bottom.
    const engine::Vec2 markAt = wide ? engine::Vec2{size.x / 2 - 70, -h / 2 + 70}
                                     : engine::Vec2{size.x / 2 - 50, h / 2 - 140};
    engine::Image* mark = kit::Picture(root, "ClaimedIcon", "art/ad_play.svg", markAt, {90, 90});

    auto* item = root->AddComponent<DailyRewardItem>();
    item->Title = title;
    item->LightRoot = light->GetNode();
    item->Icon = icon;
    item->Background = background;
    item->RewardValue = value;
    item->ClaimedIcon = mark;
    item->ActiveBackground = wide ? "art/daily_day_wide_active.svg" : "art/daily_day_active.svg";
    item->DisabledBackground = wide ? "art/daily_day_wide_disabled.svg" : "art/daily_day_disabled.svg";
    item->ActiveOutlineColor = Palette::TextOutline;
    item->DisabledOutline = Palette::Panel;
    item->ActiveRewardValueTextColor = Palette::Gold;
    item->DisabledRewardValueTextColor = Palette::TextMuted;
    item->ClaimButton = root->AddComponent<engine::Button>();
    // The light stays off until SetItem finds that the day is today and unclaimed.
    light->GetNode()->SetActive(false);
    return item;
}

void DailyRewardItem::ApplyLook(bool active) {
    if (RewardValue) {
        RewardValue->color = active ? ActiveRewardValueTextColor : DisabledRewardValueTextColor;
        RewardValue->outlineColor = active ? ActiveOutlineColor : DisabledOutline;
    }
    if (Background) Background->sprite = active ? ActiveBackground : DisabledBackground;
}

// The angle is reset because the turn is relative: a light stopped half way would otherwise start
// its next run from there.
void DailyRewardItem::StopLight() {
    _lightTween.Kill();
    if (LightRoot) {
        LightRoot->rect.rotationZ = 0;
        LightRoot->SetActive(false);
    }
}

// The prize comes as `id` and `value` because `data` can hold two prizes, the normal and the
// cloaked one, and this view does not choose between them. Only cash goes through the money
// format; other amounts are shown as plain numbers.
void DailyRewardItem::SetItem(RewardID id, int value, int dayIndex, bool isClaimed, bool isDisabled, bool isToday,
                              const DailyRewardItemData& data, DailyRewardPanel* panel) {
    _panel = panel;
    ApplyLook(!(isClaimed || isDisabled));
    if (RewardValue)
        RewardValue->text = id == RewardID::Cash ? GameManager::GetCashValueFormatted(value) : std::to_string(value);

    auto* title = Title ? Title->GetNode()->GetComponent<engine::LocalizedText>() : nullptr;
    // A view can be filled again for another state, so a light from the previous one is stopped
    // before deciding whether this day gets one.
    StopLight();
    if (isToday) {
        if (title) title->SetKey(kTodayKey);
        if (LightRoot && !isClaimed) {
            LightRoot->SetActive(true);
            _lightTween = engine::tween::Rotate(LightRoot, 360, LightTurnTime)
                              .SetRelative()
                              .SetEase(engine::Ease::Linear)
                              .SetLoops(-1, engine::LoopType::Incremental);
        }
    } else if (title) {
        title->SetKey(kDayKey);
        title->SetVariable("day", dayIndex);
    }
    // Comes after the today and day titles so that it overrides them: a claimed day reads as
    // claimed even when it is today.
    if (isClaimed && title) title->SetKey(kClaimedKey);

    if (Icon && GameConfiguration::Instance) Icon->sprite = GameConfiguration::Instance->GetBalanceItem(id).SecondIcon;
    // Runs last because it has the final say: if `data` is marked claimed, it stops the light and
    // dims the day even when `isClaimed` was passed as false.
    RefreshItemStatus(data);
}

void DailyRewardItem::RefreshItemStatus(const DailyRewardItemData& data) {
    // Stored first, since IsCanClaimed below reads _data and would otherwise judge the previous
    // entry.
    _data = data;
    _tweener.Kill();
    IsClaimed = data.IsClaimed;
    if (ClaimedIcon) {
        // A day shows the claimed mark once taken, the ad mark while it can be claimed, and no
        // marker while it is still locked.
        ClaimedIcon->GetNode()->SetActive(IsClaimed || IsCanClaimed());
        if (_panel) ClaimedIcon->sprite = IsClaimed ? _panel->IconClaimed : _panel->IconAd;
        // A fade cut short by the kill above would leave the marker partly transparent, so full
        // colour is restored.
        ClaimedIcon->color = engine::Color::White();
    }
    if (IsClaimed) {
        if (auto* title = Title ? Title->GetNode()->GetComponent<engine::LocalizedText>() : nullptr)
            title->SetKey(kClaimedKey);
        StopLight();
        ApplyLook(false);
    }
}

// Compares with the clock at the moment of the call, so the answer can turn true as time passes;
// the marker follows only at the next RefreshItemStatus.
bool DailyRewardItem::IsCanClaimed() const { return _data.IsCanClaimed(engine::Ctx().clock->Now()); }

// Plays only the marker's fade and leaves the claimed state alone. RefreshItemStatus kills this
// fade, so it has to be called before Claim, not after.
void DailyRewardItem::Claim() {
    if (!ClaimedIcon) return;
    _tweener.Kill();
    ClaimedIcon->color = Transparent(engine::Color::White());
    _tweener = engine::tween::Tint(ClaimedIcon, engine::Color::White(), ClaimFadeTime).SetEase(engine::Ease::Linear);
}

void DailyRewardItem::OnDisable() {
    // A hidden calendar keeps nothing turning.
    _lightTween.Kill();
    // A light stopped here does not resume when the day is shown again; only SetItem starts it.
    _tweener.Kill(true);
}

}  // namespace bingo
