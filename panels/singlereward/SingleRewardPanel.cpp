/*
 * Offers one prize and follows it from show to answer. BeforeShowAnimation resets the state, reads
 * the arguments and fills the window, then AfterShowAnimation brings in the close button and the
 * strip of bars. Close gives the prize up; Claim asks for a video, and Granted adds the prize and
 * flies its picture to the first bar. The flags _closing and _claimPending keep these two paths
 * apart. AfterCloseAnimation puts back what the flight and the slide changed, because the same
 * panel can be shown again.
 */
#include "panels/singlereward/SingleRewardPanel.h"

#include <algorithm>
#include <string>

#include "core/AdsManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/utils/ListUtils.h"
#include "engine/Log.h"
#include "core/ui/PanelKit.h"

namespace bingo {

namespace {
constexpr int kGiftItemCount = 4;
constexpr float kGiftItemSpacing = 230;
}  // namespace

UIBasePanel* SingleRewardPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {860, 1080}, .position = {0, 200}});
    engine::Node* window = popup.window;
    engine::Image* light = kit::Picture(window, "LightRoot", "art/loading_rays.svg", {0, 100}, {720, 720});
    engine::Image* icon = kit::Picture(window, "Icon", "art/gift.svg", {0, 100}, {380, 380});
    icon->preserveAspect = true;
    engine::Text* title =
        kit::Title(window, "Rewards.title_laptop", {0, 420}, {kit::TitleRoom(860), 140}, 68, 4, "RewardTitle");
    engine::Text* count = kit::Label(window, "Count", "", {0, -200}, {600, 110}, 80, Palette::TextLight, true);
    count->outlineWidth = 4;
    count->outlineColor = Palette::TextOutline;
    engine::Button* claim =
        kit::AdButton(window, "ClaimButton", "SingleReward.claim", {0, -380}, {600, 170}, Palette::Accent);

    // The strip of collection bars hangs below the screen's bottom edge until shown.
    engine::Node* strip = root->AddChild("BottomFragmentsPanel");
    strip->SetAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot on the strip's top edge, y = 0 puts it just below the screen. At the default
    // shown height of 400, the 360-high strip stands 40 above the bottom edge.
    strip->rect.pivot = {0.5f, 1};
    strip->rect.anchoredPosition = {0, 0};
    strip->SetSize({1000, 360});
    auto* stripPlate = strip->AddComponent<engine::Image>();
    stripPlate->color = Palette::Panel;
    stripPlate->cornerRadius = 48;
    stripPlate->outlineWidth = 4;
    stripPlate->outlineColor = Palette::PanelBorder;
    stripPlate->raycastTarget = false;
    kit::Label(strip, "Hint", "SingleReward.collect_hint", {0, 140}, {940, 60}, 36, Palette::TextMuted);
    std::vector<FragmentProgressItem*> items;
    for (int i = 0; i < kGiftItemCount; ++i) {
        // Centres the row on the strip: for four items the factors -1.5, -0.5, 0.5 and 1.5 give x
        // = -345, -115, 115 and 345.
        const float x = (static_cast<float>(i) - (kGiftItemCount - 1) / 2.f) * kGiftItemSpacing;
        items.push_back(FragmentProgressItem::Create(strip, ("GiftItem" + std::to_string(i)).c_str(), {x, -20}));
    }
    // The prize's own bar stands out.
    if (auto* plate = items[0]->GetNode()->GetComponent<engine::Image>()) {
        plate->outlineWidth = 5;
        plate->outlineColor = Palette::Gold;
    }

    auto* panel = popup.Finish<SingleRewardPanel>();
    panel->ClaimButton
 = claim;
    panel->Icon = icon;
    panel->LightRoot = light->GetNode();
    panel->RewardTitle = title->GetNode()->GetComponent<engine::LocalizedText>();
    panel->BottomFragmentsPanel = strip;
    panel->GiftItems = items;
    return panel;
}

void SingleRewardPanel::Awake() {
    UIBasePanel::Awake();
    // The template's layout is recorded here, before any show has moved or resized anything, and
    // later shows and closes restore from these values.
    if (BottomFragmentsPanel) _startBottomPanelZeroPosition = BottomFragmentsPanel->rect.anchoredPosition;
    if (Icon) {
        _iconStartSize = Icon->GetNode()->Size();
        _startIconZeroPosition = Icon->GetNode()->rect.anchoredPosition;
    }
    if (LightRoot) {
        _startLightZeroPosition = LightRoot->rect.anchoredPosition;
        _startLightSize = LightRoot->Size();
        // Each loop adds another 360 degrees to the last, so the rays turn without a jump.
        // KillTweens leaves this tween out, so it runs on from one show to the next.
        _lightTween = engine::tween::Rotate(LightRoot, 360, LightTurnTime)
                          .SetRelative()
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Incremental);
    }
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Close(); });
    if (ClaimButton) AddClickListenerWithSound(ClaimButton, [this] { Claim(); });
}

void SingleRewardPanel::SetButtonsInteractable(bool interactable) {
    if (ClaimButton) ClaimButton->interactable = interactable;
    if (CloseButton) CloseButton->interactable = interactable;
}

void SingleRewardPanel::KillTweens() {
    _closeButtonTween.Kill();
    _showBottomPanelTween.Kill();
    _iconTweenSequence.Kill();
}

void SingleRewardPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    // Tweens left from an earlier show are stopped before the positions are restored, or they
    // would move the icon and the strip again.
    KillTweens();
    if (Icon) Icon->GetNode()->rect.anchoredPosition = _startIconZeroPosition;
    if (LightRoot) {
        LightRoot->rect.anchoredPosition = _startLightZeroPosition;
        LightRoot->SetSize(_startLightSize);
        LightRoot->SetActive(true);
    }
    SetButtonsInteractable(true);
    _closing = false;
    _claimPending = false;
    _randomStepTaken = false;
    const SingleRewardArgs shown = SingleRewardArgs::From(args);
    _reward = shown.Reward;
    _count = shown.Count;
    _isLuckyWheel = shown.Caller == UIPanelID::LuckyWheel;
    _isRandomReward = shown.IsRandomReward;
    _onAnswered = shown.OnAnswered;
    // Made transparent for each show, so that AfterShowAnimation can fade it in. With the default
    // timings it starts to appear after 1.5 seconds and is fully visible after 2.25.
    if (CloseButton)
        if (auto* image = CloseButton->GetNode()->GetComponent<engine::Image>())
            image->color = engine::Color{1, 1, 1, 0};
    UpdateContent();
}

void SingleRewardPanel::UpdateContent() {
    // Tickets and keys are not collected towards a target, so the bars are hidden for them.
    if (BottomFragmentsPanel)
        BottomFragmentsPanel->SetActive(_reward != RewardID::BingoTicket && _reward != RewardID::Key);
    const BalanceConfig row =
        GameConfiguration::Instance ? GameConfiguration::Instance->GetBalanceItem(_reward) : BalanceConfig{};
    if (Icon) Icon->sprite = row.SecondIcon;
    if (RewardTitle) RewardTitle->SetKey(row.Title);
    if (engine::Node* count = GetNode()->Find("Count"))
        if (auto* text = count->GetComponent<engine::Text>()) text->text = "+" + std::to_string(_count);
    if (GiftItems.empty()) return;
    GiftItems[0]->SetReward(_reward);
    std::vector<RewardID> others;
    // The prize already has item 0, so it is left out here and cannot appear twice. The three
    // other bars show a random pick from the rest, different from one show to the next.
    for (RewardID id : _fragments)
        if (id != _reward) others.push_back(id);
    others = ListUtils::Shuffle(others);
    // Stops at the shorter of the two lists; item i takes others[i - 1] because item 0 is reserved
    // for the prize.
    for (std::size_t i = 1; i < GiftItems.size() && i - 1 < others.size(); ++i) GiftItems[i]->SetReward(others[i - 1]);
}

void SingleRewardPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    if (CloseButton)
        if (auto* image = CloseButton->GetNode()->GetComponent<engine::Image>())
            _closeButtonTween = engine::tween::Fade(image, 1, CloseButtonFadeTime).SetDelay(CloseButtonDelay);
    if (BottomFragmentsPanel)
        _showBottomPanelTween = engine::tween::AnchorPosY(BottomFragmentsPanel, BottomPanelShownY, BottomPanelSlideTime);
}

void SingleRewardPanel::CheckRandomReward() {
    if (_randomStepTaken) return;  // once per show, whatever is tapped after
    _randomStepTaken = true;
    if (!_isRandomReward || !GameManager::Instance) return;
    auto& step = GameManager::Instance->GameData.GiveawayRandomRewardStep;
    // The first random-reward show moves the step from Show to Wait, and a show that finds any
    // other step moves it to Completed.
    step = step == GiveawayRandomRewardStep::Show ? GiveawayRandomRewardStep::Wait : GiveawayRandomRewardStep::Completed;
}

void SingleRewardPanel::SlideDownAndHide(float delay) {
    // The slide up may still be running, and two tweens must not pull the strip's y in different
    // directions.
    _showBottomPanelTween.Kill();
    if (!BottomFragmentsPanel) {
        UIManager::Instance->HidePanel(this);
        return;
    }
    // The panel is hidden only when this slide completes, so the tween must not be killed on the
    // way. With the default timings that is 1 second after a close and 2 seconds after a claim.
    _showBottomPanelTween = engine::tween::AnchorPosY(BottomFragmentsPanel, 0, BottomPanelSlideTime)
                                .SetDelay(delay)
                                .OnComplete([this] { UIManager::Instance->HidePanel(this); });
}

// The first Close wins: the buttons (and so the back button) stop at once.
void SingleRewardPanel::Close() {
    if (_closing || _claimPending) return;
    _closing = true;
    SetButtonsInteractable(false);
    CheckRandomReward();
    Answer();  // closing gives the prize up
    // A level prize closes the panel at once, while the others wait for the strip to slide away.
    if (_reward == RewardID::Level)
        UIManager::Instance->HidePanel(this);
    else
        SlideDownAndHide(CloseSlideDelay);
}

// The pop-up stays open, its buttons at rest, until the video has answered: a watched
// video grants the prize on screen, any other answer gives the choice back.
void SingleRewardPanel::Claim() {
    if (_closing || _claimPending) return;
    if (!AdsManager::Instance) {
        engine::Log::Warning("SingleReward: no ads manager, claim ignored");
        return;
    }
    // The step moves when the video is asked for, not when it is granted. A failed video followed
    // by another try or a close does not move it again, because of _randomStepTaken.
    CheckRandomReward();
    // Set before the ad is requested, so that an answer arriving inside the call still finds it
    // set and clears it. Set afterwards, it would stay true and block both buttons' handlers.
    _claimPending = true;
    SetButtonsInteractable(false);
    AdsManager::Instance->ShowRewarded(
        [this] {
            _claimPending = false;
            Granted();
        },
        [this] {
            _claimPending = false;
            SetButtonsInteractable(true);
        });
}

// The opener marks its item taken here, just before the prize is saved or as it is given up.
void SingleRewardPanel::Answer() { TellAnswered(_onAnswered); }

// The balance is added before the animation starts, so the prize does not depend on the flight
// finishing. It also means that UpdateProgress, called on landing, already reads the new amount.
void SingleRewardPanel::Granted() {
    Answer();
    if (GameManager::Instance) GameManager::Instance->AddBalance(_reward, _count, true);
    // The prize is taken: no second claim (or a give-up) while it flies to its bar.
    SetButtonsInteractable(false);
    if (_reward == RewardID::Level || _reward == RewardID::BingoTicket || GiftItems.empty()) {
        UIManager::Instance->HidePanel(this);
        return;
    }
    engine::Node* target = GiftItems[0]->GetNode();
    const engine::Vec2 size = target->Size();
    const engine::Vec2 where = target->WorldPosition();
    _iconTweenSequence = engine::tween::NewSequence();
    // On landing the picture and its light vanish, the bar starts to fill and the giveaway panel
    // is told.
    engine::TweenHandle iconMove = engine::tween::Move(Icon->GetNode(), where, ClaimFlyTime).OnComplete([this] {
        Icon->GetNode()->SetActive(false);
        if (LightRoot) LightRoot->SetActive(false);
        GiftItems[0]->UpdateProgress();
        UIManager::Instance->SendMessage(UIPanelID::SingleReward, UIPanelID::Giveaway);
    });
    // Append places the resize in the sequence and each Join runs alongside it, so moving and
    // shrinking take the same ClaimFlyTime and end together at the size of the bar's item.
    _iconTweenSequence.Append(engine::tween::Size(Icon->GetNode(), size, ClaimFlyTime));
    if (LightRoot) {
        _iconTweenSequence.Join(engine::tween::Move(LightRoot, where, ClaimFlyTime));
        _iconTweenSequence.Join(engine::tween::Size(LightRoot, size, ClaimFlyTime));
    }
    _iconTweenSequence.Join(iconMove);
    // The default timings fit together: the flight takes 1 second and the bar's fill 0.5, so the
    // strip starts down at 1.5, just as the fill ends.
    SlideDownAndHide(ClaimSlideDelay);
}

void SingleRewardPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    _reward = RewardID::Empty;
    _count = 0;
    Answer();  // closed some other way while open: given up, like a close
    if (BottomFragmentsPanel) BottomFragmentsPanel->rect.anchoredPosition = _startBottomPanelZeroPosition;
    if (Icon) {
        // The flight leaves the icon inactive and shrunk to the bar's size. Its position is
        // restored by the next BeforeShowAnimation.
        Icon->GetNode()->SetActive(true);
        Icon->GetNode()->SetSize(_iconStartSize);
    }
    KillTweens();
    // The wheel hears of the close only when it opened this panel, and only after the prize is
    // cleared and the layout restored.
    if (_isLuckyWheel) UIManager::Instance->SendMessage(UIPanelID::SingleReward, UIPanelID::LuckyWheel);
}

}  // namespace bingo
