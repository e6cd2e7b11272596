// A sub-window that swaps within one panel (the steps of a form): it fades in and out
// on its own, with hooks, and keeps a copy of the record it was last shown with.
#pragma once
#include "core/ui/UIManager.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

template <class RootPanel, class ShowData>
class UIBaseSubpanel : public engine::Component {
public:
    // The creation hook: finds the fade group and hides the sub-window. Overrides call the base.
    void Awake() override {
        _canvasGroup = GetNode()->template GetComponent<engine::CanvasGroup>();
        if (!_canvasGroup) _canvasGroup = GetNode()->template AddComponent<engine::CanvasGroup>();
        _canvasGroup->alpha = 0;
        SetInput(false);
    }

    // Keeps `rootPanel` and a copy of `data`, then fades in over the panel manager's
    // window time; touches are accepted once it is fully shown.
    virtual void Show(RootPanel* rootPanel, const ShowData& data) {
        _rootPanel = rootPanel;
        _data = data;
        _fade.Kill();
        BeforeShowAnimation();
        Group().alpha = 0;
        SetInput(false);
        _fade = engine::tween::Fade(&Group(), 1, WindowTime()).OnComplete([this] {
            Group().alpha = 1;
            SetInput(true);
            AfterShowAnimation();
        });
    }

    // Fades out over the panel manager's window time; touches stop once it is hidden.
    virtual void Hide() {
        _fade.Kill();
        BeforeCloseAnimation();
        Group().alpha = 1;
        SetInput(true);
        _fade = engine::tween::Fade(&Group(), 0, WindowTime()).OnComplete([this] {
            Group().alpha = 0;
            SetInput(false);
            AfterCloseAnimation();
        });
    }

    virtual void BeforeShowAnimation() {}
    virtual void AfterShowAnimation() {}
    virtual void BeforeCloseAnimation() {}
    virtual void AfterCloseAnimation() {}

    const ShowData& Data() const { return _data; }
    engine::CanvasGroup* FadeGroup() const { return _canvasGroup; }

protected:
    RootPanel* _rootPanel = nullptr;
    ShowData _data{};

private:
    static float WindowTime() {
        return UIManager::Instance ? UIManager::Instance->WindowAnimationTime : UIManager::kDefaultWindowAnimationTime;
    }
    engine::CanvasGroup& Group() {
        if (!_canvasGroup) UIBaseSubpanel::Awake();
        return *_canvasGroup;
    }
    void SetInput(bool on) {
        _canvasGroup->blocksRaycasts = on;
        _canvasGroup->interactable = on;
    }

    engine::CanvasGroup* _canvasGroup = nullptr;
    engine::TweenHandle _fade;
};

}  // namespace bingo
