// The device's local clock: what the game means by "now", with the zone's UTC offset.
// The system clock reads the real time; the virtual clock is set and moved by tests.
#pragma once
#include "engine/DateTime.h"

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // The current local date-time, carrying the current UTC offset.
    virtual DateTime Now() const = 0;
    virtual int CurrentOffsetMinutes() const = 0;
    // The zone's offset at another instant (differs from the current one across a
    // daylight-saving change); the base version answers with the current offset.
    virtual int OffsetMinutesAt(const DateTime& instant) const;
};

// Real local time from the operating system.
class SystemClock : public IClock {
public:
    DateTime Now() const override;
    int CurrentOffsetMinutes() const override;
    int OffsetMinutesAt(const DateTime& instant) const override;
};

// A clock that only moves when told to. Starts at 2026-03-02 10:00 +00:00.
class VirtualClock : public IClock {
public:
    VirtualClock();
    explicit VirtualClock(DateTime start);

    DateTime Now() const override { return _now; }
    int CurrentOffsetMinutes() const override { return _now.OffsetMinutes(); }

    // Sets both the instant and the zone of `now`.
    void Set(DateTime now) { _now = now; }
    void Advance(TimeSpan span) { _now = _now + span; }
    // Moves the device to another zone: same instant, other local time.
    void SetOffsetMinutes(int offsetMinutes) { _now = _now.ToOffset(offsetMinutes); }

private:
    DateTime _now;
};

}  // namespace engine
