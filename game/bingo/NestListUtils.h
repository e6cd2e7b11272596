// Small helpers for lists of lists, such as the per-column row lists of a bingo card:
// counting, deep copies, flattening and element conversion.
#pragma once
#include <cstddef>
#include <type_traits>
#include <vector>

namespace bingo {

struct NestListUtils {
    // Total number of elements across the inner lists.
    template <class T>
    static int GetDoubleNestListCount(const std::vector<std::vector<T>>& nestList) {
        std::size_t count = 0;
        for (const auto& inner : nestList) count += inner.size();
        return static_cast<int>(count);
    }

    // An independent copy of every inner list.
    template <class T>
    static std::vector<std::vector<T>> CloneDoubleNestList(const std::vector<std::vector<T>>& oldNestList) {
        return oldNestList;
    }

    // The inner lists one after the other.
    template <class T>
    static std::vector<T> ConvertDoubleNestListToOneList(const std::vector<std::vector<T>>& doubleNestList) {
        std::vector<T> result;
        result.reserve(static_cast<std::size_t>(GetDoubleNestListCount(doubleNestList)));
        for (const auto& inner : doubleNestList) result.insert(result.end(), inner.begin(), inner.end());
        return result;
    }

    // A new list with `convertFunc` applied to each element, in order.
    template <class T, class F>
    static auto ConvertListType(const std::vector<T>& originList, F convertFunc) {
        std::vector<std::decay_t<std::invoke_result_t<F&, const T&>>> result;
        result.reserve(originList.size());
        for (const auto& item : originList) result.push_back(convertFunc(item));
        return result;
    }
};

}  // namespace bingo
