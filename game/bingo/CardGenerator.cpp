#include "game/bingo/CardGenerator.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
        const int size = _size;  // kept in a register: the moves below may not touch it
        for (int k = i + 1; k < size; ++k) _items[static_cast<std::size_t>(k - 1)] = _items[static_cast<std::size_t>(k)];
        _size = size - 1;
    }

private:
    std::array<T, N> _items{};
    int _size = 0;
};

constexpr int SIZE = Types::CARD_SIZE;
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
constexpr const char* POOL_ERROR = "column pool ran out for undrawn cells";

// Rows per column of one card in the order they were added (the drawn cells a reward may
// go on, the rewarded ones), and numbers per column of the game.
using Rows = FixedList<int, SIZE>;
using CardRows = std::array<Rows, SIZE>;
using Numbers = FixedList<int, Types::NUMBERS_PER_COLUMN>;
// The drawn set and a card's copy of it, in the order the numbers were drawn.
using ColumnNumbers = std::array<Numbers, SIZE>;
using PatternList = FixedList<Cell, SIZE>;

// How many of the five rows a column's bits hold, and which row is the k-th of them.
constexpr std::array<int8_t, 32> ROW_COUNT = [] {
    std::array<int8_t, 32> count{};
    for (int bits = 0; bits < 32; ++bits)
        for (int y = 0; y < SIZE; ++y) count[bits] += static_cast<int8_t>((bits >> y) & 1);
    return count;
}();
constexpr std::array<std::array<int8_t, SIZE>, 32> NTH_ROW = [] {
    std::array<std::array<int8_t, SIZE>, 32> nth{};
    for (int bits = 0; bits < 32; ++bits) {
        int k = 0;
        for (int y = 0; y < SIZE; ++y)
            if ((bits >> y) & 1) nth[bits][k++] = static_cast<int8_t>(y);
    }
    return nth;
}();

// A set of cells of one card, one bit per row in each column. Rows always come out in
// ascending order, the order a list of them would keep, so a pick by index reads the same
// row the list would give.
class RowSet {
public:
    static RowSet AllButCenter() {
        RowSet set;
        for (int x = 0; x < SIZE; ++x) set._columns[x] = x == CENTER ? 0b11011 : 0b11111;
        set._count = SIZE * SIZE - 1;
        return set;
    }
    int Count() const { return _count; }
    int Count(int x) const { return ROW_COUNT[_columns[x]]; }
    bool Empty(int x) const { return _columns[x] == 0; }
    // The k-th row of column x, counted from the top.
    int Nth(int x, int k) const { return NTH_ROW[_columns[x]][k]; }
    void Remove(int x, int y) {
        const auto bit = static_cast<uint8_t>(1u << y);
        if (!(_columns[x] & bit)) return;
        _columns[x] = static_cast<uint8_t>(_columns[x] & ~bit);
        --_count;
    }
    // Takes the row at a uniform index out of column x.
    int Take(engine::Random& rnd, int x) {
        if (Empty(x)) throw CardGenerator::GenerationError("no number left to take");
        const int y = Nth(x, rnd.Next(0, Count(x)));
        Remove(x, y);
        return y;
    }
    std::vector<int> Column(int x) const {
        std::vector<int> rows(static_cast<std::size_t>(Count(x)));
        for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = Nth(x, static_cast<int>(k));
        return rows;
    }

private:
    std::array<uint8_t, SIZE> _columns{};
    int _count = 0;
};

// How many numbers a byte of a pool's bits holds, and which is the k-th of them.
constexpr std::array<int8_t, 256> BYTE_COUNT = [] {
    std::array<int8_t, 256> count{};
    for (int bits = 0; bits < 256; ++bits)
        for (int i = 0; i < 8; ++i) count[bits] += static_cast<int8_t>((bits >> i) & 1);
    return count;
}();
constexpr std::array<std::array<int8_t, 8>, 256> NTH_IN_BYTE = [] {
    std::array<std::array<int8_t, 8>, 256> nth{};
    for (int bits = 0; bits < 256; ++bits) {
        int k = 0;
        for (int i = 0; i < 8; ++i)
            if ((bits >> i) & 1) nth[bits][k++] = static_cast<int8_t>(i);
    }
    return nth;
}();

// The numbers of one column nobody has taken yet, one bit each. They come out in
// ascending order, the order the column started in, so a pick by index reads the same
// number a list of them would give.
class NumberPool {
public:
    static_assert(Types::NUMBERS_PER_COLUMN <= 16, "a column's numbers fit 16 bits");

    // Every number of column x.
    void Fill(int x) {
        _first = Types::NUMBERS_PER_COLUMN * x + 1;
        _bits = static_cast<uint16_t>((1u << Types::NUMBERS_PER_COLUMN) - 1);
        _count = Types::NUMBERS_PER_COLUMN;
    }
    int size() const { return _count; }
    bool empty() const { return _count == 0; }
    void Remove(int number) {
        const auto bit = static_cast<uint16_t>(1u << (number - _first));
        if (!(_bits & bit)) return;
        _bits = static_cast<uint16_t>(_bits & ~bit);
        --_count;
    }
    // Takes the number at a uniform index out of the pool.
    int Take(engine::Random& rnd) {
        if (empty()) throw CardGenerator::GenerationError("no number left to take");
        const int number = Nth(rnd.Next(0, _count));
        Remove(number);
        return number;
    }
    template <class F>
    void ForEach(F&& f) const {
        for (int i = 0; i < Types::NUMBERS_PER_COLUMN; ++i)
            if ((_bits >> i) & 1) f(_first + i);
    }

private:
    int Nth(int k) const {
        const int low = _bits & 0xff;
        const int lowCount = BYTE_COUNT[low];
        const int bit = k < lowCount ? NTH_IN_BYTE[low][k] : 8 + NTH_IN_BYTE[_bits >> 8][k - lowCount];
        return _first + bit;
    }

    int _first = 0;
    uint16_t _bits = 0;
    int _count = 0;
};

void EraseValue(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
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

// Takes `y` out of column x's list of cells without a reward.
void Unlist(CardPositions& lists, int x, int y) { EraseValue(lists[static_cast<std::size_t>(x)], y); }
void Unlist(RowSet& set, int x, int y) { set.Remove(x, y); }

void CheckPositionLists(const CardPositions& a, const CardPositions& b, const CardPositions& c) {
    if (a.size() != SIZE || b.size() != SIZE || c.size() != SIZE)
        throw std::invalid_argument("card position lists need one list per column");
}

// Places one reward on a random drawn cell; false when the search found none. Works on
// the deal's fixed lists and on the public interface's vectors alike.
template <class Lists, class Unrewarded>
bool PlaceReward(engine::Random& rnd, RewardID id, CardMatrix& matrix, Lists& ensureCard, Lists& hasRewardCard,
                 Unrewarded& noRewardCard) {
    for (int attempt = 0; attempt < SEARCH_TRIES; ++attempt) {
        int x = rnd.Next(0, static_cast<int>(ensureCard.size()));
        auto& rows = ensureCard[static_cast<std::size_t>(x)];
        if (rows.empty()) continue;
        int y = TakeRandomEntry(rnd, rows);
        matrix[x][y].RewardType = id;
        hasRewardCard[static_cast<std::size_t>(x)].push_back(y);
        Unlist(noRewardCard, x, y);
        return true;
    }
    return false;
}

template <class Lists, class Unrewarded>
void PlaceRewards(engine::Random& rnd, RewardID id, int minRewardCount, int maxRewardCount, CardMatrix& matrix,
                  Lists& ensureCard, Lists& hasRewardCard, Unrewarded& noRewardCard) {
    if (id != RewardID::Gold && id != RewardID::Cash) return;
    int count = rnd.Next(minRewardCount, maxRewardCount + 1);
    for (int i = 0; i < count; ++i) {
        if (!PlaceReward(rnd, id, matrix, ensureCard, hasRewardCard, noRewardCard)) return;
    }
}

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

bool OnSlopeA(int x, int y) { return x == y; }
bool OnSlopeB(int x, int y) { return x + y == LAST; }  // the centre lies on both diagonals
bool OnCorners(int x, int y) { return (x == 0 || x == LAST) && (y == 0 || y == LAST); }

// How many cells of each line of the card being dealt will be drawn. Every cell of a line
// carries its line's count once the card is done.
struct LineCounts {
    std::array<int, SIZE> row{};
    std::array<int, SIZE> column{};
    int slopeA = 0;
    int slopeB = 0;
    int corners = 0;

    // The counters cell (x, y) carries: -1 on a diagonal or the corners it is not part of.
    int Horizontal(int, int y) const { return row[y]; }
    int Vertical(int x, int) const { return column[x]; }
    int SlopeA(int x, int y) const { return OnSlopeA(x, y) ? slopeA : -1; }
    int SlopeB(int x, int y) const { return OnSlopeB(x, y) ? slopeB : -1; }
    int Corner(int x, int y) const { return OnCorners(x, y) ? corners : -1; }

    void Count(int x, int y) {
        ++row[y];
        ++column[x];
        if (OnSlopeA(x, y)) ++slopeA;
        if (OnSlopeB(x, y)) ++slopeB;
        if (OnCorners(x, y)) ++corners;
    }
    // Patterns complete so far: rows, columns, diagonals, four corners.
    int Complete() const {
        int count = 0;
        for (int k = 0; k < SIZE; ++k) count += (row[k] == LINE_FULL) + (column[k] == LINE_FULL);
        return count + (slopeA == LINE_FULL) + (slopeB == LINE_FULL) + (corners == CORNERS_FULL);
    }
    void WriteTo(CardMatrix& grid) const {
        for (int x = 0; x < SIZE; ++x) {
            for (int y = 0; y < SIZE; ++y) {
                auto& cell = grid[x][y];
                cell.Horizontal = Horizontal(x, y);
                cell.Vertical = Vertical(x, y);
                cell.SlopeA = SlopeA(x, y);
                cell.SlopeB = SlopeB(x, y);
                cell.Corner = Corner(x, y);
            }
        }
    }
};

// One try at dealing a whole game. Every random draw happens in the order of the rules,
// so the same generator state always deals the same game. One deal can be run again and
// again: each run starts from scratch.
class Deal {
public:
    explicit Deal(engine::Random& rnd) : _rnd(rnd) {}

    // Deals every card into the deal's own fixed lists; Export hands them out. Returns
    // null, or why the layout cannot be completed.
    const char* Run(int cardCount) {
        _cardCount = cardCount;
        for (int t = 0; t < cardCount; ++t) {
            CardMatrix& grid = _cards[t];
            DealCard(t, grid);
            _notBingoOut[t] = _notBingo;
            CardRows& hasRewardCard = _hasRewardOut[t];
            RowSet& noRewardCard = _noRewardOut[t];
            hasRewardCard = CardRows{};
            noRewardCard = RowSet::AllButCenter();
            PlaceRewards(_rnd, RewardID::Gold, Types::GOLD_REWARD_MIN, Types::GOLD_REWARD_MAX, grid, _ensured,
                         hasRewardCard, noRewardCard);
            PlaceRewards(_rnd, RewardID::Cash, Types::CASH_REWARD_MIN, Types::CASH_REWARD_MAX, grid, _ensured,
                         hasRewardCard, noRewardCard);
            PlaceReward(_rnd, RewardID::Key, grid, _ensured, hasRewardCard, noRewardCard);
            if (!NumberNeverDrawnCells(grid)) return POOL_ERROR;
        }
        int drawn = 0;
        for (const Numbers& column : _drawn) drawn += column.size();
        if (drawn > MAX_BALLS) return "too many drawn numbers";
        _balls.clear();
        for (const Numbers& column : _drawn)
            for (int n : column) _balls.push_back(n);
        if (_balls.size() < MAX_BALLS) {
            // Top up with numbers that are on no card.
            FixedList<int, SIZE * Types::NUMBERS_PER_COLUMN> rest;
            for (const NumberPool& column : _pool) column.ForEach([&rest](int n) { rest.push_back(n); });
            for (int missing = MAX_BALLS - _balls.size(); missing > 0; --missing) {
                if (rest.empty()) return "not enough numbers left for the balls";
                int index = _rnd.Next(0, rest.size() - 1);
                _balls.push_back(rest[index]);
                rest.erase_at(index);
            }
        }
        return nullptr;
    }

    void Export(std::vector<CardMatrix>& cards, std::vector<int>& allBalls, Types::GamePositions& notBingo,
                Types::GamePositions& noReward, Types::GamePositions& hasReward) const {
        for (auto* lists : {&notBingo, &noReward, &hasReward}) lists->reserve(static_cast<std::size_t>(_cardCount));
        for (int t = 0; t < _cardCount; ++t) {
            CardPositions& notBingoCard = notBingo.emplace_back(SIZE);
            CardPositions& hasRewardCard = hasReward.emplace_back(SIZE);
            CardPositions& noRewardCard = noReward.emplace_back(SIZE);
            for (int x = 0; x < SIZE; ++x) {
                notBingoCard[x] = _notBingoOut[t].Column(x);
                hasRewardCard[x].assign(_hasRewardOut[t][x].begin(), _hasRewardOut[t][x].end());
                noRewardCard[x] = _noRewardOut[t].Column(x);
            }
        }
        // The small lists first: they reuse the blocks the last game's lists freed, so the
        // one large block (the grids) does not have the allocator sweep them up first.
        allBalls.assign(_balls.begin(), _balls.end());
        cards.assign(_cards.begin(), _cards.begin() + _cardCount);
    }

private:
    void DealCard(int t, CardMatrix& grid) {
        _first = t == 0;
        _grid = &grid;
        grid = CardMatrix{};
        _lines = LineCounts{};
        _lines.Count(CENTER, CENTER);
        _toPlace = _rnd.Next(TARGET_ENSURED_MIN, TARGET_ENSURED_END) - BASE_ENSURED;

        int centre = 0;
        if (_first) {
            for (int x = 0; x < SIZE; ++x) {
                _pool[x].Fill(x);
                _drawn[x].clear();
            }
            _drawnCount = 0;
            int first = Types::NUMBERS_PER_COLUMN * CENTER + 1;
            centre = _rnd.Next(first, first + Types::NUMBERS_PER_COLUMN);
            _pool[CENTER].Remove(centre);
            AddDrawn(CENTER, centre);
        } else {
            _drawnCopy = _drawn;
            centre = TakeForLaterCard(CENTER, _drawnCount);
        }
        grid[CENTER][CENTER].Number = centre;

        _notBingo = RowSet::AllButCenter();
        _ensured = CardRows{};

        for (int x = 0; x < SIZE; ++x) {
            int firstNumber = _first ? TakeFromPool(x) : TakeForLaterCard(x, _drawnCount);
            int secondNumber = _first ? TakeFromPool(x) : TakeForLaterCard(x, _drawnCount);
            RowSet rows = _notBingo;
            int firstRow = rows.Take(_rnd, x);
            int secondRow = rows.Take(_rnd, x);
            Ensure(x, firstRow, firstNumber);
            Ensure(x, secondRow, secondNumber);
        }

        if (_lines.Complete() == 0) {
            if (_first)
                ForcePatternFirstCard();
            else
                ForcePatternLaterCard();
        }
        if (_first)
            AddExtraCellsFirstCard();
        else
            AddExtraCellsLaterCard();
        _lines.WriteTo(grid);
    }

    void AddDrawn(int x, int number) {
        _drawn[x].push_back(number);
        ++_drawnCount;
    }

    int TakeFromPool(int x) {
        int number = _pool[x].Take(_rnd);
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

    bool Numbered(int x, int y) const { return (*_grid)[x][y].Number != -1; }

    // Makes (x, y) a drawn cell holding `number` and counts it on every line through it.
    void Ensure(int x, int y, int number) {
        auto& cell = (*_grid)[x][y];
        if (cell.Number != -1) throw CardGenerator::GenerationError(NUMBER_SET_ERROR);
        cell.Number = number;
        _lines.Count(x, y);
        _notBingo.Remove(x, y);
        _ensured[x].push_back(y);
    }

    bool Fits(int x, int y) const {
        return !Numbered(x, y) && _lines.Horizontal(x, y) <= LINE_FULL - 2 && _lines.Vertical(x, y) <= LINE_FULL - 2 &&
               _lines.SlopeA(x, y) <= LINE_FULL - 2 && _lines.SlopeB(x, y) <= LINE_FULL - 2 &&
               _lines.Corner(x, y) <= CORNERS_FULL - 2;
    }

    // A random cell of `set`: columns are drawn until a non-empty one comes up, so cells
    // of sparse columns are likelier. The cell is taken out of `set`.
    Cell TakeCandidate(RowSet& set) {
        if (set.Count() == 0) throw CardGenerator::GenerationError("no candidate cell left");
        int x = 0;
        do {
            x = _rnd.Next(0, SIZE);
        } while (set.Empty(x));
        int y = set.Take(_rnd, x);
        return {x, y};
    }

    void FillPattern(Pattern pattern, int x, int y) {
        for (auto [cx, cy] : PatternCells(pattern, x, y)) {
            if (Numbered(cx, cy)) continue;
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
            if (_notBingo.Empty(column)) continue;
            x = column;
            y = _notBingo.Nth(column, _rnd.Next(0, _notBingo.Count(column)));
            break;
        }
        if (x < 0) throw CardGenerator::GenerationError("no undrawn cell found for the forced pattern");

        const int slopeA = _lines.SlopeA(x, y);
        const int slopeB = _lines.SlopeB(x, y);
        const int corner = _lines.Corner(x, y);
        const std::array<std::pair<Pattern, int>, 5> missing = {{
            {Pattern::Row, LINE_FULL - _lines.Horizontal(x, y)},
            {Pattern::Column, LINE_FULL - _lines.Vertical(x, y)},
            {Pattern::SlopeA, slopeA >= 0 ? LINE_FULL - slopeA : NOT_ON_PATTERN},
            {Pattern::SlopeB, slopeA < 0 && slopeB >= 0 ? LINE_FULL - slopeB : NOT_ON_PATTERN},
            {Pattern::Corners, corner >= 0 ? CORNERS_FULL - corner : NOT_ON_PATTERN},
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
            if (Numbered(cx, cy)) continue;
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
        RowSet candidates = _notBingo;
        if (candidates.Count() == 0) throw CardGenerator::GenerationError(FILL_ERROR);
        while (candidates.Count() > 0) {
            auto [x, y] = TakeCandidate(candidates);
            const int drawnSize = _drawnCount;
            FixedList<Pattern, 5> through;
            through.push_back(Pattern::Row);
            through.push_back(Pattern::Column);
            const int slopeA = _lines.SlopeA(x, y);
            if (slopeA >= 0) through.push_back(Pattern::SlopeA);
            if (slopeA < 0 && _lines.SlopeB(x, y) >= 0) through.push_back(Pattern::SlopeB);
            if (_lines.Corner(x, y) >= 0) through.push_back(Pattern::Corners);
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
            RowSet candidates = _notBingo;
            int left = candidates.Count();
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
        RowSet candidates = _notBingo;
        int left = candidates.Count();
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

    // Cells that will never be drawn get numbers nobody else has; false when a column's
    // pool runs out first.
    bool NumberNeverDrawnCells(CardMatrix& grid) {
        for (int x = 0; x < SIZE; ++x) {
            for (int k = 0; k < _notBingo.Count(x); ++k) {
                if (_pool[x].empty()) return false;
                grid[x][_notBingo.Nth(x, k)].Number = _pool[x].Take(_rnd);
            }
        }
        return true;
    }

    engine::Random& _rnd;
    std::array<NumberPool, SIZE> _pool;
    ColumnNumbers _drawn;
    int _drawnCount = 0;
    ColumnNumbers _drawnCopy;
    CardMatrix* _grid = nullptr;  // the card being dealt
    LineCounts _lines;
    RowSet _notBingo;
    CardRows _ensured;
    int _toPlace = 0;
    bool _first = true;
    // What the deal hands out.
    int _cardCount = 0;
    std::array<CardMatrix, CardGenerator::MAX_CARDS> _cards{};
    std::array<RowSet, CardGenerator::MAX_CARDS> _notBingoOut{};
    std::array<CardRows, CardGenerator::MAX_CARDS> _hasRewardOut{};
    std::array<RowSet, CardGenerator::MAX_CARDS> _noRewardOut{};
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
    std::vector<CardMatrix> cards;
    Deal deal(random);
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        allBalls.clear();
        notBingoCardPosition.clear();
        noRewardCardPosition.clear();
        hasRewardCardPosition.clear();
        // The common dead end comes back as a reason; the rare ones are thrown.
        const char* failure = nullptr;
        try {
            failure = deal.Run(cardCount);
            if (!failure) {
                deal.Export(cards, allBalls, notBingoCardPosition, noRewardCardPosition, hasRewardCardPosition);
                return cards;
            }
            lastError = failure;
        } catch (const GenerationError& error) {
            lastError = error.what();
        }
        engine::Log::Debug("Card layout dropped, dealing again: " + lastError);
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
