// One cell of a bingo card: shows its number, its reward icon, the blink of a drawn number
// and the closed or lock picture once tapped; taps on a drawn cell go back to the game.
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
    using OnCellClickedAction = std::function<void(BingoCell* cell, BingoCellData data)>;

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
    // Where the icon sits, as shares of the cell's smaller side: an open cell's reward in
    // its bottom-right corner, the closed or lock picture over the middle.
    float RewardIconShare = 0.4f;
    float ClosedIconShare = 0.74f;

    OnCellClickedAction OnCellClicked;

    // Builds one cell under `parent`: the plate with its button, the icon and the number.
    static BingoCell* Template(engine::Node* parent);

    // Takes the animator and listens to the cell's own button.
    void Awake() override;
    void OnDestroy() override;

    // Takes a new record and redraws; a cell already marked stays marked.
    void UpdateCell(const BingoCellData& cellData);
    // The cell's number has been drawn: it blinks until tapped.
    void Mark();
    void Unmark();
    const BingoCellData& GetCellData() const { return _cellData; }
    bool IsBlinking() const { return _tween.IsActive(); }

private:
    void OnClick();
    void StopBlink();
    void PlaceIcon(bool inCorner);

    BingoCellData _cellData;
    engine::TweenHandle _tween;
    engine::Animator* _animator = nullptr;
};

}  // namespace bingo
