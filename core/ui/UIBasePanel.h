// The common show and close behaviour of every panel: the window grows in while the
// panel fades in, the reverse on close, with hooks where each panel does its own work.
#pragma once
#include <functional>

#include "core/ui/IUIBasePanel.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class UIBasePanel : public engine::Component, public IUIBasePanel {
public:
    // How long the whole panel takes to fade in or out.
    static constexpr float FadeDuration = 0.35f;

    engine::Vec3 WindowAnimationScale{1.2f, 1.2f, 1.2f};  // the window's scale once shown
    engine::Node* WindowRoot = nullptr;  // the part that scales; without it the panel only fades
    // What the back button (Escape) taps while this panel is the topmost pop-up; when
    // unset, a descendant named "CloseButton" with a button serves. No close button:
    // the back button leaves the panel alone.
    engine::Button* CloseButton = nullptr;

    UIPanelID PanelID() const override { return _panelId; }
    void SetPanelID(UIPanelID id) override { _panelId = id; }
    bool IsPopup() const override { return _isPopup; }
    void SetIsPopup(bool isPopup) override { _isPopup = isPopup; }

    // The creation hook: runs once, when the panel is first activated by the panel
    // manager (before its first show). Overrides call the base, which finds the fade group.
    void Awake() override;
    // A panel removed from the scene stops its routines and animations.
    void OnDestroy() override;
    // A panel acts on events, tweens and routines only (none has an Update of its own).
    bool WantsFrames() const override { return false; }

    // BeforeShowAnimation, then the window scales up and the panel fades in over
    // FadeDuration, accepting touches from the start; AfterShowAnimation when the fade ends.
    void ShowPanel(const PanelArgs& args) override;
    // BeforeCloseAnimation, then touches stop at once, the window scales down and the
    // panel fades out; AfterCloseAnimation and `onClosed` when the fade ends.
    // A show or close that starts while another is running takes over from it: the
    // earlier one's remaining hooks and `onClosed` do not run.
    void ClosePanel(std::function<void()> onClosed, const PanelArgs& args) override;
    void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) override;

    virtual void BeforeShowAnimation(const PanelArgs& args);
    virtual void AfterShowAnimation(const PanelArgs& args);
    virtual void BeforeCloseAnimation(const PanelArgs& args);
    virtual void AfterCloseAnimation(const PanelArgs& args);

    // The button the back button would tap, or null.
    engine::Button* FindCloseButton() const;
    engine::CanvasGroup* FadeGroup() const { return CanvasGroup; }

protected:
    // Waits for the end of the frame, then puts the list at `verticalPos` (0 bottom,
    // 1 top) and lays it out at once. Start it from BeforeShowAnimation:
    //   engine::Ctx().routines->Start(this, ApplyScrollPosition(scroll, 1));
    engine::Routine ApplyScrollPosition(engine::ScrollRect* scroll, float verticalPos);

    engine::CanvasGroup* CanvasGroup = nullptr;

private:
    engine::CanvasGroup& Group();
    void StopAnimation();

    UIPanelID _panelId = UIPanelID::Main;
    bool _isPopup = false;
    engine::TweenHandle _windowTween;
    engine::TweenHandle _fadeTween;
};

}  // namespace bingo
