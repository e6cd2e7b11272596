/*
 * Checks the seeded random generator and what is built on it, GUIDs and list shuffling, for
 * replay, limits and even spread. Seeds are fixed wherever a result is judged by statistics, so
 * those bounds give the same verdict on each run. The master seed is shared by the whole process:
 * setting it restarts the shared generator and the row of seeds handed to generators built without
 * one. A test that needs a certain sequence must therefore set it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/utils/ListUtils.h"
#include "engine/Random.h"

using engine::Guid;
using engine::Random;

namespace {

// Pearson's statistic of observed counts against an even spread.
double ChiSquare(const std::vector<int>& counts) {
    // Expects a list that is not empty and a total above zero, since it divides by both. For
    // counts of 10 and 20 the even share is 15, and the result is 25/15 + 25/15, about 3.33.
    double total = 0;
    for (int c : counts) total += c;
    const double expected = total / static_cast<double>(counts.size());
    double chi = 0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
}

// Drawing moves the generator on, so two calls on the same one give different stretches of its
// sequence.
std::vector<int> Draw(Random& rnd, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(rnd.Next(0, 1000000));
    return out;
}

}  // namespace

TEST(Random, SameSeedReplaysAndMasterSeedReplaysEveryDerivedGenerator) {
    Random a(42), b(42), c(43);
    const auto seqA = Draw(a, 50);
    EXPECT_EQ(seqA, Draw(b, 50));
    EXPECT_NE(seqA, Draw(c, 50));

    // Covers the shared generator and two derived ones in a fixed order. The order matters,
    // because derived seeds are given out as the generators are built.
    auto run = [] {
        Random::SetMasterSeed(7);
        std::vector<int> seen = Draw(Random::Shared(), 10);
        Random first, second;  // each takes the next derived seed
        auto f = Draw(first, 10), s = Draw(second, 10);
        seen.insert(seen.end(), f.begin(), f.end());
        seen.insert(seen.end(), s.begin(), s.end());
        EXPECT_NE(f, s);
        return seen;
    };
    EXPECT_EQ(run(), run());
    Random::SetMasterSeed(8);
    const auto other = Draw(Random::Shared(), 10);
    Random::SetMasterSeed(7);
    EXPECT_NE(other, Draw(Random::Shared(), 10));
}

TEST(Random, NextStaysInsideItsHalfOpenRange) {
    // The upper end is never returned, except that an empty or reversed range gives its first
    // number: 5 to 5 gives 5, and 7 to 3 gives 7. The range from INT_MIN to INT_MAX has a width
    // that does not fit in an int.
    struct Case {
        int a, b, lo, hi;  // every result must satisfy lo <= v <= hi
    } cases[] = {
        {0, 1, 0, 0},  {5, 5, 5, 5},        {7, 3, 7, 7},  {-3, 3, -3, 2},
        {-10, -9, -10, -10}, {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1}, {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
    };
    Random rnd(1);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = rnd.Next(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
        }
    }
    // Small ranges reach every value; Next(b) is Next(0, b).
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(rnd.Next(-3, 3));
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));
    EXPECT_EQ(rnd.Next(0), 0);
    // Means the range from 0 to -4, which is reversed and so gives its first number, 0.
    EXPECT_EQ(rnd.Next(-4), 0);
    // The full int span uses both halves.
    int negatives = 0;
    for (int i = 0; i < 1000; ++i) negatives += rnd.Next(INT_MIN, INT_MAX) < 0;
    // About 500 of 1000 are expected, and a hundred either way is more than six standard
    // deviations.
    EXPECT_GT(negatives, 400);
    EXPECT_LT(negatives, 600);
}

TEST(Random, NextIsEvenlySpread) {
    Random rnd(2024);
    // Span 3 does not divide 2^64: plain modulo reduction would still pass this, but a
    // broken reduction (e.g. low bits only, or an off-by-one end) would not.
    for (int span : {3, 6, 10}) {
        std::vector<int> counts(span);
        // Each value is expected 6000 times, whatever the span.
        for (int i = 0; i < 6000 * span; ++i) ++counts[rnd.Next(0, span)];
        EXPECT_LT(ChiSquare(counts), 40.0) << "span " << span;
    }
}

// Small spans take a faster road to the same numbers: every draw equals the plain
// rejection-and-remainder rule applied to the generator's raw words.
TEST(Random, NextGivesThePlainRuleResultForSmallAndLargeSpans) {
    for (const uint64_t seed : {1ull, 42ull, 0xDEADBEEFull}) {
        // Two generators with one seed run in step: `raw` feeds the plain rule while `drawn` is
        // under test. Next must use up exactly as many raw words as the rule does, or all later
        // draws disagree.
        Random drawn(seed), raw(seed);
        std::vector<int> spans;
        for (int span = 1; span <= 130; ++span) spans.push_back(span);  // every span of the fast road, and past it
        for (const int span : {1000, 1 << 20, INT_MAX}) spans.push_back(span);
        for (const int span : spans) {
            for (int i = 0; i < 200; ++i) {
                // A start below zero makes most ranges cross it: a span of 10 runs from -3 to 6.
                // It also keeps a + span within an int for the largest span.
                const int a = -span / 3;
                const auto s = static_cast<uint64_t>(span);
                // Unsigned wrap-around makes this 2^64 mod s, the number of words too many for an
                // even split. For s = 3 it is 1, so only a raw word of 0 is drawn again; for a
                // power of two it is 0 and nothing is rejected.
                const uint64_t threshold = (0 - s) % s;
                uint64_t x = raw.NextU64();
                while (x < threshold) x = raw.NextU64();
                ASSERT_EQ(drawn.Next(a, a + span), static_cast<int>(a + static_cast<int64_t>(x % s)))
                    << "span " << span << " draw " << i;
            }
        }
    }
}

TEST(Random, FloatsStayInsideTheirBounds) {
    Random rnd(3);
    // Each starts at the opposite end, so that the first draw replaces it.
    double lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const double d = rnd.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    // Staying in bounds is not enough: 20000 draws should also come close to both ends, with about
    // 200 expected below 0.01.
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
    for (int i = 0; i < 20000; ++i) {
        const float v = rnd.Range(-2.5f, 4.0f);
        ASSERT_GE(v, -2.5f);
        // The upper end is allowed here, unlike for NextDouble and the integer ranges.
        ASSERT_LE(v, 4.0f);
        const float r = rnd.Range(1.0f, 0.5f);  // ends given the other way round
        ASSERT_GE(r, 0.5f);
        ASSERT_LE(r, 1.0f);
    }
    EXPECT_EQ(rnd.Range(3.0f, 3.0f), 3.0f);
}

TEST(Guid, IsVersionFourAndPrintsInCanonicalForm) {
    Random::SetMasterSeed(11);
    std::set<Guid> seen;
    // 8-4-4-4-12 lower-case hex, version digit 4, variant digit 8, 9, a or b.
    auto canonical = [](const std::string& s) {
        if (s.size() != 36) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // A dash must stand at these four places and nowhere else, so both a missing and a
            // stray one fail.
            if (dash != (s[i] == '-')) return false;
            if (!dash && !std::isdigit(static_cast<unsigned char>(s[i])) && (s[i] < 'a' || s[i] > 'f')) return false;
        }
        // Position 14 opens the third group and holds the version; position 19 opens the fourth
        // and holds the variant.
        return s[14] == '4' && std::string("89ab").find(s[19]) != std::string::npos;
    };
    for (int i = 0; i < 200; ++i) {
        const Guid g = Guid::NewGuid();
        EXPECT_TRUE(canonical(g.ToString())) << g.ToString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
    // A default Guid is all zeros and not a random one, so it would fail the version check above.
    Guid zero;
    EXPECT_EQ(zero.ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(ListUtilsShuffle, ReturnsANewListAndLeavesTheInputAlone) {
    const std::vector<int> empty;
    EXPECT_TRUE(bingo::ListUtils::Shuffle(empty).empty());

    std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g"};
    const auto before = names;
    auto shuffled = bingo::ListUtils::Shuffle(names);
    EXPECT_EQ(names, before);
    // The order is random, so the result is sorted before comparing; `before` is already in sorted
    // order.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, before);  // same elements, duplicates included below
    const std::vector<int> dup{1, 1, 2, 2, 2};
    auto d = bingo::ListUtils::Shuffle(dup);
    std::sort(d.begin(), d.end());
    EXPECT_EQ(d, dup);
}

TEST(ListUtilsShuffle, EveryPermutationIsEquallyLikelyAndASeedReplays) {
    Random::SetMasterSeed(20240302);
    const std::vector<int> list{0, 1, 2, 3};
    std::map<std::vector<int>, int> counts;
    constexpr int kRounds = 24000;
    // Each of the 24 orders is expected 1000 times.
    for (int i = 0; i < kRounds; ++i) ++counts[bingo::ListUtils::Shuffle(list)];
    // Checked before the statistic, because an order that never came up has no entry in the map
    // and would not count against the spread.
    ASSERT_EQ(counts.size(), 24u);  // all 4! orders appear
    std::vector<int> c;
    for (const auto& [perm, n] : counts) c.push_back(n);
    // 23 degrees of freedom: 60 lies far beyond the 99.99th percentile.
    EXPECT_LT(ChiSquare(c), 60.0);

    // Setting the same master seed before each shuffle must give the same order, here on a list
    // long enough that a match by chance is out of the question.
    Random::SetMasterSeed(5);
    const std::vector<int> longList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto first = bingo::ListUtils::Shuffle(longList);
    Random::SetMasterSeed(5);
    EXPECT_EQ(bingo::ListUtils::Shuffle(longList), first);
}
