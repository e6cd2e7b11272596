/*
 * Builds tweens, which move a value or a node's property over time, and hands back handles to
 * control them. A factory function checks its arguments, wraps the property in a getter and a
 * setter, fills a core object and registers it with the context's TweenManager, which must already
 * be installed. The core's Startup reads the start value and works out the change; Render then
 * turns a loop number and a time into an eased value and writes it. The handle setters modify the
 * shared core after registration, so settings that Startup reads, such as relative, must be made
 * before the tween starts.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/SequenceCore.h"

namespace engine {
namespace {

using detail::TweenCore;

// --- arithmetic on the tweened value types

float Diff(float a, float b) { return a - b; }
int Diff(int a, int b) { return a - b; }
Vec2 Diff(Vec2 a, Vec2 b) { return a - b; }
Vec3 Diff(Vec3 a, Vec3 b) { return a - b; }
// A channel of the result is negative when the colour has to fall, so this is a change to add, not
// a colour to show.
Color Diff(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

float Blend(float start, float change, float k) { return start + change * k; }
// Worked in double, because a float cannot hold large whole numbers exactly. Halves round away
// from zero: start 0, change 5 and k 0.5 give 2.5, which becomes 3, and a change of -5 gives -3.
int Blend(int start, int change, float k) {
    return static_cast<int>(std::lround(static_cast<double>(start) + static_cast<double>(change) * k));
}
Vec2 Blend(Vec2 start, Vec2 change, float k) { return start + change * k; }
Vec3 Blend(Vec3 start, Vec3 change, float k) { return start + change * k; }
Color Blend(Color s, Color c, float k) { return {s.r + c.r * k, s.g + c.g * k, s.b + c.b * k, s.a + c.a * k}; }

// Fraction of the way through loop `loop` at `local` seconds, with yoyo loops reversed.
double LoopFraction(const TweenCore& t, int loop, double local) {
    // A zero duration counts as the end of the loop, which also avoids dividing by zero. Yoyo
    // turns odd loops round: with a duration of 2, loop 1 at 0.5 seconds gives 0.25 and then 0.75.
    // The result is not clamped here.
    double f = t.duration > 0 ? local / t.duration : 1.0;
    if (t.loopType == LoopType::Yoyo && loop % 2 == 1) f = 1 - f;
    return f;
}

// A value read when the tween starts and written at every step.
template <class T>
class ValueTween : public TweenCore {
public:
    // Called in Startup, not when the tween is made, so the start is whatever the value is at that
    // moment.
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};
    // Adjusts the change once the start is known (shortest-way rotation).
    std::function<T(T start, T change)> adjustChange;

protected:
    // For a relative tween endValue is itself the change. From a start of 10 with endValue 30, an
    // absolute tween changes by 20 and ends at 30; a relative one changes by 30 and ends at 40.
    // The adjustment is skipped for relative tweens, so a relative full turn is not shortened to
    // nothing.
    void Startup() override {
        _start = getter();
        _change = relative ? endValue : Diff(endValue, _start);
        if (adjustChange && !relative) _change = adjustChange(_start, _change);
    }
    void Render(int loop, double local) override {
        // The fraction is reversed before the ease is applied, so a yoyo's way back retraces the
        // same curve instead of easing afresh from the far end.
        const float e = EaseValue(ease, static_cast<float>(LoopFraction(*this, loop, local)), overshoot, period);
        // Incremental loops carry on from where the last one ended: loop 2 at an eased 0.5 gives k
        // = 2.5, two and a half changes from the start. In the other loop types k is the eased
        // value alone.
        const float k = (loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.f) + e;
        setter(Blend(_start, _change, k));
    }

private:
    T _start{};
    T _change{};
};

// Shortens v to maxLength and keeps its direction: (3, 4, 0) with a limit of 2.5 has length 5 and
// becomes (1.5, 2, 0). A zero vector is returned before the division by its length, and a negative
// limit counts as 0.
Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len <= maxLength || len <= 0) return v;
    return v * (std::max(maxLength, 0.f) / len);
}

// A punch of the scale: a path of swings out from the start scale and back, each swing
// smaller than the one before, ending at the start. The tween's ease shapes each swing.
class PunchTween : public TweenCore {
public:
    Node* node = nullptr;
    Vec3 punch;
    int vibrato = 10;
    float elasticity = 1;

protected:
    // Lays out the swings once, as fractions of the loop and offsets from the start scale. With
    // vibrato 10 and a duration of 0.5 there are 5 swings, ending at 1/15, 3/15, 6/15, 10/15 and
    // 1. For a punch of length 1 and elasticity 1 the offsets along the punch are 1, -0.8, 0.6,
    // -0.4 and 0.
    void Startup() override {
        _start = node->rect.localScale;
        // At least two, because the last swing is reserved for the return to the start; vibrato 0
        // therefore gives one swing out and one back.
        const int swings = std::max(2, static_cast<int>(vibrato * duration));
        // Later swings last longer: swing i lasts in proportion to (i + 1).
        double total = 0;
        std::vector<double> lengths(static_cast<size_t>(swings));
        // Stores the length and adds it to the total in one expression; dividing by the total
        // below makes the lengths sum to 1.
        for (int i = 0; i < swings; ++i) total += lengths[static_cast<size_t>(i)] = (i + 1.0) / swings;
        _ends.clear();
        _offsets.clear();
        double at = 0;
        const float strength0 = std::sqrt(punch.x * punch.x + punch.y * punch.y + punch.z * punch.z);
        float strength = strength0;
        const float decay = strength0 / swings;
        for (int i = 0; i < swings; ++i) {
            at += lengths[static_cast<size_t>(i)] / total;
            // The last end is set to exactly 1, since the rounded sum could fall just short and
            // Render would then run past the end of the last swing.
            _ends.push_back(i == swings - 1 ? 1.0 : at);
            if (i == swings - 1) {
                _offsets.push_back({0, 0, 0});
            } else if (i == 0) {
                _offsets.push_back(punch);
            } else if (i % 2 == 1) {
                // Odd swings go to the other side of the start, with elasticity scaling how far.
                // At elasticity 0 the limit is 0, so the swing stops at the start scale.
                _offsets.push_back(ClampMagnitude(punch, strength * elasticity) * -1.f);
            } else {
                _offsets.push_back(ClampMagnitude(punch, strength));
            }
            // Falls by the same step after each swing but the last, so the strength left for swing
            // i is the full one times (swings - i) / swings.
            if (i < swings - 1) strength -= decay;
        }
    }
    void Render(int loop, double local) override {
        // Clamped because the swing search and the fraction within a swing expect 0 to 1. The loop
        // number matters only for yoyo here, so Incremental loops do not pile up scale.
        const double f = std::clamp(LoopFraction(*this, loop, local), 0.0, 1.0);
        size_t i = 0;
        while (i + 1 < _ends.size() && f > _ends[i]) ++i;
        const double segStart = i == 0 ? 0.0 : _ends[i - 1];
        const double segLen = _ends[i] - segStart;
        // In the 5-swing example, f = 0.3 falls in swing 2, which runs from 0.2 to 0.4, so segF is
        // 0.5. With a linear ease the offset is then halfway from -0.8 to 0.6, which is -0.1.
        const float segF = segLen > 0 ? static_cast<float>((f - segStart) / segLen) : 1.f;
        const Vec3 from = i == 0 ? Vec3{0, 0, 0} : _offsets[i - 1];
        const float e = EaseValue(ease, segF, overshoot, period);
        // Written as start plus offset rather than added to the current scale, so steps do not
        // accumulate error and the zero last offset brings back the start scale.
        node->rect.localScale = _start + Lerp(from, _offsets[i], e);
    }

private:
    Vec3 _start;
    // Runs parallel to _offsets: swing i finishes at fraction _ends[i] with offset _offsets[i],
    // and the ends ascend to 1.
    std::vector<double> _ends;
    std::vector<Vec3> _offsets;
};

// Zero is allowed and means a jump to the end; the finite test also catches NaN, which would pass
// the comparison with 0.
void CheckDuration(float duration, const char* what) {
    if (!std::isfinite(duration) || duration < 0)
        throw std::invalid_argument(std::string(what) + ": invalid duration " + std::to_string(duration));
}

template <class P>
P* CheckTarget(P* p, const char* what) {
    if (!p) throw std::invalid_argument(std::string(what) + ": null target");
    return p;
}

// The component is checked before it is asked for its node. The fades, Tint and Fill use the node
// as the tween's target, while their getters and setters work on the component.
Node* NodeOf(Component* c, const char* what) {
    CheckTarget(c, what);
    if (!c->GetNode()) throw std::invalid_argument(std::string(what) + ": component without a node");
    return c->GetNode();
}

TweenManager& Manager() {
    TweenManager* m = Ctx().tweens;
    if (!m) throw std::logic_error("tween created before a TweenManager was installed");
    return *m;
}

TweenHandle Register(std::shared_ptr<TweenCore> core) {
    // Added before the move below, which leaves core empty.
    Manager().Add(core);
    return TweenHandle(std::move(core));
}

// Shared by the factories that tween a plain value. The checks come before anything is registered,
// so a throw leaves no half-made tween with the manager. A null target is accepted here, for
// tweens of values without a node, so factories that need a node check it themselves.
template <class T>
TweenHandle MakeValue(Node* target, std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
                      const char* what, std::function<T(T, T)> adjust = nullptr) {
    CheckDuration(duration, what);
    if (!getter || !setter) throw std::invalid_argument(std::string(what) + ": empty getter or setter");
    auto core = std::make_shared<ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = end;
    core->duration = duration;
    core->target = target;
    core->adjustChange = std::move(adjust);
    return Register(std::move(core));
}

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign, so both
// ends need a correction: 350 becomes -10, -270 becomes 90, and -180 becomes 180.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

}  // namespace

// ------------------------------------------------------------------ handle

detail::TweenCore& TweenHandle::Checked() const {
    // The settings go through here and throw on an empty handle, while the queries and Kill test
    // _core themselves and accept one.
    if (!_core) throw std::logic_error("empty tween handle");
    return *_core;
}

bool TweenHandle::IsActive() const { return _core && _core->IsActive(); }
bool TweenHandle::IsComplete() const { return _core && _core->state == detail::TweenCore::State::Completed; }
void TweenHandle::Kill(bool complete) const {
    // Held locally: a completion callback may overwrite the handle this is called on.
    if (std::shared_ptr<detail::TweenCore> core = _core) core->Kill(complete);
}
float TweenHandle::Duration() const { return _core ? _core->duration : 0.f; }
const Node* TweenHandle::Target() const { return _core ? _core->target : nullptr; }

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot, float period) {
    auto& c = Checked();
    c.ease = ease;
    c.overshoot = overshoot;
    c.period = period;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (loops < -1) throw std::invalid_argument("SetLoops: loops must be -1 (forever) or a count");
    auto& c = Checked();
    // A count of 0 is taken as one loop, so the core never receives 0 from here.
    c.loops = loops == 0 ? 1 : loops;
    c.loopType = type;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) throw std::invalid_argument("SetDelay: invalid delay");
    Checked().delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    // Startup reads this flag, so changing it after a value tween has started does not alter the
    // change already worked out.
    Checked().relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    Checked().unscaled = unscaledTime;
    return *this;
}

TweenHandle& TweenHandle::SetLink(Node* node) {
    auto& c = Checked();
    if (!node) throw std::invalid_argument("SetLink: null node");
    // Linking to the node already held is harmless, but a tween has a single target, so a
    // different one is refused rather than replaced.
    if (c.target == node) return *this;
    if (c.target) throw std::logic_error("SetLink: the tween is already tied to the node it moves");
    c.target = node;
    // The factories register a core before returning its handle, so the manager received this one
    // without a target and is told of the node now.
    if (c.manager && c.IsActive()) c.manager->Track(&c, node);
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> f) { Checked().onStart = std::move(f); return *this; }
TweenHandle& TweenHandle::OnUpdate(std::function<void()> f) { Checked().onUpdate = std::move(f); return *this; }
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> f) { Checked().onStepComplete = std::move(f); return *this; }
TweenHandle& TweenHandle::OnComplete(std::function<void()> f) { Checked().onComplete = std::move(f); return *this; }
TweenHandle& TweenHandle::OnKill(std::function<void()> f) { Checked().onKill = std::move(f); return *this; }

// ------------------------------------------------------------------ factories

namespace tween {

TweenHandle Scale(Node* node, Vec3 end, float duration) {
    CheckTarget(node, "tween::Scale");
    return MakeValue<Vec3>(
        node, [node] { return node->rect.localScale; }, [node](Vec3 v) { node->rect.localScale = v; }, end, duration,
        "tween::Scale");
}

TweenHandle Scale(Node* node, float end, float duration) { return Scale(node, Vec3{end, end, end}, duration); }

TweenHandle AnchorPos(Node* node, Vec2 end, float duration) {
    CheckTarget(node, "tween::AnchorPos");
    return MakeValue<Vec2>(
        node, [node] { return node->rect.anchoredPosition; }, [node](Vec2 v) { node->rect.anchoredPosition = v; }, end,
        duration, "tween::AnchorPos");
}

TweenHandle AnchorPosX(Node* node, float end, float duration) {
    CheckTarget(node, "tween::AnchorPosX");
    // Touches x alone, so a tween of y can run on the same node at the same time.
    return MakeValue<float>(
        node, [node] { return node->rect.anchoredPosition.x; }, [node](float v) { node->rect.anchoredPosition.x = v; },
        end, duration, "tween::AnchorPosX");
}

TweenHandle AnchorPosY(Node* node, float end, float duration) {
    CheckTarget(node, "tween::AnchorPosY");
    return MakeValue<float>(
        node, [node] { return node->rect.anchoredPosition.y; }, [node](float v) { node->rect.anchoredPosition.y = v; },
        end, duration, "tween::AnchorPosY");
}

TweenHandle LocalMove(Node* node, Vec2 end, float duration) {
    CheckTarget(node, "tween::LocalMove");
    return MakeValue<Vec2>(
        node, [node] { return node->LocalPosition(); }, [node](Vec2 v) { node->SetLocalPosition(v); }, end, duration,
        "tween::LocalMove");
}

TweenHandle LocalMoveX(Node* node, float end, float duration) {
    CheckTarget(node, "tween::LocalMoveX");
    // The setter takes a whole position, so it reads the current y at each step; a y remembered
    // from the start would undo other movement.
    return MakeValue<float>(
        node, [node] { return node->LocalPosition().x; },
        [node](float v) { node->SetLocalPosition({v, node->LocalPosition().y}); }, end, duration, "tween::LocalMoveX");
}

TweenHandle LocalMoveY(Node* node, float end, float duration) {
    CheckTarget(node, "tween::LocalMoveY");
    return MakeValue<float>(
        node, [node] { return node->LocalPosition().y; },
        [node](float v) { node->SetLocalPosition({node->LocalPosition().x, v}); }, end, duration, "tween::LocalMoveY");
}

TweenHandle Move(Node* node, Vec2 end, float duration) {
    CheckTarget(node, "tween::Move");
    // Start and change are both in world units, so the path does not depend on the parent's local
    // space.
    return MakeValue<Vec2>(
        node, [node] { return node->WorldPosition(); }, [node](Vec2 v) { node->SetWorldPosition(v); }, end, duration,
        "tween::Move");
}

TweenHandle Rotate(Node* node, float endDegrees, float duration, RotateMode mode) {
    CheckTarget(node, "tween::Rotate");
    std::function<float(float, float)> adjust;
    // From 350 to an end of 10 the change is -340, wrapped to 20, so the angle ends at 370, the
    // same direction as 10. The choice is left to Startup because the start angle and SetRelative
    // are not known yet.
    if (mode == RotateMode::Fast) adjust = [](float, float change) { return WrapDegrees(change); };
    return MakeValue<float>(
        node, [node] { return node->rect.rotationZ; }, [node](float v) { node->rect.rotationZ = v; }, endDegrees,
        duration, "tween::Rotate", std::move(adjust));
}

TweenHandle Size(Node* node, Vec2 end, float duration) {
    CheckTarget(node, "tween::Size");
    return MakeValue<Vec2>(
        node, [node] { return node->rect.sizeDelta; }, [node](Vec2 v) { node->rect.sizeDelta = v; }, end, duration,
        "tween::Size");
}

TweenHandle Fade(CanvasGroup* group, float end, float duration) {
    Node* node = NodeOf(group, "tween::Fade");
    return MakeValue<float>(
        node, [group] { return group->alpha; }, [group](float v) { group->alpha = v; }, end, duration, "tween::Fade");
}

TweenHandle Fade(Graphic* graphic, float end, float duration) {
    Node* node = NodeOf(graphic, "tween::Fade");
    return MakeValue<float>(
        node, [graphic] { return graphic->color.a; }, [graphic](float v) { graphic->color.a = v; }, end, duration,
        "tween::Fade");
}

TweenHandle Tint(Graphic* graphic, Color end, float duration) {
    Node* node = NodeOf(graphic, "tween::Tint");
    return MakeValue<Color>(
        node, [graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; }, end, duration,
        "tween::Tint");
}

TweenHandle Fill(Image* image, float end, float duration) {
    Node* node = NodeOf(image, "tween::Fill");
    return MakeValue<float>(
        node, [image] { return image->fillAmount; },
        [image](float v) { image->fillAmount = std::clamp(v, 0.f, 1.f); }, std::clamp(end, 0.f, 1.f), duration,
        "tween::Fill");
}

TweenHandle PunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    CheckTarget(node, "tween::PunchScale");
    // Repeats the duration check because this tween is not made through MakeValue.
    CheckDuration(duration, "tween::PunchScale");
    if (vibrato < 0) throw std::invalid_argument("tween::PunchScale: negative vibrato");
    auto core = std::make_shared<PunchTween>();
    core->node = node;
    core->target = node;
    core->punch = punch;
    core->duration = duration;
    core->vibrato = vibrato;
    // Kept within 0 to 1 so that a swing back is no longer than the strength left at that point.
    core->elasticity = std::clamp(elasticity, 0.f, 1.f);
    return Register(std::move(core));
}

TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue) {
    // The getter just returns the captured `from`. There is no target node, so nothing stops the
    // tween with its receiver unless SetLink ties it to one.
    return MakeValue<float>(nullptr, [from] { return from; }, std::move(onValue), to, duration, "tween::Float");
}

TweenHandle Int(int from, int to, float duration, std::function<void(int)> onValue) {
    // The change is a whole number and the rounding happens at each step, so onValue can receive
    // the same number several times running.
    return MakeValue<int>(nullptr, [from] { return from; }, std::move(onValue), to, duration, "tween::Int");
}

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // This and the overloads below differ in value type alone, which picks the Diff and Blend
    // used; an empty getter or setter is refused in MakeValue.
    return MakeValue<float>(nullptr, std::move(getter), std::move(setter), end, duration, "tween::To");
}
TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    return MakeValue<int>(nullptr, std::move(getter), std::move(setter), end, duration, "tween::To");
}
TweenHandle To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration) {
    return MakeValue<Vec2>(nullptr, std::move(getter), std::move(setter), end, duration, "tween::To");
}
TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
    return MakeValue<Vec3>(nullptr, std::move(getter), std::move(setter), end, duration, "tween::To");
}
TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return MakeValue<Color>(nullptr, std::move(getter), std::move(setter), end, duration, "tween::To");
}

Sequence NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // Does what Register does, but returns a Sequence, so that steps can be added to the handle.
    Manager().Add(core);
    return Sequence(std::move(core));
}

}  // namespace tween
}  // namespace engine
