// The hub's look: the node tree of the home screen, built in code. Nodes a scenario or a
// test reaches are named after the panel's fields ("Main/PlayButton").
#include <cmath>
#include <string>
#include <vector>

#include "core/utils/DesignFile.h"
#include "core/GameConfiguration.h"
#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"
#include "core/utils/AnimatedButton.h"
#include "core/utils/AnimationCallback.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/LocalizedText.h"
#include "engine/Log.h"
#include "game/hub/MainPanel.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

using kit::AddImage;
using kit::AddNode;
using kit::AddPlate;
using kit::AddText;

constexpr const char* kDesignFile = "data/hub.json";
constexpr float kPi = 3.14159265f;

// ---- look: the design canvas is 1080 x 1920; positions below are from the top centre
// of the screen unless said otherwise.
constexpr Vec2 kCanvas{1080, 1920};
// 1080 / 320 is 3.375 and 1920 / 320 is 6, so the pattern takes 4 columns and 6 rows.
constexpr float kPatternTile = 320;  // canvas units one tile of the background pattern covers
constexpr float kTopBarHeight = 200;
constexpr float kPlateHeight = 120;
constexpr float kPlateY = -100;
// The three plates span -500 to -224, -194 to 82 and 112 to 368, which leaves 30 units between
// neighbours. Changing one x or width means checking the next plate and the corner button, which
// starts at 406.
constexpr Vec2 kCoinsPlate{-362, 276};  // x, width
constexpr Vec2 kCashPlate{-56, 276};
constexpr Vec2 kLevelPlate{240, 256};
constexpr float kCornerButtonX = 468;
constexpr float kCornerButtonSize = 124;
// A share of the plate's size added in total, half of it on each side: a 276-wide plate gets a
// 469-wide target, about 97 units more at either end.
constexpr float kGuideAreaGrowth = 0.7f;  // the guide's target reaches this far past its plate

constexpr float kLogoY = -330;
constexpr float kLogoBall = 128;
constexpr float kLogoSpacing = 140;

constexpr float kModePanelY = -770;
constexpr Vec2 kModePanelSize{780, 560};
constexpr Vec2 kPictureSize{440, 380};
// Arrows reach from 250 to 380 on each side of the centre: 30 units clear of the 440-wide picture
// area and 10 inside the 780-wide panel.
constexpr float kArrowX = 315;
constexpr Vec2 kArrowSize{130, 170};
// Used as a ratio: a card 330 high comes out about 302 wide.
constexpr Vec2 kCardArt{128, 140};  // proportions of the card picture

constexpr float kTicketsPlateY = -1125;
constexpr Vec2 kTicketsPlateSize{600, 116};

constexpr float kPlayY = -1330;
constexpr Vec2 kPlaySize{700, 224};

constexpr float kDockHeight = 360;        // from the bottom edge
constexpr float kDockButtonsY = 215;      // centre of the buttons, from the bottom edge
constexpr float kFeatureButtonSize = 150;
constexpr float kDockSpacing = 26;
constexpr float kLabelGap = 10;  // between the labels of neighbouring feature buttons

// The balloon's centre is 190 below the bottom edge and half its height is 171.5, so its top rests
// 18.5 units out of sight. A taller picture needs a lower start.
constexpr Vec2 kBalloonStart{-300, -190};  // from the bottom centre: just below the screen
constexpr Vec2 kBalloonSize{240, 343};

const engine::Color kPlateColor = Palette::BackgroundDeep;
const engine::Color kOverlayColor = engine::Color::Rgb(0x07041c, 0.7f);

// The node follows its parent's size. `grow` is added to that size, half on each side, so a
// negative value is an inset: -34 on a 150-unit button leaves 116.
Node* AddStretched(Node* parent, const std::string& name, Vec2 grow = {0, 0}) {
    Node* n = parent->AddChild(name);
    n->Stretch();
    n->rect.sizeDelta = grow;
    return n;
}

engine::Text* AddLocalizedText(Node* node, const std::string& key, float size, engine::Color color, bool bold,
                               float outline = 0) {
    engine::Text* text = AddText(node, size, color, bold, outline);
    node->AddComponent<engine::LocalizedText>(key);
    return text;
}

// A button whose own picture catches the touch.
engine::Button* MakeButton(Node* node, engine::Image* face) {
    // The picture has to be a touch target, since it is the only surface this gives the button.
    face->raycastTarget = true;
    return node->AddComponent<engine::Button>();
}

MainPanel::DesignData ReadDesign() { return ReadDesignFile<MainPanel::DesignData>(kDesignFile, "Hub"); }

// A balance plate: a pill with its icon hanging over the left end and a big number.
struct Plate {
    engine::Button* button;
    Node* icon;
    engine::Text* text;
};

Plate AddBalancePlate(Node* bar, const std::string& name, Vec2 xAndWidth, const std::string& iconArt,
                      const std::string& iconName, engine::Color textColor) {
    Node* plate = AddNode(bar, name, {0.5f, 1}, {xAndWidth.x, kPlateY}, {xAndWidth.y, kPlateHeight});
    engine::Button* button = MakeButton(plate, AddPlate(plate, kPlateColor, kPlateHeight / 2));
    // The icon's centre is 52 units in from the plate's left end and it is 126 wide, so it hangs
    // 11 units over the end and reaches 115 units into the plate.
    Node* icon = AddNode(plate, iconName, {0, 0.5f}, {kPlateHeight / 2 - 8, 0}, {kPlateHeight + 6, kPlateHeight + 6});
    AddImage(icon, iconArt);
    Node* textNode = AddStretched(plate, "Text");
    // Shift and inset work together: on a 276-wide plate the text box is 140 wide and moved 56 to
    // the right, so it starts 124 units in, just past the icon, and stops 12 units before the
    // right end.
    textNode->rect.anchoredPosition = {kPlateHeight / 2 - 4, 0};
    textNode->rect.sizeDelta = {-kPlateHeight - 16, -20};
    engine::Text* text = AddText(textNode, 54, textColor, true, 3);
    // The guide's pointer target: the plate's last child, reaching past the plate so that
    // the guide's hole frames all of it.
    AddStretched(plate, "GuideArea", {xAndWidth.y * kGuideAreaGrowth, kPlateHeight * kGuideAreaGrowth});
    return {button, icon, text};
}

// A pointing hand that bobs under a plate.
Node* AddGuideCursor(Node* parent, const std::string& name, float x) {
    // Comes to y = -100 - 60 - 95 = -255. The clip captures the point by value and computes the
    // position from it each time, so the bobbing does not drift.
    const Vec2 base{x, kPlateY - kPlateHeight / 2 - 95};
    Node* cursor = AddNode(parent, name, {0.5f, 1}, base, {120, 150});
    AddImage(cursor, "art/hand.svg");
    auto* animator = cursor->AddComponent<engine::Animator>();
    // One full sine wave fits the one-second loop: the hand moves 22 units either way and is back
    // at its base when the clip repeats, so there is no jump.
    animator->clips.push_back({"Bob", 1.0f, true, [base](Node& n, float t) {
                                   n.rect.anchoredPosition = {base.x, base.y - 22 * std::sin(t * 2 * kPi)};
                               }});
    // Hidden until MainPanel::UpdateGuideCursors finds its flag set.
    cursor->SetActive(false);
    return cursor;
}

// A feature button of the dock: face, picture, label, the attention wiggle of its
// picture and, as its last child, the cover shown while the first-run guide runs.
struct FeatureButton {
    engine::Button* button;
    engine::Animator* animator;
    Node* overlay;
};

FeatureButton AddFeatureButton(Node* dock, const std::string& name, const std::string& art, const std::string& labelKey,
                               bool turningGlow, int order, const MainPanel::DesignData& design) {
    Node* node = dock->AddChild(name);
    node->SetSize({kFeatureButtonSize, kFeatureButtonSize});
    engine::Button* button = MakeButton(node, AddPlate(node, Palette::PanelLight, 40));
    if (turningGlow) {
        Node* glow = AddStretched(node, "Glow", {60, 60});
        AddImage(glow, "art/loading_rays.svg", engine::Color::Rgb(0xffffff, 0.55f));
    }
    Node* icon = AddStretched(node, "Icon", {-34, -34});
    AddImage(icon, art);

    auto* animator = icon->AddComponent<engine::Animator>();
    const float period = design.AttentionPeriod;
    // A wiggle cannot outlast its period, or it would be cut off by the next one.
    const float wiggle = std::min(design.AttentionWiggle, period);
    // Staggers the dock: the buttons start at 0, 0.45, 0.9 seconds and so on up to 2.25 for the
    // sixth, so they wiggle one after another from left to right.
    const float offset = 0.45f * static_cast<float>(order);
    animator->clips.push_back({"Attention", period, true, [period, wiggle, offset](Node& n, float t) {
                                   // Adding the period keeps the value from going negative before
                                   // the offset has passed, which holds as long as the period is
                                   // longer than the largest offset. With a period of 3.5 and an
                                   // offset of 0.9, t = 0 gives 2.6, at rest, and t = 0.9 gives 0,
                                   // the start of the wiggle.
                                   const float local = std::fmod(t + period - offset, period);
                                   // Outside the wiggle the icon is put back to its plain pose. A
                                   // wiggle of zero length also ends here, which keeps the
                                   // division below from dividing by zero.
                                   if (local >= wiggle || wiggle <= 0) {
                                       n.rect.rotationZ = 0;
                                       n.rect.localScale = {1, 1, 1};
                                       return;
                                   }
                                   const float k = local / wiggle;
                                   // Two swings to each side that die away: near k = 1/8 the tilt
                                   // is 12 * 0.875 = 10.5 degrees, and at k = 1 it is 0. The scale
                                   // peaks at 1.1 halfway. Both are at rest at either end, so the
                                   // picture does not snap.
                                   n.rect.rotationZ = 12 * std::sin(k * 4 * kPi) * (1 - k);
                                   const float s = 1 + 0.1f * std::sin(k * kPi);
                                   n.rect.localScale = {s, s, 1};
                               }});
    // Starts switched off; MainPanel::UpdateOverlays turns it on once the guide is completed.
    animator->enabled = false;

    // The labels keep a gap between neighbours and read at one size along the dock.
    Node* label = AddNode(node, "Label", {0.5f, 0}, {0, -34}, {kFeatureButtonSize + kDockSpacing - kLabelGap, 56});
    engine::Text* labelText = AddLocalizedText(label, labelKey, 34, Palette::TextLight, true, 2);
    labelText->autoShrink = true;
    labelText->minFontSize = 26;
    // The dock serves as the common key of the group, so a long word that shrinks its own label
    // brings the others to the same size.
    labelText->sizeGroup = dock;

    // Its own (silent) button keeps taps on the cover from reaching the feature.
    Node* overlay = AddStretched(node, "Overlay", {4, 4});
    auto* shade = AddPlate(overlay, kOverlayColor, 42, false);
    // The shade has to catch touches itself, otherwise a tap would pass through to the feature
    // button below.
    shade->raycastTarget = true;
    overlay->AddComponent<engine::Button>()->pressedScale = 1;
    Node* lock = AddNode(overlay, "Lock", {0.5f, 0.5f}, {0, 0}, {72, 72});
    AddImage(lock, "art/lock.svg");
    return {button, animator, overlay};
}

// A choice picture: 1, 2 or 4 small cards, faded in when chosen.
engine::CanvasGroup* AddCardsPicture(Node* parent, const std::string& name, int cards) {
    Node* picture = AddStretched(parent, name);
    auto* group = picture->AddComponent<engine::CanvasGroup>();
    // The three choices lie on top of each other and all start invisible;
    // MainPanel::UpdateSelectedState raises the alpha of the chosen one.
    group->alpha = 0;
    group->blocksRaycasts = false;
    struct Spot {
        Vec2 pos;
        float height;
        float tilt;
    };
    std::vector<Spot> spots;
    // Position, height and tilt of each card, measured from the centre of the picture area. Small
    // uneven offsets and opposite tilts make the cards look dealt by hand. A count other than 1 or
    // 2 gets the four-card layout.
    if (cards == 1) spots = {{{0, 0}, 330, 0}};
    else if (cards == 2) spots = {{{-92, -6}, 270, 7}, {{92, 6}, 270, -7}};
    else spots = {{{-86, 88}, 172, 4}, {{86, 92}, 172, -4}, {{-86, -92}, 172, -3}, {{86, -88}, 172, 3}};
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const Spot& s = spots[i];
        Node* card = AddNode(picture, "Card" + std::to_string(i + 1), {0.5f, 0.5f}, s.pos,
                             {s.height * kCardArt.x / kCardArt.y, s.height});
        card->rect.rotationZ = s.tilt;
        // Starting art; MainPanel::ShowCardsTheme replaces it on the direct children of the
        // picture, so the cards must not be wrapped in another node.
        AddImage(card, "art/card_theme_0.svg");
    }
    return group;
}

}  // namespace

UIBasePanel* MainPanel::Template(Node* root) {
    // Read once per build. What is needed later is copied into the panel's fields or into the
    // animation clips, so nothing refers to this local after the function returns.
    const DesignData design = ReadDesign();
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    AddImage(root, "", Palette::Background)->raycastTarget = true;  // nothing below the hub takes a touch
    // The background pattern, tile by tile from the top-left corner.
    Node* pattern = AddStretched(root, "Pattern");
    // Counted from the design canvas, not from the real screen, and rounded up so that a partly
    // visible column is still drawn.
    const int columns = static_cast<int>(std::ceil(kCanvas.x / kPatternTile));
    const int rows = static_cast<int>(std::ceil(kCanvas.y / kPatternTile));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // Tiles are placed by their centres, hence the half: the first is at (160, -160), the
            // next in its row at (480, -160).
            Node* tile = AddNode(pattern, "Tile", {0, 1}, {(x + 0.5f) * kPatternTile, -(y + 0.5f) * kPatternTile},
                                 {kPatternTile, kPatternTile});
            AddImage(tile, "art/bg_pattern.svg");
        }

    // ---- what a game hides
    Node* content = AddStretched(root, "Root");

    Node* logo = AddNode(content, "Logo", {0.5f, 1}, {0, kLogoY}, {kLogoSpacing * 5, kLogoBall});
    static const char* kBallArt[] = {"art/ball_red.svg", "art/ball_orange.svg", "art/ball_green.svg", "art/ball_blue.svg",
                                     "art/ball_purple.svg"};
    static const char* kLetters[] = {"B", "I", "N", "G", "O"};
    for (int i = 0; i < 5; ++i) {
        // Centres run from -280 to 280 in steps of 140, so balls 128 wide have 12 units between
        // them. Even positions sit 10 units up and odd ones 10 down, which makes the row of
        // letters bounce.
        Node* ball = AddNode(logo, kLetters[i], {0.5f, 0.5f}, {(i - 2) * kLogoSpacing, (i % 2 ? -10.f : 10.f)},
                             {kLogoBall, kLogoBall});
        AddImage(ball, kBallArt[i]);
        Node* letter = AddStretched(ball, "Letter");
        letter->rect.anchoredPosition = {0, -4};
        AddText(letter, 66, Palette::TextDark, true)->text = kLetters[i];
    }

    // The card-count choice.
    Node* mode = AddNode(content, "ModePanel", {0.5f, 1}, {0, kModePanelY}, kModePanelSize);
    AddPlate(mode, Palette::Panel, 56);
    Node* title = AddNode(mode, "CurrentModeTitle", {0.5f, 1}, {0, -58}, {kModePanelSize.x - 120, 80});
    // Left empty here; the title and the number on the badge are written by
    // MainPanel::UpdateSelectedState.
    engine::Text* titleText = AddText(title, 62, Palette::Gold, true, 4);
    Node* pictures = AddNode(mode, "Tickets", {0.5f, 0.5f}, {0, -34}, kPictureSize);
    engine::CanvasGroup* ticket1 = AddCardsPicture(pictures, "Ticket1", 1);
    engine::CanvasGroup* ticket2 = AddCardsPicture(pictures, "Ticket2", 2);
    engine::CanvasGroup* ticket4 = AddCardsPicture(pictures, "Ticket4", 4);
    Node* badge = AddNode(mode, "ModeBadge", {0.5f, 0.5f}, {kPictureSize.x / 2 - 10, -kPictureSize.y / 2 + 10},
                          {124, 124});
    auto* badgeFace = AddImage(badge, "", Palette::Gold);
    // Half of the badge's 124 units, which turns the square into a circle.
    badgeFace->cornerRadius = 62;
    badgeFace->outlineWidth = 6;
    badgeFace->outlineColor = Palette::TextOutline;
    Node* number = AddStretched(badge, "CurrentModeNumber");
    number->rect.anchoredPosition = {0, -2};
    engine::Text* numberText = AddText(number, 80, Palette::TextDark, true);

    auto addArrow = [&](const std::string& name, float x, float turn) {
        Node* arrow = AddNode(mode, name, {0.5f, 0.5f}, {x, -34}, kArrowSize);
        engine::Button* button = MakeButton(arrow, AddPlate(arrow, Palette::Accent, 40));
        // The turn is on the glyph, not on the button, so one picture serves both arrows. The
        // plate stays on the button's own node, where MainPanel::ShowArrowState looks for the
        // image to recolour.
        Node* glyph = AddStretched(arrow, "Arrow", {-36, -36});
        glyph->rect.rotationZ = turn;
        AddImage(glyph, "art/arrow.svg");
        return button;
    };
    engine::Button* minus = addArrow("MinusButton", -kArrowX, 180);
    engine::Button* plus = addArrow("PlugButton", kArrowX, 0);

    // Tickets and the free-ticket countdown.
    Node* tickets = AddNode(content, "TicketsPlate", {0.5f, 1}, {0, kTicketsPlateY}, kTicketsPlateSize);
    AddPlate(tickets, kPlateColor, kTicketsPlateSize.y / 2);
    Node* ticketIcon = AddNode(tickets, "TicketIcon", {0, 0.5f}, {62, 0}, {130, 130});
    AddImage(ticketIcon, "art/ticket.svg");
    Node* count = AddNode(tickets, "TicketsCount", {0, 0.5f}, {230, 0}, {180, 96});
    engine::Text* countText = AddText(count, 62, Palette::TextLight, true, 3);
    // Left-aligned so that the number stays next to the ticket icon as it gains digits, while the
    // countdown is aligned to the opposite end of the plate.
    countText->alignment = engine::TextAlign::Left;
    Node* timer = AddNode(tickets, "TimerText", {1, 0.5f}, {-160, 0}, {290, 80});
    AddText(timer, 40, Palette::Cash, true, 2)->alignment = engine::TextAlign::Right;
    auto* timerText = timer->AddComponent<engine::LocalizedText>("Main.timer");
    // Hidden until MainPanel::StartTicketsTimer starts a countdown; ShowTimerSeconds supplies the
    // variables of its text.
    timer->SetActive(false);

    // Play.
    Node* play = AddNode(content, "PlayButton", {0.5f, 1}, {0, kPlayY}, kPlaySize);
    auto* playFace = AddImage(play, "art/button_orange.svg");
    // Lets the art fill the whole 700 by 224 button whatever its own proportions are.
    playFace->preserveAspect = false;
    engine::Button* playButton = MakeButton(play, playFace);
    Node* playLabel = AddStretched(play, "Label", {-80, -60});
    playLabel->rect.anchoredPosition = {0, 8};
    AddLocalizedText(playLabel, "Main.play", 104, Palette::TextLight, true, 6);

    // The dock of feature buttons; a hidden button leaves no gap.
    Node* dockBack = AddNode(content, "Dock", {0.5f, 0}, {0, kDockHeight / 2 - 40}, {1120, kDockHeight + 80});
    AddPlate(dockBack, Palette::Panel, 60);
    // Six buttons with five gaps take 6 * 150 + 5 * 26 = 1030 of the 1060 units. A seventh would
    // not fit at this size.
    Node* dock = AddNode(content, "FeatureButtons", {0.5f, 0}, {0, kDockButtonsY}, {1060, kFeatureButtonSize});
    auto* row = dock->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = kDockSpacing;
    row->childAlignment = engine::TextAlign::Center;
    // The order of these calls is the order in the row, and the number passed sets the button's
    // turn in the wiggle, so the two should be changed together.
    FeatureButton daily = AddFeatureButton(dock, "DailyRewardButton", "art/hub_calendar.svg", "Main.daily", false, 0, design);
    FeatureButton missions = AddFeatureButton(dock, "MissionsButton", "art/hub_missions.svg", "Main.missions", false, 1, design);
    FeatureButton shop = AddFeatureButton(dock, "ShopButton", "art/hub_shop.svg", "Main.shop", false, 2, design);
    FeatureButton piggy = AddFeatureButton(dock, "PiggyBankButton", "art/piggy.svg", "Main.piggy_bank", false, 3, design);
    FeatureButton giveaway = AddFeatureButton(dock, "GiveawaysButton", "art/gift.svg", "Main.giveaway", true, 4, design);
    FeatureButton cashOut = AddFeatureButton(dock, "CashOutButton", "art/cash_stack.svg", "Main.cash_out", true, 5, design);
    // The giveaway shows the prizes in turn, the cash-out button the ways to pay.
    giveaway.button->GetNode()->AddComponent<AnimatedButton>()->IconsSource = IconsSource::GameConfigurationBalances;
    cashOut.button->GetNode()->AddComponent<AnimatedButton>()->IconsSource = IconsSource::GameConfigurationPayments;

    // The gift balloon, above everything else of the hub's content.
    Node* balloon = AddNode(content, "GiftBallon", {0.5f, 0}, kBalloonStart, kBalloonSize);
    Node* balloonFace = AddStretched(balloon, "GiftButton");
    engine::Button* giftButton = MakeButton(balloonFace, AddImage(balloonFace, "art/gift_balloon.svg"));
    auto* flight = balloon->AddComponent<engine::Animator>();
    const Vec2 start = kBalloonStart;
    const float flightTime = design.GiftBallonFlightDuration;
    const float sway = design.GiftBallonSway;
    const float rise = design.GiftBallonRise;
    // Holds the balloon at its start and upright, so leaving a flight midway also resets its
    // position and tilt.
    flight->clips.push_back({"Idle", 1, true, [start](Node& n, float) {
                                 n.rect.anchoredPosition = start;
                                 n.rect.rotationZ = 0;
                             }});
    flight->clips.push_back({"Fly", flightTime, false, [start, flightTime, sway, rise](Node& n, float t) {
                                 // The share of the flight done, from 0 to 1. A flight time of
                                 // zero counts as finished, which avoids the division.
                                 const float k = flightTime > 0 ? t / flightTime : 1;
                                 const float drift = std::sin(t * 2 * kPi / 3.2f);
                                 // The balloon climbs evenly, moves 260 units to the right overall
                                 // and sways once every 3.2 seconds. With the default rise its
                                 // centre ends at -190 + 2300 = 2110, so its lower edge is about
                                 // 18 units above a 1920-unit screen.
                                 n.rect.anchoredPosition = {start.x + sway * drift + 260 * k, start.y + rise * k};
                                 // Tied to the sway: it leans up to 6 degrees, with the opposite
                                 // sign to the sideways drift.
                                 n.rect.rotationZ = -6 * drift;
                             }});
    // The parameter alone moves the animator between the two clips: MainPanel sets it true to take
    // off and onFlyEnd sets it false to return.
    flight->transitions.push_back({"Idle", "Fly", MainPanel::IsFly, true});
    flight->transitions.push_back({"Fly", "Idle", MainPanel::IsFly, false});
    auto* flightEnd = balloon->AddComponent<AnimationCallback>();
    flight->onClipEnd += [flightEnd](const std::string& clip) {
        // Filtered by name so that just a finished flight counts. MainPanel::Awake hooks onFlyEnd
        // to this component, which is how an untapped balloon gets put away.
        if (clip == "Fly") flightEnd->OnAnimationEnd();
    };
    balloon->SetActive(false);

    // ---- the top bar: stays during a game (the in-game frame)
    Node* bar = root->AddChild("TopBar");
    bar->SetAnchors({0, 1}, {1, 1});
    bar->rect.pivot = {0.5f, 1};
    // The bar begins 60 units above the screen and is made 60 taller to match, so its upper
    // rounded corners are out of sight and 200 units remain visible.
    bar->rect.anchoredPosition = {0, 60};
    bar->rect.sizeDelta = {0, kTopBarHeight + 60};
    AddPlate(bar, Palette::BackgroundDeep, 60, false)->raycastTarget = true;
    Node* plates = AddStretched(bar, "Plates");
    // Takes the hidden 60 units off again: 200 high and moved down by 30, this node covers exactly
    // the visible part, so kPlateY is measured from the top of the screen.
    plates->rect.sizeDelta = {0, -60};
    plates->rect.anchoredPosition = {0, -30};
    Plate coins = AddBalancePlate(plates, "CoinsBalans", kCoinsPlate, "art/coin.svg", "CoinsIconRoot", Palette::Gold);
    Plate cash = AddBalancePlate(plates, "CashBalans", kCashPlate, "art/cash.svg", "CashIconRoot", Palette::Cash);
    Plate level = AddBalancePlate(plates, "LevelBalans", kLevelPlate, "art/star.svg", "LevelIcon", Palette::TextLight);
    // AddBalancePlate names every text node "Text"; the new names tell the three apart and match
    // the panel's fields.
    coins.text->GetNode()->SetName("GoldBalanceText");
    cash.text->GetNode()->SetName("CashBalanceText");
    level.text->GetNode()->SetName("LevelBalanceText");

    Node* settings = AddNode(plates, "SettingsButton", {0.5f, 1}, {kCornerButtonX, kPlateY},
                             {kCornerButtonSize, kCornerButtonSize});
    engine::Button* settingsButton = MakeButton(settings, AddImage(settings, "art/gear.svg"));
    // Shares the settings button's place. MainPanel::ShowCloseButton and HideCloseButton switch
    // the two in opposite directions, so one is visible at a time.
    Node* close = AddNode(plates, "CloseButton", {0.5f, 1}, {kCornerButtonX, kPlateY}, {kCornerButtonSize, kCornerButtonSize});
    engine::Button* closeButton = MakeButton(close, AddImage(close, "art/close.svg"));
    close->SetActive(false);

    Node* cursorCash = AddGuideCursor(plates, "GuideCursorCash", kCashPlate.x);
    // Stands under the level plate, although named after the coins: a tap on that plate runs
    // OpenLevelInfo, which clears this hand's flag.
    Node* cursorCoins = AddGuideCursor(plates, "GuideCursorCoins", kLevelPlate.x);

    // The fields are filled in after the component is added, so Awake has to run later than the
    // lines below: it skips null buttons and would leave them without a handler.
    auto* panel = root->AddComponent<MainPanel>();
    panel->Root = content;
    panel->GuideCursorCash = cursorCash;
    panel->GuideCursorCoins = cursorCoins;
    panel->Ticket1 = ticket1;
    panel->Ticket2 = ticket2;
    panel->Ticket4 = ticket4;
    panel->PlayButton = playButton;
    panel->PlugButton = plus;
    panel->MinusButton = minus;
    panel->CurrentModeTitle = titleText;
    panel->CurrentModeNumber = numberText;
    panel->Titles = design.Titles;
    // A button built above but missing from this list would keep its cover after the guide, and
    // its picture would not wiggle, because UpdateOverlays goes through these two lists.
    for (const FeatureButton* b : {&daily, &missions, &shop, &piggy, &giveaway, &cashOut}) {
        panel->ButtonsOverlays.push_back(b->overlay);
        panel->ButtonsAnimators.push_back(b->animator);
    }
    panel->CloseButton = closeButton;
    panel->ShopButton = shop.button;
    panel->SettingsButton = settingsButton;
    panel->CashOutButton = cashOut.button;
    panel->DailyRewardButton = daily.button;
    panel->GiveawaysButton = giveaway.button;
    panel->MissionsButton = missions.button;
    panel->PiggyBankButton = piggy.button;
    panel->CoinsBalans = coins.button;
    panel->CashBalans = cash.button;
    panel->LevelBalans = level.button;
    panel->TicketsCount = countText;
    panel->GoldBalanceText = coins.text;
    panel->CashBalanceText = cash.text;
    panel->LevelBalanceText = level.text;
    panel->CashIconRoot = cash.icon;
    panel->CoinsIconRoot = coins.icon;
    panel->TimerText = timerText;
    panel->GiftBallonInterval = design.GiftBallonInterval;
    panel->BallonRewards = design.BallonRewards;
    panel->GiftButton = giftButton;
    panel->GiftBallon = balloon;
    panel->GiftBallonAnimator = flight;
    panel->GiftBallonCallback = flightEnd;
    return panel;
}

}  // namespace bingo
