#include <gtest/gtest.h>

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
    EXPECT_EQ(steps[5].args, (std::vector<std::string>{"CashOut/Email", "a b@c.d"}));
    EXPECT_EQ(steps[6].args, (std::vector<std::string>{"Main/Level", "text", "Level 3"}));
    EXPECT_EQ(steps[8].verb, "restart");
    EXPECT_EQ(steps[10].args, (std::vector<std::string>{"Giveaway/ContentScroll", "-40"}));
}

TEST(ScenarioParse, MalformedStepsNameTheirLine) {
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
