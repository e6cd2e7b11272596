// One cell of a bingo card: shows its number, its reward icon, the blink of a drawn number
// and the closed or lock picture once closed; every tap goes back to the game, which decides.
#pragma once
#include <functional>
#include <string>

#include "game/bingo/BingoTypes.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class BingoCell : public engine::Component {
public:
    using BingoCellData = BingoTypes::BingoCellData;
    using OnCellClickedAction = std::function<void(BingoCell* cell)>;

    // How the number blinks while it waits for its tap.
    static constexpr float BLINK_DURATION = 0.5f;
    static constexpr engine::Color BLINK_FROM{0, 0, 0, 1};
    static constexpr engine::Color BLINK_TO{1, 0, 0, 1};
    static constexpr engine::Vec3 LOCK_ICON_SCALE{1.3f, 1.25f, 1.25f};
    static constexpr const char* CLICK_EFFECT_STATE = "ClickEffect";

    engine::Text* CellText = nullptr;
    engine::Image* CellRewardIcon = nullptr;
    // Optional: the cell's plate, tinted while the number waits for its tap.
    engine::Image* CellBackground = nullptr;
    engine::Color BackgroundColor = engine::Color::White();
    engine::Color MarkedBackgroundColor = engine::Color::White();
    engine::Color HighlightColor = engine::Color::White();
    // Where the icon sits, as shares of the cell's smaller side: an open cell's reward in
    // its bottom-right corner, the closed or lock picture over the middle.
    float RewardIconShare = 0.4f;
    float ClosedIconShare = 0.74f;

    OnCellClickedAction OnCellClicked;

    // A card has 25 cells and a game up to four cards: the frame loop need not visit them
    // (a cell has nothing to do each frame; give it a Start, Update, OnEnable or
    // OnDisable only together with taking this out).
    BingoCell() { LeaveOutOfFrameLoop(); }

    // Builds one cell under `parent`: the plate with its button, the icon and the number.
    static BingoCell* Template(engine::Node* parent);

    // Takes the animator and listens to the cell's own button.
    void Awake() override;
    void OnDestroy() override;

    // Draws the cell's record: its number and reward while open, the closed or lock
    // picture once closed.
    void UpdateCell(const BingoCellData& cellData);
    // The cell's number has been drawn: it blinks until tapped.
    void Mark();
    void Unmark();
    // The squash of a tap that closed the cell.
    void PlayClickEffect();
    // The closed picture lands with a short punch, like a stamp.
    void PlayStamp();
    // A tap on a number that was not called: the cell wobbles briefly, nothing else.
    void Shake();
    bool IsShaking() const { return _shake.IsActive(); }
    // A completed pattern through the cell: its plate glows (with a pulse starting after
    // `delay` seconds) until the highlight is taken off.
    void SetHighlight(bool on, float delay = 0);
    bool IsHighlighted() const { return _highlighted; }
    bool IsStamping() const { return _stamp.IsActive(); }
    // The record last drawn.
    const BingoCellData& GetCellData() const { return _cellData; }
    bool IsBlinking() const { return _tween.IsActive(); }

private:
    void OnClick();
    void StopBlink();
    void PlaceIcon(bool inCorner);

    BingoCellData _cellData;
    void RestorePlate();

    engine::TweenHandle _tween;
    engine::TweenHandle _stamp;
    engine::TweenHandle _shake;
    engine::TweenHandle _pulse;
    bool _highlighted = false;
    engine::Animator* _animator = nullptr;
};

}  // namespace bingo
