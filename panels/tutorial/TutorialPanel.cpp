/*
 * Puts a hint and a pulsing hand straight on the panel's root, which starts transparent.
 */
#include "panels/tutorial/TutorialPanel.h"

#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"

namespace bingo {

UIBasePanel* TutorialPanel::Template(engine::Node* root) {
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    engine::Image* hand = kit::Picture(root, "HandTransform", "art/hand.svg", {0, -200}, {260, 260});
    kit::Label(root, "Hint", "Tutorial.hint", {0, 100}, {900, 120}, 54, Palette::TextLight, true)->outlineWidth = 3;

    auto* panel = root->AddComponent<TutorialPanel>();
    panel->HandTransform = hand->GetNode();
    return panel;
}

void TutorialPanel::Awake() {
    UIBasePanel::Awake();
    // Restart makes the hand snap back to its starting scale after each grow, without an end to
    // the loop.
    if (HandTransform)
        _handTween = engine::tween::Scale(HandTransform, {HandScaleStrength, HandScaleStrength, 0}, HandAnimationDuration)
                         .SetLoops(-1, engine::LoopType::Restart);
}

void TutorialPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // Reset on each show, since an earlier one may have left the panel visible.
    if (FadeGroup()) FadeGroup()->alpha = 0;
}

}  // namespace bingo
