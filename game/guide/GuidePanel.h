// The first-run guide over the hub and the tutorial game: a cover over the whole screen
// with one hole around the spot to look at, a banner or a pulsing cursor, step by step.
#pragma once
#include "core/ui/UIBasePanel.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo::guide {

class GuidePanel : public UIBasePanel {
public:
    // The hole is this part of the target's size, so the cover frames the target closely.
    static constexpr float HoleFactor = 0.6f;

    engine::Button* TouchArea = nullptr;    // where a tap counts: the hole, or the whole screen
    engine::Node* CashoutBanner = nullptr;  // explains the cash balance
    engine::Node* CoinsBanner = nullptr;    // explains the level balance
    engine::Node* Cursor = nullptr;         // the pointing hand over the hole
    engine::Node* CellHint = nullptr;       // the line over the tutorial's first cell

    float CloseDelay = 4;          // seconds the play-button step waits for its tap
    float CursorPunch = 0.25f;     // how much the cursor's scale swells
    float CursorPulseTime = 1;     // one swell, in seconds

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void BeforeCloseAnimation(const PanelArgs& args) override;

    // Shows the stored step: banner or cursor, the hole, the touch area; saves the record.
    void UpdateGuideStep();
    void OnTouchAreaClick();
    // Puts the hole around `target` and returns its centre (canvas units from the canvas
    // centre); the hole's size is kept for the touch area.
    engine::Vec3 SetMask(const engine::Node* target);

    engine::Vec2 HoleSize() const { return _holeSize; }
    bool IsCloseTimerRunning() const;

private:
    void ShowCursorAt(engine::Vec3 position);
    void TouchWholeScreen();
    void TouchHoleAt(engine::Vec3 position);
    engine::Routine CloseAfterDelay();

    engine::Node* _touchTransform = nullptr;
    engine::Material* _material = nullptr;
    engine::RoutineHandle _closeTimer;
    engine::TweenHandle _cursorTween;
    engine::Node* _canvas = nullptr;
    engine::Vec2 _holeSize;
};

}  // namespace bingo::guide
