// Product events as the attribution service receives them: one token per event, the
// player's id first, the advertisement totals as counts; and the outbox file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Log.h"

using bingo::AnalyticsManager;
using Params = engine::AttributionService::Params;

namespace {

// Checks events along two paths. Most tests call a send method on the analytics manager and read
// back what the fixture's in-memory attribution service recorded, as tokens with ordered
// parameters. The outbox tests go round the manager and write straight to a FileAttribution in the
// fixture's data folder, with times taken from its virtual clock. StartApp runs in the
// constructor, because the manager takes the user id and the ad totals from the game's record.
class AnalyticsTest : public CoreFixture {
protected:
    AnalyticsTest() { StartApp(); }
};

// Pairs a send method with the token field it must use, both as member pointers, so one loop can
// cover all rows and a method that sends another event's token fails under its row's name.
struct EventCase {
    const char* name;
    void (AnalyticsManager::*send)();
    std::string AnalyticsManager::*token;
};

// The nine events that carry nothing but the user id. The two advertisement totals have a count as
// well and are tested on their own.
const EventCase kPlainEvents[] = {
    {"cash-out", &AnalyticsManager::SendCashOutClickEvent, &AnalyticsManager::CashOutEvent},
    {"daily rewards", &AnalyticsManager::SendDailyRewardClickEvent, &AnalyticsManager::DailyRewardsEvent},
    {"giveaways", &AnalyticsManager::SendGiveawaysClickEvent, &AnalyticsManager::GiveawaysEvent},
    {"missions", &AnalyticsManager::SendMissionsClickEvent, &AnalyticsManager::MissionsEvent},
    {"piggy bank", &AnalyticsManager::SendPiggyBankClickEvent, &AnalyticsManager::PiggyBankEvent},
    {"play game", &AnalyticsManager::SendPlayGameEvent, &AnalyticsManager::PlayGameEvent},
    {"game over", &AnalyticsManager::SendSuccessGameOverEvent, &AnalyticsManager::GameOverEvent},
    {"save in wallet", &AnalyticsManager::SendSaveInWalletClickEvent, &AnalyticsManager::SaveInWalletEvent},
    {"tutorial completed", &AnalyticsManager::SendTutorialCompletedEvent, &AnalyticsManager::TutorialCompletedEvent},
};

TEST_F(AnalyticsTest, EachEventGoesOutUnderItsTokenWithTheUserIdOnly) {
    for (const EventCase& c : kPlainEvents) {
        SCOPED_TRACE(c.name);
        // Empties the recorder before each send, so index 0 is this row's event and the size check
        // catches a method that sends twice.
        attribution.Clear();
        (analytics.get()->*c.send)();
        ASSERT_EQ(attribution.Events().size(), 1u);
        EXPECT_EQ(attribution.Events()[0].token, analytics.get()->*c.token);
        EXPECT_EQ(attribution.Events()[0].params, (Params{{"user_id", ""}}));
    }
}

TEST_F(AnalyticsTest, AdvertisementTotalsCarryTheirCountAfterTheUserId) {
    // The two totals differ, so an event that carried the other one's count would fail.
    game->GameData.TotalInterstitialAdViewed = 1;
    game->GameData.TotalRewardedAdViewed = 12;
    analytics->SendTotalInterstitialAdsViewedEvent();
    analytics->SendTotalRewardedAdsViewedEvent();
    ASSERT_EQ(attribution.Events().size(), 2u);
    EXPECT_EQ(attribution.Events()[0].token, analytics->TotalInterstitialViewedEvent);
    EXPECT_EQ(attribution.Events()[0].params, (Params{{"user_id", ""}, {"count", "1"}}));
    EXPECT_EQ(attribution.Events()[1].token, analytics->TotalRewardedViewedEvent);
    EXPECT_EQ(attribution.Events()[1].params, (Params{{"user_id", ""}, {"count", "12"}}));
}

TEST_F(AnalyticsTest, UserIdComesFromThePlayerRecordAndAnAbsentOneIsEmpty) {
    game->GameData.UserID = "player-7";
    analytics->SendMissionsClickEvent();
    // The id is optional in the record. When it is absent the parameter is still sent with an
    // empty value, which keeps user_id in first place.
    game->GameData.UserID.reset();
    analytics->SendMissionsClickEvent();
    ASSERT_EQ(attribution.Events().size(), 2u);
    EXPECT_EQ(attribution.Events()[0].params, (Params{{"user_id", "player-7"}}));
    EXPECT_EQ(attribution.Events()[1].params, (Params{{"user_id", ""}}));
}

TEST_F(AnalyticsTest, TokensAreElevenDistinctSixCharacterCodes) {
    const AnalyticsManager& a = *analytics;
    const std::vector<std::string> tokens = {a.CashOutEvent,      a.DailyRewardsEvent,
                                             a.GiveawaysEvent,    a.MissionsEvent,
                                             a.PiggyBankEvent,    a.PlayGameEvent,
                                             a.GameOverEvent,     a.SaveInWalletEvent,
                                             a.TutorialCompletedEvent, a.TotalInterstitialViewedEvent,
                                             a.TotalRewardedViewedEvent};
    // A set drops duplicates, so a size of 11 means that no two events share a token: the nine
    // plain ones and the two totals.
    EXPECT_EQ(std::set<std::string>(tokens.begin(), tokens.end()).size(), 11u);
    for (const auto& t : tokens) {
        EXPECT_EQ(t.size(), 6u) << t;
        EXPECT_EQ(t.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << t;
    }
}

TEST_F(AnalyticsTest, OutboxFileGetsOneJsonLinePerEventAcrossRuns) {
    const std::string path = dataDir + "/analytics.jsonl";
    {
        // The inner block ends this outbox before the next one opens the same path, as if the game
        // had been closed and started again. The second must append, or the first line would be
        // lost.
        engine::FileAttribution outbox(path, clock);
        outbox.Track("abc123", {{"user_id", ""}, {"count", "3"}});
    }
    // 90 seconds take the clock from 10:00:00 to 10:01:30, so each line must carry the time of its
    // own event.
    clock.Advance(engine::TimeSpan::FromSeconds(90));
    engine::FileAttribution outbox(path, clock);
    outbox.Track("def456", {{"user_id", "say \"hi\""}});

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    // Compared as raw text, which also fixes the order of the keys and the form of the parameters:
    // an array of pairs, so their order survives.
    EXPECT_EQ(lines[0], R"({"token":"abc123","params":[["user_id",""],["count","3"]],"time":"2026-03-02T10:00:00+00:00"})");
    // This line is parsed because its value contains quotes. They must be escaped in the file for
    // the JSON to be readable and give the same text back.
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["token"], "def456");
    EXPECT_EQ(second["params"][0][1], "say \"hi\"");
    EXPECT_EQ(second["time"], "2026-03-02T10:01:30+00:00");
}

TEST_F(AnalyticsTest, UnwritableOutboxIsReportedOnceAndNeverStopsTheGame) {
    // The capture starts before the outbox is built, so the single line is counted whether the
    // problem is reported on opening or on the first event. The second Track must add nothing.
    engine::LogCapture log;
    engine::FileAttribution outbox(dataDir + "/no/such/folder/analytics.jsonl", clock);
    outbox.Track("abc123", {});
    outbox.Track("abc123", {});
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
