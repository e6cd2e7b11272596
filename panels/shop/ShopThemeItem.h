// One card theme in the shop: for sale at its price, then "USE THEME" once bought, and
// "USED" while the player's cards wear it.
#pragma once
#include "core/GameConfigurationRows.h"
#include "engine/Event.h"
#include "engine/Scene.h"

namespace bingo {

class ShopThemeItem : public engine::Component {
public:
    // How the item reads now.
    enum class State { ForSale, Unlocked, Used };

    int ThemeID = 0;
    engine::Image* Icon = nullptr;       // the theme's card picture
    engine::Image* PriceIcon = nullptr;  // the Cash picture, shown for Cash prices
    engine::Button* ActionButton = nullptr;
    engine::Text* PriceText = nullptr;
    engine::Node* BlueButton = nullptr;   // the button's look while the theme is in use
    engine::Node* GreenButton = nullptr;  // ...and otherwise
    float PriceTextOffset = 0;            // x of the price next to PriceIcon

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    State CurrentState() const;
    void CheckState();

private:
    void OnAction();

    ThemeConfig _config;
    engine::Lifetime _life;
};

}  // namespace bingo
