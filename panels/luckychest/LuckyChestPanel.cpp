/*
 * Runs the chest as rounds of three keys over six cards. Template builds the nodes, Awake wires
 * the buttons, and BeforeShowAnimation clears the visit's counters and has ResetRewards deal three
 * prizes. OpenCard gives the next dealt prize to whichever card was tapped and switches the
 * buttons when keys or cards run out. MoreKeys asks for a rewarded video and deals another round
 * through ResetRewards, leaving opened cards open. While _keysPending is set, card taps and
 * closing by button are ignored.
 */
#include "panels/luckychest/LuckyChestPanel.h"

#include <algorithm>
#include <string>

#include "core/AdsManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/utils/ListUtils.h"
#include "engine/Log.h"
#include "core/ui/PanelKit.h"

namespace bingo {

namespace {
constexpr int kCardColumns = 3;
constexpr int kCardRows = 2;
constexpr engine::Vec2 kCardStep{270, 370};
constexpr float kCardsTop = 250;
}  // namespace

UIBasePanel* LuckyChestPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {860, 1560},
                            .title = "LuckyChest.title",
                            .titleDrop = 90,
                            .titleSize = {780, 120},
                            .titleFont = 76,
                            .closeButton = false});
    engine::Node* window = popup.window;

    // Two banners of top prizes: real prize pieces once the giveaway is open, money before.
    engine::Node* normal = window->AddChild("TopPrizesNormal");
    normal->rect.anchoredPosition = {0, 530};
    normal->SetSize({800, 180});
    kit::Label(normal, "Caption", "LuckyChest.top_prizes", {0, 60}, {780, 60}, 38, Palette::TextMuted);
    const char* prizes[] = {"art/prize_laptop.svg", "art/prize_phone.svg", "art/prize_tv.svg", "art/prize_console.svg"};
    for (int i = 0; i < 4; ++i)
        kit::Picture(normal, "Prize" + std::to_string(i), prizes[i], {(i - 1.5f) * 190, -30},
                          {130, 110});
    engine::Node* fake = window->AddChild("TopPrizesFake");
    fake->rect.anchoredPosition = {0, 530};
    fake->SetSize({800, 180});
    kit::Label(fake, "Caption", "LuckyChest.top_prizes_fake", {0, 60}, {780, 60}, 38, Palette::TextMuted);
    kit::Picture(fake, "Coins", "art/coin_stack.svg", {-120, -30}, {130, 110});
    kit::Picture(fake, "Cash", "art/cash_stack.svg", {120, -30}, {130, 110});

    std::vector<LuckyChestCardItem*> cards;
    engine::Node* cardsRoot = window->AddChild("CardsRoot");
    for (int r = 0; r < kCardRows; ++r)
        for (int c = 0; c < kCardColumns; ++c) {
            // Columns are centred on x = 0 and rows go down from kCardsTop, so Card4 (row 1,
            // column 1) sits at (0, 250 - 370) = (0, -120).
            const engine::Vec2 at{(c - (kCardColumns - 1) / 2.f) * kCardStep.x, kCardsTop - r * kCardStep.y};
            const int index = r * kCardColumns + c;
            cards.push_back(LuckyChestCardItem::Create(cardsRoot, ("Card" + std::to_string(index)).c_str(), at));
        }

    engine::Node* keysRoot = window->AddChild("KeysRoot");
    keysRoot->rect.anchoredPosition = {0, -360};
    keysRoot->SetSize({600, 140});
    std::vector<engine::Node*> keys;
    for (int i = 0; i < KeysPerSet; ++i)
        keys.push_back(kit::Picture(keysRoot, "Key" + std::to_string(i), "art/key.svg",
                                         {(i - 1.f) * 160, 0}, {130, 130})
                           ->GetNode());
    engine::Text* hint = kit::Label(window, "Hint", "LuckyChest.hint", {0, -460}, {780, 60}, 38, Palette::TextLight);

    engine::Button* more =
        kit::AdButton(window, "GetMoreKeysButton", "LuckyChest.more_keys", {0, -575}, {620, 160}, Palette::Accent);
    engine::Button* noThanks =
        kit::Button(window, "NoThanksButton", "LuckyChest.no_thanks", {0, -720}, {440, 100}, Palette::PanelLight);
    // Takes the same place as GetMoreKeysButton, so the two must not be shown together; OpenCard
    // turns one off when it shows the other.
    engine::Button* next =
        kit::Button(window, "ContinueButton", "LuckyChest.continue", {0, -575}, {620, 160}, Palette::Accent);

    auto* panel = popup.Finish<LuckyChestPanel>();

    panel->Cards = cards;
    panel->Keys = keys;
    panel->KeysRoot = keysRoot;
    panel->Hint = hint->GetNode();
    panel->GetMoreKeysButton = more;
    panel->NoThanksButton = noThanks;
    panel->ContinueButton = next;
    panel->TopPrizesNormal = normal;
    panel->TopPrizesFake = fake;
    return panel;
}

void LuckyChestPanel::Awake() {
    UIBasePanel::Awake();
    for (LuckyChestCardItem* card : Cards)
        if (card && card->Current) card->Current->onClick += [this, card] { OpenCard(card); };
    auto hide = [this] {
        // Closing is refused while a video is pending, because its callbacks still work on this
        // panel's state.
        if (!_keysPending) UIManager::Instance->HidePanel(this);
    };
    if (GetMoreKeysButton) AddClickListenerWithSound(GetMoreKeysButton, [this] { MoreKeys(); });
    if (NoThanksButton) AddClickListenerWithSound(NoThanksButton, hide);
    if (ContinueButton) AddClickListenerWithSound(ContinueButton, hide);
}

bool LuckyChestPanel::GiveawayUnlocked() const {
    return GameManager::Instance && GameManager::Instance->IsGiveawayUnlockCompleted();
}

void LuckyChestPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const bool unlocked = GiveawayUnlocked();
    if (TopPrizesNormal) TopPrizesNormal->SetActive(unlocked);
    if (TopPrizesFake) TopPrizesFake->SetActive(!unlocked);
    // Counts the cards opened over the whole visit, so it is cleared here and not in ResetRewards,
    // which also runs between rounds.
    _rewardsCount = 0;
    _keysPending = false;
    SetButtonsInteractable(true);
    ResetRewards();
}

void LuckyChestPanel::SetButtonsInteractable(bool interactable) {
    for (engine::Button* button : {GetMoreKeysButton, NoThanksButton, ContinueButton})
        if (button) button->interactable = interactable;
}

// Weighted draw: the first entry whose running total exceeds the roll wins. With _fake (70 and 30)
// a roll of 69 gives Gold, since 70 >= 70, and a roll of 70 gives Cash, since 100 >= 71. In
// _mainRewards the weights are 70 and 10, so Cash has one chance in eight.
LuckyWheelReward LuckyChestPanel::GetRewardRandom() {
    const std::vector<LuckyWheelReward>& list = GiveawayUnlocked() ? _mainRewards : _fake;
    int total = 0;
    for (const auto& r : list) total += r.Chance;
    const int roll = _rnd.Next(0, total);
    int sum = 0;
    for (const auto& r : list) {
        sum += r.Chance;
        if (sum >= roll + 1) return r;
    }
    return list.front();
}

// Deals one round: two weighted draws, which may be alike, and a third prize that depends on the
// unlock state. The prizes, _currentReward and _currentKeys are renewed together, so three keys
// never reach past three prizes.
void LuckyChestPanel::ResetRewards() {
    _currentReward = 0;
    _currentKeys = KeysPerSet;
    if (KeysRoot) KeysRoot->SetActive(true);
    if (Hint) Hint->SetActive(true);
    for (engine::Node* key : Keys) key->SetActive(true);
    if (NoThanksButton) NoThanksButton->GetNode()->SetActive(false);
    if (GetMoreKeysButton) GetMoreKeysButton->GetNode()->SetActive(false);

    _available.clear();
    _available.push_back(GetRewardRandom());
    _available.push_back(GetRewardRandom());
    if (GiveawayUnlocked()) {
        // Takes the pieces dealt earlier in this visit out of the pool, so that a second round
        // does not repeat the first one's piece while others are left.
        std::erase_if(_puzzlesRewards, [this](const LuckyWheelReward& r) {
            return std::find(_puzzlesUsed.begin(), _puzzlesUsed.end(), r) != _puzzlesUsed.end();
        });
        const auto shuffled = ListUtils::Shuffle(_puzzlesRewards);
        // OpenCard reads one prize per key, so an empty pool still has to yield an entry; that one
        // has a count of 0.
        const LuckyWheelReward piece = shuffled.empty() ? LuckyWheelReward{RewardID::Macbook, 0, 0} : shuffled.front();
        _puzzlesUsed.push_back(piece);
        _available.push_back(piece);
    } else {
        _available.push_back(_lockedPrize);
    }
    // Without this the piece or the ticket prize would always come with the third key.
    _available = ListUtils::Shuffle(_available);
    if (ContinueButton) ContinueButton->GetNode()->SetActive(false);
}

void LuckyChestPanel::MoreKeys() {
    if (!AdsManager::Instance) {
        engine::Log::Warning("LuckyChest: no ads manager, more keys ignored");
        return;
    }
    if (_keysPending) return;
    // The chest stays as it is, its buttons at rest, until the video has answered.
    _keysPending = true;
    SetButtonsInteractable(false);
    // The flag is already up when the request goes out, so an answer given during the call can
    // still clear it. The first callback deals a new round; the second gives the buttons back and
    // leaves keys and prizes as they were.
    AdsManager::Instance->ShowRewarded(
        [this] {
            _keysPending = false;
            SetButtonsInteractable(true);
            ResetRewards();
        },
        [this] {
            _keysPending = false;
            SetButtonsInteractable(true);
        });
}

void LuckyChestPanel::OpenCard(LuckyChestCardItem* card) {
    // SetButtonsInteractable covers just the three buttons, so face-down cards can still be tapped
    // during a video and are stopped here.
    if (_keysPending) return;
    if (_currentKeys <= 0) {
        MoreKeys();
        return;
    }
    // The choice of card does not affect the prize: the round's first tap takes entry 0, the
    // second entry 1, the third entry 2.
    const LuckyWheelReward& prize = _available.at(static_cast<std::size_t>(_currentReward));
    card->Initialize(prize.ID, prize.Count);
    card->TakeReward();
    --_currentKeys;
    ++_rewardsCount;
    ++_currentReward;
    // Keys go from the end: the first tap leaves 2 and hides Keys[2], the second hides Keys[1],
    // the third hides the whole row through KeysRoot.
    if (_currentKeys <= 0) {
        if (GetMoreKeysButton) GetMoreKeysButton->GetNode()->SetActive(true);
        if (NoThanksButton) NoThanksButton->GetNode()->SetActive(true);
        if (KeysRoot) KeysRoot->SetActive(false);
        if (Hint) Hint->SetActive(false);
        if (ContinueButton) ContinueButton->GetNode()->SetActive(false);
    } else if (static_cast<std::size_t>(_currentKeys) < Keys.size()) {
        Keys[static_cast<std::size_t>(_currentKeys)]->SetActive(false);
    }
    // Reached with the sixth card, the last of the second round. It has to follow the key check,
    // which has just shown the two buttons taken away here.
    if (_rewardsCount == static_cast<int>(Cards.size())) {
        if (GetMoreKeysButton) GetMoreKeysButton->GetNode()->SetActive(false);
        if (NoThanksButton) NoThanksButton->GetNode()->SetActive(false);
        if (ContinueButton) ContinueButton->GetNode()->SetActive(true);
    }
}

void LuckyChestPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    _puzzlesUsed.clear();
    // Cards turn face down once the visit is over; ResetRewards leaves them alone so that opened
    // cards stay open in the next round.
    for (LuckyChestCardItem* card : Cards) card->Reset();
    UIManager::Instance->SendMessage(UIPanelID::LuckyChest, UIPanelID::Game);
}

}  // namespace bingo
