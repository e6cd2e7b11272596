/*
 * Reads the card count, game count and seed from the arguments, then deals the games one by one
 * and writes each as a line of JSON. The arguments are all checked before the first deal, so a
 * wrong one returns 2 with no game printed. A deal that fails returns 1, and the games before it
 * stay printed. The overload without streams passes the standard ones to the other, which does the
 * work.
 */
#include "app/GenerateCommand.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Random.h"
#include "game/bingo/CardGenerator.h"

namespace bingo {
namespace {

constexpr std::string_view USAGE =
    "Usage: bingo generate --cards 1|2|4 [--games N] [--seed N]\n"
    "Deals bingo games and prints each as one JSON line: the cards (columns of cells with\n"
    "number and reward id), the 27 balls, and per card the rows never drawn (notBingo),\n"
    "with a reward (hasReward) and without one (noReward).\n"
    "  --cards 1|2|4  cards in each game (required)\n"
    "  --games N      how many games to deal, 1 or more (default 1)\n"
    "  --seed N       seed of the random numbers; the same seed deals the same games\n"
    "  --help         show this text\n";

// Accepts only text that is a number from end to end: "12x" stops at the x and gives nullopt, as
// do an empty text, a leading "+" and a value too large for T. A "-" is refused for unsigned
// types.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

nlohmann::ordered_json PositionsJson(const BingoTypes::GamePositions& positions) {
    // Made an array from the start, so that no cards print as [] and not as null.
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (const auto& card : positions) cards.push_back(card);
    return cards;
}

// Uses ordered_json so that keys print in the order they are set here; the plain json type would
// sort them by name. In the output, cards[0][2][1] is the second cell of the third column of the
// first card.
nlohmann::ordered_json GameJson(const std::vector<BingoTypes::CardMatrix>& cards, const std::vector<int>& balls,
                                const BingoTypes::GamePositions& notBingo, const BingoTypes::GamePositions& hasReward,
                                const BingoTypes::GamePositions& noReward) {
    nlohmann::ordered_json game;
    nlohmann::ordered_json cardList = nlohmann::ordered_json::array();
    for (const auto& card : cards) {
        nlohmann::ordered_json columns = nlohmann::ordered_json::array();
        for (const auto& column : card) {
            nlohmann::ordered_json cells = nlohmann::ordered_json::array();
            for (const auto& cell : column) {
                nlohmann::ordered_json c;
                c["number"] = cell.Number;
                c["reward"] = static_cast<int>(cell.RewardType);
                cells.push_back(std::move(c));
            }
            columns.push_back(std::move(cells));
        }
        cardList.push_back(std::move(columns));
    }
    game["cards"] = std::move(cardList);
    game["balls"] = balls;
    game["notBingo"] = PositionsJson(notBingo);
    game["hasReward"] = PositionsJson(hasReward);
    game["noReward"] = PositionsJson(noReward);
    return game;
}

}  // namespace

int RunGenerateCommand(const std::vector<std::string>& args) { return RunGenerateCommand(args, std::cout, std::cerr); }

int RunGenerateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Stays empty until --cards is read, which is how its absence is noticed after the loop. A
    // repeated option overwrites the earlier value.
    std::optional<int> cards;
    int games = 1;
    std::optional<uint64_t> seed;

    // Returns the exit code, so a caller can print and leave in one statement.
    auto fail = [&err](const std::string& message) {
        err << "bingo generate: " << message << " (see --help)\n";
        return 2;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Acts when the loop reaches it, so a wrong argument placed earlier still fails: "--games
        // 0 --help" returns 2.
        if (arg == "--help" || arg == "-h") {
            out << USAGE;
            return 0;
        }
        if (arg != "--cards" && arg != "--games" && arg != "--seed") return fail("unknown argument '" + arg + "'");
        if (i + 1 >= args.size()) return fail(arg + " needs a value");
        // Takes the next word whatever it looks like and moves i past it. In "--cards --seed", the
        // value is "--seed", which then fails as a number.
        const std::string& value = args[++i];
        if (arg == "--cards") {
            auto n = ParseNumber<int>(value);
            if (!n || (*n != 1 && *n != 2 && *n != 4)) return fail("--cards must be 1, 2 or 4, got '" + value + "'");
            cards = *n;
        } else if (arg == "--games") {
            auto n = ParseNumber<int>(value);
            if (!n || *n < 1) return fail("--games must be a whole number of 1 or more, got '" + value + "'");
            games = *n;
        } else {
            auto n = ParseNumber<uint64_t>(value);
            if (!n) return fail("--seed must be a whole number of 0 or more, got '" + value + "'");
            seed = *n;
        }
    }
    if (!cards) return fail("--cards is required (1, 2 or 4)");

    if (seed) engine::Random::SetMasterSeed(*seed);
    for (int g = 0; g < games; ++g) {
        std::vector<int> balls;
        BingoTypes::GamePositions notBingo, noReward, hasReward;
        // The order here is noReward before hasReward, while GameJson takes hasReward first. Both
        // have the same type, so the compiler would not notice a swap.
        auto result = CardGenerator::GenerateCardNumbers(*cards, balls, notBingo, noReward, hasReward);
        if (result.empty()) {
            err << "bingo generate: the cards of game " << (g + 1) << " could not be dealt\n";
            return 1;
        }
        out << GameJson(result, balls, notBingo, hasReward, noReward).dump() << '\n';
    }
    out.flush();
    return 0;
}

}  // namespace bingo
