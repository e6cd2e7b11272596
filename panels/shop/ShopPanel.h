// The shop: bingo tickets for Gold or Cash on the cards tab, card themes on the theme tab.
// It always opens on the cards tab.
#pragma once
#include <vector>

#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "panels/shop/ShopThemeItem.h"
#include "panels/shop/ShopTicketsItem.h"

namespace bingo {

class ShopPanel : public UIBasePanel {
public:
    // The offers and themes the shop lays out (assets/data/shop.json).
    struct DesignData {
        struct TicketOffer {
            RewardID PriceID = RewardID::Gold;
            int Price = 0;
            int Reward = 0;
            template <class V>
            void Fields(V& v) {
                v("PriceID", PriceID);
                v("Price", Price);
                v("Reward", Reward);
            }
        };
        std::vector<TicketOffer> TicketOffers{{RewardID::Gold, 500, 5}};
        std::vector<int> ThemeIDs{0};

        template <class V>
        void Fields(V& v) {
            v("TicketOffers", TicketOffers);
            v("ThemeIDs", ThemeIDs);
        }
    };
    enum class Tab { Cards, Theme };

    engine::Button* TabCardsButton = nullptr;
    engine::Button* TabThemeButton = nullptr;
    engine::Node* TabCardsRoot = nullptr;
    engine::Node* TabThemeRoot = nullptr;
    std::vector<ShopTicketsItem*> TicketsItems;
    std::vector<ShopThemeItem*> ThemeItems;

    static UIBasePanel* Template(engine::Node* root);
    static DesignData ReadDesign();

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;

    void SelectTab(Tab tab);
    Tab SelectedTab() const { return _tab; }

private:
    Tab _tab = Tab::Cards;
};

}  // namespace bingo
