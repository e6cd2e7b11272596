/*
 * Holds the running tweens in a list that shares their ownership, and indexes those with a node by
 * that node, so that freeing it ends them. Update moves each tween's elapsed time on and plays it
 * through Goto. Tweens that end stay in the list, marked by _leaving, until Compact removes them
 * outside any update.
 */
#include "engine/TweenManager.h"

#include <exception>
#include <string>

#include "engine/FrameTime.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TweenCore.h"

namespace engine {

using detail::TweenCore;

TweenManager::TweenManager(const FrameTime& time) : _time(time) {
    _freedListener = Node::AddFreedListener([this](const Node* node) { OnNodeFreed(node); });
}

TweenManager::~TweenManager() {
    Node::RemoveFreedListener(_freedListener);
    // Tweens may outlive the manager through their handles; they stop here, silently.
    auto tweens = std::move(_tweens);
    _byTarget.clear();
    for (auto& t : tweens) {
        // Cleared first so that Finish does not reach back into a manager that is going away.
        t->manager = nullptr;
        t->Finish(false, true);
    }
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    tween->manager = this;
    // A tween added in frame 10 is first advanced in frame 11.
    tween->bornFrame = _time.frameCount;
    if (tween->target) Track(tween.get(), tween->target);
    _tweens.push_back(std::move(tween));
}

void TweenManager::Track(TweenCore* tween, Node* node) { _byTarget.emplace(node, tween); }

void TweenManager::Untrack(TweenCore* tween) {
    auto range = _byTarget.equal_range(tween->target);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == tween) {
            _byTarget.erase(it);
            return;
        }
    }
}

void TweenManager::OnNodeFreed(const Node* node) {
    auto range = _byTarget.equal_range(node);
    if (range.first == range.second) return;
    std::vector<TweenCore*> lost;
    for (auto it = range.first; it != range.second; ++it) lost.push_back(it->second);
    // The entries are copied out and erased first, because LoseTarget calls Untrack, which could
    // otherwise erase from the range being walked.
    _byTarget.erase(range.first, range.second);
    for (TweenCore* t : lost) t->LoseTarget();
}

void TweenManager::Update() {
    ++_updating;
    // Callbacks may add tweens and make the vector reallocate, hence the index and the count fixed
    // beforehand.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // The list keeps the tween alive while its callbacks run: nothing leaves it before
        // the Compact after the loop.
        TweenCore* t = _tweens[i].get();
        if (t->state != TweenCore::State::Playing || t->parent || t->bornFrame >= _time.frameCount) continue;
        t->elapsed += t->unscaled ? _time.unscaledDeltaTime : _time.deltaTime;
        const double span = t->Span();
        const bool atEnd = t->elapsed + kTimeEpsilon >= span;
        try {
            t->Goto(atEnd ? span : t->elapsed);
            // Does nothing if a callback in Goto has already ended the tween.
            if (atEnd) t->Finish(true);
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween stopped by an error in its callback: ") + e.what());
            // Only this tween stops, without running onKill; the loop goes on with the others.
            t->Finish(false, true);
        } catch (...) {
            Log::Error("Tween stopped by an unknown error in its callback");
            t->Finish(false, true);
        }
    }
    --_updating;
    Compact();
}

int TweenManager::KillTarget(const Node* node, bool complete) {
    if (!node) return 0;
    // Kill can run callbacks that change _tweens, so the matches are copied first, which also
    // keeps them alive.
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (auto& t : _tweens)
        if (t->target == node && t->IsActive() && !t->parent) hit.push_back(t);
    for (auto& t : hit) t->Kill(complete);
    Compact();
    return static_cast<int>(hit.size());
}

void TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<TweenCore>> all;
    for (auto& t : _tweens)
        if (t->IsActive() && !t->parent) all.push_back(t);
    for (auto& t : all) t->Kill(complete);
    Compact();
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto& t : _tweens)
        if (t->IsActive() && !t->parent) ++n;
    return n;
}

void TweenManager::Compact() {
    // Returning early leaves _leaving set, so the Compact at the end of Update still does the
    // work.
    if (_updating || !_leaving) return;
    _leaving = false;
    std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& t) { return !t->IsActive() || t->parent; });
}

}  // namespace engine
