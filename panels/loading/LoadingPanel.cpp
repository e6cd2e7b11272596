/*
 * Shows the loading screen, runs a timed progress bar and then hands over to the game. Template
 * builds the picture and gives the panel its moving parts. BeforeShowAnimation starts the endless
 * decoration tweens, AfterShowAnimation copies configuration values into the saved game data and
 * starts Fill, and AfterCloseAnimation stops the tweens. Fill counts up, tells GameManager that
 * loading has ended and hides the panel.
 */
#include "panels/loading/LoadingPanel.h"

#include <array>
#include <string>

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

// Fill prints the step number itself as the percentage, so the text is right only while this is
// 100.
constexpr int kSteps = 100;

// ---- look
constexpr float kBallSize = 184;
// Centre to centre: with balls 184 across this leaves a gap of 12.
constexpr float kBallSpacing = 196;
constexpr float kLogoY = 1180;          // centre of the ball row, from the bottom
constexpr float kBallBob = 14;          // how far each ball bobs
constexpr float kBallBobTime = 0.9f;
constexpr float kBallBobStagger = 0.15f;
constexpr float kRaysSize = 1500;
constexpr float kRaysTurnTime = 40;     // seconds a turn of the rays behind the logo
constexpr Vec2 kBarSize{820, 60};
constexpr float kBarY = 470;
constexpr Vec2 kTipSize{900, 170};
constexpr float kTipY = 230;
constexpr std::array<const char*, 5> kBallArt = {"art/ball_red.svg", "art/ball_orange.svg", "art/ball_green.svg",
                                                 "art/ball_blue.svg", "art/ball_purple.svg"};
constexpr std::array<const char*, 5> kLetters = {"B", "I", "N", "G", "O"};

// Both anchors are the same point, so the node keeps a fixed size and its position is measured
// from that point. With the bottom centre as anchor, the Y constants above are heights over the
// screen's lower edge, whatever the screen's height.
Node* AddNode(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors(anchor, anchor);
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

// Leaves the string empty: the caller sets it directly or adds a LocalizedText. Wrapping is off,
// and the tip turns it back on.
engine::Text* AddText(Node* node, float size, engine::Color color, bool bold) {
    auto* text = node->AddComponent<engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->bold = bold;
    text->wrap = false;
    return text;
}

// An empty sprite name gives a plain coloured shape that fills its rectangle; a real picture keeps
// its proportions. These images let taps through, which leaves the full-screen background to catch
// them.
engine::Image* AddImage(Node* node, const std::string& sprite, engine::Color color = engine::Color::White()) {
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->preserveAspect = !sprite.empty();
    image->raycastTarget = false;
    return image;
}

}  // namespace

UIBasePanel* LoadingPanel::Template(Node* root) {
    root->AddComponent<engine::CanvasGroup>()->alpha = 1;  // the first screen is there at once
    auto* background = root->AddComponent<engine::Image>();
    background->color = Palette::Background;  // also stops taps reaching what lies below

    const Vec2 bottom{0.5f, 0};
    Node* rays = AddNode(root, "Rays", bottom, {0, kLogoY}, {kRaysSize, kRaysSize});
    AddImage(rays, "art/loading_rays.svg");

    Node* logo = AddNode(root, "Logo", bottom, {0, kLogoY}, {kBallSpacing * 5, kBallSize});
    // The rays must stay first: BeforeShowAnimation turns entry 0 and bobs all the others.
    std::vector<Node*> decorations{rays};
    for (int i = 0; i < 5; ++i) {
        // Centres the row on the middle ball: x runs -392, -196, 0, 196, 392.
        const float x = (i - 2) * kBallSpacing;
        Node* ball = AddNode(logo, kLetters[i], {0.5f, 0.5f}, {x, 0}, {kBallSize, kBallSize});
        AddImage(ball, kBallArt[i]);
        Node* letter = ball->AddChild("Letter");
        letter->Stretch();
        letter->rect.anchoredPosition = {0, -4};
        auto* text = AddText(letter, 92, Palette::TextDark, true);
        text->text = kLetters[i];
        decorations.push_back(ball);
    }

    Node* tagline = AddNode(root, "Tagline", bottom, {0, kLogoY - 190}, {960, 90});
    auto* taglineText = AddText(tagline, 58, Palette::Gold, true);
    taglineText->outlineWidth = 3;
    taglineText->outlineColor = Palette::TextOutline;
    tagline->AddComponent<engine::LocalizedText>("Loading.tagline");

    // The offset lines the label's left edge up with the bar's: the centre is at -410 + 150 =
    // -260, and half of 300 further left is -410. The percentage below mirrors this and ends at
    // 410 on the right.
    Node* label = AddNode(root, "LoadingLabel", bottom, {-kBarSize.x / 2 + 150, kBarY + 80}, {300, 64});
    auto* labelText = AddText(label, 44, Palette::TextMuted, false);
    labelText->alignment = engine::TextAlign::Left;
    label->AddComponent<engine::LocalizedText>("common.loading");

    Node* percent = AddNode(root, "ProgressText", bottom, {kBarSize.x / 2 - 100, kBarY + 80}, {200, 64});
    auto* percentText = AddText(percent, 48, Palette::TextLight, true);
    percentText->alignment = engine::TextAlign::Right;
    percentText->text = "0%";

    Node* track = AddNode(root, "ProgressBar", bottom, {0, kBarY}, kBarSize);
    auto* trackImage = AddImage(track, "", Palette::BackgroundDeep);
    trackImage->cornerRadius = kBarSize.y / 2;
    trackImage->outlineWidth = 4;
    trackImage->outlineColor = Palette::PanelBorder;
    Node* fill = track->AddChild("ProgressForeground");
    fill->Stretch();
    // Leaves a rim of 6 units on each side, so the fill is 48 high and its corner radius of 24
    // keeps the ends round like the track's.
    fill->rect.sizeDelta = {-12, -12};
    auto* fillImage = AddImage(fill, "", Palette::Gold);
    fillImage->cornerRadius = (kBarSize.y - 12) / 2;
    // Progress is shown by revealing part of the image through fillAmount, from 0 to 1, so the
    // node's size never changes.
    fillImage->filled = true;
    fillImage->fillMethod = engine::FillMethod::Horizontal;
    fillImage->fillOrigin = 0;
    fillImage->fillAmount = 0;

    Node* tip = AddNode(root, "TipObject", bottom, {0, kTipY}, kTipSize);
    auto* tipPlate = AddImage(tip, "", Palette::Panel);
    tipPlate->cornerRadius = 36;
    tipPlate->outlineWidth = 3;
    tipPlate->outlineColor = Palette::PanelBorder;
    Node* tipIcon = AddNode(tip, "Icon", {0, 0.5f}, {90, 0}, {110, 110});
    AddImage(tipIcon, "art/cash.svg");
    Node* tipTextNode = tip->AddChild("Text");
    tipTextNode->Stretch();
    tipTextNode->rect.anchoredPosition = {70, 0};
    // The text area is 700 by 140 and is moved 70 to the right. It spans -280 to 420 on a plate of
    // -450 to 450, clear of the icon, which ends at -305.
    tipTextNode->rect.sizeDelta = {-200, -30};
    auto* tipText = AddText(tipTextNode, 40, Palette::TextLight, false);
    tipText->wrap = true;
    tipText->alignment = engine::TextAlign::Left;
    tipTextNode->AddComponent<engine::LocalizedText>("Loading.tip_balances");
    // Hidden until Fill decides whether the tip applies to this player.
    tip->SetActive(false);

    auto* panel = root->AddComponent<LoadingPanel>();
    panel->ProgressForeground = fillImage;
    panel->ProgressText = percentText;
    panel->TipObject = tip;
    panel->Decorations = decorations;
    return panel;
}

void LoadingPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // The tweens loop without end, so a second showing must drop the old ones first, or two would
    // drive the same node.
    for (auto& t : _decorationTweens) t.Kill();
    _decorationTweens.clear();
    for (std::size_t i = 0; i < Decorations.size(); ++i) {
        Node* n = Decorations[i];
        if (i == 0) {
            // One linear turn in 40 seconds. The relative target and the incremental loop make
            // each turn go on from where the last one ended, without a jump or a pause.
            _decorationTweens.push_back(engine::tween::Rotate(n, -360, kRaysTurnTime)
                                            .SetRelative()
                                            .SetEase(engine::Ease::Linear)
                                            .SetLoops(-1, engine::LoopType::Incremental));
        } else {
            // Each ball rises 14 units from its own position and comes back. The delay grows with
            // the index, from 0.15 s for the first ball to 0.75 s for the fifth, so the row moves
            // as a wave.
            _decorationTweens.push_back(engine::tween::AnchorPosY(n, n->rect.anchoredPosition.y + kBallBob, kBallBobTime)
                                            .SetEase(engine::Ease::InOutSine)
                                            .SetLoops(-1, engine::LoopType::Yoyo)
                                            .SetDelay(kBallBobStagger * static_cast<float>(i)));
        }
    }
}

void LoadingPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    GameManager* game = GameManager::Instance;
    const GameConfiguration* config = GameConfiguration::Instance;
    // The configured unlock levels and rewards replace the saved ones at each loading. This comes
    // before StartLoading, so the unlock check in Fill runs after the new values are in place. If
    // either object is missing, the saved values stand and loading goes on.
    if (game && config) {
        game->GameData.GiveawayUnlockLevel = config->GiveawayUnlockLevel;
        game->GameData.BalanceUnlockLevel = config->BalanceUnlockLevel;
        game->GameData.PiggyUnlockValue = config->PiggyUnlockValue;
        game->GameData.FCashRewards = config->FCashRewards;
        game->GameData.FGoldRewards = config->FGoldRewards;
        game->SaveGameData();
    }
    StartLoading();
}

void LoadingPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    // Stopped only now, so the decorations keep moving during the closing animation.
    for (auto& t : _decorationTweens) t.Kill();
    _decorationTweens.clear();
}

void LoadingPanel::StartLoading() { engine::Ctx().routines->Start(this, Fill()); }

engine::Routine LoadingPanel::Fill() {
    const GameConfiguration* config = GameConfiguration::Instance;
    // The configured duration is split evenly: 3 seconds would give waits of 0.03. Without a
    // configuration the waits are zero, but every step still runs.
    const float step = (config ? config->MinLoadingDuration : 0.f) / kSteps;
    if (TipObject) TipObject->SetActive(GameManager::Instance && GameManager::Instance->IsBalancesUnlockCompleted());
    // The bar follows the waits alone and does not measure any loading work. Step 50 shows "50%"
    // with the bar half full; the count ends with step 99, and the hand-over follows its wait.
    for (int p = 0; p < kSteps; ++p) {
        if (ProgressText) ProgressText->text = std::to_string(p) + "%";
        if (ProgressForeground) ProgressForeground->fillAmount = static_cast<float>(p) / kSteps;
        co_await engine::WaitForSeconds(step);
    }
    // Called before the hiding starts, so the game can react while this screen is still up.
    if (GameManager::Instance) GameManager::Instance->OnLoadingEnd();
    if (UIManager::Instance) UIManager::Instance->HidePanel(this);
}

}  // namespace bingo
