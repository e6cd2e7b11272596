// Cost of saving the player record: serialize a 56-field record, write it to the
// preferences store and flush, against a bare write + fsync of the same bytes in the
// same folder. Run from the folder to measure in (default: the current one), or set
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

#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Json.h"
#include "engine/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

struct Reward {
    int RewardID = 0;
    int Value = 0;
    template <class V>
    void Fields(V& v) {
        v("RewardID", RewardID);
        v("Value", Value);
    }
};

struct Task {
    int RewardAmount = 0;
    int TargetLevel = 0;
    template <class V>
    void Fields(V& v) {
        v("RewardAmount", RewardAmount);
        v("TargetLevel", TargetLevel);
    }
};

// A stand-in with the shape of the player record: 56 fields of the same kinds, in the
// same proportions (flags, counters, dates, short lists).
struct PlayerRecord {
    bool B1 = false, B2 = false, B3 = false, B4 = true;
    int Step = 2, Giveaway = 0;
    bool B5 = false, B6 = true, B7 = true, B8 = false, B9 = false;
    int I1 = 3, I2 = 1, I3 = 20;
    std::string UserID = "player-0001";
    int I4 = 5, I5 = 7;
    engine::DateTime D1, D2, D3, D4, D5, D6;
    int I6 = 0;
    std::vector<Reward> Ballons{{10, 50}, {11, 25}, {17, 1}};
    int Level = 12, Gold = 48210, Cash = 1250, Keys = 2, Tickets = 8;
    int T1 = 4, T2 = 2, T3 = 1, Piggy = 380;
    bool B10 = false;
    int F1 = 3, F2 = 0, F3 = 7, F4 = 1, F5 = 0, F6 = 2, F7 = 9, F8 = 0, F9 = 4, F10 = 1;
    int C1 = 0, C2 = 5, C3 = 3, C4 = 1000, C5 = 40;
    std::optional<std::vector<Task>> CashTasks = std::vector<Task>{{100, 5}, {500, 10}, {1000, 20}};
    std::optional<std::vector<Task>> GoldTasks = std::vector<Task>{{5000, 5}, {20000, 15}};
    std::vector<int> CashDone{0};
    std::vector<int> GoldDone{0, 1};
    std::vector<int> Themes{0, 2, 3};
    int Theme = 2;

    template <class V>
    void Fields(V& v) {
        v("B1", B1); v("B2", B2); v("B3", B3); v("B4", B4); v("Step", Step); v("Giveaway", Giveaway);
        v("B5", B5); v("B6", B6); v("B7", B7); v("B8", B8); v("B9", B9); v("I1", I1); v("I2", I2);
        v("I3", I3); v("UserID", UserID); v("I4", I4); v("I5", I5); v("D1", D1); v("D2", D2);
        v("D3", D3); v("D4", D4); v("D5", D5); v("D6", D6); v("I6", I6); v("Ballons", Ballons);
        v("Level", Level); v("Gold", Gold); v("Cash", Cash); v("Keys", Keys); v("Tickets", Tickets);
        v("T1", T1); v("T2", T2); v("T3", T3); v("Piggy", Piggy); v("B10", B10); v("F1", F1);
        v("F2", F2); v("F3", F3); v("F4", F4); v("F5", F5); v("F6", F6); v("F7", F7); v("F8", F8);
        v("F9", F9); v("F10", F10); v("C1", C1); v("C2", C2); v("C3", C3); v("C4", C4); v("C5", C5);
        v("CashTasks", CashTasks); v("GoldTasks", GoldTasks); v("CashDone", CashDone);
        v("GoldDone", GoldDone); v("Themes", Themes); v("Theme", Theme);
    }
};

PlayerRecord MakeRecord() {
    engine::VirtualClock clock;
    PlayerRecord r;
    const engine::DateTime now = clock.Now().ToOffset(180).AddSeconds(0.25);
    r.D1 = now;
    r.D2 = now.AddHours(10);
    r.D3 = now.AddDays(1);
    r.D4 = r.D5 = r.D6 = now;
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
    const PlayerRecord record = MakeRecord();
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::Write(record));
}
BENCHMARK(BM_SerializeOnly);

void BM_ReadOnly(benchmark::State& state) {
    const std::string text = engine::json::Write(MakeRecord());
    engine::VirtualClock clock;
    PlayerRecord back;
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::Read(text, back, clock));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadOnly);

// What every balance change costs the game: serialize, write the text, flush.
void BM_FullSave(benchmark::State& state) {
    const fs::path dir = BenchDir();
    {
        engine::PrefsStore store((dir / "prefs.sqlite3").string());
        PlayerRecord record = MakeRecord();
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

// The floor: the same bytes written over a plain file and synced to disk.
void BM_BareWriteFsync(benchmark::State& state) {
    const fs::path dir = BenchDir();
    const std::string text = engine::json::Write(MakeRecord());
    const std::string path = (dir / "game_data.json").string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            if (fd >= 0) ::close(fd);
            break;
        }
        ::close(fd);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    fs::remove_all(dir);
}
BENCHMARK(BM_BareWriteFsync)->UseRealTime();

}  // namespace
