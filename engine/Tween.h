// Tweens: node scale, position, rotation, opacity, colour, size, fill and plain numbers
// moving to a target over time with an ease, and sequences composing them on a timeline.
//
// The API is fluent: a function of `engine::tween` creates and starts a tween and returns
// its handle; each setting returns the handle again, so settings chain.
//
//   using namespace engine;
//   tween::Scale(button, 1.1f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//   tween::Fade(group, 1.0f, 0.35f).OnComplete([this] { AfterShow(); });
//   TweenHandle turn = tween::Rotate(light, 360, 8).SetRelative().SetEase(Ease::Linear).SetLoops(-1);
//   Sequence s = tween::NewSequence();
//   s.Append(tween::Move(icon, spray, 0.15f)).AppendInterval(0.5f).Append(tween::Move(icon, target, 1.5f));
//   s.OnComplete([icon] { icon->SetActive(false); });
//   co_await WaitForTween(s);   // inside a Routine (Routine.h)
//   turn.Kill();                // stops where it is; Kill(true) first jumps to the end
//
// Timing: a tween created during a frame starts moving on the next frame, by the game
// time of each frame that follows (SetUpdate(true): real time, ignoring the time scale),
// exactly like a wait in a routine: a 0.35 s tween created in frame F ends in the first
// frame whose accumulated time since F reaches 0.35 s. Start values are read when the
// tween starts (after its delay), so a tween appended to a sequence starts from wherever
// the steps before it left the node.
//
// Defaults: ease kDefaultEase (sequences run linearly; a sequence's ease reshapes its
// whole timeline while its tweens keep their own), one loop, no delay, game time.
// Loops: SetLoops(n, type) with n = -1 for forever (inside a sequence forever counts as
// once). Relative tweens (SetRelative) move by the given amount from the start value.
// Rotate turns rect.rotationZ; relative turns always go the full way (360 = one turn),
// absolute ones take the shortest way unless RotateMode::FastBeyond360 is asked for.
//
// Callbacks (each setter replaces the previous one): OnStart when the tween starts
// after its delay; OnUpdate after every frame it moved; OnStepComplete at the end of
// each loop; OnComplete once, at the end; OnKill once, when the tween stops for any
// reason (after OnComplete when it completed). Callbacks in a sequence's timeline run
// when the play head passes them going forwards.
//
// Lifetime: handles are shared references. A handle keeps answering IsActive and
// IsComplete after the tween ended; Kill on an ended tween does nothing. A tween whose
// target node is freed stops at once, touches nothing and runs no callback; tweens of
// values (tween::Float, tween::To) can be tied to a node with SetLink. A tween placed in
// a sequence belongs to it: it is not updated on its own and Kill on it does nothing
// (kill the sequence). TweenManager::KillTarget kills every tween aimed at a node.
// Invalid arguments (null targets, negative or non-finite durations) throw
// std::invalid_argument; using an empty handle's settings throws std::logic_error.
#pragma once
#include <functional>
#include <memory>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/TweenCore.h"
#include "engine/TweenManager.h"

namespace engine {

class Node;
class CanvasGroup;
class Graphic;
class Image;

enum class RotateMode {
    Fast,           // an absolute target is reached the shortest way round (at most 180 degrees)
    FastBeyond360,  // an absolute target is reached by going the full difference
};

class TweenHandle {
public:
    TweenHandle() = default;

    bool IsValid() const { return _core != nullptr; }
    // Created and not yet completed or killed (also while waiting for its delay).
    bool IsActive() const;
    // Reached its end, by playing or by Kill(true).
    bool IsComplete() const;
    // Stops the tween (and everything a sequence holds). With `complete` it first jumps
    // to the end, running OnComplete. Does nothing on an ended or empty handle.
    void Kill(bool complete = false) const;

    float Duration() const;  // one loop, in seconds (0 for an empty handle)
    const Node* Target() const;

    TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& SetUpdate(bool unscaledTime);
    TweenHandle& SetLink(Node* node);
    TweenHandle& OnStart(std::function<void()> f);
    TweenHandle& OnUpdate(std::function<void()> f);
    TweenHandle& OnStepComplete(std::function<void()> f);
    TweenHandle& OnComplete(std::function<void()> f);
    TweenHandle& OnKill(std::function<void()> f);

    bool operator==(const TweenHandle& o) const { return _core == o._core; }

    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
    const std::shared_ptr<detail::TweenCore>& Core() const { return _core; }

protected:
    detail::TweenCore& Checked() const;
    std::shared_ptr<detail::TweenCore> _core;
};

// A timeline of tweens, intervals and callbacks. Its length is the end of its last
// step. Steps may only be added before it starts playing.
class Sequence : public TweenHandle {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core);

    // Adds the tween at the end of the timeline.
    Sequence& Append(const TweenHandle& t);
    // Adds the tween at the start time of the step added last.
    Sequence& Join(const TweenHandle& t);
    // Adds the tween at `atTime` seconds from the start of the timeline.
    Sequence& Insert(float atTime, const TweenHandle& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float atTime, std::function<void()> f);

    Sequence& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0) { TweenHandle::SetEase(ease, overshoot, period); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { TweenHandle::SetLoops(loops, type); return *this; }
    Sequence& SetDelay(float seconds) { TweenHandle::SetDelay(seconds); return *this; }
    Sequence& SetUpdate(bool unscaledTime) { TweenHandle::SetUpdate(unscaledTime); return *this; }
    Sequence& SetLink(Node* node) { TweenHandle::SetLink(node); return *this; }
    Sequence& OnStart(std::function<void()> f) { TweenHandle::OnStart(std::move(f)); return *this; }
    Sequence& OnUpdate(std::function<void()> f) { TweenHandle::OnUpdate(std::move(f)); return *this; }
    Sequence& OnStepComplete(std::function<void()> f) { TweenHandle::OnStepComplete(std::move(f)); return *this; }
    Sequence& OnComplete(std::function<void()> f) { TweenHandle::OnComplete(std::move(f)); return *this; }
    Sequence& OnKill(std::function<void()> f) { TweenHandle::OnKill(std::move(f)); return *this; }

private:
    detail::SequenceCore& Seq() const;
};

// Creating tweens. Each registers with engine::Ctx().tweens and starts on the next frame.
namespace tween {

// rect.localScale (the float form sets all three axes).
TweenHandle Scale(Node* node, Vec3 end, float duration);
TweenHandle Scale(Node* node, float end, float duration);
// rect.anchoredPosition.
TweenHandle AnchorPos(Node* node, Vec2 end, float duration);
TweenHandle AnchorPosX(Node* node, float end, float duration);
TweenHandle AnchorPosY(Node* node, float end, float duration);
// The pivot in the parent's local space (Node::LocalPosition).
TweenHandle LocalMove(Node* node, Vec2 end, float duration);
TweenHandle LocalMoveX(Node* node, float end, float duration);
TweenHandle LocalMoveY(Node* node, float end, float duration);
// The pivot in world (canvas) units (Node::WorldPosition).
TweenHandle Move(Node* node, Vec2 end, float duration);
// rect.rotationZ in degrees.
TweenHandle Rotate(Node* node, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
// rect.sizeDelta.
TweenHandle Size(Node* node, Vec2 end, float duration);
// CanvasGroup::alpha, or the alpha of a Graphic's colour.
TweenHandle Fade(CanvasGroup* group, float end, float duration);
TweenHandle Fade(Graphic* graphic, float end, float duration);
// The whole colour of a Graphic, alpha included.
TweenHandle Tint(Graphic* graphic, Color end, float duration);
// Image::fillAmount (kept within 0..1).
TweenHandle Fill(Image* image, float end, float duration);
// A punch of the scale: out by `punch` from the start scale and back, vibrating
// `vibrato` times a second with shrinking swings; `elasticity` (0..1) is how far past
// the start each swing back goes (1: as far as the swing out, 0: back to the start
// only). It always ends at the start scale. Vibrato 0 is a single out-and-back.
TweenHandle PunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// A number from `from` to `to`, handed to `onValue` after every step.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue);
// A whole number (rounded to nearest) from `from` to `to`, handed to `onValue`.
TweenHandle Int(int from, int to, float duration, std::function<void(int)> onValue);
// Any value read by `getter` when the tween starts and written by `setter`.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
TweenHandle To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
// An empty sequence to fill with Append, Join, Insert and the rest.
Sequence NewSequence();

}  // namespace tween
}  // namespace engine
