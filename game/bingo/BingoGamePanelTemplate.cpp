// The game screen's node tree and its card groups, built in code: every node a scenario
// or the game refers to is named after the panel field that holds it.
#include <cmath>
#include <string>

#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"
#include "core/utils/AnimationCallback.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "game/bingo/BingoGamePanel.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

using kit::AddImage;
using kit::AddNode;
using kit::AddPlate;
using kit::AddText;

// ---- look of the game screen (portrait canvas, 1080 x 1920)
// The hub's balance bar stays on screen above the game (with its close button), so the
// game leaves the top of the screen to it.
constexpr float kHubBarHeight = 200;
constexpr float kMargin = 20;
constexpr float kRowTop = kHubBarHeight + 12;  // the info button, the ball tray and the balls left
constexpr float kRowHeight = 196;
constexpr float kInfoSize = 120;
constexpr float kTrayX = 150;                  // the tray spans from here...
constexpr float kTrayWidth = 732;              // ...this far
constexpr float kBallSize = 148;        // an older ball
constexpr float kNewestBallSize = 184;  // the newest ball, called with its letter
constexpr float kBallSpacing = 18;
constexpr float kBallsLeftWidth = 170;
constexpr float kBarsTop = kRowTop + kRowHeight + 12;
constexpr float kBarsHeight = 96;
constexpr float kCardsTop = kBarsTop + kBarsHeight + 10;  // the cards area starts this far below the top
constexpr Vec2 kExtraBarSize{520, 60};
constexpr Vec2 kKeysBarSize{300, 60};
constexpr float kBarIcon = 118;
constexpr Vec2 kBallonSize{280, 430};
constexpr float kBallonFlyTime = 12;     // seconds from below the screen to above it
constexpr float kBallonSway = 170;
constexpr float kBallonStartX = -230;
constexpr float kCanvasHeight = 1920;

// ---- card groups inside the cards area (1040 x 1348)
constexpr Vec2 kOneCard{1020, 1300};
constexpr Vec2 kTwoCards{1000, 658};
constexpr float kTwoCardsGap = 24;
constexpr Vec2 kFourCards{518, 660};
constexpr float kFourCardsGap = 16;

// A bar: the track and, inside it, the fill that grows from the left.
engine::Image* AddBar(Node* parent, const std::string& name, const std::string& fillName, Vec2 anchor, Vec2 position,
                      Vec2 size, engine::Color fillColor) {
    Node* track = AddNode(parent, name, anchor, position, size);
    AddPlate(track, Palette::BackgroundDeep, size.y / 2);
    Node* fillNode = track->AddChild(fillName);
    fillNode->Stretch();
    fillNode->rect.sizeDelta = {-12, -12};
    auto* fill = AddImage(fillNode, "", fillColor);
    fill->cornerRadius = (size.y - 12) / 2;
    fill->filled = true;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0;
    return fill;
}

// A card group: an area filling its parent, holding cards of `size` at `positions`.
Node* TicketGroup(Node* parent, const char* name, Vec2 size, std::initializer_list<Vec2> positions) {
    Node* group = parent->AddChild(name);
    group->Stretch();
    int i = 0;
    for (Vec2 p : positions) {
        BingoTicket* ticket = BingoTicket::Template(group, "Ticket" + std::to_string(i++), size);
        ticket->GetNode()->rect.anchoredPosition = p;
    }
    return group;
}

}  // namespace

Node* BingoGamePanel::OneTicketGroup(Node* parent) { return TicketGroup(parent, "OneTicket", kOneCard, {{0, 0}}); }

Node* BingoGamePanel::TwoTicketsGroup(Node* parent) {
    const float dy = (kTwoCards.y + kTwoCardsGap) / 2;
    return TicketGroup(parent, "TwoTickets", kTwoCards, {{0, dy}, {0, -dy}});
}

Node* BingoGamePanel::FourTicketsGroup(Node* parent) {
    const float dx = (kFourCards.x + kFourCardsGap) / 2, dy = (kFourCards.y + kFourCardsGap) / 2;
    return TicketGroup(parent, "FourTickets", kFourCards, {{-dx, dy}, {dx, dy}, {-dx, -dy}, {dx, -dy}});
}

UIBasePanel* BingoGamePanel::Template(Node* root) {
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    // The game covers the hub below its balance bar, taps included.
    Node* backdrop = root->AddChild("Backdrop");
    backdrop->Stretch();
    backdrop->rect.sizeDelta = {0, -kHubBarHeight};
    backdrop->rect.anchoredPosition = {0, -kHubBarHeight / 2};
    auto* background = backdrop->AddComponent<engine::Image>();
    background->color = Palette::Background;

    const Vec2 topLeft{0, 1};
    // The row under the hub's bar: the info button, the four newest balls, the balls left.
    Node* info = AddNode(root, "InfoButton", topLeft, {kMargin + kInfoSize / 2, -kRowTop - kRowHeight / 2},
                         {kInfoSize, kInfoSize});
    AddImage(info, "art/info.svg")->raycastTarget = true;
    auto* infoButton = info->AddComponent<engine::Button>();

    Node* tray = AddNode(root, "BallsTray", topLeft, {kTrayX + kTrayWidth / 2, -kRowTop - kRowHeight / 2},
                         {kTrayWidth, kRowHeight});
    AddPlate(tray, Palette::BackgroundDeep, kRowHeight / 2);
    Node* ballsRoot = tray->AddChild("BallsRoot");
    ballsRoot->Stretch();
    auto* ballsLayout = ballsRoot->AddComponent<engine::HorizontalLayoutGroup>();
    ballsLayout->spacing = kBallSpacing;
    ballsLayout->padding = {22, 22, (kRowHeight - kNewestBallSize) / 2, (kRowHeight - kNewestBallSize) / 2};
    ballsLayout->childAlignment = engine::TextAlign::Left;

    Node* ballsLeft = AddNode(root, "BallsLeft", {1, 1}, {-kMargin - kBallsLeftWidth / 2, -kRowTop - kRowHeight / 2},
                              {kBallsLeftWidth, kRowHeight});
    AddPlate(ballsLeft, Palette::Panel, 40);
    Node* ballsLabel = AddNode(ballsLeft, "BallsLeftLabel", {0.5f, 1}, {0, -44}, {kBallsLeftWidth - 20, 70});
    auto* labelText = AddText(ballsLabel, 30, Palette::TextMuted, true);
    labelText->wrap = true;
    ballsLabel->AddComponent<engine::LocalizedText>("Game.balls_left");
    Node* ballsLeftNumber = AddNode(ballsLeft, "BallsLeftText", {0.5f, 0}, {0, 62}, {kBallsLeftWidth - 20, 100});
    auto* ballsLeftText = AddText(ballsLeftNumber, 84, Palette::Gold, true, 4);
    ballsLeftText->text = "27";

    // The two bars: extra reward (with the coming reward's icon) and keys.
    Node* bars = AddNode(root, "Bars", {0.5f, 1}, {0, -kBarsTop - kBarsHeight / 2}, {1080 - 2 * kMargin, kBarsHeight});
    auto* extraFill = AddBar(bars, "ExtraRewardBar", "ExtraRewardProgressFillImage", {0, 0.5f},
                             {kExtraBarSize.x / 2 + 10, 0}, kExtraBarSize, Palette::Accent);
    Node* extraIcon = AddNode(bars, "ExtraRewardIcon", {0, 0.5f}, {kExtraBarSize.x + 10 + kBarIcon / 2 - 14, 0},
                              {kBarIcon, kBarIcon});
    auto* extraIconImage = AddImage(extraIcon, "art/extra_add.svg");
    auto* keysFill = AddBar(bars, "KeysBar", "KeysProgressFillImage", {1, 0.5f}, {-kKeysBarSize.x / 2 - 10, 0},
                            kKeysBarSize, Palette::Key);
    Node* keyIcon = AddNode(bars, "KeyIconRoot", {1, 0.5f}, {-kKeysBarSize.x - 10 - 20, 0}, {100, 100});
    AddImage(keyIcon, "art/key.svg");

    // The cards area.
    Node* cards = root->AddChild("Root");
    cards->Stretch();
    cards->rect.sizeDelta = {-2 * kMargin, -(kCardsTop + kMargin)};
    cards->rect.anchoredPosition = {0, (kMargin - kCardsTop) / 2};

    // The gift balloon, flying up across the cards.
    Node* ballon = AddNode(root, "GiftBallon", {0.5f, 0}, {kBallonStartX, -kBallonSize.y}, kBallonSize);
    Node* giftNode = ballon->AddChild("GiftButton");
    giftNode->Stretch();
    giftNode->rect.sizeDelta = {0, -80};
    giftNode->rect.anchoredPosition = {0, 40};
    AddImage(giftNode, "art/balloon.svg")->raycastTarget = true;
    auto* giftButton = giftNode->AddComponent<engine::Button>();
    Node* rewardPlate = AddNode(ballon, "RewardPlate", {0.5f, 0}, {0, 38}, {220, 76});
    AddPlate(rewardPlate, Palette::CashDark, 38, false);
    Node* rewardTextNode = rewardPlate->AddChild("BallonRewardText");
    rewardTextNode->Stretch();
    auto* rewardText = AddText(rewardTextNode, 50, Palette::TextLight, true, 3);
    auto* ballonAnimator = ballon->AddComponent<engine::Animator>();
    ballonAnimator->clips.push_back({"Idle", 0.f, false, [](Node& n, float) {
                                         n.rect.anchoredPosition = {kBallonStartX, -kBallonSize.y};
                                     }});
    ballonAnimator->clips.push_back({"Fly", kBallonFlyTime, false, [](Node& n, float t) {
                                         const float k = t / kBallonFlyTime;
                                         const float y = -kBallonSize.y + k * (kCanvasHeight + 2 * kBallonSize.y);
                                         const float x = kBallonStartX + kBallonSway * std::sin(k * 6.2831853f * 1.3f);
                                         n.rect.anchoredPosition = {x, y};
                                         n.rect.rotationZ = 6 * std::sin(k * 6.2831853f * 2.1f);
                                     }});
    ballonAnimator->transitions.push_back({"Idle", "Fly", BingoGamePanel::IsFly, true});
    ballonAnimator->transitions.push_back({"Fly", "Idle", BingoGamePanel::IsFly, false});
    ballonAnimator->enabled = false;
    auto* ballonCallback = ballon->AddComponent<AnimationCallback>();
    ballonAnimator->onClipEnd += [ballonCallback](const std::string&) { ballonCallback->OnAnimationEnd(); };
    ballon->SetActive(false);

    // Confetti over the cards (it catches no taps).
    Node* effects = root->AddChild("EffectsRoot");
    effects->Stretch();

    // "Ready?" / "Go!" over the whole screen.
    Node* readyGo = root->AddChild("ReadyGoPanel");
    readyGo->Stretch();
    AddImage(readyGo, "", Palette::Shade)->raycastTarget = true;
    Node* readyGoTextNode = AddNode(readyGo, "ReadyGoText", {0.5f, 0.5f}, {0, 80}, {1000, 360});
    auto* readyGoText = AddText(readyGoTextNode, 230, Palette::Gold, true, 10);
    readyGo->SetActive(false);

    // The game-over overlay.
    Node* gameOver = root->AddChild("GameOverPanel");
    gameOver->Stretch();
    auto* gameOverGroup = gameOver->AddComponent<engine::CanvasGroup>();
    gameOverGroup->alpha = 0;
    AddImage(gameOver, "", Palette::Shade)->raycastTarget = true;
    Node* plate = AddNode(gameOver, "Plate", {0.5f, 0.5f}, {0, 60}, {880, 460});
    AddImage(plate, "art/panel_frame.svg")->preserveAspect = false;
    Node* overTitle = AddNode(plate, "GameOverText", {0.5f, 0.5f}, {0, 60}, {780, 160});
    AddText(overTitle, 118, Palette::Gold, true, 6);
    overTitle->AddComponent<engine::LocalizedText>("Game.game_over");
    Node* overHint = AddNode(plate, "GameOverHint", {0.5f, 0.5f}, {0, -90}, {760, 90});
    AddText(overHint, 50, Palette::TextMuted, false);
    overHint->AddComponent<engine::LocalizedText>("Game.game_over_hint");
    gameOver->SetActive(false);

    auto* panel = root->AddComponent<BingoGamePanel>();
    panel->PrefabsData = {{TicketsCountMode::One, OneTicketGroup},
                          {TicketsCountMode::Two, TwoTicketsGroup},
                          {TicketsCountMode::Four, FourTicketsGroup}};
    panel->Root = cards;
    panel->EffectsRoot = effects;
    panel->ReadyGoPanel = readyGo;
    panel->GameOverPanel = gameOver;
    panel->ReadyGoText = readyGoText;
    panel->InfoButton = infoButton;
    panel->BallPrefab = [](Node* parent) { return BingoBall::Template(parent, kBallSize, kNewestBallSize); };
    panel->BallsRoot = ballsRoot;
    panel->BallsLeftText = ballsLeftText;
    panel->ExtraRewardProgressFillImage = extraFill;
    panel->KeysProgressFillImage = keysFill;
    panel->ExtraRewardIcon = extraIconImage;
    panel->KeyIconRoot = keyIcon;
    panel->AudioBallsData = LoadBallsAudio();
    panel->GiftButton = giftButton;
    panel->GiftAnimationCallback = ballonCallback;
    panel->GiftBallon = ballon;
    panel->GiftBallonAnimator = ballonAnimator;
    panel->BallonRewardText = rewardText;
    const DesignData design = LoadDesignData(engine::Ctx().assetsDir);
    panel->TutorialGame = design.Tutorial;
    panel->Timing = design.Timing;
    return panel;
}

}  // namespace bingo
