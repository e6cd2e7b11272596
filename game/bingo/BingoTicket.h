// One 5 by 5 bingo card: builds its 25 cells over the card picture of the player's theme,
// hands cell taps to the game and shows the card's bingo banner.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/bingo/BingoCell.h"
#include "game/bingo/BingoTypes.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class BingoTicket : public engine::Component {
public:
    static constexpr int CARD_SIZE = BingoTypes::CARD_SIZE;
    static constexpr float BINGO_ANIMATION_DURATION = 0.75f;

    using CellTemplate = std::function<BingoCell*(engine::Node* parent)>;

    // Editor-set: the cell template, the grid holding the cells, the bingo banner and
    // where the cells area sits inside the card, as fractions (x, y from the bottom-left,
    // width, height) of the card's own size.
    CellTemplate CellPrefab;
    engine::Node* CellsRoot = nullptr;
    engine::Node* BingoRootView = nullptr;
    engine::Rect OffsetPercent{0.05f, 0.05f, 0.9f, 0.75f};

    // Builds a card named `name` of `size` under `parent`: the card picture, the column
    // letters, the cells area and the banner. The card's cells are made when it wakes.
    static BingoTicket* Template(engine::Node* parent, const std::string& name, engine::Vec2 size);
    // The letters over the five columns in the player's language, one per column.
    static std::vector<std::string> ColumnLetters();
    // The node name of cell (x, y): "Cell_x_y".
    static std::string CellName(int x, int y);

    // Takes its picture and rectangle, sizes the cells area and creates the 25 cells.
    void Awake() override;
    // The card picture follows the player's selected theme.
    void OnEnable() override;

    // Every tap on cell (x, y) reaches `onCellClicked` with the cell's coordinates.
    void SetOnCellClicked(std::function<void(int x, int y)> onCellClicked);
    BingoCell* GetBingoCell(int x, int y) const;
    // Fades the banner in; with `isHide` it fades out again right after.
    void ShowBingoWin(bool isHide);
    void HideBingoWin();

    engine::Vec2 CellSize() const { return {_cellWidth, _cellHeight}; }
    engine::Image* TicketImage() const { return _ticketImage; }

private:
    engine::Node* _rectTransform = nullptr;
    float _cellWidth = 0;
    float _cellHeight = 0;
    std::array<std::array<BingoCell*, CARD_SIZE>, CARD_SIZE> _allCells{};
    engine::CanvasGroup* _cgBingoWin = nullptr;
    engine::Image* _ticketImage = nullptr;
    engine::TweenHandle _bingoTween;
    engine::TweenHandle _bounceTween;
    engine::Node* _bingoText = nullptr;  // the banner's "BINGO!"
};

}  // namespace bingo
