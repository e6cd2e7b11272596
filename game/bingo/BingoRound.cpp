#include "game/bingo/BingoRound.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/utils/ListUtils.h"
#include "engine/Random.h"
#include "game/bingo/CardGenerator.h"

namespace bingo {

namespace {
constexpr int LAST = BingoTypes::CARD_SIZE - 1;
}  // namespace

std::optional<BingoRound> BingoRound::Deal(int cardCount) {
    std::vector<int> balls;
    GamePositions notBingo, noReward, hasReward;
    std::vector<CardMatrix> cards = CardGenerator::GenerateCardNumbers(cardCount, balls, notBingo, noReward, hasReward);
    if (cards.empty()) return std::nullopt;
    return FromCards(cards, std::move(balls), std::move(notBingo), std::move(noReward), std::move(hasReward));
}

BingoRound BingoRound::FromCards(const std::vector<CardMatrix>& cards, std::vector<int> balls, GamePositions notBingo,
                                 GamePositions noReward, GamePositions hasReward) {
    BingoRound round;
    round._cards.resize(cards.size());
    for (int t = 0; t < static_cast<int>(cards.size()); ++t)
        for (int x = 0; x < CARD_SIZE; ++x)
            for (int y = 0; y < CARD_SIZE; ++y) round._cards[t][x][y] = Cell::FromCalculated(cards[t][x][y], x, y, t);
    round._dealtCards = static_cast<int>(cards.size());
    round._allBalls = std::move(balls);
    round._notBingo = std::move(notBingo);
    round._noReward = std::move(noReward);
    round._hasReward = std::move(hasReward);
    round._bingosPerCard.assign(cards.size(), 0);
    return round;
}

BingoRound BingoRound::Tutorial(const TutorialGame& tutorial, int cardCount) {
    BingoRound round;
    round._tutorial = true;
    round._cards.resize(static_cast<std::size_t>(std::max(cardCount, 0)));
    for (int t = 0; t < round.CardCount(); ++t) {
        for (int x = 0; x < CARD_SIZE; ++x) {
            for (int y = 0; y < CARD_SIZE; ++y) {
                Cell cell;
                cell.X = x;
                cell.Y = y;
                cell.TicketIndex = t;
                round._cards[t][x][y] = cell;
            }
        }
    }
    if (round.CardCount() > 0) {
        for (int x = 0; x < CARD_SIZE; ++x) {
            for (int y = 0; y < CARD_SIZE; ++y) {
                BingoTypes::BingoCellCalculatedData data;
                data.Horizontal = data.Vertical = data.SlopeA = data.SlopeB = data.Corner = 0;
                if (x < static_cast<int>(tutorial.Card.size()) && y < static_cast<int>(tutorial.Card[x].size())) {
                    data.Number = tutorial.Card[x][y].Number;
                    data.RewardType = tutorial.Card[x][y].RewardType;
                }
                round._cards[0][x][y] = Cell::FromCalculated(data, x, y, 0);
            }
        }
        round._dealtCards = 1;
    }
    round._allBalls = tutorial.Balls;
    round._notBingo.assign(round._cards.size(), CardPositions(CARD_SIZE));
    round._noReward = round._notBingo;
    round._hasReward = round._notBingo;
    round._bingosPerCard.assign(round._cards.size(), 0);
    return round;
}

// ------------------------------------------------------------------ cells

bool BingoRound::Exists(CellRef at) const {
    return at.ticket >= 0 && at.ticket < CardCount() && at.x >= 0 && at.x < CARD_SIZE && at.y >= 0 && at.y < CARD_SIZE;
}

const BingoRound::Cell& BingoRound::At(CellRef at) const {
    if (!Exists(at))
        throw std::out_of_range("BingoRound: no cell (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                ") on card " + std::to_string(at.ticket));
    return _cards[at.ticket][at.x][at.y];
}

BingoRound::Cell& BingoRound::CellAt(CellRef at) { return const_cast<Cell&>(std::as_const(*this).At(at)); }

std::vector<BingoRound::CellRef> BingoRound::OpenDrawnCells() const {
    std::vector<CellRef> cells;
    for (int t = 0; t < CardCount(); ++t) {
        for (int y = 0; y < CARD_SIZE; ++y) {
            for (int x = 0; x < CARD_SIZE; ++x) {
                const Cell& c = _cards[t][x][y];
                if (c.IsMarked && !c.IsChecked && c.Locked == LockType::None) cells.push_back({t, x, y});
            }
        }
    }
    return cells;
}

// ------------------------------------------------------------------ balls

void BingoRound::BeginDraw(bool inOrder) {
    _inOrder = inOrder;
    _toDraw = inOrder ? _allBalls : ListUtils::Shuffle(_allBalls);
}

int BingoRound::DrawNext(std::vector<CellRef>& marked) {
    if (_toDraw.empty()) throw std::logic_error("BingoRound: no ball left to draw");
    const int index = _inOrder ? 0 : engine::Random::Shared().Next(0, static_cast<int>(_toDraw.size()));
    const int number = _toDraw[static_cast<std::size_t>(index)];
    marked = MarkNumber(number);
    _toDraw.erase(_toDraw.begin() + index);
    _drawn.push_back(number);
    return number;
}

std::vector<BingoRound::CellRef> BingoRound::MarkNumber(int number) {
    std::vector<CellRef> marked;
    for (int t = 0; t < CardCount(); ++t) {
        for (int i = 0; i < CARD_SIZE * CARD_SIZE; ++i) {
            Cell& c = _cards[t][i % CARD_SIZE][i / CARD_SIZE];
            if (c.Number != number) continue;
            c.IsMarked = true;
            marked.push_back({t, i % CARD_SIZE, i / CARD_SIZE});
            break;
        }
    }
    return marked;
}

// ------------------------------------------------------------------ taps and bingos

BingoRound::Closure BingoRound::Mark(CellRef at) {
    if (!Exists(at)) return {};
    Cell& c = CellAt(at);
    if (!c.IsMarked || c.IsChecked || c.Locked != LockType::None) return {};
    c.IsMarked = false;
    Closure closure = Take(at);
    CountTap();
    return closure;
}

BingoRound::Closure BingoRound::Take(CellRef at) {
    Cell& c = CellAt(at);
    if (c.IsChecked) return {};
    c.IsChecked = true;
    Closure closure;
    closure.closed = true;
    closure.at = at;
    closure.bingos = CheckBingo(at.ticket, at.x, at.y);
    switch (c.RewardType) {
        case RewardID::Gold:
        case RewardID::Cash:
        case RewardID::MoreGold:
        case RewardID::MoreCash:
        case RewardID::Key: break;
        case RewardID::Empty:
            if (!_tutorial) RemovePosition(_noReward, at.ticket, at.x, at.y);
            return closure;
        default: throw std::logic_error("TakeReward: a cell carries " + std::string(ToString(c.RewardType)));
    }
    closure.reward = c.RewardType;
    closure.rewardValue = c.RewardValue;
    if (c.RewardType == RewardID::Key) _keysTaken += c.RewardValue;
    if (!_tutorial) RemovePosition(_hasReward, at.ticket, at.x, at.y);
    return closure;
}

std::vector<BingoRound::Bingo> BingoRound::CheckBingo(int ticket, int x, int y) {
    if (!Exists({ticket, x, y})) throw std::out_of_range("CheckBingo: no card " + std::to_string(ticket));
    std::vector<Bingo> patterns;
    auto add = [&patterns, ticket](WinType kind) -> std::vector<Position>& {
        patterns.push_back({ticket, kind, {}, LockType::None});
        return patterns.back().cells;
    };
    std::vector<Position>& column = add(WinType::Vertical);
    for (int k = 0; k < CARD_SIZE; ++k) column.push_back({x, k});
    std::vector<Position>& row = add(WinType::Horizontal);
    for (int k = 0; k < CARD_SIZE; ++k) row.push_back({k, y});
    if (x == y) {
        std::vector<Position>& slope = add(WinType::SlopeA);
        for (int k = 0; k < CARD_SIZE; ++k) slope.push_back({k, k});
    }
    if (x + y == LAST) {
        std::vector<Position>& slope = add(WinType::SlopeB);
        for (int k = 0; k < CARD_SIZE; ++k) slope.push_back({k, LAST - k});
    }
    if ((x == 0 || x == LAST) && (y == 0 || y == LAST)) add(WinType::Corners) = {{0, 0}, {0, LAST}, {LAST, 0}, {LAST, LAST}};

    std::vector<Bingo> completed;
    for (Bingo& p : patterns) {
        bool complete = true, hasKey = false;
        for (const Position& pos : p.cells) {
            const Cell& c = _cards[ticket][pos[0]][pos[1]];
            complete = complete && c.IsChecked;
            hasKey = hasKey || c.RewardType == RewardID::Key;
        }
        if (!complete) continue;
        p.lock = hasKey ? LockType::Key : ListUtils::Shuffle(_locks).front();
        for (const Position& pos : p.cells) _cards[ticket][pos[0]][pos[1]].Locked = p.lock;
        if (_piggyCash) _piggyCashTotal += _piggyCash(_piggyCashTotal);
        completed.push_back(std::move(p));
    }
    _bingosPerCard[ticket] += static_cast<int>(completed.size());
    _pendingBingos += static_cast<int>(completed.size());
    return completed;
}

int BingoRound::TakePendingBingos() {
    const int bingos = _pendingBingos;
    _pendingBingos = 0;
    return bingos;
}

bool BingoRound::TakePendingTap() {
    if (_pendingTaps <= 0) return false;
    --_pendingTaps;
    return true;
}

// ------------------------------------------------------------------ extra rewards

void BingoRound::RemovePosition(GamePositions& lists, int ticket, int x, int y) {
    if (ticket < 0 || ticket >= static_cast<int>(lists.size())) return;
    CardPositions& card = lists[ticket];
    if (x < 0 || x >= static_cast<int>(card.size())) return;
    auto& rows = card[x];
    auto it = std::find(rows.begin(), rows.end(), y);
    if (it != rows.end()) rows.erase(it);
}

std::vector<BingoRound::Position> BingoRound::PickExtraRewardCells(ExtraType type, int ticket, int needNum) {
    std::vector<Position> result;
    GamePositions* source = nullptr;
    switch (type) {
        case ExtraType::Close: source = &_notBingo; break;
        case ExtraType::Mul: source = &_hasReward; break;
        case ExtraType::Add: source = &_noReward; break;
        default: return result;
    }
    if (ticket < 0 || ticket >= static_cast<int>(source->size()) || ticket >= CardCount()) return result;
    if (_bingosPerCard[ticket] > 2) return result;

    CardPositions copy = (*source)[ticket];
    copy.resize(CARD_SIZE);
    int available = 0;
    for (const auto& rows : copy) available += static_cast<int>(rows.size());
    const int n = std::min(needNum, available);
    engine::Random& rnd = engine::Random::Shared();

    for (int attempt = 0; attempt < n; ++attempt) {
        while (true) {
            const int x = rnd.Next(0, CARD_SIZE);
            auto& rows = copy[x];
            if (rows.empty()) break;  // this attempt selects nothing
            const int pick = rnd.Next(0, static_cast<int>(rows.size()));
            const int y = rows[pick];
            rows.erase(rows.begin() + pick);
            // A closed cell can never be chosen: dropping it keeps the search finite.
            if (_cards[ticket][x][y].IsChecked) continue;
            if (type == ExtraType::Close) {
                RemovePosition(_notBingo, ticket, x, y);
            } else if (type == ExtraType::Add) {
                RemovePosition(_noReward, ticket, x, y);
                _hasReward[ticket].resize(CARD_SIZE);
                _hasReward[ticket][x].push_back(y);
            }
            result.push_back({x, y});
            break;
        }
    }
    return result;
}

bool BingoRound::AddGold(CellRef at) {
    Cell& c = CellAt(at);
    if (c.IsChecked) return false;
    c.RewardType = RewardID::Gold;
    c.RewardValue = BingoTypes::GOLD_REWARD;
    return true;
}

bool BingoRound::DoubleReward(CellRef at) {
    Cell& c = CellAt(at);
    if (c.IsChecked) return false;
    if (c.RewardType == RewardID::Gold) c.RewardType = RewardID::MoreGold;
    else if (c.RewardType == RewardID::Cash) c.RewardType = RewardID::MoreCash;
    c.RewardValue *= BingoTypes::REWARD_MUL;
    return true;
}

}  // namespace bingo
