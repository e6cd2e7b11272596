// How long dealing one game of one, two or four bingo cards takes, with the median and
// the 99th percentile of single games beside Google Benchmark's mean.
#include <benchmark/benchmark.h>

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

void BM_DealGame(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    engine::Log::SetPrinting(false);
    engine::Random random(20240601);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        std::vector<int> balls;
        bingo::BingoTypes::GamePositions notBingo, noReward, hasReward;
        auto start = std::chrono::steady_clock::now();
        auto result = bingo::CardGenerator::GenerateCardNumbers(random, cards, balls, notBingo, noReward, hasReward);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}

}  // namespace

BENCHMARK(BM_DealGame)->ArgName("cards")->Arg(1)->Arg(2)->Arg(4);
