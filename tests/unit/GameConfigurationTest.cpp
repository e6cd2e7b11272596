// The designer's tables: lookups by id, the random pickers the reward features draw
// from, and the design data itself being complete enough for every feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Log.h"

using bingo::BalanceConfig;
using bingo::ExtraType;
using bingo::GameConfiguration;
using bingo::LockType;
using bingo::MissionRewardID;
using bingo::RewardID;

namespace {

// The app is started in the constructor, so a test begins with the loaded design data and a new
// player, then overwrites just the tables and balances it is about.
class GameConfigurationTest : public CoreFixture {
protected:
    GameConfigurationTest() { StartApp(); }

    static BalanceConfig Row(RewardID id, int limit) {
        BalanceConfig row;
        row.ID = id;
        row.Title = "t" + std::to_string(static_cast<int>(id));
        row.Limit = limit;
        return row;
    }
    // Draws `n` times and counts the results by id; -1 counts "none".
    std::map<int, int> DrawBalances(int n) {
        std::map<int, int> seen;
        for (int i = 0; i < n; ++i) {
            const auto row = configuration->GetRandomBalance();
            ++seen[row ? static_cast<int>(row->ID) : -1];
        }
        return seen;
    }
};

// Far above any balance these tests set, so a row with this limit never counts as limited.
constexpr int kNoLimit = 1000000;

// The fill is balance plus offset, and a tier holds it up to and including its first number. So
// 100 still pays 5, 101 pays 10, 250 + 50 = 300 pays 10, and 250 + 60 = 310 is past the last tier
// and pays 0.
TEST_F(GameConfigurationTest, PiggyCashComesFromTheFirstTierHoldingTheFill) {
    configuration->PiggyBankCashConfigs = {{100, 5}, {300, 10}};
    struct Case {
        int balance;
        int offset;
        int cash;
    };
    for (const Case c : {Case{0, 0, 5}, Case{100, 0, 5}, Case{101, 0, 10}, Case{250, 0, 10}, Case{250, 50, 10},
                         Case{250, 60, 0}, Case{300, 0, 10}, Case{301, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.balance << " + " << c.offset);
        game->GameData.PiggyBankBalance = c.balance;
        EXPECT_EQ(configuration->GetRandomPiggyCash(c.offset), c.cash);
    }
}

// The last tier's bound is included: 300 shows, 301 does not. An empty table acts as if that bound
// were 0, so the bank shows at balance 0, though it pays nothing, and hides from 1 on.
TEST_F(GameConfigurationTest, PiggyBankShowsUntilTheBalancePassesTheLastTier) {
    configuration->PiggyBankCashConfigs = {{100, 5}, {300, 10}};
    for (const auto& [balance, shows] : std::vector<std::pair<int, bool>>{{0, true}, {300, true}, {301, false}}) {
        game->GameData.PiggyBankBalance = balance;
        EXPECT_EQ(configuration->CheckCanShowPiggyBank(), shows) << balance;
    }
    configuration->PiggyBankCashConfigs.clear();
    game->GameData.PiggyBankBalance = 0;
    EXPECT_EQ(configuration->GetRandomPiggyCash(0), 0);
    EXPECT_TRUE(configuration->CheckCanShowPiggyBank());
    game->GameData.PiggyBankBalance = 1;
    EXPECT_FALSE(configuration->CheckCanShowPiggyBank());
}

TEST_F(GameConfigurationTest, RandomBalanceNeverOffersCoinsCashOrLevelFirst) {
    // The picks are random, so the number of draws matters: at least 11 different prizes have to
    // turn up below, and a much shorter run could miss one by chance.
    const auto seen = DrawBalances(400);
    for (RewardID id : {RewardID::Gold, RewardID::Cash, RewardID::Level})
        EXPECT_EQ(seen.count(static_cast<int>(id)), 0u);
    EXPECT_EQ(seen.count(-1), 0u);  // a new player holds no limited prize
    EXPECT_GT(seen.size(), 10u);
}

// Coins are barred from the first pick, which leaves only the TV row, and a balance of 0 already
// reaches its limit of 0. The second pick is made from both rows: Gold is returned as it is, while
// TV is limited again and gives none.
TEST_F(GameConfigurationTest, LimitedFirstPickGetsOneUnfilteredSecondPick) {
    // The prize is always limited, so every result comes from the second pick.
    configuration->BalanceConfigs = {Row(RewardID::Gold, kNoLimit), Row(RewardID::TV, 0)};
    const auto seen = DrawBalances(200);
    // at() throws when an id was never drawn, so a missing result fails the test here too.
    EXPECT_GT(seen.at(static_cast<int>(RewardID::Gold)), 0);  // the second pick may be coins
    EXPECT_GT(seen.at(-1), 0);                                 // or the limited prize again: none
    EXPECT_EQ(seen.count(static_cast<int>(RewardID::TV)), 0u);
}

TEST_F(GameConfigurationTest, RandomBalanceOffersAPrizeUntilItsLimit) {
    configuration->BalanceConfigs = {Row(RewardID::Cash, kNoLimit), Row(RewardID::Level, kNoLimit),
                                     Row(RewardID::Macbook, 3)};
    game->GameData.MACFragment = 2;
    // Cash and Level are barred from the first pick and 2 is below the limit of 3, so all 50 draws
    // give Macbook, whose id is 0.
    EXPECT_EQ(DrawBalances(50), (std::map<int, int>{{0, 50}}));
    game->GameData.MACFragment = 3;
    // At 3 of 3 the prize is limited. The second pick may give Cash, Level or nothing, but not
    // Macbook.
    EXPECT_EQ(DrawBalances(50).count(0), 0u);
}

// Neither table has a row the first pick may take: one is empty and the other holds only coins.
// There is then no second pick to fall back on, so the caller gets an empty optional and has to
// handle it.
TEST_F(GameConfigurationTest, RandomBalanceWithoutAnyPrizeRowGivesNone) {
    for (const auto& rows : {std::vector<BalanceConfig>{}, std::vector<BalanceConfig>{Row(RewardID::Gold, kNoLimit)}}) {
        configuration->BalanceConfigs = rows;
        // Made anew in each round, so the single expected line belongs to this table alone.
        engine::LogCapture log;
        EXPECT_FALSE(configuration->GetRandomBalance().has_value());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(GameConfigurationTest, PrizeListKeepsFragmentsAndEmptyInRandomOrder) {
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 20; ++i) {
        std::vector<int> ids;
        for (const auto& row : configuration->GetRandomBalancesWithoutRepeats())
            ids.push_back(static_cast<int>(row.ID));
        // The drawn order is stored before the sort below, which serves only to compare the
        // contents. With 11 rows, 20 equal shuffles in a row are practically impossible.
        orders.insert(ids);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13}));
    }
    EXPECT_GT(orders.size(), 1u);
}

// A balance that reaches the limit is limited, not just one that passes it: 3 of 4 is free, 4 of 4
// is limited, and so is 5 with a limit of 2.
TEST_F(GameConfigurationTest, IsLimitedComparesTheBalanceWithTheLimit) {
    configuration->BalanceConfigs = {Row(RewardID::IPad, 4), Row(RewardID::Key, 2)};
    game->GameData.IPadFragment = 3;
    EXPECT_FALSE(configuration->IsLimited(RewardID::IPad));
    game->GameData.IPadFragment = 4;
    EXPECT_TRUE(configuration->IsLimited(RewardID::IPad));
    game->GameData.Keys = 5;
    EXPECT_TRUE(configuration->IsLimited(RewardID::Key));
}

// A row holds the first number and how many follow from it, not the last number: {16, 15} covers
// 16 to 16 + 15 - 1 = 30. Numbers outside every row give an empty path.
TEST_F(GameConfigurationTest, BallRowsCoverTheirFirstNumberAndCount) {
    configuration->BallBackgroundData = {{{16, 15}, "art/b.svg"}};
    EXPECT_EQ(configuration->GetBallBackground(15), "");
    EXPECT_EQ(configuration->GetBallBackground(16), "art/b.svg");
    EXPECT_EQ(configuration->GetBallBackground(30), "art/b.svg");
    EXPECT_EQ(configuration->GetBallBackground(31), "");
}

// Exactly four values, 2 to 5, must come up, so a range that left out its upper end would give
// only three. With equal ends the single value comes back.
TEST_F(GameConfigurationTest, RangeIncludesBothEnds) {
    const bingo::Range range{2, 5};
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) ++seen[range.RandomIncludeMax()];
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.begin()->first, 2);
    EXPECT_EQ(seen.rbegin()->first, 5);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((bingo::Range{7, 7}.RandomIncludeMax()), 7);
}

// With the tables empty, balance items and lock icons throw, so their callers rely on the rows
// being there. Themes, extra rewards and mission icons give a default value or an empty path
// instead, which their callers must be ready for.
TEST_F(GameConfigurationTest, RequiredLookupsFailWithoutARowOthersFallBack) {
    configuration->BalanceConfigs.clear();
    configuration->TicketCellLockIconData.clear();
    configuration->ThemeConfigs.clear();
    configuration->ExtraRewardsConfig.clear();
    configuration->MissionsIconData.clear();
    EXPECT_THROW(configuration->GetBalanceItem(RewardID::Gold), std::out_of_range);
    EXPECT_THROW(configuration->GetCellLockIconData(LockType::Star), std::out_of_range);
    EXPECT_EQ(configuration->GetThemeConfig(2), bingo::ThemeConfig{});
    EXPECT_EQ(configuration->GetExtraReward(ExtraType::Mul), bingo::ConfigExtraReward{});
    EXPECT_EQ(configuration->GetMissionIcon(MissionRewardID::LuckySpin), "");
}

TEST_F(GameConfigurationTest, LookupsReturnTheFirstMatchingRow) {
    // Two rows share ID 1, and the earlier one wins: the price is 10, not 20. The order of rows in
    // the table therefore matters.
    configuration->ThemeConfigs = {{1, RewardID::Gold, 10, "a", "b"}, {1, RewardID::Cash, 20, "c", "d"}};
    EXPECT_EQ(configuration->GetThemeConfig(1).Price, 10);
    // This call gives the whole table in its own order, not one drawn row.
    EXPECT_EQ(configuration->GetRandomExtraReward(), configuration->ExtraRewardsConfig);
    EXPECT_EQ(configuration->GetExtraReward(ExtraType::Close).RewardType, ExtraType::Close);
}

TEST_F(GameConfigurationTest, UnreadableDesignDataLeavesTheTablesAlone) {
    const auto before = configuration->BalanceConfigs;
    engine::LogCapture log;
    EXPECT_FALSE(configuration->LoadFromFile(dataDir + "/missing.json"));
    const std::string broken = dataDir + "/broken.json";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before LoadFromFile opens it. The JSON itself is valid; only the type of the value
    // is wrong.
    std::ofstream(broken) << R"({"TargetFPS": "fast"})";
    EXPECT_FALSE(configuration->LoadFromFile(broken));
    EXPECT_EQ(log.Lines().size(), 2u);
    // A load that fails must not leave half of a file applied: the rows and TargetFPS stay as they
    // were.
    EXPECT_EQ(configuration->BalanceConfigs, before);
    EXPECT_EQ(configuration->TargetFPS, 60);
}

// The shipped design data: every feature finds the rows it needs.
class DesignDataTest : public GameConfigurationTest {};

TEST_F(DesignDataTest, EveryRewardKindHasARowWithItsPictures) {
    for (int i = 0; i < bingo::kRewardIDCount; ++i) {
        const auto id = static_cast<RewardID>(i);
        SCOPED_TRACE(bingo::ToString(id));
        const BalanceConfig row = configuration->GetBalanceItem(id);
        EXPECT_FALSE(row.Icon.empty());
        EXPECT_FALSE(row.SecondIcon.empty());
        // Only fragments are collected towards a target in this loop; Key needs one as well and is
        // checked after it.
        if (bingo::IsFragment(id)) {
            EXPECT_GT(row.Target, 0);
        }
        // A balance equal to the limit counts as limited, so a limit of 0 would bar the reward
        // from the start.
        EXPECT_GT(row.Limit, 0);  // Empty is never limited
    }
    EXPECT_GT(configuration->GetBalanceItem(RewardID::Key).Target, 0);
}

TEST_F(DesignDataTest, EveryLockMissionAndBallHasAPicture) {
    // The loops end at a named kind, so a lock added after Star or a mission added after LuckySpin
    // is covered only once the end is moved.
    for (int i = 0; i <= static_cast<int>(LockType::Star); ++i)
        EXPECT_FALSE(configuration->GetCellLockIconData(static_cast<LockType>(i)).Icon.empty()) << i;
    for (int i = 0; i <= static_cast<int>(MissionRewardID::LuckySpin); ++i)
        EXPECT_FALSE(configuration->GetMissionIcon(static_cast<MissionRewardID>(i)).empty()) << i;
    for (int number = 1; number <= 75; ++number)
        EXPECT_FALSE(configuration->GetBallBackground(number).empty()) << number;
    EXPECT_FALSE(configuration->BingoClosedCellIcon.empty());
}

TEST_F(DesignDataTest, TablesFollowTheRulesTheFeaturesRelyOn) {
    const auto& c = *configuration;
    for (const auto& m : c.MissionsData)
        EXPECT_TRUE(m.RewardID == RewardID::Gold || m.RewardID == RewardID::Cash) << m.Title;
    // The first tier that holds the fill is taken, so the bounds must rise strictly. With 300
    // placed before 100, a fill of 50 would stop at the 300 tier and the 100 tier would never be
    // reached.
    for (size_t i = 1; i < c.PiggyBankCashConfigs.size(); ++i)
        EXPECT_LT(c.PiggyBankCashConfigs[i - 1].MaxCash, c.PiggyBankCashConfigs[i].MaxCash);
    EXPECT_EQ(c.GetThemeConfig(0).ID, 0);  // every player owns theme 0
    // The ID alone does not prove that the row exists, because a missing theme comes back as a
    // default ThemeConfig; the picture is the stronger sign.
    EXPECT_FALSE(c.GetThemeConfig(0).TicketCard.empty());
    for (ExtraType t : {ExtraType::Add, ExtraType::Mul, ExtraType::Close})
        EXPECT_FALSE(c.GetExtraReward(t).Icon.empty()) << bingo::ToString(t);
    int firstThree = 0;
    // Negative values count as 0 and take nothing from the sum: 2, -1 and 1 give 3, not 2.
    for (const auto& e : c.ExtraRewardsConfig) firstThree += std::max(0, e.MustBeInThreeTimes);
    EXPECT_GE(firstThree, 3);  // the first three draws of a game always find a reward
    // Both lists are optional and dereferenced below, so the test has to stop here if one is
    // absent.
    ASSERT_TRUE(c.FCashRewards && c.FGoldRewards);
    for (const auto* tasks : {&*c.FCashRewards, &*c.FGoldRewards})
        for (const auto& t : *tasks) EXPECT_LT(t.TargetLevel, c.BalanceUnlockLevel);  // claimable before the switch
    EXPECT_FALSE(c.PaymentsData.empty());
    EXPECT_FALSE(c.PaymentsSecondData.empty());
    // rfind with position 0 only matches at the very start, so this checks the prefix.
    for (const std::string* url : {&c.PrivacyPolicyURL, &c.TermsOfUseURL, &c.RateUsUrl})
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
}

// First collects every path and title from the tables, then checks them in one go, so a table
// added to the design data has to be added to the collection here as well.
TEST_F(DesignDataTest, EveryPictureExistsAndEveryTitleIsTranslated) {
    const auto& c = *configuration;
    std::vector<std::string> pictures = {c.BingoClosedCellIcon};
    std::vector<std::string> titles;
    for (const auto& r : c.BalanceConfigs) {
        pictures.insert(pictures.end(), {r.Icon, r.SecondIcon});
        titles.push_back(r.Title);
    }
    for (const auto& r : c.MissionsData) titles.push_back(r.Title);
    for (const auto* list : {&c.PaymentsData, &c.PaymentsSecondData})
        for (const auto& r : *list) {
            pictures.insert(pictures.end(), {r.Icon, r.SecondIcon});
            titles.push_back(r.Title);
        }
    for (const auto& r : c.TicketCellLockIconData) pictures.push_back(r.Icon);
    for (const auto& r : c.MissionsIconData) pictures.push_back(r.Icon);
    for (const auto& r : c.BallBackgroundData) pictures.push_back(r.Background);
    for (const auto& r : c.ExtraRewardsConfig) pictures.push_back(r.Icon);
    for (const auto& r : c.ThemeConfigs) pictures.insert(pictures.end(), {r.TicketCardIcon, r.TicketCard});

    for (const auto& p : pictures) EXPECT_TRUE(std::filesystem::exists(context.assetsDir + "/" + p)) << p;
    for (const char* locale : {"en", "ru"}) {
        localization.SetLocale(locale);
        // Made after the locale is switched, so only lines logged while formatting the titles
        // count.
        engine::LogCapture log;
        // A title that comes back unchanged is taken as untranslated, so a translation that equals
        // its key would fail too. The argument is passed whether or not the title uses it.
        for (const auto& t : titles) EXPECT_NE(localization.Format(t, {{"0", 3}}), t) << locale << " " << t;
        EXPECT_TRUE(log.Lines().empty()) << locale;
    }
}

}  // namespace
