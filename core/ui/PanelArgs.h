// The argument array carried by every panel show, close and message: an ordered list
// of values of mixed types whose meaning is fixed by the receiving panel.
#pragma once
#include <any>
#include <stdexcept>
#include <string>
#include <vector>

namespace bingo {

using PanelArgs = std::vector<std::any>;

// The value at `index` as T; throws std::invalid_argument when the sender left it out
// or put another type there (a fault of the caller).
template <class T>
T ArgAt(const PanelArgs& args, std::size_t index) {
    if (index >= args.size()) throw std::invalid_argument("panel argument " + std::to_string(index) + " missing");
    if (const T* v = std::any_cast<T>(&args[index])) return *v;
    throw std::invalid_argument("panel argument " + std::to_string(index) + " has another type");
}

template <class T>
bool ArgIs(const PanelArgs& args, std::size_t index) {
    return index < args.size() && std::any_cast<T>(&args[index]) != nullptr;
}

}  // namespace bingo
