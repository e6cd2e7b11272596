// The player record as the store keeps it: a new player's values, the saved document,
// documents written by other versions and documents that cannot be read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "FaultyVfs.h"
#include "engine/Json.h"
#include "engine/Log.h"

using bingo::GameData;
using bingo::GameManager;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// Does not start the app by itself, because most tests first put a stored text in place for
// StartApp to read.
class GameDataTest : public CoreFixture {};

TEST_F(GameDataTest, FirstStartGivesTheNewPlayerValuesAndWritesNothingYet) {
    // Taken before the start; the dates below are compared exactly, which works because the test
    // clock stands still between the two readings.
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
    // A new player has an empty id, which is not the same as no id: a record loaded without this
    // member has no value at all.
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
    // Starting alone does not store the record. It appears with the first save, so until then a
    // restart begins with a new player again.
    EXPECT_FALSE(prefs->HasKey(GameManager::GAME_DATA_KEY));
}

TEST_F(GameDataTest, SavedDocumentIsCompactWithEveryFieldInOrder) {
    GameManager& gm = StartApp();
    gm.SaveGameData();
    const std::string text = StoredRecord();

    // Works as a check for compact output only because no value of a new player contains a space
    // or a line break.
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos);
    // ordered_json keeps the members as they stand in the text. Plain json would sort them by name
    // and hide a change of order.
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

    // Enums are stored as numbers, so renumbering GuideStep would change the meaning of records
    // already saved; PlayGame has to stay 2.
    EXPECT_EQ(doc["GuideStep"], 2);
    EXPECT_EQ(doc["UserID"], "");
    EXPECT_TRUE(doc["FCashRewards"].is_null());
    EXPECT_EQ(doc["UnlockedThemes"], nlohmann::json::parse("[0]"));
    EXPECT_EQ(doc["UserLastDay"], "2026-03-02T10:00:00+00:00");
}

// The values are picked to strain the text form: quotes and a line break in the id, half a second
// in a date, a negative amount, optional and nested lists, and a list that is not in rising order.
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
    // A copy is needed, as d refers into the first run's manager and the next StartApp begins
    // another run.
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
    // Dates compare by instant, so they are equal although the offsets differ. The reset falls at
    // 10:00 + 10 h = 20:00 at offset 0, which is 23:00 on a device 180 minutes ahead.
    EXPECT_EQ(again.NextResetMissions, reset);
    EXPECT_EQ(again.NextResetMissions.OffsetMinutes(), 180);
    EXPECT_EQ(again.NextResetMissions.Hour(), 23);
}

// An empty object is a readable record and not a new player: there are 0 tickets rather than 8, no
// id, and dates at their minimum, so the new player's values must not be filled in for missing
// members.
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
    // A new player starts with sound on, but a record without the member reads as off.
    EXPECT_FALSE(d.IsSoundOn);
}

// Empty text is treated like a missing record: a new player starts and nothing is kept aside,
// unlike a text that cannot be parsed.
TEST_F(GameDataTest, EmptyStoredTextStartsANewPlayer) {
    prefs->SetString(GameManager::GAME_DATA_KEY, "");
    EXPECT_EQ(StartApp().GameData.BingoTickets, 8);
    EXPECT_FALSE(prefs->HasKey(GameManager::GAME_DATA_UNREADABLE_KEY));
}

// The keys the unreadable records were kept under, in order.
std::vector<std::string> KeptKeys(const engine::PrefsStore& store) {
    std::vector<std::string> keys;
    // Matches by prefix, because the time the text was found is added to the key.
    for (const auto& [key, isText] : store.Entries())
        if (isText && key.rfind(GameManager::GAME_DATA_UNREADABLE_KEY, 0) == 0) keys.push_back(key);
    return keys;
}

// The rounds share one store, so the kept texts pile up: after round n there must be n of them. In
// each round the new player's first save must leave the kept text as it is.
TEST_F(GameDataTest, UnreadableRecordIsKeptAsideUnderItsOwnKeyAndANewPlayerStarts) {
    const std::vector<std::string> unreadable = {
        R"({"Gold":120,"Cash":50)",  // cut short
        "not a document",            // not JSON at all
        R"([1,2,3])",                // not an object
        "null",
        "\"game\"",
    };
    std::vector<std::string> keptKeys;
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text);
        prefs->SetString(GameManager::GAME_DATA_KEY, text);
        // Made anew after the text is put in place, so just the lines of this start are counted.
        engine::LogCapture log;

        GameManager& gm = StartApp();
        EXPECT_EQ(gm.GameData.BingoTickets, 8);
        EXPECT_EQ(gm.GameData.UnlockedThemes, std::vector<int>{0});
        // Asserted rather than expected, because the next line indexes the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);

        // Each unreadable text under a key of its own with the time it was found (all in
        // the same second here): no kept text replaces an earlier one.
        keptKeys = KeptKeys(*prefs);
        ASSERT_FALSE(keptKeys.empty());
        // Relies on the store listing its keys so that the newest kept one comes last, even when
        // several were made in the same second.
        EXPECT_EQ(prefs->GetString(keptKeys.back(), ""), text);
        EXPECT_NE(log.Lines()[0].text.find(keptKeys.back()), std::string::npos);
        gm.SaveGameData();
        EXPECT_EQ(prefs->GetString(keptKeys.back(), ""), text);
    }
    ASSERT_EQ(keptKeys.size(), unreadable.size());
    // The first key of a second is the plain time; later ones in that second must differ from it
    // and still be listed after it.
    EXPECT_EQ(keptKeys[0], "game_data_unreadable_20260302-100000");
    for (size_t i = 0; i < unreadable.size(); ++i) EXPECT_EQ(prefs->GetString(keptKeys[i], ""), unreadable[i]);
}

// A number too large or too small is cut to the nearest allowed one: 99999999999 becomes
// 2147483647, and 5000000 tickets become 1000000. A value of the wrong type leaves the member at
// zero or empty. A number no enum value has gives a fixed one: step 5 gives CashOut, -1 gives Show
// and reward 99 gives Macbook.
TEST_F(GameDataTest, OneBadMemberCostsOnlyItselfWithOneLogLineNamingIt) {
    struct Case {
        const char* members;  // put into a saved record that has Gold 500 and Level 7
        const char* member;   // the member the log line names
        void (*check)(const GameData&);
    };
    // In a list only the bad element is lost and the others keep their places: [0,"three",2] loads
    // as {0, 0, 2}, and the log names UnlockedThemes[1]. The smallest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {R"("Cash":99999999999)", "Cash", [](const GameData& d) { EXPECT_EQ(d.Cash, 2147483647); }},
        {R"("Keys":-99999999999)", "Keys", [](const GameData& d) { EXPECT_EQ(d.Keys, -2147483647 - 1); }},
        {R"("Cash":"a lot")", "Cash", [](const GameData& d) { EXPECT_EQ(d.Cash, 0); }},
        {R"("Cash":2.5)", "Cash", [](const GameData& d) { EXPECT_EQ(d.Cash, 0); }},
        {R"("IsSoundOn":1)", "IsSoundOn", [](const GameData& d) { EXPECT_FALSE(d.IsSoundOn); }},
        {R"("UserID":17)", "UserID", [](const GameData& d) { EXPECT_FALSE(d.UserID.has_value()); }},
        {R"("NextResetMissions":"yesterday")", "NextResetMissions",
         [](const GameData& d) { EXPECT_EQ(d.NextResetMissions, DateTime::MinValue()); }},
        {R"("GuideStep":2147483647)", "GuideStep", [](const GameData& d) { EXPECT_EQ(d.GuideStep, bingo::GuideStep::CashOut); }},
        {R"("GuideStep":5)", "GuideStep", [](const GameData& d) { EXPECT_EQ(d.GuideStep, bingo::GuideStep::CashOut); }},
        {R"("GiveawayRandomRewardStep":-1)", "GiveawayRandomRewardStep",
         [](const GameData& d) { EXPECT_EQ(d.GiveawayRandomRewardStep, bingo::GiveawayRandomRewardStep::Show); }},
        {R"("UnlockedThemes":{"a":1})", "UnlockedThemes", [](const GameData& d) { EXPECT_TRUE(d.UnlockedThemes.empty()); }},
        {R"("UnlockedThemes":[0,"three",2])", "UnlockedThemes[1]",
         [](const GameData& d) { EXPECT_EQ(d.UnlockedThemes, (std::vector<int>{0, 0, 2})); }},
        {R"("BallonRewardDatas":[{"RewardID":10,"Value":5},{"RewardID":99,"Value":7}])", "BallonRewardDatas[1].RewardID",
         [](const GameData& d) {
             ASSERT_EQ(d.BallonRewardDatas.size(), 2u);
             EXPECT_EQ(d.BallonRewardDatas[0], (GameData::BallonRewardData{bingo::RewardID::Gold, 5}));
             EXPECT_EQ(d.BallonRewardDatas[1], (GameData::BallonRewardData{bingo::RewardID::Macbook, 7}));
         }},
        {R"("FCashRewards":[{"RewardAmount":true,"TargetLevel":3}])", "FCashRewards[0].RewardAmount",
         [](const GameData& d) {
             ASSERT_TRUE(d.FCashRewards.has_value());
             EXPECT_EQ(d.FCashRewards->at(0).TargetLevel, 3);
         }},
        {R"("BingoTickets":5000000)", "BingoTickets", [](const GameData& d) { EXPECT_EQ(d.BingoTickets, 1000000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // The bad member stands between two good ones, so Gold and Level together show that
        // reading goes on after it as well.
        const std::string text = std::string(R"({"Gold":500,)") + c.members + R"(,"Level":7})";
        prefs->SetString(GameManager::GAME_DATA_KEY, text);
        engine::LogCapture log;
        const GameData& d = StartApp().GameData;
        EXPECT_EQ(d.Gold, 500);
        EXPECT_EQ(d.Level, 7);
        c.check(d);
        ASSERT_EQ(log.Lines().size(), 1u);
        // The colon closes the path, so a line that names only UnlockedThemes does not pass for
        // UnlockedThemes[1].
        EXPECT_EQ(log.Lines()[0].text.rfind(std::string("Player record member ") + c.member + ":", 0), 0u)
            << log.Lines()[0].text;
        // Nothing is kept aside and the stored text stays as it was until the next save.
        EXPECT_TRUE(KeptKeys(*prefs).empty());
        EXPECT_EQ(StoredRecord(), text);
    }
}

TEST_F(GameDataTest, AnOverlongPlayerIdIsCutBeforeItReachesEverySave) {
    // Only the first character takes two bytes and the rest take one, so a cut by bytes further on
    // splits no character and substr gives the same text.
    const std::string id = "\xD0\x98" + std::string(20 * 1024 * 1024, 'x');  // a 20 MB id starting with a Cyrillic letter
    prefs->SetString(GameManager::GAME_DATA_KEY, R"({"Gold":3,"UserID":")" + id + R"("})");
    engine::LogCapture log;
    GameManager& gm = StartApp();
    ASSERT_TRUE(gm.GameData.UserID.has_value());
    EXPECT_EQ(*gm.GameData.UserID, id.substr(0, bingo::kMaxUserIdBytes));
    EXPECT_EQ(log.Count("member UserID"), 1);
    gm.SaveGameData();
    // The whole record has to be small again, as the id is written out with each save.
    EXPECT_LT(StoredRecord().size(), 4096u);
}

TEST_F(GameDataTest, AStoreThatCannotBeReadIsNotANewPlayer) {
    prefs->SetString(GameManager::GAME_DATA_KEY, R"({"Gold":2660})");
    // Puts the record into the file, so that the second store opened below on the same path can
    // read it.
    prefs->Flush();
    FaultyVfs& vfs = FaultyVfs::Get();
    // The flags belong to the whole process and may still be set from another test.
    vfs.Reset();
    auto faulty = std::make_unique<engine::PrefsStore>(dataDir + "/prefs.sqlite3", engine::PrefsStore::Mode::ReadWrite,
                                                       FaultyVfs::NAME);
    // The app takes its store from the context, so the following starts read through the faulty
    // one.
    context.prefs = faulty.get();
    vfs.failReads = true;
    // A failed read must not look like a missing record: a new player would start, and its first
    // save would replace the 2660 coins.
    EXPECT_THROW(StartApp(), engine::StoreError);
    vfs.failReads = false;
    // Nothing was written over the record, and it reads whole once the store reads again.
    EXPECT_EQ(faulty->GetString(GameManager::GAME_DATA_KEY, ""), R"({"Gold":2660})");
    EXPECT_EQ(StartApp().GameData.Gold, 2660);

    // An unreadable record that cannot be kept aside is not replaced by a new player either.
    faulty->SetString(GameManager::GAME_DATA_KEY, "not a document");
    // The bad text must be on disk before the disk is declared full, or this write would fail
    // instead of the attempt to keep the text aside.
    ASSERT_TRUE(faulty->Flush());
    vfs.diskFull = true;
    EXPECT_THROW(StartApp(), engine::StoreError);
    vfs.Reset();
    EXPECT_EQ(faulty->GetString(GameManager::GAME_DATA_KEY, ""), "not a document");
    // The game goes first and the context returns to the fixture's store, as faulty is destroyed
    // at the end of this test and nothing may use it after that.
    game.reset();
    context.prefs = prefs.get();
}

// StartApp is not called here, so the static call finds no manager; it must then return without
// creating a record.
TEST_F(GameDataTest, SaveAndUpdateWithoutAGameManagerDoesNothing) {
    GameManager::SaveGameDataAndUpdateBalances();
    EXPECT_FALSE(prefs->HasKey(GameManager::GAME_DATA_KEY));
}

}  // namespace
