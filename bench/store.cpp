// Cost of saving the player record: serialize the real 56-field record, write it to the
// preferences store and flush, against appending the same bytes to a plain file with
// fdatasync in the same folder, and against rewriting them in place with fdatasync. Run from the folder to measure in (default: the current one), or set
// BINGO_BENCH_DIR.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Json.h"
#include "engine/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

// A new player's record as the game saved it after its first start.
constexpr const char* kSavedRecord = R"({"IsTermsOuUseAccepted":true,"IsGuideCursorCash":false,"IsGuideCursorCoins":false,"IsGuideExtraReward":true,"GuideStep":2,"GiveawayRandomRewardStep":0,"IsCloaced":false,"IsSoundOn":true,"IsMusicOn":true,"IsRateUs":false,"IsFirstTimeRewarded":false,"CashoutTasksVideos":0,"CashoutTasksDays":1,"FreeTickets":20,"UserID":"","TotalRewardedAdViewed":0,"TotalInterstitialAdViewed":0,"UserLastDay":"2026-03-02T10:00:00+00:00","NextResetMissions":"2026-03-02T20:00:00+00:00","NextResetFreeTicketsCounter":"2026-03-03T10:00:00+00:00","NextFreeTicketsCounter":"2026-03-02T10:10:03.6833407+00:00","NextBallonGenerate":"2026-03-03T00:00:00+00:00","NextCashBallonGenerate":"2026-03-02T10:00:00+00:00","CurrentCashBallonToday":0,"BallonRewardDatas":[{"RewardID":6,"Value":1},{"RewardID":3,"Value":1},{"RewardID":0,"Value":1},{"RewardID":5,"Value":1},{"RewardID":8,"Value":1},{"RewardID":7,"Value":1},{"RewardID":2,"Value":1},{"RewardID":4,"Value":1},{"RewardID":9,"Value":1},{"RewardID":1,"Value":1}],"Level":0,"Gold":0,"Cash":0,"Keys":0,"BingoTickets":8,"TotalBingoCount":0,"TotalLuckyWheelCount":0,"TotalLuckySpinCount":0,"PiggyBankBalance":0,"IsAsyncAdsLoading":false,"SamsungPhoneFragment":0,"MACFragment":0,"TVFragment":0,"LVBagFragment":0,"IPadFragment":0,"DysonHairDryerFragment":0,"NintendoSwitchFragment":0,"PhilipsCoffeeMachineFragment":0,"GucciPerfumeFragment":0,"ChanelLipstickFragment":0,"CashoutTasksBingo":0,"GiveawayUnlockLevel":3,"BalanceUnlockLevel":5,"PiggyUnlockValue":2,"PiggyValue":0,"FCashRewards":[{"RewardAmount":50,"TargetLevel":1},{"RewardAmount":100,"TargetLevel":2},{"RewardAmount":150,"TargetLevel":3},{"RewardAmount":250,"TargetLevel":4}],"FGoldRewards":[{"RewardAmount":500,"TargetLevel":1},{"RewardAmount":1000,"TargetLevel":2},{"RewardAmount":1500,"TargetLevel":3},{"RewardAmount":2500,"TargetLevel":4}],"CashRewardsCompleted":[],"GoldRewardsCompleted":[],"UnlockedThemes":[0],"SelectedThemeID":0})";

bingo::GameData MakeRecord() {
    engine::VirtualClock clock;
    bingo::GameData r;
    if (!engine::json::Read(kSavedRecord, r, clock)) throw std::runtime_error("the saved record does not read back");
    r.Level = 12, r.Gold = 48210, r.Cash = 1250, r.Keys = 2;
    return r;
}

fs::path BenchDir() {
    const char* dir = std::getenv("BINGO_BENCH_DIR");
    fs::path base = dir && *dir ? fs::path(dir) : fs::current_path();
    std::string pattern = (base / "bench-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder under " + base.string());
    return pattern;
}

void BM_SerializeOnly(benchmark::State& state) {
    const bingo::GameData record = MakeRecord();
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::Write(record));
}
BENCHMARK(BM_SerializeOnly);

void BM_ReadOnly(benchmark::State& state) {
    const std::string text = engine::json::Write(MakeRecord());
    engine::VirtualClock clock;
    bingo::GameData back;
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::Read(text, back, clock));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadOnly);

// What every balance change costs the game: serialize, write the text, flush.
void BM_FullSave(benchmark::State& state) {
    const fs::path dir = BenchDir();
    {
        engine::PrefsStore store((dir / "prefs.sqlite3").string());
        bingo::GameData record = MakeRecord();
        for (auto _ : state) {
            ++record.Gold;
            store.SetString("game_data", engine::json::Write(record));
            store.Flush();
        }
        state.counters["bytes"] = static_cast<double>(engine::json::Write(record).size());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FullSave)->UseRealTime();

// A floor: the record's bytes written by `put` to a plain file `name` in a fresh folder
// and synced (data only) at each iteration; with `seeded`, also once before the first.
void DiskFloor(benchmark::State& state, const char* name, int openFlags, bool seeded,
               ssize_t (*put)(int fd, const std::string& bytes)) {
    const fs::path dir = BenchDir();
    const std::string text = engine::json::Write(MakeRecord());
    const std::string path = (dir / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | openFlags, 0644);
    const auto synced = [&] {
        return fd >= 0 && put(fd, text) == static_cast<ssize_t>(text.size()) && ::fdatasync(fd) == 0;
    };
    if (seeded && !synced()) state.SkipWithError("write failed");
    for (auto _ : state) {
        if (!synced()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    if (fd >= 0) ::close(fd);
    state.counters["bytes"] = static_cast<double>(text.size());
    fs::remove_all(dir);
}

// The floor: the same bytes appended to a plain file and synced to disk (data only), as
// a journal that never rewrites anything would.
void BM_FloorAppendFdatasync(benchmark::State& state) {
    DiskFloor(state, "game_data.journal", O_APPEND, false, [](int fd, const std::string& bytes) {
        return ::write(fd, bytes.data(), bytes.size());
    });
}
BENCHMARK(BM_FloorAppendFdatasync)->UseRealTime();

// The lower floor: the same bytes written over themselves at the start of a plain file
// that already holds them, and synced (data only): a sync that commits no growth of the file.
void BM_FloorRewriteFdatasync(benchmark::State& state) {
    DiskFloor(state, "game_data.slot", 0, true, [](int fd, const std::string& bytes) {
        return ::pwrite(fd, bytes.data(), bytes.size(), 0);
    });
}
BENCHMARK(BM_FloorRewriteFdatasync)->UseRealTime();

}  // namespace
