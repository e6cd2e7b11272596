// Multicast callback list: listeners run in subscription order; raising with no
// listener does nothing. Listeners added while raising run from the next raise.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void Subscribe(Listener listener) { _listeners.push_back(std::move(listener)); }
    Event& operator+=(Listener listener) {
        Subscribe(std::move(listener));
        return *this;
    }
    void Raise(Args... args) const {
        // Copy so that a listener subscribing during the raise cannot invalidate iteration.
        const auto listeners = _listeners;
        for (const auto& l : listeners)
            if (l) l(args...);
    }
    void operator()(Args... args) const { Raise(args...); }
    std::size_t ListenerCount() const { return _listeners.size(); }
    void Clear() { _listeners.clear(); }

private:
    std::vector<Listener> _listeners;
};

}  // namespace engine
