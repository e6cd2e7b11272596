/*
 * Shows one theme's offer and turns a tap into a purchase or a selection. The state is not stored:
 * CurrentState works it out from the saved game data on each call, and CheckState repaints the
 * widgets from it. Awake reads the theme's row and subscribes to theme selection, so choosing one
 * theme also repaints the item that was in use before.
 */
#include "panels/shop/ShopThemeItem.h"

#include <algorithm>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "panels/shop/ShopTips.h"

namespace bingo {

void ShopThemeItem::Awake() {
    // The row is read once, so ThemeID has to be set before Awake.
    if (GameConfiguration::Instance) _config = GameConfiguration::Instance->GetThemeConfig(ThemeID);
    if (Icon) Icon->sprite = _config.TicketCardIcon;
    if (GameManager::Instance) {
        // The lambda holds this item, so the subscription lives in _life and OnDestroy ends it.
        _life += GameManager::Instance->OnThemeSelected.Subscribe([this] { CheckState(); });
    }
    if (ActionButton) AddClickListenerWithSound(ActionButton, [this] { OnAction(); });
}

void ShopThemeItem::OnEnable() { CheckState(); }

void ShopThemeItem::OnDestroy() { _life.End(); }

ShopThemeItem::State ShopThemeItem::CurrentState() const {
    const GameManager* game = GameManager::Instance;
    if (!game) return State::ForSale;
    // Tested before ownership, so the selected theme reads Used even if it is not in the unlocked
    // list.
    if (game->GameData.SelectedThemeID == ThemeID) return State::Used;
    const auto& owned = game->GameData.UnlockedThemes;
    return std::find(owned.begin(), owned.end(), ThemeID) != owned.end() ? State::Unlocked : State::ForSale;
}

void ShopThemeItem::CheckState() {
    const State state = CurrentState();
    if (BlueButton) BlueButton->SetActive(state == State::Used);
    if (GreenButton) GreenButton->SetActive(state != State::Used);
    const bool cashPrice = state == State::ForSale && _config.PriceID == RewardID::Cash;
    if (PriceIcon) {
        PriceIcon->GetNode()->SetActive(cashPrice);
        if (cashPrice && GameConfiguration::Instance)
            PriceIcon->sprite = GameConfiguration::Instance->GetBalanceItem(RewardID::Cash).Icon;
    }
    if (!PriceText) return;
    PriceText->GetNode()->rect.anchoredPosition.x = cashPrice ? PriceTextOffset : 0;
    engine::Localization* texts = engine::Ctx().localization;
    switch (state) {
        case State::Used: PriceText->text = texts ? texts->Get("Shop.used") : "USED"; break;
        case State::Unlocked: PriceText->text = texts ? texts->Get("Shop.use_theme") : "USE THEME"; break;
        case State::ForSale: PriceText->text = FormatPrice(_config.PriceID, _config.Price); break;
    }
}

void ShopThemeItem::OnAction() {
    GameManager* game = GameManager::Instance;
    if (!game) return;
    if (CurrentState() != State::ForSale) {
        game->SelectTheme(ThemeID);  // every item hears of it and redraws
        return;
    }
    // A balance equal to the price is enough: 500 buys at 500, while 499 brings the tip.
    if (game->GetRewardValue(_config.PriceID) < _config.Price) {
        ShowNotEnoughTip(_config.PriceID);
    } else {
        game->AddBalance(_config.PriceID, -_config.Price, true);
        game->UnlockTheme(ThemeID);
    }
    CheckState();
}

}  // namespace bingo
