/*
 * Checks how scenario scripts and command-line options are read, and how a script's tap behaves
 * when a pop-up covers its target. ParseScenario turns text into numbered steps with a verb and
 * arguments, ScenarioSeed looks for a seed in the comment lines, and ParseOptions fills an Options
 * value. Bad input to any of the three must surface as a UsageError. The last test joins the parts
 * by feeding parsed steps to a ScenarioRunner and judging its exit code and printed output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "app/Options.h"
#include "app/ScenarioRunner.h"

using namespace bingo;

TEST(ScenarioParse, StepsCommentsAndArguments) {
    auto steps = ParseScenario(
        "# comment\n"
        "clock 2026-05-01T09:00:00+02:00\n"
        "zone -05:30\n"
        "\n"
        "wait 2.5\n"
        "tap Main/PlayButton\n"
        "tap? GetMoreTickets/CloseButton\n"
        "type CashOut/Email  a b@c.d \n"
        "expect Main/Level text Level 3\n"
        "expect Game inactive\n"
        "restart\n"
        "dump game_data\n"
        "scroll Giveaway/ContentScroll -40\n");
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].verb, "clock");
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[3].args, (std::vector<std::string>{"Main/PlayButton"}));
    // The last argument takes the rest of the line: spaces inside it stay, those around it are
    // trimmed.
    EXPECT_EQ(steps[5].args, (std::vector<std::string>{"CashOut/Email", "a b@c.d"}));
    EXPECT_EQ(steps[6].args, (std::vector<std::string>{"Main/Level", "text", "Level 3"}));
    EXPECT_EQ(steps[8].verb, "restart");
    EXPECT_EQ(steps[10].args, (std::vector<std::string>{"Giveaway/ContentScroll", "-40"}));
}

TEST(ScenarioParse, MalformedStepsNameTheirLine) {
    // Covers missing, non-numeric and surplus arguments, a badly formed zone, an unknown state and
    // an unknown verb.
    const char* bad[] = {"wait", "wait soon", "zone 3:00", "expect Main blinking", "fly away", "restart now", "tap",
                         "scroll Giveaway/ContentScroll", "scroll Giveaway/ContentScroll down"};
    for (const char* line : bad) {
        try {
            ParseScenario(std::string("wait 1\n") + line + "\n");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

// A script names its own seed on a "# seed: N" line, read as the test runner reads it.
TEST(ScenarioParse, TheSeedLine) {
    struct Case {
        const char* script;
        std::optional<uint64_t> seed;
    };
    // The large value is 2^64 - 1, the highest that fits in 64 bits; one more is among the refused
    // seeds below. The marker must open the line in this exact spelling, though the space after
    // the colon may be absent.
    const Case cases[] = {
        {"wait 1\n", std::nullopt},
        {"# seed: 7\nwait 1\n", 7},
        {"# seed:18446744073709551615\r\n", 18446744073709551615ull},
        {"# about the game\n# seed: 11\n# seed: 3\n", 11},  // the first one counts
        {"wait 1\n# seed: 5\n", 5},
        {"#seed: 4\n  # seed: 4\n# Seed: 4\n", std::nullopt},  // other comments
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(ScenarioSeed(c.script), c.seed);
    }
    // Once a line carries the marker, a bad value is an error and not an ordinary comment;
    // otherwise a mistyped seed would go unnoticed.
    for (const char* bad : {"# seed: -1", "# seed: 7 8", "# seed:", "# seed: 18446744073709551616", "# seed: 0x10"}) {
        try {
            ScenarioSeed(std::string("wait 1\n") + bad + "\n");
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST(Options, WrongArgumentsAreUsageErrors) {
    EXPECT_THROW(ParseOptions({"--seed", "abc"}, false), UsageError);
    EXPECT_THROW(ParseOptions({"--locale", "fr"}, false), UsageError);
    EXPECT_THROW(ParseOptions({"--ads", "fill"}, false), UsageError);
    EXPECT_THROW(ParseOptions({"--data-dir"}, false), UsageError);
    Options o = ParseOptions({"x.scn", "--seed", "7", "--ads", "nofill", "--locale", "ru"}, true);
    EXPECT_EQ(o.positional, std::vector<std::string>{"x.scn"});
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.ads, "nofill");
    EXPECT_EQ(o.locale, "ru");
}

// The runner presses a node only when a finger there would reach it: a pop-up over the
// hub keeps its Play button from being tapped through it.
TEST(ScenarioRunnerTaps, ATapThatWouldNotReachItsNodeIsNotSent) {
    // The plain tap must fail the run with exit code 1, while the optional one is passed over and
    // the run succeeds.
    struct Case {
        const char* step;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"tap Main/PlayButton", 1, "none would receive the tap"},
        {"tap? Main/PlayButton", 0, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("bingo-scenario-taps-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // Both cases use the same directory, so data left by one would keep the next from being a
        // first run, and the pop-up might not appear.
        std::filesystem::remove_all(dir);
        Options o;
        o.cliDataDir = dir.string();
        o.seed = 3;
        std::ostringstream out;
        ScenarioRunner runner(o, out);
        // The first run's terms pop-up lies over the hub.
        const std::string script = std::string("wait 4\nexpect TermsOfUseAccept active\n") + c.step +
                                   "\nwait 1\nexpect TermsOfUseAccept active\nexpect Game inactive\n";
        // The steps after the tap confirm that nothing got through: the pop-up is still up and the
        // game has not opened. For the optional tap, exit code 0 depends on them.
        EXPECT_EQ(runner.Run(ParseScenario(script)), c.exit);
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
        std::filesystem::remove_all(dir);
    }
}
