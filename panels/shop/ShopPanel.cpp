/*
 * Lays out a shop from design data and switches between its two tabs. Template reads the design,
 * builds one card per ticket offer and per theme, and keeps the cards, tab buttons and tab roots
 * in the panel. Awake connects the tab buttons to SelectTab, which shows one root and recolours
 * both buttons. BeforeShowAnimation calls it for the cards tab, so the tab left open last time is
 * not kept.
 */
#include "panels/shop/ShopPanel.h"

#include <algorithm>
#include <string>

#include "core/utils/DesignFile.h"
#include "core/AudioManagerExtensions.h"
#include "core/ui/PanelKit.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kDesignFile = "data/shop.json";
constexpr Vec2 kWindowSize{1040, 1860};
constexpr Vec2 kTabSize{460, 140};
constexpr float kTabsY = 700;
constexpr Vec2 kRootSize{980, 1480};
constexpr float kRootY = -150;
constexpr Vec2 kOfferSize{470, 690};
// Steps are card size plus a gap. Two offers side by side take 500 + 470 = 970 of the root's 980
// width, and two rows take 730 + 690 = 1420 of its 1480 height, so a third row would not fit.
constexpr Vec2 kOfferStep{500, 730};
constexpr Vec2 kThemeSize{312, 690};
// Three themes across take 2 * 332 + 312 = 976 of the 980 width; wider cards or another column
// would run over the edge.
constexpr Vec2 kThemeStep{332, 730};
constexpr int kThemeColumns = 3;
constexpr engine::Color kTabOff = Palette::PanelLight;
constexpr engine::Color kTabOn = Palette::Accent;

// Makes an empty, outlined text that stays on one line; the caller keeps the pointer so that the
// words can be filled in later.
engine::Text* Caption(Node* parent, const char* name, Vec2 position, Vec2 size, float fontSize,
                      engine::Color color) {
    auto* text = kit::Label(parent, name, "", position, size, fontSize, color, true);
    text->wrap = false;
    text->outlineWidth = 3;
    text->outlineColor = Palette::TextOutline;
    return text;
}

// A row position in a grid of `columns`, the last row centred when it is short.
Vec2 GridSpot(int index, int count, int columns, Vec2 step) {
    const int row = index / columns;
    // Items in this row: a full row, or what is left for the last one. With 5 items in 3 columns,
    // row 1 holds 2.
    const int inRow = std::min(columns, count - row * columns);
    const int column = index % columns;
    // Rounds up, so a partly filled row counts: 5 items in 3 columns make (5 + 2) / 3 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    // Offsets are measured from the centre of the grid, with y upwards. For 5 themes, index 0
    // lands at (-332, 365), and index 3, the first of a row of two, at (-0.5 * 332, -0.5 * 730) =
    // (-166, -365).
    return {(column - (inRow - 1) / 2.f) * step.x, ((rows - 1) / 2.f - row) * step.y};
}

engine::Button* AddTab(Node* window, const char* name, const char* key, float x) {
    engine::Button* tab = kit::Button(window, name, key, {x, kTabsY}, kTabSize, kTabOff);
    tab->pressedScale = 0.97f;
    return tab;
}

// Builds the card's nodes, then hands the item its controls together with the price kind, price
// and reward from the design. `count` is the number of all offers, which GridSpot needs to centre
// the grid.
ShopTicketsItem* AddOffer(Node* root, int index, int count, const ShopPanel::DesignData::TicketOffer& offer) {
    Node* card = kit::Place(root, "TicketsItem" + std::to_string(index), GridSpot(index, count, 2, kOfferStep), kOfferSize);
    kit::AddPlate(card, Palette::PanelLight, 40);
    kit::Picture(card, "Tickets", "art/ticket.svg", {0, 150}, {310, 310});
    engine::Text* tip = Caption(card, "TipText", {0, -70}, {420, 130}, 96, Palette::Ticket);
    tip->outlineWidth = 4;

    Node* buy = kit::Place(card, "BuyButton", {0, -245}, {400, 150});
    auto* face = buy->AddComponent<engine::Image>();
    face->sprite = "art/button_green.svg";
    auto* button = buy->AddComponent<engine::Button>();
    engine::Image* icon = kit::Picture(buy, "Icon", "", {-122, 4}, {96, 96});
    engine::Text* price = Caption(buy, "PriceText", {44, 4}, {250, 104}, 62, Palette::TextLight);

    auto* item = card->AddComponent<ShopTicketsItem>();
    item->BuyButton = button;
    item->TipText = tip;
    item->PriceText = price;
    item->Icon = icon;
    item->PriceID = offer.PriceID;
    item->Price = offer.Price;
    item->Reward = offer.Reward;
    return item;
}

ShopThemeItem* AddTheme(Node* root, int index, int count, int themeId) {
    Node* card = kit::Place(root, "ThemeItem" + std::to_string(index), GridSpot(index, count, kThemeColumns, kThemeStep),
                       kThemeSize);
    kit::AddPlate(card, Palette::PanelLight, 36);
    // The string key comes from the theme's id, so id 0 reads "Shop.theme_0" and an id added to
    // the design data needs a matching string.
    auto* name = kit::Label(card, "NameText", "Shop.theme_" + std::to_string(themeId), {0, 290}, {286, 76}, 46,
                                 Palette::TextLight, true);
    name->wrap = false;
    engine::Image* icon = kit::Picture(card, "Icon", "", {0, 55}, {272, 298});

    Node* action = kit::Place(card, "ActionButton", {0, -255}, {288, 124});
    auto* hit = action->AddComponent<engine::Image>();
    hit->color = engine::Color::Rgb(0xffffff, 0);  // the looks below draw the button; this takes the touch
    auto* button = action->AddComponent<engine::Button>();
    // Two looks fill the same button area, blue and green; the item receives both nodes, so it can
    // swap them without touching the button itself.
    Node* blue = action->AddChild("BlueButton");
    blue->Stretch();
    // Aspect is released so that the art fills the full 288 by 124 of the button and matches the
    // area that takes the touch.
    kit::Picture(blue, "Face", "art/button_blue.svg", {0, 0}, {288, 124})->preserveAspect = false;
    Node* green = action->AddChild("GreenButton");
    green->Stretch();
    kit::Picture(green, "Face", "art/button_green.svg", {0, 0}, {288, 124})->preserveAspect = false;
    engine::Image* priceIcon = kit::Picture(action, "PriceIcon", "art/cash.svg", {-94, 4}, {76, 76});
    engine::Text* price = Caption(action, "PriceText", {0, 4}, {252, 86}, 48, Palette::TextLight);

    auto* item = card->AddComponent<ShopThemeItem>();
    item->ThemeID = themeId;
    item->Icon = icon;
    item->PriceIcon = priceIcon;
    item->ActionButton = button;
    item->PriceText = price;
    item->BlueButton = blue;
    item->GreenButton = green;
    item->PriceTextOffset = 38;
    return item;
}

}  // namespace

ShopPanel::DesignData ShopPanel::ReadDesign() { return ReadDesignFile<DesignData>(kDesignFile, "Shop"); }

UIBasePanel* ShopPanel::Template(Node* root) {
    const DesignData design = ReadDesign();
    kit::Popup popup(root, {.size = kWindowSize, .position = {0, -10}, .title = "Shop.title", .titleDrop = 90,
                            .titleSize = {600, 130}, .titleFont = 80});
    Node* window = popup.window;
    popup.title->wrap = false;
    engine::Button* cardsTab = AddTab(window, "TabCardsButton", "Shop.tab_cards", -235);
    engine::Button* themeTab = AddTab(window, "TabThemeButton", "Shop.tab_theme", 235);

    Node* cardsRoot = kit::Place(window, "TabCardsRoot", {0, kRootY}, kRootSize);
    // Both roots cover the same rectangle, so their cards would overlap if both were active;
    // SelectTab keeps just one on.
    Node* themeRoot = kit::Place(window, "TabThemeRoot", {0, kRootY}, kRootSize);

    auto* panel = popup.Finish<ShopPanel>();
    // The total is taken first because each card's place depends on it. An empty list simply
    // leaves its tab without cards.
    const int offers = static_cast<int>(design.TicketOffers.size());
    for (int i = 0; i < offers; ++i) panel->TicketsItems.push_back(AddOffer(cardsRoot, i, offers, design.TicketOffers[i]));
    const int themes = static_cast<int>(design.ThemeIDs.size());
    for (int i = 0; i < themes; ++i) panel->ThemeItems.push_back(AddTheme(themeRoot, i, themes, design.ThemeIDs[i]));

    panel->WindowAnimationScale = {1, 1, 1};  // the window fills the screen
    panel->TabCardsButton = cardsTab;
    panel->TabThemeButton = themeTab;
    panel->TabCardsRoot = cardsRoot;
    panel->TabThemeRoot = themeRoot;
    return panel;
}

void ShopPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (TabCardsButton) AddClickListenerWithSound(TabCardsButton, [this] { SelectTab(Tab::Cards); });
    if (TabThemeButton) AddClickListenerWithSound(TabThemeButton, [this] { SelectTab(Tab::Theme); });
}

void ShopPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    SelectTab(Tab::Cards);
}

void ShopPanel::SelectTab(Tab tab) {
    _tab = tab;
    // Both roots and both button colours follow from this one flag, so the visible page and the
    // highlighted tab cannot disagree.
    const bool cards = tab == Tab::Cards;
    if (TabCardsRoot) TabCardsRoot->SetActive(cards);
    if (TabThemeRoot) TabThemeRoot->SetActive(!cards);
    auto look = [](engine::Button* button, bool selected) {
        if (!button) return;
        // Recolours the image on the button's own node; a button without one keeps its look.
        if (auto* plate = button->GetNode()->GetComponent<engine::Image>()) plate->color = selected ? kTabOn : kTabOff;
    };
    look(TabCardsButton, cards);
    look(TabThemeButton, !cards);
}

}  // namespace bingo
