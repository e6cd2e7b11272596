// Animation clips on a node, switched by bool parameters.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {

// A small state machine of animation clips driven by bool parameters.
// A clip animates its node over `length` seconds; its end calls `onEnd`.
class Animator : public Component {
public:
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        // Sets the node's look for the clip time t in [0, length].
        std::function<void(Node& node, float t)> sample;
    };
    struct Transition {
        std::string from;  // empty: from any state
        std::string to;
        std::string parameter;
        bool value = true;
    };
    std::vector<Clip> clips;  // the first clip is the entry state
    // Set up before it plays: once a clip has ended and no transition can fire, the
    // animator sleeps until SetBool or Play, so one added then waits for those.
    std::vector<Transition> transitions;
    bool useUnscaledTime = false;
    Event<const std::string&> onClipEnd;  // raised with the clip's name when a non-looping clip ends

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void Play(const std::string& clipName);  // jumps to a state from its start
    const std::string& CurrentState() const { return _state; }
    float StateTime() const { return _time; }
    float ClipLength(const std::string& clipName) const;  // 0 when unknown
    void OnEnable() override;
    void Update() override;
    // One frame over `deltaSeconds` (what Update runs with the frame's game or real delta).
    void Advance(float deltaSeconds);
    std::unique_ptr<Component> Clone(const CloneMap&) const override;

private:
    void EvaluateTransitions();
    const Clip* FindClip(const std::string& name) const;
    const Clip* CurrentClip() const;  // the state's clip, or null
    void Sample();
    std::map<std::string, bool> _params;
    std::string _state;
    float _time = 0;
    bool _ended = false;
    bool _settled = false;  // no transition fired since the parameters and state last changed
    std::size_t _settledTransitions = 0;
    mutable bool _clipKnown = false;  // _clipIndex is the state's clip in clips as they were
    mutable std::size_t _clipIndex = 0, _clipCount = 0;
    mutable const Clip* _clipList = nullptr;
};

}  // namespace engine
