#include "engine/Random.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <array>
#include <utility>

namespace engine {
namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += kGolden);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// The master seed and how many generators have taken a derived seed from it. Held in a
// function-local static so generators built during static initialisation are safe.
struct SeedSequence {
    std::atomic<uint64_t> master{EntropySeed()};
    std::atomic<uint64_t> taken{0};
};

SeedSequence& Sequence() {
    static SeedSequence sequence;
    return sequence;
}

uint64_t NextDerivedSeed() {
    SeedSequence& seq = Sequence();
    uint64_t state = seq.master.load() + kGolden * (seq.taken.fetch_add(1) + 1);
    return SplitMix64(state);
}

}  // namespace

Random::Random() : Random(NextDerivedSeed()) {}

Random::Random(uint64_t seed) {
    uint64_t state = seed;
    for (auto& word : _s) word = SplitMix64(state);
}

uint64_t Random::NextU64() {
    const uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

namespace {

// Small spans (list sizes, dice) are the common case: their remainders are computed from
// a 128-bit reciprocal of the span, with multiplications only (no division, no branch),
// and their rejection thresholds are worked out once. For every 64-bit word and every
// span the result is the same as dividing.
constexpr uint64_t kSmallSpans = 128;

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

struct SmallSpan {
    // 2^128 / span rounded up, in two words (0 for a span of 1, whose remainder is 0).
    uint64_t reciprocalLow;
    uint64_t reciprocalHigh;
    uint64_t threshold;  // words below it are drawn again
};

constexpr std::array<SmallSpan, kSmallSpans + 1> kSpans = [] {
    std::array<SmallSpan, kSmallSpans + 1> spans{};
    for (uint64_t d = 1; d <= kSmallSpans; ++d) {
        const Wide reciprocal = ~Wide{0} / d + 1;
        spans[d] = {static_cast<uint64_t>(reciprocal), static_cast<uint64_t>(reciprocal >> 64), (0 - d) % d};
    }
    return spans;
}();

// x mod d: the fraction x/d held in 128 bits, times d, keeps the remainder in its top word.
uint64_t SmallRemainder(uint64_t x, uint64_t d) {
    const SmallSpan& span = kSpans[d];
    const Wide lowProduct = static_cast<Wide>(span.reciprocalLow) * x;
    const uint64_t fractionLow = static_cast<uint64_t>(lowProduct);
    const uint64_t fractionHigh = static_cast<uint64_t>(lowProduct >> 64) + span.reciprocalHigh * x;
    const uint64_t carry = static_cast<uint64_t>((static_cast<Wide>(fractionLow) * d) >> 64);
    return static_cast<uint64_t>((static_cast<Wide>(fractionHigh) * d + carry) >> 64);
}

}  // namespace

int Random::Next(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Reject the lowest (2^64 mod span) values so every residue is equally likely.
    if (span <= kSmallSpans) {
        const uint64_t threshold = kSpans[span].threshold;
        uint64_t x = NextU64();
        while (x < threshold) x = NextU64();
        return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(SmallRemainder(x, span)));
    }
    const uint64_t threshold = (0 - span) % span;
    uint64_t x = NextU64();
    while (x < threshold) x = NextU64();
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(x % span));
}

int Random::Next(int b) { return Next(0, b); }

double Random::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

float Random::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const float u = static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
    const float v = a + (b - a) * u;
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

Random& Random::Shared() {
    static Random shared(NextDerivedSeed());
    return shared;
}

void Random::SetMasterSeed(uint64_t seed) {
    Random& shared = Shared();  // built first, so its own seed draw does not shift the sequence
    Sequence().master.store(seed);
    Sequence().taken.store(0);
    shared = Random(NextDerivedSeed());
}

uint64_t Random::MasterSeed() { return Sequence().master.load(); }

Guid Guid::NewGuid() {
    Guid g;
    Random& rnd = Random::Shared();
    for (int half = 0; half < 2; ++half) {
        uint64_t word = rnd.NextU64();
        for (int i = 0; i < 8; ++i) g.bytes[half * 8 + i] = static_cast<uint8_t>(word >> (8 * i));
    }
    g.bytes[6] = static_cast<uint8_t>((g.bytes[6] & 0x0F) | 0x40);  // version 4
    g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

std::string Guid::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace engine
