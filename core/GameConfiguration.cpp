/*
 * Parses the design JSON into a scratch set of tables and moves it over the live one only after
 * the whole text was read. Lookups then scan the rows in configuration order, so the first match
 * wins, and they return copies that outlive a reload. The limit, piggy-bank and giveaway methods
 * also read the player's balances through the game manager, which must exist by then; loading and
 * plain lookups work without it.
 */
#include "core/GameConfiguration.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/GameManager.h"
#include "core/utils/ListUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace bingo {

GameConfiguration* GameConfiguration::Instance = nullptr;

bool BallNumberRange::Covers(int number) const {
    // The end is summed in 64 bits because First + Count may pass the int range. It is exclusive:
    // 16 and 15 give 31, so 30 is covered and 31 is not.
    return number >= First && static_cast<int64_t>(number) < static_cast<int64_t>(First) + Count;
}

int Range::RandomIncludeMax() const { return RandomIncludeMax(engine::Random::Shared()); }

int Range::RandomIncludeMax(engine::Random& rnd) const {
    // Equal ends return here without drawing a number. Otherwise the upper bound of Next is
    // exclusive, so 2 to 4 becomes Next(2, 5).
    if (max <= min) return min;
    return rnd.Next(min, max + 1);
}

namespace {

// The player record the pickers read; they have no meaning before the game manager exists.
const GameData& PlayerRecord() {
    if (!GameManager::Instance) throw std::logic_error("GameConfiguration: the game manager does not exist yet");
    return GameManager::Instance->GameData;
}

bool IsCurrencyOrLevel(RewardID id) {
    return id == RewardID::Gold || id == RewardID::Cash || id == RewardID::Level;
}

}  // namespace

GameConfiguration::GameConfiguration() { Instance = this; }

GameConfiguration::~GameConfiguration() {
    // A newer instance may have taken the pointer over; destroying the older one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

bool GameConfiguration::LoadFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("Configuration file not found! [" + path + "]");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return LoadFromText(text.str(), path);
}

bool GameConfiguration::LoadFromText(const std::string& text, const std::string& source) {
    GameConfigurationTables tables;
    std::string error;
    if (!engine::json::Read(text, tables, &error)) {
        engine::Log::Error("Configuration not readable! [" + source + "] " + error);
        return false;
    }
    // The cast assigns the table part alone, so the generator keeps its state across a reload.
    // References to the old rows do not survive this.
    static_cast<GameConfigurationTables&>(*this) = std::move(tables);
    return true;
}

BalanceConfig GameConfiguration::GetBalanceItem(RewardID id) const {
    for (const auto& row : BalanceConfigs)
        if (row.ID == id) return row;
    throw std::out_of_range("No balance config for reward " + std::string(ToString(id)));
}

CellLockIconData GameConfiguration::GetCellLockIconData(LockType id) const {
    for (const auto& row : TicketCellLockIconData)
        if (row.ID == id) return row;
    throw std::out_of_range("No lock picture for lock " + std::string(ToString(id)));
}

ThemeConfig GameConfiguration::GetThemeConfig(int id) const {
    for (const auto& row : ThemeConfigs)
        if (row.ID == id) return row;
    return {};
}

ConfigExtraReward GameConfiguration::GetExtraReward(ExtraType id) const {
    for (const auto& row : ExtraRewardsConfig)
        if (row.RewardType == id) return row;
    return {};
}

std::string GameConfiguration::GetBallBackground(int number) const {
    for (const auto& row : BallBackgroundData)
        if (row.Range.Covers(number)) return row.Background;
    return {};
}

std::string GameConfiguration::GetMissionIcon(MissionRewardID id) const {
    for (const auto& row : MissionsIconData)
        if (row.ID == id) return row.Icon;
    return {};
}

std::vector<ConfigExtraReward> GameConfiguration::GetRandomExtraReward() const { return ExtraRewardsConfig; }

bool GameConfiguration::IsLimited(RewardID id) const {
    if (!GameManager::Instance) throw std::logic_error("GameConfiguration: the game manager does not exist yet");
    // The limit itself counts: with Limit 50, a balance of 50 is limited and 49 is not. A Limit of
    // 0 makes a kind limited even with nothing held.
    return GameManager::Instance->GetRewardValue(id) >= GetBalanceItem(id).Limit;
}

int GameConfiguration::GetRandomPiggyCash(int offset) const {
    // Summed in 64 bits so that a large balance cannot wrap round and match a low tier.
    const int64_t fill = static_cast<int64_t>(offset) + PlayerRecord().PiggyBankBalance;
    // Relies on ascending tiers. With tiers of 100 and 200, a bank of 90 and an offset of 20 give
    // 110, which passes the first and takes the second.
    for (const auto& row : PiggyBankCashConfigs)
        if (row.MaxCash >= fill) return row.RewardValue;
    return 0;
}

bool GameConfiguration::CheckCanShowPiggyBank() const {
    // Without tiers the bound is 0, so a bank holding anything fails the test.
    const int lastMax = PiggyBankCashConfigs.empty() ? 0 : PiggyBankCashConfigs.back().MaxCash;
    return lastMax >= PlayerRecord().PiggyBankBalance;
}

std::optional<BalanceConfig> GameConfiguration::GetRandomBalance() {
    const int count = static_cast<int>(BalanceConfigs.size());
    // Without a prize row the first pick could never end.
    if (std::none_of(BalanceConfigs.begin(), BalanceConfigs.end(),
                     [](const BalanceConfig& row) { return !IsCurrencyOrLevel(row.ID); })) {
        engine::Log::Error("No prize row in the balance configs to pick from!");
        return std::nullopt;
    }
    BalanceConfig row;
    do {
        row = BalanceConfigs[_rnd.Next(0, count)];
    } while (IsCurrencyOrLevel(row.ID));
    // A limited prize gets one more, unfiltered, chance.
    if (IsLimited(row.ID)) row = BalanceConfigs[_rnd.Next(0, count)];
    // Tests whichever row is held now: the first draw if it was below its limit, otherwise the
    // replacement, which can be a currency or the same row again.
    if (IsLimited(row.ID)) return std::nullopt;
    return row;
}

std::vector<BalanceConfig> GameConfiguration::GetRandomBalancesWithoutRepeats() const {
    std::vector<BalanceConfig> prizes;
    for (const auto& row : BalanceConfigs) {
        // Kinds are excluded by name, so a new reward kind is offered unless it is listed here.
        switch (row.ID) {
            case RewardID::Gold:
            case RewardID::Cash:
            case RewardID::Level:
            case RewardID::BingoTicket:
            case RewardID::MoreCash:
            case RewardID::MoreGold:
            case RewardID::Key:
                break;
            default:
                prizes.push_back(row);
        }
    }
    return ListUtils::Shuffle(prizes);
}

}  // namespace bingo
