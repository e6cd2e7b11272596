// The game's one list shuffle: every element gets a fresh random GUID and the list is
// sorted by them, which gives a uniformly random permutation from the shared generator.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace bingo::ListUtils {

// Returns a new list holding the elements of `list` in random order; `list` is untouched.
template <class T>
std::vector<T> Shuffle(const std::vector<T>& list) {
    std::vector<std::pair<engine::Guid, const T*>> keyed;
    keyed.reserve(list.size());
    for (const T& item : list) keyed.emplace_back(engine::Guid::NewGuid(), &item);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> result;
    result.reserve(list.size());
    for (const auto& entry : keyed) result.push_back(*entry.second);
    return result;
}

}  // namespace bingo::ListUtils
