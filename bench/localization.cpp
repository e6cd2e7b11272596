// How long the string tables take to fill in a text: countdowns and counters are
// re-formatted every second on many labels at once.
#include <benchmark/benchmark.h>

#include "engine/Localization.h"

namespace {

engine::Localization& Tables() {
    static engine::Localization* loc = [] {
        auto* l = new engine::Localization;
        l->AddTable("en", R"({"tickets": "{count, plural, one{# ticket} other{# tickets}}", "day": "Day {day}"})");
        l->AddTable("ru", R"({"tickets": "{count, plural, one{# билет} few{# билета} many{# билетов} other{# билета}}", "day": "День {day}"})");
        return l;
    }();
    return *loc;
}

void FormatPlural(benchmark::State& state) {
    auto& loc = Tables();
    loc.SetLocale("ru");
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(loc.Format("tickets", {{"count", ++n % 100}}));
}
BENCHMARK(FormatPlural);

void FormatSimple(benchmark::State& state) {
    auto& loc = Tables();
    loc.SetLocale("en");
    for (auto _ : state) benchmark::DoNotOptimize(loc.Format("day", {{"day", 7}}));
}
BENCHMARK(FormatSimple);

void FormatNumber(benchmark::State& state) {
    auto& loc = Tables();
    loc.SetLocale("ru");
    double v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(loc.FormatNumber(v += 1.25, 2));
}
BENCHMARK(FormatNumber);

}  // namespace
