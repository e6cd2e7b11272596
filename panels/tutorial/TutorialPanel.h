// A pointing hand that grows and shrinks on a loop, to show the player where to tap.
// Nothing in the game opens it on its own.
#pragma once
#include "core/ui/UIBasePanel.h"
#include "engine/Tween.h"

namespace bingo {

class TutorialPanel : public UIBasePanel {
public:
    engine::Node* HandTransform = nullptr;
    float HandAnimationDuration = 0.8f;  // seconds of one grow
    float HandScaleStrength = 1.25f;     // the hand's scale at the end of a grow

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;

private:
    engine::TweenHandle _handTween;
};

}  // namespace bingo
