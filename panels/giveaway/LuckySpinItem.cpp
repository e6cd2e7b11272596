/*
 * Builds one prize tile and switches its look between plain, flashing and won. SetItem fills in
 * the prize and passes the won state to RefreshItemStatus, while Select plays a passing flash.
 * Both colour the same background image, so each kills the running sequence before it touches the
 * colour.
 */
#include "panels/giveaway/LuckySpinItem.h"

#include <string>

#include "core/GameConfiguration.h"
#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"

namespace bingo {

LuckySpinItem* LuckySpinItem::Create(engine::Node* parent, int index, engine::Vec2 position, float size) {
    engine::Node* root = parent->AddChild("LuckySpinItem" + std::to_string(index));
    root->rect.anchoredPosition = position;
    root->SetSize({size, size});
    auto* tile = root->AddComponent<engine::Image>();
    tile->cornerRadius = 40;
    tile->outlineWidth = 6;
    tile->outlineColor = Palette::CardFrame;
    tile->raycastTarget = false;
    // Every offset is a share of the tile's size, so the parts keep their places at any size. At
    // 200 the picture spans 81 down to -29 from the centre and the title -39 down to -93, so they
    // do not overlap.
    engine::Image* icon = kit::Picture(root, "Icon", "art/gift.svg", {0, size * 0.13f}, {size * 0.55f, size * 0.55f});
    // Room for a long prize name on two lines.
    engine::Text* title =
        kit::Label(root, "Title", "", {0, -size * 0.33f}, {size - 24, size * 0.27f}, 36, Palette::TextDark, true);
    auto* localized = title->GetNode()->AddComponent<engine::LocalizedText>();
    engine::Image* mark =
        kit::Picture(root, "LockedMark", "art/check.svg", {size * 0.34f, size * 0.34f}, {size * 0.3f, size * 0.3f});
    auto* item = root->AddComponent<LuckySpinItem>();
    item->Icon = icon;
    item->Title = localized;
    item->LockedMark = mark->GetNode();
    return item;
}

void LuckySpinItem::Awake() {
    _background = GetNode()->GetComponent<engine::Image>();
    RefreshItemStatus(isLocked);
}

void LuckySpinItem::SetItem(RewardID id, bool locked) {
    _reward = id;
    // Without a configuration the old picture and title stay, but the prize id and the won state
    // are still updated.
    if (GameConfiguration::Instance) {
        const BalanceConfig row = GameConfiguration::Instance->GetBalanceItem(id);
        if (Icon) Icon->sprite = row.SecondIcon;
        if (Title) Title->SetKey(row.Title);
    }
    RefreshItemStatus(locked);
}

void LuckySpinItem::RefreshItemStatus(bool locked) {
    // A flash still running would otherwise paint over the colour set below.
    _sequence.Kill();
    isLocked = locked;
    // Looked up here as well, so a SetItem that comes before Awake still colours the tile.
    if (!_background) _background = GetNode()->GetComponent<engine::Image>();
    if (_background) _background->color = locked ? SelectedColor : engine::Color::White();
    if (LockedMark) LockedMark->SetActive(locked);
}

// A call during a flash restarts it from the colour reached so far. With a duration of 0.4 the
// tile takes 0.2 to reach SelectedColor and 0.2 to return to white.
void LuckySpinItem::Select(float duration) {
    _sequence.Kill();
    if (!_background) return;
    _sequence = engine::tween::NewSequence();
    _sequence.Append(engine::tween::Tint(_background, SelectedColor, duration / 2).SetEase(engine::Ease::Linear));
    _sequence.Append(
        engine::tween::Tint(_background, engine::Color::White(), duration / 2).SetEase(engine::Ease::Linear));
}

// Gives the colour of the moment, which is a blend in the middle of a flash, or white while no
// background has been found.
engine::Color LuckySpinItem::BackgroundColor() const {
    return _background ? _background->color : engine::Color::White();
}

}  // namespace bingo
