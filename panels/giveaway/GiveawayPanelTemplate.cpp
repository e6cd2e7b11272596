// The node tree of the giveaway screen: a header with the back and help buttons over one
// scrolling column of bubbles, the lucky spin board and the gift list.
#include <string>

#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"
#include "panels/giveaway/BubbleItem.h"
#include "panels/giveaway/GiveawayGiftListItem.h"
#include "panels/giveaway/GiveawayPanel.h"
#include "panels/giveaway/LuckySpinItem.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

// ---- look: the design canvas is 1080 x 1920; positions in the column are from its top.
constexpr float kHeaderHeight = 200;
constexpr float kHeaderButton = 124;
// The buttons are 124 wide, so their outer edges lie at 517, inside the canvas half-width of 540,
// and their inner edges at 393 stay clear of the title, which reaches 340.
constexpr float kHeaderButtonX = 455;
constexpr float kColumnWidth = 1000;
constexpr float kSectionTitleSize = 60;
constexpr float kHintSize = 36;

constexpr float kBubblesTitleY = 70;
// Centre of the area, like the other positions used with AtColumn: 580 high around 470 covers 180
// to 760, below the hint line and above the next title at 830.
constexpr float kBubblesAreaY = 470;
constexpr float kBubblesAreaHeight = 580;

constexpr float kSpinTitleY = 830;
constexpr float kBoardY = 1420;
constexpr float kBoardCell = 290;
// Distance between cell centres; with cells of 290 it leaves gaps of 25. The middle cell has to
// hold the spin button of 270.
constexpr float kBoardStep = 315;
constexpr float kSpinButtonSize = 270;
// Shared by the spins-left row and the lock countdown, which take turns in the same place.
constexpr float kSpinsRowY = 1985;
constexpr float kRefreshY = 2140;
constexpr Vec2 kRefreshSize{640, 150};

constexpr float kGiftTitleY = 2310;
// Top edge of the list, not a centre, because BuildGiftList moves the pivot of that node to its
// top.
constexpr float kGiftRowsTop = 2440;
constexpr Vec2 kGiftRowSize{kColumnWidth, 200};
constexpr float kGiftRowStep = 220;
constexpr float kColumnBottomMargin = 60;

// The board's items go round its edge, clockwise from the top-left corner; the spin
// button takes the middle.
constexpr Vec2 kRing[] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

// A node in the column, `y` below its top.
Node* AtColumn(Node* column, const std::string& name, float y, Vec2 size) {
    // Anchored to the column's top centre, where up is positive, so a distance measured downwards
    // is negated.
    return kit::AddNode(column, name, {0.5f, 1}, {0, -y}, size);
}

// Adds a title and, 70 units below it, a muted hint. The hint's string key is the title's key plus
// "_hint", so GiveawayPanel.bubbles also needs GiveawayPanel.bubbles_hint in the string table.
engine::Text* SectionTitle(Node* column, const char* name, const char* key, float y) {
    engine::Text* title = kit::Title(column, key, {0, 0}, {kColumnWidth, 90}, kSectionTitleSize, 4, name);
    title->wrap = false;
    Node* n = title->GetNode();
    // The kit places the text from its parent's middle, so the anchors are moved to the top edge
    // before the column position is set.
    n->SetAnchors({0.5f, 1}, {0.5f, 1});
    n->rect.anchoredPosition = {0, -y};
    std::string hintName = std::string(name) + "Hint";
    std::string hintKey = std::string(key) + "_hint";
    engine::Text* hint = kit::Label(column, hintName.c_str(), hintKey, {0, 0}, {kColumnWidth - 40, 56},
                                         kHintSize, Palette::TextMuted);
    hint->GetNode()->SetAnchors({0.5f, 1}, {0.5f, 1});
    hint->GetNode()->rect.anchoredPosition = {0, -(y + 70)};
    hint->wrap = false;
    return title;
}

Node* BuildHeader(Node* root, GiveawayPanel* panel) {
    Node* header = kit::AddNode(root, "Header", {0.5f, 1}, {0, -kHeaderHeight / 2}, {1080, kHeaderHeight});
    kit::AddPlate(header, Palette::BackgroundDeep, 0, false);
    kit::Title(header, "GiveawayPanel.title", {0, 0}, {680, 120}, 72)->wrap = false;

    Node* back = kit::AddNode(header, "BackButton", {0.5f, 0.5f}, {-kHeaderButtonX, 0}, {kHeaderButton, kHeaderButton});
    kit::AddPlate(back, Palette::PanelLight, kHeaderButton / 2);
    engine::Image* arrow = kit::Picture(back, "Arrow", "art/arrow.svg", {0, 0}, {84, 84});
    // The arrow picture is turned half round to point the other way.
    arrow->GetNode()->rect.rotationZ = 180;
    // The plate is the button's touch surface, so it has to accept taps.
    back->GetComponent<engine::Image>()->raycastTarget = true;
    panel->BackButton = back->AddComponent<engine::Button>();

    Node* help = kit::AddNode(header, "HelpButton", {0.5f, 0.5f}, {kHeaderButtonX, 0}, {kHeaderButton, kHeaderButton});
    auto* helpImage = kit::AddImage(help, "art/info.svg");
    helpImage->raycastTarget = true;
    panel->HelpButton = help->AddComponent<engine::Button>();
    return header;
}

void BuildBubbles(Node* column, GiveawayPanel* panel) {
    SectionTitle(column, "BubblesTitle", "GiveawayPanel.bubbles", kBubblesTitleY);
    Node* area = AtColumn(column, "BubblesArea", kBubblesAreaY, {kColumnWidth, kBubblesAreaHeight});
    kit::AddPlate(area, Palette::Panel, 48);
    const auto& places = panel->Design.Bubbles;
    // The bubbles are added in design order, so a place's index is also its slot in
    // AllBubblesItems. Positions count from the centre of the area.
    for (std::size_t i = 0; i < places.size(); ++i) {
        const GiveawayPanel::BubblePlace& place = places[i];
        BubbleItem* bubble = BubbleItem::Create(area, static_cast<int>(i), {place.X, place.Y}, place.Size);
        bubble->Duration = place.Duration;
        bubble->BobHeight = panel->Design.BubbleBobHeight;
        bubble->FadeTime = panel->Design.BubbleFadeTime;
        panel->AllBubblesItems.push_back(bubble);
    }

    // Drawn over the bubbles, it also takes the taps meant for them.
    Node* locked = area->AddChild("BubbleLockedPanel");
    locked->Stretch();
    auto* cover = locked->AddComponent<engine::Image>();
    cover->color = engine::Color::Rgb(0x07041c, 0.86f);
    cover->cornerRadius = 48;
    kit::Picture(locked, "Lock", "art/lock.svg", {0, 120}, {170, 170});
    kit::Label(locked, "Caption", "GiveawayPanel.bubbles_locked", {0, -20}, {900, 70}, 44, Palette::TextLight)
        ->wrap = false;
    engine::Text* timer = kit::Label(locked, "BubbleLockedTimer", "", {0, -120}, {800, 100}, 76, Palette::Gold, true);
    timer->wrap = false;
    kit::Outline(timer, 4);
    // Starts hidden; CheckBubbleLockedStatus shows or hides it at each showing, after the stored
    // lock time has been loaded.
    locked->SetActive(false);
    panel->BubbleLockedPanel = locked;
    panel->BubbleLockedTimer = timer;
}

void BuildLuckySpin(Node* column, GiveawayPanel* panel) {
    SectionTitle(column, "LuckySpinTitle", "GiveawayPanel.lucky_spin", kSpinTitleY);
    // Three cells of 290 and two gaps of 25 make 920, and 50 more leaves a margin of 25 on each
    // side: 970 in all, just inside the column's 1000.
    const float boardSide = 2 * kBoardStep + kBoardCell + 50;
    Node* board = AtColumn(column, "AllLuckySpinItems", kBoardY, {boardSide, boardSide});
    kit::AddPlate(board, Palette::Panel, 56);
    // The ring has eight places, so a larger board size in the design file adds no further items,
    // and a size of 6 leaves the bottom-left corner and the left side empty. The resulting item
    // count is what LoadData checks a stored board against.
    const int items = std::min<int>(panel->Design.BoardSize, static_cast<int>(std::size(kRing)));
    for (int i = 0; i < items; ++i) {
        // Ring steps become offsets from the board's centre: the first item, {-1, 1}, lands at
        // -315, 315, the top-left corner.
        const Vec2 at{kRing[i].x * kBoardStep, kRing[i].y * kBoardStep};
        LuckySpinItem* item = LuckySpinItem::Create(board, i, at, kBoardCell);
        item->SelectedColor = panel->Design.Selected();
        panel->AllLuckySpinItems.push_back(item);
    }

    Node* spin = kit::AddNode(board, "SpinButton", {0.5f, 0.5f}, {0, 0}, {kSpinButtonSize, kSpinButtonSize});
    // This colour is a starting value; SetSpinButtonInteractable repaints the face from the design
    // colours whenever the button's state is set.
    auto* face = kit::AddPlate(spin, Palette::Accent, kSpinButtonSize / 2, false);
    face->raycastTarget = true;
    face->outlineWidth = 8;
    face->outlineColor = Palette::TextOutline;
    engine::Text* caption =
        kit::Label(spin, "SpinCaption", "GiveawayPanel.label_spin", {0, 4}, {kSpinButtonSize - 40, 110}, 64,
                        Palette::TextLight, true);
    caption->wrap = false;
    kit::Outline(caption, 4);
    panel->SpinButton = spin->AddComponent<engine::Button>();

    // Spins left, hidden while the spin is locked; the lock's countdown takes its place.
    Node* row = AtColumn(column, "SpinsRow", kSpinsRowY, {900, 90});
    engine::Text* label =
        kit::Label(row, "SpinsLabel", "GiveawayPanel.spins_left", {-130, 0}, {500, 80}, 48, Palette::TextLight);
    label->alignment = engine::TextAlign::Right;
    label->wrap = false;
    engine::Text* count = kit::Label(row, "SpinsCountText", "", {290, 0}, {300, 80}, 56, Palette::Gold, true);
    count->alignment = engine::TextAlign::Left;
    count->wrap = false;
    kit::Outline(count, 3);
    panel->SpinsCountText = count;
    // These two nodes are switched off by StartLuckySpinTimer and on again by
    // DisableLuckySpinTimer: the spins-left row, whose place the countdown takes, and the caption,
    // which gives way to the lock icon.
    panel->LuckySpinTimerHiddable = {row, caption->GetNode()};

    Node* lockedRow = AtColumn(column, "LuckySpinLocked", kSpinsRowY, {900, 90});
    engine::Text* timer =
        kit::Label(lockedRow, "LuckySpinLockedTimer", "GiveawayPanel.label_spin", {50, -10}, {640, 80}, 56,
                        Palette::Gold, true);
    timer->wrap = false;
    kit::Outline(timer, 3);
    // The lock picture and the caption hang on the timer's own node, so switching that one node
    // shows or hides the whole countdown.
    kit::Picture(timer->GetNode(), "Lock", "art/lock.svg", {-370, 0}, {80, 80});
    kit::Label(timer->GetNode(), "Caption", "GiveawayPanel.spins_locked", {-50, 62}, {900, 50}, 36,
                    Palette::TextMuted)
        ->wrap = false;
    timer->GetNode()->SetActive(false);
    // The panel keeps the localized component and reaches the plain text through its node, since
    // the same label shows a string-table entry at one time and the countdown at another.
    panel->LuckySpinLockedTimer = timer->GetNode()->GetComponent<engine::LocalizedText>();
    // While locked, a lock takes the spin caption's place in the middle of the board.
    engine::Image* boardLock = kit::Picture(spin, "SpinLockedIcon", "art/lock.svg", {0, 0}, {140, 140});
    boardLock->GetNode()->SetActive(false);
    panel->SpinLockedIcon = boardLock->GetNode();

    engine::Button* refresh = kit::Button(column, "RefreshButton", "GiveawayPanel.new_board", {0, 0},
                                               kRefreshSize, Palette::Cash);
    refresh->GetNode()->SetAnchors({0.5f, 1}, {0.5f, 1});
    refresh->GetNode()->rect.anchoredPosition = {0, -kRefreshY};
    if (Node* text = refresh->GetNode()->Find("Text")) {
        // Makes room for the icon: the text is 480 wide and centred at 50, so it starts at -190,
        // while the icon, 90 wide around -245, ends at -200.
        text->rect.anchoredPosition = {50, 4};
        text->SetSize({kRefreshSize.x - 160, kRefreshSize.y - 30});
    }
    kit::Picture(refresh->GetNode(), "AdIcon", "art/ad_play.svg", {-kRefreshSize.x / 2 + 75, 0}, {90, 90});
    panel->RefreshButton = refresh;
}

float BuildGiftList(Node* column, GiveawayPanel* panel) {
    SectionTitle(column, "GiftListTitle", "GiveawayPanel.gift_list", kGiftTitleY);
    const auto& prizes = panel->Design.GiftList;
    Node* list = AtColumn(column, "AllGiftListItems", kGiftRowsTop, {kColumnWidth, 0});
    // With the pivot at the top, the list's height of 0 does not matter and the rows hang down
    // from kGiftRowsTop.
    list->rect.pivot = {0.5f, 1};
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        GiveawayGiftListItem* row = GiveawayGiftListItem::Create(list, static_cast<int>(i), prizes[i], kGiftRowSize);
        row->GetNode()->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Rows are placed by their centres: row 0 at -100 and row 1 at -320, so rows of 200 stand
        // 20 apart.
        row->GetNode()->rect.anchoredPosition = {0, -(kGiftRowSize.y / 2 + static_cast<float>(i) * kGiftRowStep)};
        panel->AllGiftListItems.push_back(row);
    }
    // Returns the height of the whole column, which Template gives to the scrolled node. Ten gifts
    // make 2440 + 2200 + 60 = 4700.
    return kGiftRowsTop + static_cast<float>(prizes.size()) * kGiftRowStep + kColumnBottomMargin;
}

}  // namespace

UIBasePanel* GiveawayPanel::Template(Node* root) {
    auto* panel = root->AddComponent<GiveawayPanel>();
    // Must be read before the builders run, since they take the bubble places, board size and gift
    // list from it.
    panel->Design = DesignData::Read();
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    Node* backdrop = root->AddChild("Background");
    backdrop->Stretch();
    backdrop->AddComponent<engine::Image>()->color = Palette::Background;

    Node* scrollNode = root->AddChild("ContentScroll");
    scrollNode->Stretch();
    // The area is shortened by the header's 200 and moved down by half of that, so its top edge
    // meets the header's bottom edge: on a canvas 1920 high it spans 200 to 1920.
    scrollNode->rect.sizeDelta = {0, -kHeaderHeight};
    scrollNode->rect.anchoredPosition = {0, -kHeaderHeight / 2};
    scrollNode->AddComponent<engine::Image>()->color = engine::Color::Clear();
    scrollNode->AddComponent<engine::RectMask>();
    Node* column = scrollNode->AddChild("Content");
    // Stretched across the scroll area and fixed to its top, so the column takes its width from
    // there and grows downwards when its height is set below.
    column->SetAnchors({0, 1}, {1, 1});
    column->rect.pivot = {0.5f, 1};
    column->rect.anchoredPosition = {0, 0};

    BuildBubbles(column, panel);
    BuildLuckySpin(column, panel);
    const float height = BuildGiftList(column, panel);
    // The height is known only after the gift list is built, because the number of rows comes from
    // the design file. A width of 0 here means no difference from the scroll area's width.
    column->rect.sizeDelta = {0, height};

    auto* scroll = scrollNode->AddComponent<engine::ScrollRect>();
    scroll->content = column;
    scroll->horizontal = false;
    panel->ContentScroll = scroll;

    // Added after the scroll area, so the header is drawn over it.
    BuildHeader(root, panel);
    // The back button (Escape) leaves the screen.
    panel->CloseButton = panel->BackButton;
    return panel;
}

}  // namespace bingo
