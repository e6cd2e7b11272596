/*
 * Runs the generate command inside the test process and checks its three results: exit code,
 * normal output and error output. Generate passes the arguments and two string streams to
 * RunGenerateCommand and packs the outcome into a CommandRun, and JsonLines turns the output into
 * one JSON value per line. The game checks use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GenerateCommand.h"

namespace bingo {
namespace {

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

CommandRun Generate(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunGenerateCommand(args, out, err);
    return {code, out.str(), err.str()};
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    // Parsing throws on anything that is not a complete JSON value, a blank line included, so
    // stray text in the output fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(GenerateCommand, PrintsOneJsonLinePerGameWithCardsBallsAndPositionLists) {
    for (int cards : {1, 2, 4}) {
        CommandRun run = Generate({"--cards", std::to_string(cards), "--games", "3", "--seed", "11"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        auto games = JsonLines(run.out);
        ASSERT_EQ(games.size(), 3u);
        for (const auto& game : games) {
            ASSERT_EQ(game["cards"].size(), static_cast<std::size_t>(cards));
            ASSERT_EQ(game["balls"].size(), 27u);
            std::set<int> balls;
            for (const auto& b : game["balls"]) balls.insert(b.get<int>());
            for (const char* key : {"notBingo", "hasReward", "noReward"}) {
                ASSERT_EQ(game[key].size(), static_cast<std::size_t>(cards)) << key;
            }
            for (int t = 0; t < cards; ++t) {
                const auto& card = game["cards"][t];
                ASSERT_EQ(card.size(), 5u);
                for (int x = 0; x < 5; ++x) {
                    ASSERT_EQ(card[x].size(), 5u);
                    // Cells are listed column by column: column x holds 15x+1 to 15x+15.
                    for (const auto& cell : card[x]) {
                        int n = cell["number"].get<int>();
                        EXPECT_GE(n, 15 * x + 1);
                        EXPECT_LE(n, 15 * x + 15);
                    }
                    // The lists are indexed by card, then column, and hold row numbers: a 4 in
                    // notBingo[0][2] means row 4 of column 2 on the first card. Each cell named
                    // there must carry a number that was not drawn.
                    for (const auto& row : game["notBingo"][t][x]) {
                        EXPECT_FALSE(balls.count(card[x][row.get<int>()]["number"].get<int>()));
                    }
                    for (const auto& row : game["hasReward"][t][x]) {
                        EXPECT_NE(card[x][row.get<int>()]["reward"].get<int>(), 13);  // not Empty
                    }
                }
            }
        }
    }
}

TEST(GenerateCommand, TheSameSeedPrintsTheSameGames) {
    CommandRun a = Generate({"--cards", "2", "--games", "2", "--seed", "99"});
    // The same options in another order, so the result may depend only on their values.
    CommandRun b = Generate({"--seed", "99", "--games", "2", "--cards", "2"});
    CommandRun c = Generate({"--cards", "2", "--games", "2", "--seed", "100"});
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    EXPECT_EQ(JsonLines(a.out).size(), 2u);
}

TEST(GenerateCommand, WrongArgumentsAreOneErrorLineAndExitCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--cards"},
        {"--cards", "3"},
        {"--cards", "two"},
        {"--cards", "1x"},
        {"--cards", "1", "--games", "0"},
        {"--cards", "1", "--games", "-2"},
        {"--cards", "1", "--seed", "-4"},
        {"--cards", "1", "--seed"},
        {"--cards", "1", "extra"},
        {"--deck", "1"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        CommandRun run = Generate(args);
        EXPECT_EQ(run.code, 2) << joined;
        EXPECT_EQ(run.out, "") << joined;
        // Must stop the test here: with an empty text, find returns npos and size() - 1 wraps to
        // the same value, so the next check would pass.
        ASSERT_FALSE(run.err.empty()) << joined;
        // The first line break is also the last character, which means exactly one finished line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << joined;
    }
}

TEST(GenerateCommand, HelpPrintsUsage) {
    CommandRun run = Generate({"--help"});
    EXPECT_EQ(run.code, 0);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and more help text may follow.
    EXPECT_EQ(run.out.rfind("Usage: bingo generate --cards 1|2|4 [--games N] [--seed N]", 0), 0u);
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace bingo
