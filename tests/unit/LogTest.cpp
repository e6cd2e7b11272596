/*
 * Checks that captured log lines keep their level and exact text, and that an event calls its
 * listeners in the order they were added.
 */
#include <gtest/gtest.h>

#include "engine/Event.h"
#include "engine/Log.h"

using namespace engine;

TEST(Log, CaptureSeesEveryLineWithItsLevel) {
    LogCapture cap;
    Log::Error("Panel not found! [Shop]");
    Log::Debug("quiet");
    ASSERT_EQ(cap.Lines().size(), 2u);
    EXPECT_EQ(cap.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(cap.Contains("Panel not found! [Shop]"));
    EXPECT_EQ(cap.Count("quiet"), 1);
}

TEST(Event, ListenersRunInSubscriptionOrderAndEmptyRaiseDoesNothing) {
    Event<int> ev;
    ev.Raise(1);  // no listener: nothing happens
    std::vector<int> seen;
    ev += [&](int v) { seen.push_back(v * 10); };
    ev += [&](int v) { seen.push_back(v * 100); };
    // Both listeners receive 2; if the second ran first, the result would be 200, 20.
    ev.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{20, 200}));
}
