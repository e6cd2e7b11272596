/*
 * Fills a twelve-segment wheel with prizes and spins it until the spins run out. Template builds
 * the nodes and reads the prize tables, BeforeShowAnimation picks the prizes, and
 * AfterShowAnimation slides the wheel in and starts the first spin. Spin draws the winner before
 * the wheel moves; ClaimReward hands it to a pop-up, whose message to OnReceiveArgs starts the
 * next spin or closes the panel. Entry i of _available, WheelItems[i] and the angle i * 30 stand
 * for the same segment, so the list must not change during a spin.
 */
#include "panels/luckywheel/LuckyWheelPanel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "core/AudioManager.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/utils/ListUtils.h"
#include "core/utils/Saturating.h"
#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "core/ui/PanelKit.h"

namespace bingo {

namespace {
constexpr int kFullWheelFragments = 5;
constexpr float kWheelSize = 1000;
constexpr float kItemRadius = 330;
constexpr float kWheelStartY = -700;  // below the bottom edge until shown

constexpr const char* kPrizesFile = "data/lucky_wheel.json";

// Returns empty tables when the file cannot be read or does not fit the wheel. PopulateRewards
// then leaves _available empty, and Spin throws on that.
LuckyWheelPanel::Prizes ReadPrizes() {
    LuckyWheelPanel::Prizes prizes;
    const std::string path = engine::Ctx().assetsDir + "/" + kPrizesFile;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !engine::json::Read(text.str(), prizes, &error)) {
        engine::Log::Error("Lucky wheel prizes not readable (" + path + "): " + (error.empty() ? "no file" : error));
        return {};
    }
    if (!prizes.FillTheWheel()) {
        engine::Log::Error("Lucky wheel prizes in " + path + " do not fill the wheel's " +
                           std::to_string(LuckyWheelPanel::kSegmentCount) + " segments");
        return {};
    }
    return prizes;
}
}  // namespace

// Cloaked needs 12 entries and Main 7, as 7 + 5 fragments make 12. Fragments may hold more than 5
// but not fewer, since PopulateRewards copies the first five without checking the size.
bool LuckyWheelPanel::Prizes::FillTheWheel() const {
    return Cloaked.size() == kSegmentCount && Main.size() + kFullWheelFragments == kSegmentCount &&
           Fragments.size() >= kFullWheelFragments;
}

UIBasePanel* LuckyWheelPanel::Template(engine::Node* root) {
    kit::Backdrop(root);
    engine::Node* wheel = root->AddChild("WheelRoot");
    wheel->SetAnchors({0.5f, 0}, {0.5f, 0});
    wheel->rect.pivot = {0.5f, 0.5f};
    wheel->rect.anchoredPosition = {0, kWheelStartY};
    wheel->SetSize({kWheelSize, kWheelSize});

    kit::Label(wheel, "Title", "LuckyWheel.title", {0, kWheelSize / 2 + 170}, {1000, 120}, 84, Palette::Gold,
                    true)
        ->outlineWidth = 5;
    kit::Picture(wheel, "Rim", "art/wheel_rim.svg", {0, 0}, {kWheelSize + 60, kWheelSize + 60});
    // This node alone turns in a spin. The prizes are its children and go round with it, while the
    // rim, hub, pointer and title hang on WheelRoot and stay upright.
    engine::Node* face = wheel->AddChild("WheelForegroundRoot");
    face->SetSize({kWheelSize, kWheelSize});
    kit::Picture(face, "Face", "art/wheel_face.svg", {0, 0}, {kWheelSize - 40, kWheelSize - 40});
    std::vector<WheelRewardItem*> items;
    for (int i = 0; i < kSegmentCount; ++i)
        items.push_back(WheelRewardItem::Create(face, ("WheelItem" + std::to_string(i)).c_str(),
                                                static_cast<float>(i) * kSegmentDegrees, kItemRadius));
    kit::Picture(wheel, "Hub", "art/wheel_hub.svg", {0, 0}, {200, 200});
    kit::Picture(wheel, "Pointer", "art/wheel_pointer.svg", {0, kWheelSize / 2 + 10}, {140, 180});

    auto* panel = root->AddComponent<LuckyWheelPanel>();
    panel->Table = ReadPrizes();
    panel->WheelRoot = wheel;
    panel->WheelForegroundRoot = face;
    panel->WheelItems = items;
    return panel;
}

void LuckyWheelPanel::Awake() {
    UIBasePanel::Awake();
    if (WheelRoot) {
        // Notes the starting place before a slide moves the wheel, so that each show can begin
        // from it again.
        const engine::Vec2 p = WheelRoot->rect.anchoredPosition;
        _wheelRootStartPosition = {p.x, p.y, 0};
    }
}

void LuckyWheelPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    if (FadeGroup()) FadeGroup()->alpha = 0;
    const LuckyWheelArgs shown = LuckyWheelArgs::From(args);
    _spinsCount = shown.Spins;
    _isTutorial = shown.IsTutorial;
    // A slide left from an earlier show has to end before the position is reset below, or it would
    // go on moving the wheel.
    ClearTweens();
    PopulateRewards();
    if (WheelRoot) WheelRoot->rect.anchoredPosition = {_wheelRootStartPosition.x, _wheelRootStartPosition.y};
    if (WheelForegroundRoot) WheelForegroundRoot->rect.rotationZ = 0;
}

void LuckyWheelPanel::AfterShowAnimation(const PanelArgs& args) {
    UIBasePanel::AfterShowAnimation(args);
    if (!WheelRoot) {
        Spin();
        return;
    }
    _showWheelTween = engine::tween::AnchorPosY(WheelRoot, ShownY, SlideTime)
                          .SetEase(engine::Ease::Linear)
                          .OnComplete([this] { Spin(); });
}

void LuckyWheelPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    UIManager::Instance->SendMessage(UIPanelID::LuckyWheel, UIPanelID::Game);
}

void LuckyWheelPanel::OnReceiveArgs(UIPanelID sender, const PanelArgs& /*args*/) {
    if (sender != UIPanelID::DoubleReward && sender != UIPanelID::SingleReward) return;
    // With two spins, the first claim leaves 1 and the pop-up's message spins again; the second
    // leaves 0 and the message closes the panel.
    if (_spinsCount <= 0)
        HidePanel();
    else
        Spin();
}

void LuckyWheelPanel::PopulateRewards() {
    _available.clear();
    if (!Table.FillTheWheel()) return;  // the template logged why
    const GameData& player = GameManager::Instance->GameData;
    if (player.Level < player.GiveawayUnlockLevel) {
        // Shuffles by sorting on random keys; if two keys are equal, the stable sort keeps their
        // table order.
        std::vector<std::pair<int, LuckyWheelReward>> keyed;
        for (const auto& r : Table.Cloaked) keyed.emplace_back(_rnd.Next(0, 1 << 30), r);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        _available.clear();
        for (const auto& [key, r] : keyed) _available.push_back(r);
    } else {
        // Shuffled twice: first to choose which five fragments take part, then to spread them
        // among the seven fixed prizes.
        const std::vector<LuckyWheelReward> fragments = ListUtils::Shuffle(Table.Fragments);
        std::vector<LuckyWheelReward> wheel = Table.Main;
        wheel.insert(wheel.end(), fragments.begin(), fragments.begin() + kFullWheelFragments);
        _available = ListUtils::Shuffle(wheel);
    }
    for (std::size_t i = 0; i < _available.size() && i < WheelItems.size(); ++i)
        WheelItems[i]->SetReward(_available[i].ID, _available[i].Count);
}

// Weighted draw over the segments. With chances 5, 0 and 3, a draw of 4 gives index 0 and a draw
// of 5 gives index 2, so the segment with chance 0 is passed over. Chances adding up to 0 give
// index 0 without a draw.
int LuckyWheelPanel::GetRewardIndex() {
    int total = 0;
    for (const auto& r : _available) total += r.Chance;
    if (total <= 0) return 0;
    const int r = _rnd.Next(0, total);
    int sum = 0;
    for (std::size_t i = 0; i < _available.size(); ++i) {
        sum += _available[i].Chance;
        if (sum >= r + 1) return static_cast<int>(i);
    }
    return 0;
}

bool LuckyWheelPanel::IsLimited(const LuckyWheelReward& reward) const {
    return GameConfiguration::Instance->IsLimited(reward.ID);
}

int LuckyWheelPanel::PickUnlimitedIndex() {
    // Asks for a chance above 0 as well as room under the limit: if the only open prizes had
    // chance 0, the loop below would never end.
    const bool anyOpen = std::any_of(_available.begin(), _available.end(),
                                     [this](const LuckyWheelReward& r) { return r.Chance > 0 && !IsLimited(r); });
    if (anyOpen) {
        // Redrawing keeps the odds between the open prizes: with chances 50, 30 and 20 and the
        // first at its limit, the others win 60% and 40% of the time.
        int index = GetRewardIndex();
        while (IsLimited(_available[index])) index = GetRewardIndex();
        return index;
    }
    // Nothing on the wheel can be won any more: land on a coin segment so the spin still
    // ends in a prize instead of redrawing for ever.
    engine::Log::Warning("LuckyWheel: every prize on the wheel is at its limit, landing on a Gold segment");
    for (std::size_t i = 0; i < _available.size(); ++i)
        if (_available[i].ID == RewardID::Gold) return static_cast<int>(i);
    return 0;
}

void LuckyWheelPanel::Spin() {
    if (_available.empty()) throw std::logic_error("LuckyWheel: spin before the wheel was filled");
    engine::SoundPlayer* sound = AudioManager::Instance ? AudioManager::Instance->PlayLoop(AudioID::Spin) : nullptr;
    if (sound) sound->SetVolume(1);
    const int index = PickUnlimitedIndex();
    _soundFadeTween.Kill();
    // The fade is timed to end with the spin: 4 - 0.5 gives a delay of 3.5. The max keeps the
    // delay from going negative when the spin is shorter than the fade.
    if (sound)
        _soundFadeTween = engine::tween::Float(1, 0, SoundFadeTime, [sound](float v) { sound->SetVolume(v); })
                              .SetDelay(std::max(0.f, RotationDuration - SoundFadeTime));
    auto finish = [this, index, sound] {
        if (sound) sound->Stop();
        ClaimReward(_available[index]);
    };
    if (!WheelForegroundRoot) {
        finish();
        return;
    }
    const float target = SpinTarget(WheelForegroundRoot->rect.rotationZ, index);
    _spinTween = engine::tween::Rotate(WheelForegroundRoot, target, RotationDuration, engine::RotateMode::FastBeyond360)
                     .OnComplete(finish);
}

float LuckyWheelPanel::SpinTarget(float current, int index) const {
    // Forward from where the wheel stands: the full turns, then on to the segment.
    const float segment = static_cast<float>(index) * kSegmentDegrees;
    // From 0 to index 3 the rest is 90 and the target 1890. From 1890 to index 1, fmod of -1860
    // gives -60, which becomes 300, and the target 3990 is 30 degrees past eleven full turns.
    // Without the added 360 that spin would fall short of its five full turns.
    float rest = std::fmod(segment - current, 360.f);
    if (rest < 0) rest += 360.f;
    return current + static_cast<float>(RotationsCount) * 360.f + rest;
}

// Counts and saves the spin, then passes the prize on without touching a balance. Coins and cash
// go to the double-reward pop-up, whose last argument is false in the tutorial.
void LuckyWheelPanel::ClaimReward(LuckyWheelReward reward) {
    SaturatingIncrement(GameManager::Instance->GameData.TotalLuckyWheelCount);
    GameManager::Instance->SaveGameData();
    if (reward.ID == RewardID::Gold || reward.ID == RewardID::Cash)
        UIManager::Instance->ShowPanel(UIPanelID::DoubleReward,
                                       DoubleRewardArgs{reward.ID, reward.Count, true, !_isTutorial}.ToArgs());
    else
        UIManager::Instance->ShowPanel(UIPanelID::SingleReward,
                                       SingleRewardArgs{reward.ID, reward.Count, UIPanelID::LuckyWheel}.ToArgs());
    // Has to drop before the pop-up's message arrives, because OnReceiveArgs decides by this
    // count.
    _spinsCount -= 1;
}

void LuckyWheelPanel::HidePanel() {
    if (!WheelRoot) {
        UIManager::Instance->HidePanel(this);
        return;
    }
    // Stops a slide still under way, as two tweens would otherwise drive the same position.
    _showWheelTween.Kill();
    _showWheelTween = engine::tween::AnchorPosY(WheelRoot, HiddenY, SlideTime)
                          .SetEase(engine::Ease::Linear)
                          .OnComplete([this] { UIManager::Instance->HidePanel(this); });
}

void LuckyWheelPanel::ClearTweens() { _showWheelTween.Kill(); }

}  // namespace bingo
