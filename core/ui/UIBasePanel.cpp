/*
 * Runs a panel's show and close as two tweens side by side, one scaling the window and one fading
 * the whole panel. Either call first kills both running tweens, so the one that started last wins.
 * The end of the fade drives the after hooks and the close callback, while the scaling merely runs
 * beside it and is skipped for a panel without a window.
 */
#include "core/ui/UIBasePanel.h"

#include "core/ui/UIManager.h"
#include "engine/Context.h"

namespace bingo {

namespace {
float WindowAnimationTime() {
    return UIManager::Instance ? UIManager::Instance->WindowAnimationTime : UIManager::kDefaultWindowAnimationTime;
}
}  // namespace

void UIBasePanel::Awake() {
    CanvasGroup = GetNode()->GetComponent<engine::CanvasGroup>();
    if (!CanvasGroup) CanvasGroup = GetNode()->AddComponent<engine::CanvasGroup>();
}

void UIBasePanel::OnDestroy() {
    // The fade callbacks capture this panel, so they must be killed before it goes.
    StopAnimation();
    if (auto* routines = engine::Ctx().routines) routines->StopAll(this);
}

engine::CanvasGroup& UIBasePanel::Group() {
    if (!CanvasGroup) UIBasePanel::Awake();  // an override that forgot the base
    return *CanvasGroup;
}

void UIBasePanel::StopAnimation() {
    _windowTween.Kill();
    _fadeTween.Kill();
}

void UIBasePanel::ShowPanel(const PanelArgs& args) {
    StopAnimation();
    BeforeShowAnimation(args);
    if (WindowRoot) {
        // Each show grows from zero, even when it cuts a close short halfway.
        WindowRoot->rect.localScale = {0, 0, 0};
        _windowTween = engine::tween::Scale(WindowRoot, WindowAnimationScale, WindowAnimationTime());
    }
    auto& group = Group();
    group.blocksRaycasts = true;
    group.interactable = true;
    _fadeTween = engine::tween::Fade(&group, 1, FadeDuration).OnComplete([this, args] { AfterShowAnimation(args); });
}

void UIBasePanel::ClosePanel(std::function<void()> onClosed, const PanelArgs& args) {
    StopAnimation();
    BeforeCloseAnimation(args);
    if (WindowRoot) _windowTween = engine::tween::Scale(WindowRoot, engine::Vec3{0, 0, 0}, WindowAnimationTime());
    auto& group = Group();
    group.blocksRaycasts = false;
    group.interactable = false;
    // The callback holds its own copies, since the fade ends after this call has returned. The
    // hook runs before onClosed, with which the panel manager deactivates the node.
    _fadeTween = engine::tween::Fade(&group, 0, FadeDuration).OnComplete([this, args, onClosed = std::move(onClosed)] {
        AfterCloseAnimation(args);
        if (onClosed) onClosed();
    });
}

void UIBasePanel::OnReceiveArgs(UIPanelID, const PanelArgs&) {}
void UIBasePanel::BeforeShowAnimation(const PanelArgs&) {}
void UIBasePanel::AfterShowAnimation(const PanelArgs&) {}
void UIBasePanel::BeforeCloseAnimation(const PanelArgs&) {}
void UIBasePanel::AfterCloseAnimation(const PanelArgs&) {}

engine::Button* UIBasePanel::FindCloseButton() const {
    if (CloseButton) return CloseButton;
    engine::Node* node = GetNode()->Find("CloseButton");
    return node ? node->GetComponent<engine::Button>() : nullptr;
}

// The scroll must still exist when the frame ends.
engine::Routine UIBasePanel::ApplyScrollPosition(engine::ScrollRect* scroll, float verticalPos) {
    co_await engine::WaitForEndOfFrame();
    scroll->SetVerticalNormalizedPosition(verticalPos);
    engine::ForceRebuildLayoutImmediate(scroll->GetNode());
}

}  // namespace bingo
