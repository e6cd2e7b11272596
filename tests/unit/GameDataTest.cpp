// The player record as the store keeps it: a new player's values, the saved document,
// documents written by other versions and documents that cannot be read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Json.h"
#include "engine/Log.h"

using bingo::GameData;
using bingo::GameManager;
using engine::DateTime;
using engine::TimeSpan;

namespace {

class GameDataTest : public CoreFixture {};

TEST_F(GameDataTest, FirstStartGivesTheNewPlayerValuesAndWritesNothingYet) {
    const DateTime created = clock.Now();
    const GameData& d = StartApp().GameData;

    EXPECT_EQ(d.BingoTickets, 8);
    EXPECT_EQ(d.FreeTickets, 20);
    EXPECT_EQ(d.CashoutTasksDays, 1);
    EXPECT_EQ(d.GuideStep, bingo::GuideStep::PlayGame);
    EXPECT_TRUE(d.IsSoundOn);
    EXPECT_TRUE(d.IsMusicOn);
    EXPECT_TRUE(d.IsGuideExtraReward);
    EXPECT_FALSE(d.IsTermsOuUseAccepted);
    EXPECT_FALSE(d.IsCloaced);
    EXPECT_EQ(d.UnlockedThemes, std::vector<int>{0});
    EXPECT_EQ(d.SelectedThemeID, 0);
    EXPECT_EQ(d.UserID, std::string());
    EXPECT_EQ(d.UserLastDay, created);
    EXPECT_EQ(d.NextResetMissions, created + TimeSpan::FromHours(10));
    EXPECT_EQ(d.NextResetFreeTicketsCounter, created + TimeSpan::FromDays(1));
    EXPECT_EQ(d.NextFreeTicketsCounter, created);
    EXPECT_EQ(d.NextBallonGenerate, created);
    EXPECT_EQ(d.NextCashBallonGenerate, created);
    EXPECT_EQ(d.Gold, 0);
    EXPECT_EQ(d.Cash, 0);
    EXPECT_EQ(d.Level, 0);
    EXPECT_TRUE(d.BallonRewardDatas.empty());
    EXPECT_FALSE(d.FCashRewards.has_value());
    EXPECT_FALSE(d.FGoldRewards.has_value());
    EXPECT_FALSE(prefs->HasKey(GameManager::GAME_DATA_KEY));
}

TEST_F(GameDataTest, SavedDocumentIsCompactWithEveryFieldInOrder) {
    GameManager& gm = StartApp();
    gm.SaveGameData();
    const std::string text = StoredRecord();

    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos);
    const auto doc = nlohmann::ordered_json::parse(text);
    std::vector<std::string> names;
    for (const auto& [name, value] : doc.items()) names.push_back(name);
    const std::vector<std::string> expected = {
        "IsTermsOuUseAccepted", "IsGuideCursorCash", "IsGuideCursorCoins", "IsGuideExtraReward", "GuideStep",
        "GiveawayRandomRewardStep", "IsCloaced", "IsSoundOn", "IsMusicOn", "IsRateUs", "IsFirstTimeRewarded",
        "CashoutTasksVideos", "CashoutTasksDays", "FreeTickets", "UserID", "TotalRewardedAdViewed",
        "TotalInterstitialAdViewed", "UserLastDay", "NextResetMissions", "NextResetFreeTicketsCounter",
        "NextFreeTicketsCounter", "NextBallonGenerate", "NextCashBallonGenerate", "CurrentCashBallonToday",
        "BallonRewardDatas", "Level", "Gold", "Cash", "Keys", "BingoTickets", "TotalBingoCount",
        "TotalLuckyWheelCount", "TotalLuckySpinCount", "PiggyBankBalance", "IsAsyncAdsLoading",
        "SamsungPhoneFragment", "MACFragment", "TVFragment", "LVBagFragment", "IPadFragment",
        "DysonHairDryerFragment", "NintendoSwitchFragment", "PhilipsCoffeeMachineFragment", "GucciPerfumeFragment",
        "ChanelLipstickFragment", "CashoutTasksBingo", "GiveawayUnlockLevel", "BalanceUnlockLevel",
        "PiggyUnlockValue", "PiggyValue", "FCashRewards", "FGoldRewards", "CashRewardsCompleted",
        "GoldRewardsCompleted", "UnlockedThemes", "SelectedThemeID"};
    EXPECT_EQ(names, expected);

    EXPECT_EQ(doc["GuideStep"], 2);
    EXPECT_EQ(doc["UserID"], "");
    EXPECT_TRUE(doc["FCashRewards"].is_null());
    EXPECT_EQ(doc["UnlockedThemes"], nlohmann::json::parse("[0]"));
    EXPECT_EQ(doc["UserLastDay"], "2026-03-02T10:00:00+00:00");
}

TEST_F(GameDataTest, RecordSurvivesTheNextAppRunWhole) {
    GameManager& first = StartApp();
    GameData& d = first.GameData;
    d.IsRateUs = true;
    d.GiveawayRandomRewardStep = bingo::GiveawayRandomRewardStep::Wait;
    d.UserID = "player \"one\"\n";
    d.NextBallonGenerate = clock.Now().AddSeconds(0.5);
    d.BallonRewardDatas = {{bingo::RewardID::Gold, 300}, {bingo::RewardID::TV, 2}};
    d.FCashRewards = std::vector<bingo::TaskItemData>{{100, 2}, {250, 4}};
    d.GoldRewardsCompleted = {1, 0};
    d.UnlockedThemes = {0, 3};
    d.TVFragment = 7;
    d.Cash = -25;
    first.SaveGameData();
    const GameData saved = d;

    EXPECT_NE(StoredRecord().find("\"NextBallonGenerate\":\"2026-03-02T10:00:00.5+00:00\""), std::string::npos);
    EXPECT_EQ(StartApp().GameData, saved);
}

TEST_F(GameDataTest, DatesKeepTheirInstantWhenTheDeviceChangesZone) {
    GameManager& first = StartApp();
    const DateTime reset = first.GameData.NextResetMissions;
    first.SaveGameData();

    clock.SetOffsetMinutes(180);
    const GameData& again = StartApp().GameData;
    EXPECT_EQ(again.NextResetMissions, reset);
    EXPECT_EQ(again.NextResetMissions.OffsetMinutes(), 180);
    EXPECT_EQ(again.NextResetMissions.Hour(), 23);
}

TEST_F(GameDataTest, EmptyObjectLoadsEveryFieldAtItsZeroValue) {
    prefs->SetString(GameManager::GAME_DATA_KEY, "{}");
    const GameData& d = StartApp().GameData;
    EXPECT_EQ(d, GameData{});
    EXPECT_FALSE(d.UserID.has_value());
    EXPECT_EQ(d.UserLastDay, DateTime::MinValue());
    EXPECT_EQ(d.BingoTickets, 0);
}

TEST_F(GameDataTest, UnknownMembersAreIgnoredAndMissingOnesStayZero) {
    prefs->SetString(GameManager::GAME_DATA_KEY, R"({"Gold":40,"FutureFeature":{"x":[1,2]},"Level":3})");
    const GameData& d = StartApp().GameData;
    EXPECT_EQ(d.Gold, 40);
    EXPECT_EQ(d.Level, 3);
    EXPECT_EQ(d.BingoTickets, 0);
    EXPECT_FALSE(d.IsSoundOn);
}

TEST_F(GameDataTest, EmptyStoredTextStartsANewPlayer) {
    prefs->SetString(GameManager::GAME_DATA_KEY, "");
    EXPECT_EQ(StartApp().GameData.BingoTickets, 8);
    EXPECT_FALSE(prefs->HasKey(GameManager::GAME_DATA_UNREADABLE_KEY));
}

TEST_F(GameDataTest, UnreadableRecordIsKeptAsideAndANewPlayerStarts) {
    const std::vector<std::string> unreadable = {
        R"({"Gold":120,"Cash":50)",       // cut short
        "not a document",                 // not JSON at all
        R"({"Gold":"a lot"})",            // a member of the wrong type
        R"([1,2,3])",                     // not an object
        R"({"UserLastDay":"yesterday"})"  // a date that is no date
    };
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text);
        prefs->SetString(GameManager::GAME_DATA_KEY, text);
        prefs->SetString(GameManager::GAME_DATA_UNREADABLE_KEY, "");
        engine::LogCapture log;

        GameManager& gm = StartApp();
        EXPECT_EQ(gm.GameData.BingoTickets, 8);
        EXPECT_EQ(gm.GameData.UnlockedThemes, std::vector<int>{0});
        EXPECT_EQ(prefs->GetString(GameManager::GAME_DATA_UNREADABLE_KEY, ""), text);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);

        // The new player's first save leaves the kept text alone.
        gm.SaveGameData();
        EXPECT_EQ(prefs->GetString(GameManager::GAME_DATA_UNREADABLE_KEY, ""), text);
    }
}

TEST_F(GameDataTest, SaveAndUpdateWithoutAGameManagerDoesNothing) {
    GameManager::SaveGameDataAndUpdateBalances();
    EXPECT_FALSE(prefs->HasKey(GameManager::GAME_DATA_KEY));
}

}  // namespace
