#include "game/bingo/CardGenerator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"

namespace bingo {
namespace {

using Types = BingoTypes;
using CardMatrix = Types::CardMatrix;
using CardPositions = Types::CardPositions;
using Cell = std::pair<int, int>;  // (x, y)

// A list of at most N values kept in place (no allocation). Taking an entry out keeps the
// order of the rest, since the next random pick reads them by index.
template <class T, int N>
class FixedList {
public:
    int size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](int i) { return _items[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return _items[static_cast<std::size_t>(i)]; }
    const T* begin() const { return _items.data(); }
    const T* end() const { return _items.data() + _size; }
    void clear() { _size = 0; }
    void push_back(const T& value) {
        if (_size == N) throw std::logic_error("FixedList is full");
        _items[static_cast<std::size_t>(_size++)] = value;
    }
    void erase_at(int i) {
        for (int k = i + 1; k < _size; ++k) _items[static_cast<std::size_t>(k - 1)] = _items[static_cast<std::size_t>(k)];
        --_size;
    }
    // Every value in [first, first + count), ascending.
    void fill_ascending(T first, int count) {
        _size = 0;
        for (int k = 0; k < count; ++k) push_back(first + k);
    }

private:
    std::array<T, N> _items{};
    int _size = 0;
};

constexpr int SIZE = Types::CARD_SIZE;
// Rows per column of one card, and numbers per column of the game.
using Rows = FixedList<int, SIZE>;
using CardRows = std::array<Rows, SIZE>;
using Numbers = FixedList<int, Types::NUMBERS_PER_COLUMN>;
// The pool, the drawn set and a card's copy of the drawn set.
using ColumnNumbers = std::array<Numbers, SIZE>;
using PatternList = FixedList<Cell, SIZE>;

constexpr int LAST = SIZE - 1;
constexpr int CENTER = Types::CENTER;
constexpr int MAX_BALLS = Types::MAX_BALLS_COUNT;
constexpr int LINE_FULL = SIZE;
constexpr int CORNERS_FULL = Types::CORNER_NEED_NUMBER;
// Target of drawn cells on a card, the centre included: R[15, 19).
constexpr int TARGET_ENSURED_MIN = 15;
constexpr int TARGET_ENSURED_END = 19;
// Cells every card gets before the extra ones: the centre and two per column.
constexpr int BASE_ENSURED = 1 + 2 * SIZE;
constexpr int SEARCH_TRIES = 10000;
// A missing count that never wins the comparison: the pattern does not pass the cell.
constexpr int NOT_ON_PATTERN = 999;

constexpr const char* FILL_ERROR = "fill bingo error : not enought num to fill";
constexpr const char* NUMBER_SET_ERROR = "card num has set";

// The five pattern kinds in the order they are considered.
enum class Pattern { Row, Column, SlopeA, SlopeB, Corners };

PatternList PatternCells(Pattern pattern, int x, int y) {
    PatternList cells;
    switch (pattern) {
        case Pattern::Row:
            for (int k = 0; k < SIZE; ++k) cells.push_back({k, y});
            break;
        case Pattern::Column:
            for (int k = 0; k < SIZE; ++k) cells.push_back({x, k});
            break;
        case Pattern::SlopeA:
            for (int k = 0; k < SIZE; ++k) cells.push_back({k, k});
            break;
        case Pattern::SlopeB:
            for (int k = 0; k < SIZE; ++k) cells.push_back({k, LAST - k});
            break;
        case Pattern::Corners:
            for (Cell c : {Cell{0, 0}, Cell{0, LAST}, Cell{LAST, 0}, Cell{LAST, LAST}}) cells.push_back(c);
            break;
    }
    return cells;
}

CardRows AllRowsButCenter() {
    CardRows rows;
    for (int x = 0; x < SIZE; ++x) {
        for (int y = 0; y < SIZE; ++y) {
            if (x != CENTER || y != CENTER) rows[x].push_back(y);
        }
    }
    return rows;
}

int CountAll(const CardRows& rows) {
    int count = 0;
    for (const Rows& r : rows) count += r.size();
    return count;
}

CardPositions ToPositions(const CardRows& rows) {
    CardPositions out(SIZE);
    for (int x = 0; x < SIZE; ++x) out[x].assign(rows[x].begin(), rows[x].end());
    return out;
}

void EraseValue(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

template <class T, int N>
void EraseValue(FixedList<T, N>& list, int value) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] == value) {
            list.erase_at(i);
            return;
        }
    }
}

// Takes the entry at a uniform index out of `list`.
int TakeRandomEntry(engine::Random& rnd, std::vector<int>& list) {
    if (list.empty()) throw CardGenerator::GenerationError("no number left to take");
    int index = rnd.Next(0, static_cast<int>(list.size()));
    int value = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    return value;
}

template <int N>
int TakeRandomEntry(engine::Random& rnd, FixedList<int, N>& list) {
    if (list.empty()) throw CardGenerator::GenerationError("no number left to take");
    int index = rnd.Next(0, list.size());
    int value = list[index];
    list.erase_at(index);
    return value;
}

void CheckPositionLists(const CardPositions& a, const CardPositions& b, const CardPositions& c) {
    if (a.size() != SIZE || b.size() != SIZE || c.size() != SIZE)
        throw std::invalid_argument("card position lists need one list per column");
}

// Places one reward on a random drawn cell; false when the search found none. Works on
// the game's fixed lists and on the public interface's vectors alike.
template <class Lists>
bool PlaceReward(engine::Random& rnd, RewardID id, CardMatrix& matrix, Lists& ensureCard, Lists& hasRewardCard,
                 Lists& noRewardCard) {
    for (int attempt = 0; attempt < SEARCH_TRIES; ++attempt) {
        int x = rnd.Next(0, static_cast<int>(ensureCard.size()));
        auto& rows = ensureCard[static_cast<std::size_t>(x)];
        if (rows.empty()) continue;
        int y = TakeRandomEntry(rnd, rows);
        matrix[x][y].RewardType = id;
        hasRewardCard[static_cast<std::size_t>(x)].push_back(y);
        EraseValue(noRewardCard[static_cast<std::size_t>(x)], y);
        return true;
    }
    return false;
}

template <class Lists>
void PlaceRewards(engine::Random& rnd, RewardID id, int minRewardCount, int maxRewardCount, CardMatrix& matrix,
                  Lists& ensureCard, Lists& hasRewardCard, Lists& noRewardCard) {
    if (id != RewardID::Gold && id != RewardID::Cash) return;
    int count = rnd.Next(minRewardCount, maxRewardCount + 1);
    for (int i = 0; i < count; ++i) {
        if (!PlaceReward(rnd, id, matrix, ensureCard, hasRewardCard, noRewardCard)) return;
    }
}

// One try at dealing a whole game. Every random draw happens in the order of the rules,
// so the same generator state always deals the same game.
class Deal {
public:
    explicit Deal(engine::Random& rnd) : _rnd(rnd) {}

    // Deals every card into the deal's own fixed lists; Export hands them out.
    void Run(int cardCount) {
        _cardCount = cardCount;
        for (int t = 0; t < cardCount; ++t) {
            DealCard(t);
            _notBingoOut[t] = _notBingo;
            CardRows& hasRewardCard = _hasRewardOut[t];
            CardRows& noRewardCard = _noRewardOut[t];
            hasRewardCard = CardRows{};
            noRewardCard = AllRowsButCenter();
            PlaceRewards(_rnd, RewardID::Gold, Types::GOLD_REWARD_MIN, Types::GOLD_REWARD_MAX, _grid, _ensured,
                         hasRewardCard, noRewardCard);
            PlaceRewards(_rnd, RewardID::Cash, Types::CASH_REWARD_MIN, Types::CASH_REWARD_MAX, _grid, _ensured,
                         hasRewardCard, noRewardCard);
            PlaceReward(_rnd, RewardID::Key, _grid, _ensured, hasRewardCard, noRewardCard);
            NumberNeverDrawnCells();
            _cards[t] = _grid;
        }
        int drawn = 0;
        for (const Numbers& column : _drawn) drawn += column.size();
        if (drawn > MAX_BALLS) throw CardGenerator::GenerationError("too many drawn numbers");
        _balls.clear();
        for (const Numbers& column : _drawn)
            for (int n : column) _balls.push_back(n);
        if (_balls.size() < MAX_BALLS) {
            // Top up with numbers that are on no card.
            FixedList<int, SIZE * Types::NUMBERS_PER_COLUMN> rest;
            for (const Numbers& column : _pool)
                for (int n : column) rest.push_back(n);
            for (int missing = MAX_BALLS - _balls.size(); missing > 0; --missing) {
                if (rest.empty()) throw CardGenerator::GenerationError("not enough numbers left for the balls");
                int index = _rnd.Next(0, rest.size() - 1);
                _balls.push_back(rest[index]);
                rest.erase_at(index);
            }
        }
    }

    std::vector<CardMatrix> Export(std::vector<int>& allBalls, Types::GamePositions& notBingo,
                                   Types::GamePositions& noReward, Types::GamePositions& hasReward) const {
        allBalls.assign(_balls.begin(), _balls.end());
        for (int t = 0; t < _cardCount; ++t) {
            notBingo.push_back(ToPositions(_notBingoOut[t]));
            hasReward.push_back(ToPositions(_hasRewardOut[t]));
            noReward.push_back(ToPositions(_noRewardOut[t]));
        }
        return std::vector<CardMatrix>(_cards.begin(), _cards.begin() + _cardCount);
    }

private:
    void DealCard(int t) {
        _first = t == 0;
        ResetGrid();
        _toPlace = _rnd.Next(TARGET_ENSURED_MIN, TARGET_ENSURED_END) - BASE_ENSURED;

        int centre = 0;
        if (_first) {
            for (int x = 0; x < SIZE; ++x) {
                _pool[x].fill_ascending(Types::NUMBERS_PER_COLUMN * x + 1, Types::NUMBERS_PER_COLUMN);
                _drawn[x].clear();
            }
            _drawnCount = 0;
            int first = Types::NUMBERS_PER_COLUMN * CENTER + 1;
            centre = _rnd.Next(first, first + Types::NUMBERS_PER_COLUMN);
            EraseValue(_pool[CENTER], centre);
            AddDrawn(CENTER, centre);
        } else {
            _drawnCopy = _drawn;
            centre = TakeForLaterCard(CENTER, _drawnCount);
        }
        _grid[CENTER][CENTER].Number = centre;

        _notBingo = AllRowsButCenter();
        _ensured = CardRows{};
        for (int k = 0; k < SIZE; ++k) {
            _grid[k][CENTER].Horizontal = 1;
            _grid[CENTER][k].Vertical = 1;
            _grid[k][k].SlopeA = 1;
            _grid[k][LAST - k].SlopeB = 1;
        }

        for (int x = 0; x < SIZE; ++x) {
            int firstNumber = _first ? TakeFromPool(x) : TakeForLaterCard(x, _drawnCount);
            int secondNumber = _first ? TakeFromPool(x) : TakeForLaterCard(x, _drawnCount);
            Rows rows = _notBingo[x];
            int firstRow = TakeRandomEntry(_rnd, rows);
            int secondRow = TakeRandomEntry(_rnd, rows);
            Ensure(x, firstRow, firstNumber);
            Ensure(x, secondRow, secondNumber);
        }

        if (CardGenerator::CheckBingoCount(_grid) == 0) {
            if (_first)
                ForcePatternFirstCard();
            else
                ForcePatternLaterCard();
        }
        if (_first)
            AddExtraCellsFirstCard();
        else
            AddExtraCellsLaterCard();
    }

    void ResetGrid() {
        for (int x = 0; x < SIZE; ++x) {
            for (int y = 0; y < SIZE; ++y) {
                Types::BingoCellCalculatedData cell;
                bool corner = (x == 0 || x == LAST) && (y == 0 || y == LAST);
                if (x == y) cell.SlopeA = 0;
                if (x + y == LAST && x != y) cell.SlopeB = 0;  // the centre is counted on both when dealt
                if (corner) cell.Corner = 0;
                _grid[x][y] = cell;
            }
        }
    }

    void AddDrawn(int x, int number) {
        _drawn[x].push_back(number);
        ++_drawnCount;
    }

    int TakeFromPool(int x) {
        int number = TakeRandomEntry(_rnd, _pool[x]);
        AddDrawn(x, number);
        return number;
    }

    int TakeFromDrawnCopy(int x) { return TakeRandomEntry(_rnd, _drawnCopy[x]); }

    // Later cards add new numbers until the drawn set is full (judged by `drawnEstimate`),
    // then reuse drawn ones.
    int TakeForLaterCard(int x, int drawnEstimate) {
        if (drawnEstimate >= MAX_BALLS || _pool[x].empty()) return TakeFromDrawnCopy(x);
        return TakeFromPool(x);
    }

    // Makes (x, y) a drawn cell holding `number` and counts it on every line through it.
    void Ensure(int x, int y, int number) {
        auto& cell = _grid[x][y];
        if (cell.Number != -1) throw CardGenerator::GenerationError(NUMBER_SET_ERROR);
        const bool onSlopeA = cell.SlopeA >= 0;
        const bool onSlopeB = cell.SlopeB >= 0;
        const bool onCorners = cell.Corner >= 0;
        cell.Number = number;
        for (int k = 0; k < SIZE; ++k) {
            ++_grid[k][y].Horizontal;
            ++_grid[x][k].Vertical;
        }
        if (onSlopeA) {
            for (int k = 0; k < SIZE; ++k) ++_grid[k][k].SlopeA;
        }
        if (onSlopeB) {
            for (int k = 0; k < SIZE; ++k) ++_grid[k][LAST - k].SlopeB;
        }
        if (onCorners) {
            for (auto [cx, cy] : PatternCells(Pattern::Corners, 0, 0)) ++_grid[cx][cy].Corner;
        }
        EraseValue(_notBingo[x], y);
        _ensured[x].push_back(y);
    }

    bool Fits(int x, int y) const {
        const auto& c = _grid[x][y];
        return c.Number == -1 && c.Horizontal <= LINE_FULL - 2 && c.Vertical <= LINE_FULL - 2 &&
               c.SlopeA <= LINE_FULL - 2 && c.SlopeB <= LINE_FULL - 2 && c.Corner <= CORNERS_FULL - 2;
    }

    // A random cell of `set`: columns are drawn until a non-empty one comes up, so cells
    // of sparse columns are likelier. The cell is taken out of `set`.
    Cell TakeCandidate(CardRows& set) {
        if (CountAll(set) == 0)
            throw CardGenerator::GenerationError("no candidate cell left");
        int x = 0;
        do {
            x = _rnd.Next(0, SIZE);
        } while (set[x].empty());
        int y = TakeRandomEntry(_rnd, set[x]);
        return {x, y};
    }

    void FillPattern(Pattern pattern, int x, int y) {
        for (auto [cx, cy] : PatternCells(pattern, x, y)) {
            if (_grid[cx][cy].Number != -1) continue;
            int number = _first ? TakeFromPool(cx) : TakeForLaterCard(cx, _drawnCount);
            Ensure(cx, cy, number);
            --_toPlace;
        }
    }

    // First card: complete the pattern through a random undrawn cell that misses the
    // fewest cells.
    void ForcePatternFirstCard() {
        int x = -1;
        int y = -1;
        for (int attempt = 0; attempt < SEARCH_TRIES; ++attempt) {
            int column = _rnd.Next(0, SIZE);
            if (_notBingo[column].empty()) continue;
            x = column;
            y = _notBingo[column][_rnd.Next(0, _notBingo[column].size())];
            break;
        }
        if (x < 0) throw CardGenerator::GenerationError("no undrawn cell found for the forced pattern");

        const auto& c = _grid[x][y];
        const std::array<std::pair<Pattern, int>, 5> missing = {{
            {Pattern::Row, LINE_FULL - c.Horizontal},
            {Pattern::Column, LINE_FULL - c.Vertical},
            {Pattern::SlopeA, c.SlopeA >= 0 ? LINE_FULL - c.SlopeA : NOT_ON_PATTERN},
            {Pattern::SlopeB, c.SlopeA < 0 && c.SlopeB >= 0 ? LINE_FULL - c.SlopeB : NOT_ON_PATTERN},
            {Pattern::Corners, c.Corner >= 0 ? CORNERS_FULL - c.Corner : NOT_ON_PATTERN},
        }};
        auto best = missing[0];
        for (const auto& entry : missing) {
            if (entry.second < best.second) best = entry;
        }
        FillPattern(best.first, x, y);
    }

    // Whether every undrawn cell of `cells`, counted from a drawn set of `drawnSize`, can
    // get a number: a new one while the set has room and the pool holds enough, or a
    // drawn one from the card's copy.
    bool CanServe(const PatternList& cells, int drawnSize) const {
        std::array<int, SIZE> takenInColumn{};
        int i = 0;
        for (auto [cx, cy] : cells) {
            if (_grid[cx][cy].Number != -1) continue;
            const int need = takenInColumn[cx] + 1;
            bool fromPool = drawnSize + i < MAX_BALLS && _pool[cx].size() >= need;
            bool fromCopy = _drawnCopy[cx].size() >= need;
            if (!fromPool && !fromCopy) return false;
            ++takenInColumn[cx];
            ++i;
        }
        return true;
    }

    bool Qualifies(Pattern pattern, int x, int y, int drawnSize) const {
        if (pattern != Pattern::Corners) return CanServe(PatternCells(pattern, x, y), drawnSize);
        // Corners are judged one column at a time, each from the same drawn-set size.
        PatternList left, right;
        left.push_back({0, 0});
        left.push_back({0, LAST});
        right.push_back({LAST, 0});
        right.push_back({LAST, LAST});
        return CanServe(left, drawnSize) && CanServe(right, drawnSize);
    }

    // Later cards: complete a pattern whose cells can all be numbered, preferring corners,
    // then the anti-diagonal, the main diagonal, the column and the row.
    void ForcePatternLaterCard() {
        CardRows candidates = _notBingo;
        if (CountAll(candidates) == 0) throw CardGenerator::GenerationError(FILL_ERROR);
        while (CountAll(candidates) > 0) {
            auto [x, y] = TakeCandidate(candidates);
            const int drawnSize = _drawnCount;
            const auto& c = _grid[x][y];
            FixedList<Pattern, 5> through;
            through.push_back(Pattern::Row);
            through.push_back(Pattern::Column);
            if (c.SlopeA >= 0) through.push_back(Pattern::SlopeA);
            if (c.SlopeA < 0 && c.SlopeB >= 0) through.push_back(Pattern::SlopeB);
            if (c.Corner >= 0) through.push_back(Pattern::Corners);
            for (int i = through.size() - 1; i >= 0; --i) {
                if (Qualifies(through[i], x, y, drawnSize)) {
                    FillPattern(through[i], x, y);
                    return;
                }
            }
        }
        throw CardGenerator::GenerationError(FILL_ERROR);
    }

    // First card: add drawn cells that complete no pattern until the target is met.
    void AddExtraCellsFirstCard() {
        while (_toPlace >= 1) {
            CardRows candidates = _notBingo;
            int left = CountAll(candidates);
            if (left == 0) return;
            while (true) {
                auto [x, y] = TakeCandidate(candidates);
                --left;
                if (!Fits(x, y)) {
                    if (left == 0) return;
                    continue;
                }
                if (left == 0) {
                    // The last candidate is left undrawn; the target shrinks instead.
                    --_toPlace;
                    break;
                }
                Ensure(x, y, TakeFromPool(x));
                --_toPlace;
                break;
            }
        }
    }

    // Later cards: the same, with one candidate set for the whole step and numbers that
    // must also be available (new ones while the drawn set has room, else drawn ones).
    void AddExtraCellsLaterCard() {
        const int drawnAtStart = _drawnCount;
        CardRows candidates = _notBingo;
        int left = CountAll(candidates);
        if (_toPlace < 1 || left == 0) return;
        int placed = 0;
        while (_toPlace >= 1 && left > 0) {
            const int estimate = drawnAtStart + placed;
            auto [x, y] = TakeCandidate(candidates);
            --left;
            bool available = estimate < MAX_BALLS ? !_pool[x].empty() || !_drawnCopy[x].empty() : !_drawnCopy[x].empty();
            if (!Fits(x, y) || !available) continue;
            if (left == 0) return;
            Ensure(x, y, TakeForLaterCard(x, estimate));
            --_toPlace;
            ++placed;
        }
    }

    // Cells that will never be drawn get numbers nobody else has.
    void NumberNeverDrawnCells() {
        for (int x = 0; x < SIZE; ++x) {
            for (int y : _notBingo[x]) {
                if (_pool[x].empty()) throw CardGenerator::GenerationError("column pool ran out for undrawn cells");
                _grid[x][y].Number = TakeRandomEntry(_rnd, _pool[x]);
            }
        }
    }

    engine::Random& _rnd;
    ColumnNumbers _pool;
    ColumnNumbers _drawn;
    int _drawnCount = 0;
    ColumnNumbers _drawnCopy;
    CardMatrix _grid{};
    CardRows _notBingo;
    CardRows _ensured;
    int _toPlace = 0;
    bool _first = true;
    // What the deal hands out.
    int _cardCount = 0;
    std::array<CardMatrix, CardGenerator::MAX_CARDS> _cards{};
    std::array<CardRows, CardGenerator::MAX_CARDS> _notBingoOut{};
    std::array<CardRows, CardGenerator::MAX_CARDS> _hasRewardOut{};
    std::array<CardRows, CardGenerator::MAX_CARDS> _noRewardOut{};
    FixedList<int, MAX_BALLS> _balls;
};

}  // namespace

std::vector<CardGenerator::CardMatrix> CardGenerator::GenerateCardNumbers(int cardCount, std::vector<int>& allBalls,
                                                                          GamePositions& notBingoCardPosition,
                                                                          GamePositions& noRewardCardPosition,
                                                                          GamePositions& hasRewardCardPosition) {
    return GenerateCardNumbers(engine::Random::Shared(), cardCount, allBalls, notBingoCardPosition,
                               noRewardCardPosition, hasRewardCardPosition);
}

std::vector<CardGenerator::CardMatrix> CardGenerator::GenerateCardNumbers(engine::Random& random, int cardCount,
                                                                          std::vector<int>& allBalls,
                                                                          GamePositions& notBingoCardPosition,
                                                                          GamePositions& noRewardCardPosition,
                                                                          GamePositions& hasRewardCardPosition,
                                                                          int maxAttempts) {
    if (cardCount < MIN_CARDS || cardCount > MAX_CARDS)
        throw std::invalid_argument("card count must be 1 to 4, got " + std::to_string(cardCount));
    if (maxAttempts < 1) throw std::invalid_argument("at least one attempt is needed");
    std::string lastError;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        allBalls.clear();
        notBingoCardPosition.clear();
        noRewardCardPosition.clear();
        hasRewardCardPosition.clear();
        try {
            Deal deal(random);
            deal.Run(cardCount);
            return deal.Export(allBalls, notBingoCardPosition, noRewardCardPosition, hasRewardCardPosition);
        } catch (const GenerationError& error) {
            lastError = error.what();
            engine::Log::Debug("Card layout dropped, dealing again: " + lastError);
        }
    }
    allBalls.clear();
    notBingoCardPosition.clear();
    noRewardCardPosition.clear();
    hasRewardCardPosition.clear();
    engine::Log::Error("Cards could not be generated, gave up after " + std::to_string(maxAttempts) +
                       " layouts: " + lastError);
    return {};
}

int CardGenerator::CheckBingoCount(const CardMatrix& matrix) {
    int count = 0;
    for (int y = 0; y < SIZE; ++y) {
        if (matrix[0][y].Horizontal == LINE_FULL) ++count;
    }
    for (int x = 0; x < SIZE; ++x) {
        if (matrix[x][0].Vertical == LINE_FULL) ++count;
    }
    if (matrix[0][0].SlopeA == LINE_FULL) ++count;
    if (matrix[0][LAST].SlopeB == LINE_FULL) ++count;
    if (matrix[0][0].Corner == CORNERS_FULL) ++count;
    return count;
}

void CardGenerator::AddRewards(RewardID id, int minRewardCount, int maxRewardCount, CardMatrix& matrix,
                               CardPositions& ensureCard, CardPositions& hasRewardCard, CardPositions& noRewardCard) {
    AddRewards(engine::Random::Shared(), id, minRewardCount, maxRewardCount, matrix, ensureCard, hasRewardCard,
               noRewardCard);
}

void CardGenerator::AddRewards(engine::Random& random, RewardID id, int minRewardCount, int maxRewardCount,
                               CardMatrix& matrix, CardPositions& ensureCard, CardPositions& hasRewardCard,
                               CardPositions& noRewardCard) {
    if (id != RewardID::Gold && id != RewardID::Cash) return;
    CheckPositionLists(ensureCard, hasRewardCard, noRewardCard);
    PlaceRewards(random, id, minRewardCount, maxRewardCount, matrix, ensureCard, hasRewardCard, noRewardCard);
}

void CardGenerator::AddKeys(CardMatrix& matrix, CardPositions& ensureCard, CardPositions& hasRewardCard,
                            CardPositions& noRewardCard) {
    AddKeys(engine::Random::Shared(), matrix, ensureCard, hasRewardCard, noRewardCard);
}

void CardGenerator::AddKeys(engine::Random& random, CardMatrix& matrix, CardPositions& ensureCard,
                            CardPositions& hasRewardCard, CardPositions& noRewardCard) {
    CheckPositionLists(ensureCard, hasRewardCard, noRewardCard);
    PlaceReward(random, RewardID::Key, matrix, ensureCard, hasRewardCard, noRewardCard);
}

}  // namespace bingo
