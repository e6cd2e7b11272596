// One bingo round as plain data: the cards and their cells, the balls still to come and
// the ones drawn, the bingos found, and the tallies of the round (bingos per card, bingos
// waiting for the lucky wheel, piggy-bank cash, keys, taps waiting for the extra-reward
// bar). It knows nothing of nodes: the game screen turns taps into calls here and renders
// what the calls report. Every random choice comes from the shared generator, so a seed
// replays the same round.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/Types.h"
#include "game/bingo/BingoTypes.h"

namespace bingo {

class BingoRound {
public:
    using Cell = BingoTypes::BingoCellData;
    using CardMatrix = BingoTypes::CardMatrix;
    using CardPositions = BingoTypes::CardPositions;
    using GamePositions = BingoTypes::GamePositions;
    using WinType = BingoTypes::WinType;
    using Position = std::array<int, 2>;  // (x, y)
    static constexpr int CARD_SIZE = BingoTypes::CARD_SIZE;

    // A cell of the round: card `ticket`, column x, row y.
    struct CellRef {
        int ticket = 0;
        int x = 0;
        int y = 0;
        bool operator==(const CellRef&) const = default;
    };

    // A completed pattern: which one, its cells and the lock they now carry.
    struct Bingo {
        int ticket = 0;
        WinType kind = WinType::Null;
        std::vector<Position> cells;
        LockType lock = LockType::None;
    };

    // What closing a cell changed. Nothing changed when `closed` is false.
    struct Closure {
        bool closed = false;
        CellRef at;
        std::vector<Bingo> bingos;            // the patterns it completed, in the order found
        RewardID reward = RewardID::Empty;    // what the cell pays (Empty: nothing)
        int rewardValue = 0;
    };

    // The first-run game: one fixed card and the balls in the order they are drawn.
    struct TutorialGame {
        struct Cell {
            int Number = 0;
            RewardID RewardType = RewardID::Empty;
            template <class V>
            void Fields(V& v) {
                v("Number", Number);
                v("RewardType", RewardType);
            }
        };
        std::vector<std::vector<Cell>> Card;  // [x][y]
        std::vector<int> Balls;               // in draw order
        int BallsToPlay = 9;                  // the tutorial ends after this many balls
        template <class V>
        void Fields(V& v) {
            v("Card", Card);
            v("Balls", Balls);
            v("BallsToPlay", BallsToPlay);
        }
    };

    // Piggy-bank cash one more bingo adds, given the cash the round has gathered so far.
    using PiggyCashRule = std::function<int(int gatheredSoFar)>;

    BingoRound() = default;

    // A dealt game of `cardCount` cards (1, 2 or 4); nothing when no layout could be dealt.
    static std::optional<BingoRound> Deal(int cardCount);
    // A round over cards already dealt, with their balls and position lists.
    static BingoRound FromCards(const std::vector<CardMatrix>& cards, std::vector<int> balls,
                                GamePositions notBingo, GamePositions noReward, GamePositions hasReward);
    // The first-run game on `cardCount` cards: the fixed layout on card 0, the other cards
    // blank (no number, never marked).
    static BingoRound Tutorial(const TutorialGame& tutorial, int cardCount);

    void SetPiggyCashRule(PiggyCashRule rule) { _piggyCash = std::move(rule); }

    // ---- the cards
    int CardCount() const { return static_cast<int>(_cards.size()); }
    // Cards carrying a layout (the tutorial fills card 0 only).
    int DealtCardCount() const { return _dealtCards; }
    bool IsTutorial() const { return _tutorial; }
    const Cell& At(CellRef at) const;
    // Every drawn, still open and unlocked cell, card by card, row by row.
    std::vector<CellRef> OpenDrawnCells() const;

    // ---- the balls
    // The balls of the round (the tutorial's in draw order).
    const std::vector<int>& AllBalls() const { return _allBalls; }
    // Gets the balls ready to draw: in their order, or shuffled.
    void BeginDraw(bool inOrder);
    bool HasBallsToDraw() const { return !_toDraw.empty(); }
    // Draws the next ball (the first in order, else a random one) and marks it.
    int DrawNext(std::vector<CellRef>& marked);
    // Marks, on every card, the first cell (row by row) holding `number`; returns them.
    std::vector<CellRef> MarkNumber(int number);
    const std::vector<int>& DrawnBalls() const { return _drawn; }
    int BallsLeft() const { return BingoTypes::MAX_BALLS_COUNT - static_cast<int>(_drawn.size()); }

    // ---- taps and bingos
    // A tap on a cell: a drawn, open, unlocked cell is closed (and counted for the
    // extra-reward bar); any other tap changes nothing.
    Closure Mark(CellRef at);
    // Closes a cell whatever its mark (the guided first tap, the Close extra reward);
    // nothing changes when it is closed already. Throws std::logic_error for a cell
    // carrying a reward no cell can carry.
    Closure Take(CellRef at);
    // The patterns through (x, y) of card `ticket` that are complete now, each locked and
    // counted (piggy cash included). Called once a cell has been closed.
    std::vector<Bingo> CheckBingo(int ticket, int x, int y);

    // ---- tallies
    const std::vector<int>& BingosPerCard() const { return _bingosPerCard; }
    // Bingos not yet handed to the lucky wheel; taking them hands them over.
    int PendingBingos() const { return _pendingBingos; }
    int TakePendingBingos();
    int PiggyCash() const { return _piggyCashTotal; }
    int KeysTaken() const { return _keysTaken; }
    // Closed cells not yet counted by the extra-reward bar.
    int PendingTaps() const { return _pendingTaps; }
    void CountTap() { ++_pendingTaps; }
    bool TakePendingTap();
    void ClearPendingTaps() { _pendingTaps = 0; }

    // ---- extra rewards and the position lists they draw from
    const GamePositions& NotBingoCardPosition() const { return _notBingo; }
    const GamePositions& HasRewardCardPosition() const { return _hasReward; }
    const GamePositions& NoRewardCardPosition() const { return _noReward; }
    // Up to `needNum` distinct open cells of card `ticket` for the extra reward `type`:
    // Close picks cells never drawn, Mul cells with a reward, Add cells without one. A card
    // with more than two bingos gets none. The lists are updated as the cells are taken.
    std::vector<Position> PickExtraRewardCells(ExtraType type, int ticket, int needNum);
    // Add: an open cell gets a Gold reward. Mul: an open cell's reward doubles (Gold and
    // Cash become their doubled kinds). False when the cell is closed and nothing changed.
    bool AddGold(CellRef at);
    bool DoubleReward(CellRef at);

private:
    Cell& CellAt(CellRef at);
    bool Exists(CellRef at) const;
    static void RemovePosition(GamePositions& lists, int ticket, int x, int y);

    std::vector<std::array<std::array<Cell, CARD_SIZE>, CARD_SIZE>> _cards;  // [ticket][x][y]
    int _dealtCards = 0;
    bool _tutorial = false;
    std::vector<int> _allBalls;
    std::vector<int> _toDraw;
    bool _inOrder = false;
    std::vector<int> _drawn;
    GamePositions _notBingo;
    GamePositions _hasReward;
    GamePositions _noReward;
    std::vector<int> _bingosPerCard;
    int _pendingBingos = 0;
    int _piggyCashTotal = 0;
    int _keysTaken = 0;
    int _pendingTaps = 0;
    PiggyCashRule _piggyCash;
    std::vector<LockType> _locks{LockType::Cash, LockType::Coin, LockType::Star};
};

}  // namespace bingo
