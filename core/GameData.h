// The player's record: every balance, counter, flag and date that outlives an app run,
// saved whole as one JSON document under "game_data" after every change.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TaskItemData.h"
#include "core/Types.h"
#include "engine/DateTime.h"

namespace engine {
class IClock;
}

namespace bingo {

// The most tickets a player can hold.
inline constexpr int kMaxBingoTickets = 1000000;
// The longest player id kept; a real one is a few dozen characters, and the id goes into
// every save and every analytics event.
inline constexpr size_t kMaxUserIdBytes = 128;

struct GameData {
    // A pending reward of the hub's gift balloon.
    struct BallonRewardData {
        ::bingo::RewardID RewardID{};
        int Value = 0;

        template <class V>
        void Fields(V& v) {
            v("RewardID", RewardID);
            v("Value", Value);
        }
        bool operator==(const BallonRewardData&) const = default;
    };

    // Every field starts at its zero value; a new player's values are set by
    // GameManager when no record is stored. The order is the document's member order.
    bool IsTermsOuUseAccepted = false;
    bool IsGuideCursorCash = false;
    bool IsGuideCursorCoins = false;
    bool IsGuideExtraReward = false;
    ::bingo::GuideStep GuideStep{};
    ::bingo::GiveawayRandomRewardStep GiveawayRandomRewardStep{};
    bool IsCloaced = false;
    bool IsSoundOn = false;
    bool IsMusicOn = false;
    bool IsRateUs = false;
    bool IsFirstTimeRewarded = false;
    int CashoutTasksVideos = 0;
    int CashoutTasksDays = 0;
    int FreeTickets = 0;
    std::optional<std::string> UserID;
    int TotalRewardedAdViewed = 0;
    int TotalInterstitialAdViewed = 0;
    engine::DateTime UserLastDay;
    engine::DateTime NextResetMissions;
    engine::DateTime NextResetFreeTicketsCounter;
    engine::DateTime NextFreeTicketsCounter;
    engine::DateTime NextBallonGenerate;
    engine::DateTime NextCashBallonGenerate;
    int CurrentCashBallonToday = 0;
    std::vector<BallonRewardData> BallonRewardDatas;
    int Level = 0;
    int Gold = 0;
    int Cash = 0;  // hundredths of the currency unit
    int Keys = 0;
    int BingoTickets = 0;
    int TotalBingoCount = 0;
    int TotalLuckyWheelCount = 0;
    int TotalLuckySpinCount = 0;
    int PiggyBankBalance = 0;
    bool IsAsyncAdsLoading = false;
    int SamsungPhoneFragment = 0;
    int MACFragment = 0;
    int TVFragment = 0;
    int LVBagFragment = 0;
    int IPadFragment = 0;
    int DysonHairDryerFragment = 0;
    int NintendoSwitchFragment = 0;
    int PhilipsCoffeeMachineFragment = 0;
    int GucciPerfumeFragment = 0;
    int ChanelLipstickFragment = 0;
    int CashoutTasksBingo = 0;
    int GiveawayUnlockLevel = 0;
    int BalanceUnlockLevel = 0;
    int PiggyUnlockValue = 0;
    int PiggyValue = 0;
    std::optional<std::vector<TaskItemData>> FCashRewards;
    std::optional<std::vector<TaskItemData>> FGoldRewards;
    std::vector<int> CashRewardsCompleted;
    std::vector<int> GoldRewardsCompleted;
    std::vector<int> UnlockedThemes;
    int SelectedThemeID = 0;

    template <class V>
    void Fields(V& v) {
        v("IsTermsOuUseAccepted", IsTermsOuUseAccepted);
        v("IsGuideCursorCash", IsGuideCursorCash);
        v("IsGuideCursorCoins", IsGuideCursorCoins);
        v("IsGuideExtraReward", IsGuideExtraReward);
        v("GuideStep", GuideStep);
        v("GiveawayRandomRewardStep", GiveawayRandomRewardStep);
        v("IsCloaced", IsCloaced);
        v("IsSoundOn", IsSoundOn);
        v("IsMusicOn", IsMusicOn);
        v("IsRateUs", IsRateUs);
        v("IsFirstTimeRewarded", IsFirstTimeRewarded);
        v("CashoutTasksVideos", CashoutTasksVideos);
        v("CashoutTasksDays", CashoutTasksDays);
        v("FreeTickets", FreeTickets);
        v("UserID", UserID);
        v("TotalRewardedAdViewed", TotalRewardedAdViewed);
        v("TotalInterstitialAdViewed", TotalInterstitialAdViewed);
        v("UserLastDay", UserLastDay);
        v("NextResetMissions", NextResetMissions);
        v("NextResetFreeTicketsCounter", NextResetFreeTicketsCounter);
        v("NextFreeTicketsCounter", NextFreeTicketsCounter);
        v("NextBallonGenerate", NextBallonGenerate);
        v("NextCashBallonGenerate", NextCashBallonGenerate);
        v("CurrentCashBallonToday", CurrentCashBallonToday);
        v("BallonRewardDatas", BallonRewardDatas);
        v("Level", Level);
        v("Gold", Gold);
        v("Cash", Cash);
        v("Keys", Keys);
        v("BingoTickets", BingoTickets);
        v("TotalBingoCount", TotalBingoCount);
        v("TotalLuckyWheelCount", TotalLuckyWheelCount);
        v("TotalLuckySpinCount", TotalLuckySpinCount);
        v("PiggyBankBalance", PiggyBankBalance);
        v("IsAsyncAdsLoading", IsAsyncAdsLoading);
        v("SamsungPhoneFragment", SamsungPhoneFragment);
        v("MACFragment", MACFragment);
        v("TVFragment", TVFragment);
        v("LVBagFragment", LVBagFragment);
        v("IPadFragment", IPadFragment);
        v("DysonHairDryerFragment", DysonHairDryerFragment);
        v("NintendoSwitchFragment", NintendoSwitchFragment);
        v("PhilipsCoffeeMachineFragment", PhilipsCoffeeMachineFragment);
        v("GucciPerfumeFragment", GucciPerfumeFragment);
        v("ChanelLipstickFragment", ChanelLipstickFragment);
        v("CashoutTasksBingo", CashoutTasksBingo);
        v("GiveawayUnlockLevel", GiveawayUnlockLevel);
        v("BalanceUnlockLevel", BalanceUnlockLevel);
        v("PiggyUnlockValue", PiggyUnlockValue);
        v("PiggyValue", PiggyValue);
        v("FCashRewards", FCashRewards);
        v("FGoldRewards", FGoldRewards);
        v("CashRewardsCompleted", CashRewardsCompleted);
        v("GoldRewardsCompleted", GoldRewardsCompleted);
        v("UnlockedThemes", UnlockedThemes);
        v("SelectedThemeID", SelectedThemeID);
    }

    bool operator==(const GameData&) const = default;
};

// Reads a stored "game_data" text member by member: a bad member costs only itself, and
// members outside their range of meaning (tickets above the cap, an overlong player id)
// are brought back into it. `notes` receives one line per member that was not read as
// written. False, with `out` at its zero values, only when the text is not a JSON object.
bool ReadGameDataDocument(std::string_view text, GameData& out, const engine::IClock& clock,
                          std::vector<std::string>& notes, std::string* error = nullptr);

}  // namespace bingo
