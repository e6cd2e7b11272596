/*
 * Shows rewards moving on screen in three ways: a trail of pooled icons, a rising label and a
 * single icon that bursts on arrival. Templates build the objects, tweens move them, and
 * completion handlers either return an icon to the pool or destroy the node. The pool is the state
 * that trails share: an icon leaves it at take-off and comes back on landing. It has to be
 * prepared before the first trail, otherwise no icon flies and the trail's callback runs straight
 * away.
 */
#include "core/ui/RewardFlights.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/AudioManager.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/FlyEffect.h"
#include "core/ui/Palette.h"
#include "core/ui/TakeRewardEffect.h"
#include "core/ui/UIManager.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

// ---------------------------------------------------------------- default templates

Node* DefaultTrailIcon(Node* parent) {
    Node* icon = parent->AddChild("RewardIcon");
    // A starting size only; TakeRewardTrail sets the size and the sprite anew for each flight.
    icon->SetSize({64, 64});
    auto* image = icon->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    return icon;
}

TakeRewardEffect* DefaultLabel(Node* parent) {
    Node* root = parent->AddChild("TakeRewardEffect");
    // The label lies over its parent, so it must not take touches meant for what is below.
    root->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    Node* iconNode = root->AddChild("Icon");
    iconNode->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    iconNode->SetSize({72, 72});
    // Anchored at the left edge, an icon 72 wide needs its centre at 36 to sit flush with that
    // edge.
    iconNode->rect.anchoredPosition = {36, 0};
    auto* icon = iconNode->AddComponent<engine::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Node* valueNode = root->AddChild("Value");
    valueNode->Stretch();
    valueNode->rect.anchoredPosition = {40, 0};
    auto* value = valueNode->AddComponent<engine::Text>();
    value->fontSize = 56;
    value->bold = true;
    value->color = Palette::Gold;
    value->outlineWidth = 3;
    value->outlineColor = Palette::TextOutline;
    auto* label = root->AddComponent<TakeRewardEffect>();
    label->Icon = icon;
    label->Value = value;
    label->FlyTime = 1;
    return label;
}

FlyEffect* DefaultFlyEffect(Node* parent) {
    Node* root = parent->AddChild("FlyEffect");
    root->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    Node* iconNode = root->AddChild("Icon");
    iconNode->Stretch();
    auto* icon = iconNode->AddComponent<engine::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Node* burst = root->AddChild("Effect");
    burst->SetSize({100, 100});
    auto* burstImage = burst->AddComponent<engine::Image>();
    burstImage->sprite = "art/star.svg";
    burstImage->preserveAspect = true;
    burstImage->raycastTarget = false;
    burstImage->color = Palette::Gold;
    auto* animator = burst->AddComponent<engine::Animator>();
    engine::Animator::Clip clip;
    clip.name = "Burst";
    clip.length = 0.5f;
    clip.sample = [](Node& node, float t) {
        // Halfway, at 0.25 s, k is 0.5: scale 0.85, rotation 45 degrees, alpha 0.75. The clamp
        // holds the final pose, 1.3 times the size and fully transparent, for any later time.
        const float k = std::clamp(t / 0.5f, 0.f, 1.f);
        const float s = 0.4f + 0.9f * k;
        node.rect.localScale = {s, s, 1};
        node.rect.rotationZ = 90 * k;
        if (auto* image = node.GetComponent<engine::Image>()) image->color.a = 1 - k * k;
    };
    animator->clips.push_back(clip);
    // Hidden during the flight; RewardFlights::FlyEffect activates it when the icon arrives.
    burst->SetActive(false);
    auto* effect = root->AddComponent<FlyEffect>();
    effect->Icon = icon;
    effect->Effect = burst;
    effect->EffectAnimator = animator;
    effect->EffectAnimation = clip.name;
    return effect;
}

// ---------------------------------------------------------------- lookups

std::string BalanceIcon(RewardID id) {
    if (!GameConfiguration::Instance) return {};
    // A missing row costs only the picture. If the exception escaped, TakeRewardTrail would end
    // before starting an icon or running its callback, and the reward would go uncredited.
    try {
        return GameConfiguration::Instance->GetBalanceItem(id).Icon;
    } catch (const std::out_of_range&) {
        engine::Log::Warning("No balance row for " + std::string(ToString(id)) + "; its reward flies without a picture");
        return {};
    }
}

std::string ExtraRewardIcon(ExtraType id) {
    return GameConfiguration::Instance ? GameConfiguration::Instance->GetExtraReward(id).Icon : std::string();
}

// Picks the picture and the landing sound of a trail; the "+N" label looks up its icon by the id
// as given.
RewardID DisplayedKind(RewardID id) {
    if (id == RewardID::MoreGold) return RewardID::Gold;
    if (id == RewardID::MoreCash) return RewardID::Cash;
    return id;
}

}  // namespace

// Both settings are kept as references, so the owner's variables must outlive this object. A
// changed fly time applies to the next trail, while the pool size counts only when the pool is
// made.
RewardFlights::RewardFlights(const int& poolSize, const float& flyTime)
    : TakeRewardTrailEffectPrefab(DefaultTrailIcon),
      TakeRewardEffectPrefab(DefaultLabel),
      FlyEffectPrefab(DefaultFlyEffect),
      _poolSize(poolSize),
      _flyTime(flyTime) {}

Node* RewardFlights::FlightLayer() const {
    UIManager* ui = UIManager::Instance;
    if (!ui) throw std::logic_error("Reward flights need the panel manager's canvas");
    // The dedicated flight root is preferred, with the main canvas as the fallback. Without a
    // panel manager there is nowhere to draw, hence the exception above.
    return ui->FlightRoot ? ui->FlightRoot : ui->MainCanvas;
}

void RewardFlights::PrepareTakeRewardEffectPool() {
    if (_prepared) return;
    _prepared = true;
    Node* layer = FlightLayer();
    for (int i = 0; i < _poolSize; ++i) {
        Node* icon = TakeRewardTrailEffectPrefab(layer);
        icon->SetActive(false);
        _takeRewardObjectsPool.push_back(icon);
        // Counts icons made, not icons free: while some are flying, the pool's size is smaller
        // than this by their number.
        ++_iconCount;
    }
}

void RewardFlights::TakeRewardTrail(RewardID id, Node* from, Node* to, int count, float deltaSizeMul, float spray,
                                    std::function<void()> callback, bool useScale) {
    if (!from || !to) throw std::invalid_argument("TakeRewardTrail: missing start or end rectangle");
    Node* layer = FlightLayer();
    // The icons are children of the flight layer, so both ends are converted to its coordinates,
    // wherever `from` and `to` sit in the tree.
    const Vec2 a = UIManager::ConvertPosition(from, layer);
    const Vec2 b = UIManager::ConvertPosition(to, layer);
    // One flag shared by all landings of this call; it lives on the heap because the icons land
    // after the function has returned.
    auto callbackRun = std::make_shared<bool>(false);
    int started = 0;

    const std::string sprite = BalanceIcon(DisplayedKind(id));
    const bool clinks = DisplayedKind(id) == RewardID::Gold || DisplayedKind(id) == RewardID::Cash;
    // With a `deltaSizeMul` of 0.5, a 100x100 start gives 50x50 icons when scaling, and 32x32
    // otherwise.
    const Vec2 startSize = useScale ? from->Size() * deltaSizeMul
                                    : Vec2{UnscaledIconSize * deltaSizeMul, UnscaledIconSize * deltaSizeMul};
    const Vec2 endSize = to->Size();
    auto& rnd = engine::Random::Shared();

    for (int pass = 0; pass < count; ++pass) {
        // With a count of 10 and 6 icons free, 6 fly and the other 4 passes do nothing.
        if (_takeRewardObjectsPool.empty()) continue;
        ++started;
        Node* icon = _takeRewardObjectsPool.front();
        // An icon in flight is out of the pool, so an overlapping trail cannot grab it.
        _takeRewardObjectsPool.pop_front();
        if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = sprite;
        icon->SetSize(startSize);
        // Placed before it is shown, so it does not appear for a moment where its last flight
        // ended.
        icon->SetLocalPosition(a);
        icon->SetActive(true);

        // A short fly time plus a negative jitter could drop below zero: 0.1 - 0.25 is -0.15,
        // which becomes 0.
        const float flight = std::max(0.f, _flyTime + rnd.Range(-FlyTimeJitter, FlyTimeJitter));
        engine::Sequence s = engine::tween::NewSequence();
        // A single icon flies straight off. Several first scatter by up to `spray` on each axis
        // and wait, which by default delays the flight by 0.15 + 0.5 = 0.65 s.
        if (count != 1) {
            const Vec2 scatter{rnd.Range(-spray, spray), rnd.Range(-spray, spray)};
            s.Append(engine::tween::LocalMove(icon, a + scatter, SprayTime)).AppendInterval(SprayPause);
        }
        s.Append(engine::tween::LocalMove(icon, b, flight));
        // Joined to the move just appended, so the icon grows during the flight and not during the
        // scatter.
        if (useScale) s.Join(engine::tween::Size(icon, endSize, flight));
        // The handler uses `this`, so it runs under the lifetime guard and is dropped once this
        // object is gone.
        auto land = _life.Guard([this, icon, callbackRun, callback, clinks] {
            if (clinks) AudioManager::TryPlay(AudioID::CoinsArrive);  // each coin lands with a clink
            // The icon goes back before the callback runs, so a trail started from the callback
            // can already use it. Every landing gets this far; only the first goes on to the
            // callback.
            _takeRewardObjectsPool.push_back(icon);
            if (*callbackRun) return;
            *callbackRun = true;
            if (callback) callback();
        });
        // Hiding the icon needs nothing from this object, so it stays outside the guarded part.
        s.OnComplete([icon, land]() mutable {
            icon->SetActive(false);
            land();
        });
    }
    // Nothing flies (no icon asked for, or none free): the reward must not be lost.
    if (started == 0 && callback) callback();
}

void RewardFlights::TakeRewardEffect(RewardID id, Node* parent, int count) {
    if (!parent) throw std::invalid_argument("TakeRewardEffect: no parent");
    bingo::TakeRewardEffect* label = TakeRewardEffectPrefab(parent);
    Node* node = label->GetNode();
    // The label gets its parent's size once and is pinned to a single point, so it does not follow
    // later size changes of the parent.
    node->SetAnchors({0, 0}, {0, 0});
    node->SetSize(parent->Size());
    node->SetLocalPosition({0, 0});
    node->rect.rotationZ = 0;
    if (label->Icon) label->Icon->sprite = BalanceIcon(id);
    if (label->Value) {
        // Cash is counted in hundredths and needs the money format; other rewards print the plain
        // number, so 25 gives "+25".
        const bool cash = id == RewardID::Cash || id == RewardID::MoreCash;
        label->Value->text = "+" + (cash ? GameManager::GetCashValueFormatted(count) : std::to_string(count));
    }
    engine::tween::Fade(label->FadeGroup(), 1, label->FlyTime);
    // The fade and the rise last equally long, so the label is destroyed just as it becomes fully
    // opaque at the top.
    engine::tween::LocalMoveY(node, LabelRise, label->FlyTime).OnComplete([node] { node->Destroy(); });
}

engine::Sequence RewardFlights::FlyEffect(ExtraType id, Node* parent, Node* from, Node* to, float time) {
    if (!parent || !from || !to) throw std::invalid_argument("FlyEffect: missing parent, start or end rectangle");
    bingo::FlyEffect* effect = FlyEffectPrefab(parent);
    Node* node = effect->GetNode();
    node->SetLocalPosition({0, 0});
    node->rect.rotationZ = 0;
    if (effect->Icon) effect->Icon->sprite = ExtraRewardIcon(id);
    // The icon is a child of `parent`, so its start and target are both in that node's
    // coordinates.
    node->SetLocalPosition(UIManager::ConvertPosition(from, parent));
    node->SetSize(from->Size());

    const Vec2 target = UIManager::ConvertPosition(to, parent);
    const Vec2 endSize = to->Size();
    // Copied so that the landing handler does not capture `this` and works even if this object has
    // gone by then.
    const float burstScale = BurstScale;
    engine::Sequence s = engine::tween::NewSequence();
    // Fade, move and resize start together. With a `time` of 1 the icon is opaque at 0.75 and
    // arrives at 1.
    s.Append(engine::tween::Fade(effect->FadeGroup(), 1, FlyFadeShare * time).SetEase(engine::Ease::Linear));
    s.Join(engine::tween::LocalMove(node, target, time).SetEase(engine::Ease::Linear));
    s.Join(engine::tween::Size(node, endSize, time).SetEase(engine::Ease::Linear).OnComplete([effect, endSize, burstScale] {
        if (effect->Effect) {
            // A 100x100 landing rectangle gives a 170x170 burst at the default scale. The burst is
            // activated before its animation is played, and the icon is hidden so that only the
            // burst remains.
            effect->Effect->SetSize(endSize * burstScale);
            effect->Effect->SetActive(true);
        }
        if (effect->Icon) effect->Icon->GetNode()->SetActive(false);
        if (effect->EffectAnimator) effect->EffectAnimator->Play(effect->EffectAnimation);
    }));
    // Keeps the node for half the effect's length after landing; the sequence then completes and
    // destroys it. A caller that waits for the sequence waits for this too.
    s.AppendInterval(effect->EffectLength() / 2);
    s.SetEase(engine::Ease::Linear);
    s.OnComplete([node] { node->Destroy(); });
    return s;
}

}  // namespace bingo
