// Plays every running tween once per frame, on game or real time, and drops tweens
// whose node is freed. The app owns one, reachable as engine::Ctx().tweens.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class FrameTime;
class Node;

namespace detail {
class TweenCore;
class SequenceCore;
}

class TweenManager {
public:
    explicit TweenManager(const FrameTime& time);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every tween that was created before this frame.
    void Update();

    // Kills every tween aimed at `node` (or linked to it), completing them first when
    // asked. Tweens inside sequences are left to their sequence. Returns how many.
    int KillTarget(const Node* node, bool complete = false);
    // Kills every running tween.
    void KillAll(bool complete = false);
    // Tweens still playing on their own (a sequence counts once).
    int ActiveCount() const;

    const FrameTime& Time() const { return _time; }

    // Registers a new tween (the tween factories call this).
    void Add(std::shared_ptr<detail::TweenCore> tween);
    // Records the node a tween is aimed at, so that freeing the node stops the tween.
    void Track(detail::TweenCore* tween, Node* node);
    void Untrack(detail::TweenCore* tween);

private:
    friend class detail::TweenCore;
    friend class detail::SequenceCore;
    void OnNodeFreed(const Node* node);
    // Drops the tweens that ended or went into a sequence, once none is being updated.
    void Compact();

    const FrameTime& _time;
    std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
    std::unordered_multimap<const Node*, detail::TweenCore*> _byTarget;
    int _freedListener = 0;
    int _updating = 0;
    bool _leaving = false;  // a tween ended or went into a sequence since the last Compact
};

}  // namespace engine
