/*
 * Floats one prize on the screen, swaps it for another and opens the offer when it is tapped.
 * Awake records where the bubble rests and OnEnable starts the bob from that record, so Awake has
 * to run first. The prize stored by RefreshBubble is the one a later tap offers, and the owning
 * panel learns of the claim through the offer's answer hook.
 */
#include "panels/giveaway/BubbleItem.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "panels/giveaway/GiveawayPanel.h"

namespace bingo {

namespace {
constexpr float kIconShare = 0.58f;  // the prize picture's share of the bubble
}

BubbleItem* BubbleItem::Create(engine::Node* parent, int index, engine::Vec2 position, float size) {
    engine::Node* root = parent->AddChild("BubbleItem" + std::to_string(index));
    root->rect.anchoredPosition = position;
    root->SetSize({size, size});
    root->AddComponent<engine::CanvasGroup>();
    auto* shell = root->AddComponent<engine::Image>();
    shell->sprite = "art/bubble.svg";
    shell->preserveAspect = true;
    engine::Image* icon =
        kit::Picture(root, "Icon", "art/gift.svg", {0, 0}, {size * kIconShare, size * kIconShare});
    // The shine sits over the prize, as on a soap bubble.
    kit::Picture(root, "Shine", "art/bubble_shine.svg", {0, 0}, {size, size});
    auto* item = root->AddComponent<BubbleItem>();
    item->Index = index;
    item->Icon = icon;
    item->BubbleClaimButton = root->AddComponent<engine::Button>();
    return item;
}

void BubbleItem::Awake() {
    _canvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
    _startPosition = GetNode()->rect.anchoredPosition;
    if (BubbleClaimButton) AddClickListenerWithSound(BubbleClaimButton, [this] { Claim(); });
}

void BubbleItem::OnEnable() {
    engine::Node* self = GetNode();
    // Starting again from the rest position keeps the full swing: a bubble disabled halfway up
    // would otherwise bob only between that height and the top. Resting at y 100, it moves between
    // 100 and 116.
    self->rect.anchoredPosition = _startPosition;
    _bubbleTweener.Kill();
    _bubbleTweener =
        engine::tween::AnchorPosY(self, _startPosition.y + BobHeight, Duration).SetLoops(-1, engine::LoopType::Yoyo);
}

void BubbleItem::OnDisable() { _bubbleTweener.Kill(); }

void BubbleItem::RefreshBubble(std::optional<BalanceConfig> prize) {
    _balanceConfig = std::move(prize);
    // An earlier fade must stop here, or its callback could still put the old prize's picture over
    // the new one.
    _fade.Kill();
    if (!_balanceConfig) {
        GetNode()->SetActive(false);
        return;
    }
    const std::string icon = _balanceConfig->SecondIcon;
    if (!_canvasGroup) {
        if (Icon) Icon->sprite = icon;
        return;
    }
    _fade = engine::tween::NewSequence();
    _fade.Append(engine::tween::Fade(_canvasGroup, 0, FadeTime));
    // The picture changes while the bubble is fully faded out, by default half a second into a
    // one-second change, so the swap itself is not seen.
    _fade.AppendCallback([this, icon] {
        if (Icon) Icon->sprite = icon;
    });
    _fade.Append(engine::tween::Fade(_canvasGroup, 1, FadeTime));
}

void BubbleItem::Claim() {
    if (!_balanceConfig || !Giveaway) return;
    // A second tap while the offer is up opens no second one.
    if (UIManager::Instance->IsPanelShowing(UIPanelID::SingleReward)) return;
    // The claim counts when the offer is answered, so an offer cut short by quitting
    // costs none of the day's claims.
    SingleRewardArgs offer{_balanceConfig->ID, 1, UIPanelID::Giveaway};
    GiveawayPanel* giveaway = Giveaway;
    const int index = Index;
    // The hook carries the panel and the slot number instead of the bubble, and runs only once the
    // offer is answered.
    offer.OnAnswered = [giveaway, index] { giveaway->ClaimBubble(index); };
    UIManager::Instance->ShowPanel(UIPanelID::SingleReward, offer.ToArgs());
}

}  // namespace bingo
