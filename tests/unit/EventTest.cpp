/*
 * Pins down when a listener stops being called. Raise runs listeners in the order they joined; +=
 * adds one without a handle, while Subscribe returns a handle whose end takes the listener out.
 * Lifetime collects such handles and wraps plain callbacks, so that one end silences both. The
 * awkward cases are an end in the middle of a Raise and either side being destroyed first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"

using engine::Event;
using engine::Lifetime;
using engine::Subscription;

TEST(Subscription, ListensUntilItGoesOrIsReset) {
    Event<int> ev;
    std::vector<int> seen;
    {
        Subscription s = ev.Subscribe([&](int v) { seen.push_back(v); });
        ev.Raise(1);
        Subscription moved = std::move(s);  // the move carries the membership
        // Reads s after the move on purpose: a membership has one holder at a time, so the emptied
        // handle reports inactive while the count below stays at 1.
        EXPECT_FALSE(s.Active());
        ev.Raise(2);
        EXPECT_EQ(ev.ListenerCount(), 1u);
    }
    ev.Raise(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(ev.ListenerCount(), 0u);

    Subscription again = ev.Subscribe([&](int v) { seen.push_back(v * 10); });
    again.Reset();
    again.Reset();  // ending twice is harmless
    ev.Raise(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Subscription, AListenerEndedDuringARaiseIsNotCalledLaterInIt) {
    Event<> ev;
    std::vector<int> order;
    std::optional<Subscription> second;
    Subscription first = ev.Subscribe([&] {
        order.push_back(1);
        // Raise is still running here, so it has to check that a listener is still in before
        // calling it.
        second.reset();  // the owner of the second listener goes
    });
    second = ev.Subscribe([&] { order.push_back(2); });
    ev.Raise();
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST(Subscription, OutlivesItsEvent) {
    Subscription s;
    {
        Event<> ev;
        s = ev.Subscribe([] {});
    }
    s.Reset();  // the event is gone: nothing to end, no crash
    EXPECT_FALSE(s.Active());
}

TEST(Subscription, AnEventDestroyedByItsOwnListenerStopsCallingTheRest) {
    auto ev = std::make_unique<Event<>>();
    int calls = 0;
    *ev += [&] {
        ++calls;
        // Destroys the event while its own Raise is on the stack; Raise must not touch the event's
        // members once this call returns.
        ev.reset();
    };
    *ev += [&] { ++calls; };
    ev->Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Lifetime, EndsItsSubscriptionsAndGuardedCallbacksTogether) {
    Event<int> ev;
    int heard = 0, called = 0;
    std::function<void(int)> later;
    {
        Lifetime life;
        life += ev.Subscribe([&](int v) { heard += v; });
        later = life.Guard([&](int v) { called += v; });
        ev.Raise(1);
        later(1);
    }
    ev.Raise(5);
    later(5);  // handed out before the owner went: now does nothing
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(called, 1);

    Lifetime ended;
    ended.End();
    ended += ev.Subscribe([&](int v) { heard += v; });  // too late: ends at once
    ev.Raise(7);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST(Event, CopiesKeepPermanentListenersOnly) {
    Event<> ev;
    int permanent = 0, scoped = 0;
    ev += [&] { ++permanent; };
    Subscription s = ev.Subscribe([&] { ++scoped; });
    // Copied while s is still active, so a scoped count of 0 comes from the copying and not from
    // an ended subscription.
    Event<> copy = ev;
    copy.Raise();
    EXPECT_EQ(permanent, 1);
    EXPECT_EQ(scoped, 0);
    s.Reset();
    ev.Raise();
    EXPECT_EQ(permanent, 2);
}
