// How long dealing one game of one, two or four bingo cards takes, with the median and
// the 99th percentile of single games beside Google Benchmark's mean: by the wall clock,
// and by the thread's own CPU time, which a busy machine does not inflate.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/bingo/CardGenerator.h"

namespace {

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_DealGame(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    engine::Log::SetPrinting(false);
    engine::Random random(20240601);
    std::vector<double> micros, cpuMicros;
    micros.reserve(1 << 16);
    cpuMicros.reserve(1 << 16);
    for (auto _ : state) {
        std::vector<int> balls;
        bingo::BingoTypes::GamePositions notBingo, noReward, hasReward;
        const double cpuStart = ThreadCpuMicros();
        auto start = std::chrono::steady_clock::now();
        auto result = bingo::CardGenerator::GenerateCardNumbers(random, cards, balls, notBingo, noReward, hasReward);
        auto end = std::chrono::steady_clock::now();
        const double cpuEnd = ThreadCpuMicros();
        benchmark::DoNotOptimize(result);
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            cpuMicros.push_back(cpuEnd - cpuStart);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["cpu_p50_us"] = Percentile(cpuMicros, 0.50);
    state.counters["cpu_p99_us"] = Percentile(cpuMicros, 0.99);
}

}  // namespace

BENCHMARK(BM_DealGame)->ArgName("cards")->Arg(1)->Arg(2)->Arg(4);
