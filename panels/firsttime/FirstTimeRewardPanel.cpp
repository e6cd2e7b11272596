/*
 * Pays out the welcome gift and leads into the first-run guide. Template builds the popup with two
 * hidden pictures, Awake gives the visible banner one of their sprites according to the player's
 * level, and the claim button runs Claim. Claim starts the close before it credits, saves and
 * reports the gift. The guide waits for AfterCloseAnimation, so it follows the panel instead of
 * covering it.
 */
#include "panels/firsttime/FirstTimeRewardPanel.h"

#include "core/AnalyticsManager.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "core/utils/Saturating.h"

namespace bingo {

UIBasePanel* FirstTimeRewardPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1240},
                            .title = "FirstTimeReward.title",
                            .titleDrop = 130,
                            .titleSize = {700, 120},
                            .titleFont = 72,
                            .closeButton = false});
    engine::Node* window = popup.window;
    engine::Image* light = kit::Picture(window, "LightRoot", "art/loading_rays.svg", {0, 130}, {760, 760});
    engine::Image* banner = kit::Picture(window, "Banner", "art/cash_stack.svg", {0, 130}, {420, 420});
    engine::Image* normal = kit::Picture(window, "NormalBanner", "art/cash_stack.svg", {0, 130}, {420, 420});
    engine::Image* cloaked = kit::Picture(window, "CloacedBanner", "art/gift.svg", {0, 130}, {420, 420});
    // These two pictures stay hidden and only lend their sprites: Awake copies one of them onto
    // Banner, which sits at the same place and size.
    normal->GetNode()->SetActive(false);
    cloaked->GetNode()->SetActive(false);
    auto* amount = kit::Label(window, "Amount", "FirstTimeReward.amount", {0, -190}, {700, 120}, 76,
                                   Palette::Cash, true);
    amount->outlineWidth = 4;
    amount->outlineColor = Palette::TextOutline;
    kit::Label(window, "Body", "FirstTimeReward.body", {0, -320}, {700, 120}, 42, Palette::TextLight);
    engine::Button* claim =
        kit::Button(window, "ClaimButton", "FirstTimeReward.claim", {0, -480}, {600, 170}, Palette::Accent);

    auto* panel = popup.Finish<FirstTimeRewardPanel>();

    panel->LightRoot = light->GetNode();
    panel->ClaimButton = claim;
    panel->Banner = banner;
    panel->NormalBanner = normal;
    panel->CloacedBanner = cloaked;
    for (engine::Node* n : {amount->GetNode(), window->Find("Body")})
        panel->Strings.push_back(n->GetComponent<engine::LocalizedText>());
    return panel;
}

void FirstTimeRewardPanel::Awake() {
    UIBasePanel::Awake();
    const GameManager* game = GameManager::Instance;
    // With an unlock level of 5, level 4 gives true and level 5 gives false. Without a GameManager
    // the normal look is used.
    const bool cloaked = game && game->GameData.Level < game->GameData.BalanceUnlockLevel;
    const engine::Image* look = cloaked ? CloacedBanner : NormalBanner;
    if (Banner && look) Banner->sprite = look->sprite;
    for (engine::LocalizedText* text : Strings)
        if (text) text->SetVariable("isCloaced", cloaked);
    // Linear easing and incremental loops let each turn carry on from where the last one ended,
    // with no pause between them. At 8 seconds a turn the rays move 45 degrees a second.
    if (LightRoot)
        _lightTween = engine::tween::Rotate(LightRoot, -360, LightTurnTime)
                          .SetRelative()
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Incremental);
    if (ClaimButton) ClaimButton->onClick += [this] { Claim(); };
}

void FirstTimeRewardPanel::Claim() {
    UIManager::Instance->HidePanel(this);
    GameManager* game = GameManager::Instance;
    if (!game) return;
    // The flag and the cash both change before the single save, so the saved data holds them
    // together. Cash counts hundredths: a balance of 1200 becomes 6200, which is 62.00.
    game->GameData.IsFirstTimeRewarded = true;
    game->GameData.Cash = SaturatingAdd(game->GameData.Cash, RewardCash);
    game->UpdateBalances();
    game->SaveGameData();
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendSaveInWalletClickEvent();
}

// Only a player whose guide step is PlayGame or earlier gets the guide; anyone further on just
// sees the panel close.
void FirstTimeRewardPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    const GameManager* game = GameManager::Instance;
    if (game && game->GameData.GuideStep <= GuideStep::PlayGame && UIManager::Instance)
        UIManager::Instance->ShowPanel(UIPanelID::GuideMasked);
}

}  // namespace bingo
