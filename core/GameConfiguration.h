// The designer's tables and settings for the whole app run, with the lookups by id and
// the random pickers the reward features draw from.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfigurationRows.h"
#include "core/TaskItemData.h"
#include "engine/Random.h"

namespace bingo {

// The design data itself, as read from assets/data/configuration.json. Values set here
// are the ones an object has before any design data is loaded.
struct GameConfigurationTables {
    int TargetFPS = 60;
    float MinLoadingDuration = 2;  // seconds
    int GiveawayUnlockLevel = 0;
    int BalanceUnlockLevel = 0;
    int PiggyUnlockValue = 0;
    std::optional<std::vector<TaskItemData>> FCashRewards;
    std::optional<std::vector<TaskItemData>> FGoldRewards;
    std::string PrivacyPolicyURL;
    std::string TermsOfUseURL;
    std::string RateUsUrl;
    std::vector<BalanceConfig> BalanceConfigs;
    std::vector<MissionData> MissionsData;
    std::vector<PaymentData> PaymentsData;
    std::vector<PaymentData> PaymentsSecondData;
    std::vector<CellLockIconData> TicketCellLockIconData;
    std::vector<MissionIconData> MissionsIconData;
    std::vector<BallSpriteData> BallBackgroundData;
    std::vector<ConfigExtraReward> ExtraRewardsConfig;
    std::vector<PiggyBankCashConfig> PiggyBankCashConfigs;  // ascending MaxCash
    std::vector<ThemeConfig> ThemeConfigs;
    std::string BingoClosedCellIcon;

    template <class V>
    void Fields(V& v) {
        v("TargetFPS", TargetFPS);
        v("MinLoadingDuration", MinLoadingDuration);
        v("GiveawayUnlockLevel", GiveawayUnlockLevel);
        v("BalanceUnlockLevel", BalanceUnlockLevel);
        v("PiggyUnlockValue", PiggyUnlockValue);
        v("FCashRewards", FCashRewards);
        v("FGoldRewards", FGoldRewards);
        v("PrivacyPolicyURL", PrivacyPolicyURL);
        v("TermsOfUseURL", TermsOfUseURL);
        v("RateUsUrl", RateUsUrl);
        v("BalanceConfigs", BalanceConfigs);
        v("MissionsData", MissionsData);
        v("PaymentsData", PaymentsData);
        v("PaymentsSecondData", PaymentsSecondData);
        v("TicketCellLockIconData", TicketCellLockIconData);
        v("MissionsIconData", MissionsIconData);
        v("BallBackgroundData", BallBackgroundData);
        v("ExtraRewardsConfig", ExtraRewardsConfig);
        v("PiggyBankCashConfigs", PiggyBankCashConfigs);
        v("ThemeConfigs", ThemeConfigs);
        v("BingoClosedCellIcon", BingoClosedCellIcon);
    }
};

class GameConfiguration : public GameConfigurationTables {
public:
    // The shared instance: the latest one created, cleared when it is destroyed.
    static GameConfiguration* Instance;

    GameConfiguration();
    ~GameConfiguration();
    GameConfiguration(const GameConfiguration&) = delete;
    GameConfiguration& operator=(const GameConfiguration&) = delete;

    // Replaces the tables with the design data in `path`. When the file cannot be read
    // the tables stay as they are, one error line is logged and false returned.
    bool LoadFromFile(const std::string& path);
    // The same from JSON text; `source` names it in the log line.
    bool LoadFromText(const std::string& text, const std::string& source = "configuration");

    // Lookups. The first two need a row (std::out_of_range without one); the others
    // fall back to an all-zero row or no picture.
    BalanceConfig GetBalanceItem(RewardID id) const;
    CellLockIconData GetCellLockIconData(LockType id) const;
    ThemeConfig GetThemeConfig(int id) const;
    ConfigExtraReward GetExtraReward(ExtraType id) const;
    std::string GetBallBackground(int number) const;
    std::string GetMissionIcon(MissionRewardID id) const;

    // Every extra-reward row, in configuration order (a new list).
    std::vector<ConfigExtraReward> GetRandomExtraReward() const;
    // The player holds at least the kind's Limit.
    bool IsLimited(RewardID id) const;
    // Piggy cash of the first tier whose MaxCash holds offset + the bank's balance; 0 past the last.
    int GetRandomPiggyCash(int offset) const;
    // The bank's balance has not passed the last tier.
    bool CheckCanShowPiggyBank() const;
    // A random prize row for the giveaway bubbles, or none when the pick is limited.
    std::optional<BalanceConfig> GetRandomBalance();
    // The fragment and Empty rows in random order.
    std::vector<BalanceConfig> GetRandomBalancesWithoutRepeats() const;

private:
    engine::Random _rnd;
};

}  // namespace bingo
