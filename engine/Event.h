// Multicast callback list: listeners run in subscription order; raising with no
// listener does nothing. Listeners added while raising run from the next raise; a
// listener removed while raising is not called again, not even later in that raise.
//
// Two ways to listen:
//   event += listener;                        // for as long as the event lives
//   Subscription s = event.Subscribe(listener);  // until `s` goes (or is reset)
// A subscription may outlive its event; ending it then does nothing.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Ends one listener's membership of an event when it goes. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : _end(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : _end(std::exchange(other._end, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _end = std::exchange(other._end, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Ends the subscription now; the listener is never called again.
    void Reset() {
        if (auto end = std::exchange(_end, nullptr)) end();
    }
    bool Active() const { return static_cast<bool>(_end); }

private:
    std::function<void()> _end;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // A copy (moves copy too) starts with the same permanent listeners; subscriptions stay
    // with the original.
    Event(const Event& other) : _slots(std::make_shared<Slots>()) {
        for (const auto& slot : *other._slots)
            if (!slot->scoped) _slots->push_back(std::make_shared<Slot>(slot->listener, false));
    }
    Event& operator=(const Event& other) {
        if (this != &other) *this = Event(other);
        return *this;
    }
    ~Event() {
        // Listeners still running from a raise must see that they are gone.
        for (const auto& slot : *_slots) slot->active = false;
    }

    // Listens until the returned subscription goes.
    [[nodiscard]] Subscription Subscribe(Listener listener) {
        auto slot = std::make_shared<Slot>(std::move(listener), true);
        _slots->push_back(slot);
        return Subscription([slots = std::weak_ptr<Slots>(_slots), weak = std::weak_ptr<Slot>(slot)] {
            auto s = weak.lock();
            if (!s) return;
            s->active = false;
            if (auto list = slots.lock()) std::erase(*list, s);
        });
    }
    // Listens for as long as the event lives.
    Event& operator+=(Listener listener) {
        _slots->push_back(std::make_shared<Slot>(std::move(listener), false));
        return *this;
    }
    void Raise(Args... args) const {
        // Copy so that listeners subscribing or leaving during the raise cannot invalidate iteration.
        const Slots slots = *_slots;
        for (const auto& slot : slots)
            if (slot->active && slot->listener) slot->listener(args...);
    }
    void operator()(Args... args) const { Raise(args...); }
    std::size_t ListenerCount() const { return _slots->size(); }
    void Clear() {
        for (const auto& slot : *_slots) slot->active = false;
        _slots->clear();
    }

private:
    struct Slot {
        Slot(Listener l, bool s) : listener(std::move(l)), scoped(s) {}
        Listener listener;
        bool scoped;
        bool active = true;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;
    std::shared_ptr<Slots> _slots = std::make_shared<Slots>();
};

// What an owner keeps so that its listening ends when it goes: the subscriptions it
// holds, and the callbacks it hands to others (ads, animations) wrapped by Guard.
//   _life += game.OnEndGame.Subscribe([this] { Restart(); });
//   ads.ShowRewarded(_life.Guard([this] { Credit(); }));
// Ends on destruction or at End(), whichever comes first.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { End(); }

    // Keeps `subscription` until this lifetime ends.
    Lifetime& operator+=(Subscription subscription) {
        if (Ended()) subscription.Reset();
        else _subscriptions.push_back(std::move(subscription));
        return *this;
    }
    // `callback` wrapped so that it does nothing once this lifetime has ended.
    template <class F>
    auto Guard(F callback) const {
        return [token = std::weak_ptr<const bool>(_token), callback = std::move(callback)](auto&&... args) mutable {
            if (!token.expired()) callback(std::forward<decltype(args)>(args)...);
        };
    }
    // Ends every subscription and guarded callback now.
    void End() {
        _token.reset();
        for (auto& s : _subscriptions) s.Reset();
        _subscriptions.clear();
    }
    bool Ended() const { return !_token; }

private:
    std::shared_ptr<const bool> _token = std::make_shared<const bool>(true);
    std::vector<Subscription> _subscriptions;
};

}  // namespace engine
