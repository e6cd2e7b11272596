// The economy's centre: owns the player record, books and reads balances, charges
// tickets for games, runs the start-up resets and answers which features are open.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/GameData.h"
#include "core/Types.h"
#include "engine/Event.h"
#include "engine/Tween.h"

namespace engine {
class Node;
}

namespace bingo {

class RewardFlights;

class GameManager {
public:
    static constexpr const char* GAME_DATA_KEY = "game_data";
    // Where a stored record that cannot be read is kept, so that it is never lost: under
    // this key followed by "_" and the time it was found, each one under a key of its own.
    static constexpr const char* GAME_DATA_UNREADABLE_KEY = "game_data_unreadable";
    // The most tickets a player can hold.
    static constexpr int MAX_BINGO_TICKETS = kMaxBingoTickets;
    // The mission counters start over this long after their last reset.
    static constexpr double MISSIONS_RESET_HOURS = 10;

    // The shared instance: the latest one created, cleared when it is destroyed.
    static GameManager* Instance;

    // The player record; change a field, then SaveGameData().
    bingo::GameData GameData;

    int TakeRewardEffectPoolSize = 30;
    float FlyTime = 1.5f;  // seconds, the base flight time of reward icons

    engine::Event<> OnEndGame;
    engine::Event<> OnPlayGame;
    engine::Event<RewardID, int> OnBalanceChanged;
    engine::Event<> OnThemeSelected;

    bool IsLoadingEnd = false;

    // Registers the instance, applies the configured frame rate, loads the player
    // record and shows the loading panel. A store that cannot be read throws
    // engine::StoreError: its record is not taken for a new player's.
    GameManager();
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Writes the whole record under GAME_DATA_KEY and flushes the store.
    void SaveGameData();
    // Saves and reports every balance; does nothing when no GameManager exists.
    static void SaveGameDataAndUpdateBalances();

    // Adds `value` (may be negative) to the balance of `id`, reports the balances when
    // `update`, and saves. Empty and unknown ids change nothing but still report and save.
    void AddBalance(RewardID id, int value, bool update);
    // The balance of `id`; 0 for Empty, MoreCash, MoreGold and unknown ids.
    int GetRewardValue(RewardID id) const;
    // Raises OnBalanceChanged for every reward kind, 0 to 17 in order.
    void UpdateBalances();

    // Charges the tickets of `mode` and opens the game, or opens the more-tickets panel
    // and returns false when they do not suffice. A mode outside One/Two/Four throws.
    bool PlayGame(TicketsCountMode mode);
    // Closes the game panel, raises OnEndGame and saves.
    void EndGame();

    // The start-up step run when the loading bar is full.
    void OnLoadingEnd();
    // A periodic reset due further ahead of now than its own period can only come from a
    // clock that was set forward and back again; it is re-armed at now plus the period,
    // with a log line naming `name`. True when it was (the caller saves).
    static bool RearmIfBeyondPeriod(engine::DateTime& due, engine::TimeSpan period, const char* name);
    // Called once the terms of use have been accepted; nothing to do.
    void OnLoadingEndFirstTimeRewardAccepted();

    int GetMissionBalance(MissionRewardID id) const;
    void AddMissionBalance(MissionRewardID id, int value);
    void ResetMissionsBalances();

    void UnlockTheme(int id);
    void SelectTheme(int id);

    // `value` hundredths as a number with two decimals in the locale's format ("2.50").
    // `withSymbol` adds nothing; callers put "+", "$" or "+$" themselves.
    static std::string GetCashValueFormatted(int value, bool withSymbol = false);

    bool IsBalancesUnlockCompleted() const;
    bool IsGiveawayUnlockCompleted() const;
    bool IsPiggyBankUnlockCompleted() const;

    static void DebugAddBalance(RewardID id, int value);

    // Reward flights: icons flying to the balances, "+N" labels and extra-reward icons.
    // Their templates are set on Flights() when the scene is built.
    RewardFlights& Flights() { return *_flights; }
    // Makes the pool of flying icons; run once, at loading end.
    void PrepareTakeRewardEffectPool();
    // Flies `count` icons of `id` from `from` to `to`; `callback` runs when the first lands.
    void TakeRewardTrail(RewardID id, engine::Node* from, engine::Node* to, int count, float deltaSizeMul, float spray,
                         std::function<void()> callback, bool useScale);
    // Pops a "+count" label with the icon of `id` over `parent`.
    void TakeRewardEffect(RewardID id, engine::Node* parent, int count);
    // Flies one extra-reward icon from `from` to `to` inside `parent`; the caller may wait for it.
    engine::Sequence FlyEffect(ExtraType id, engine::Node* parent, engine::Node* from, engine::Node* to, float time);

private:
    void LoadGameData();
    void StartNewPlayer();

    std::unique_ptr<RewardFlights> _flights;
};

}  // namespace bingo
