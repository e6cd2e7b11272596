// Counters and balances of the player's record never wrap around: a change past the
// 32-bit range stops at its end.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace bingo {

inline int SaturatingAdd(int value, int delta) {
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int SaturatingMultiply(int value, int factor) {
    const int64_t product = static_cast<int64_t>(value) * factor;
    return static_cast<int>(
        std::clamp<int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Adds one to `counter` unless it is already at the top of its range.
inline void SaturatingIncrement(int& counter) { counter = SaturatingAdd(counter, 1); }

}  // namespace bingo
