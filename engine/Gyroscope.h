// The device's rotation sensor, read by the parallax background. A desktop has none:
// its rates stay at zero unless a test sets them.
#pragma once
#include "engine/Math.h"

namespace engine {

class Gyroscope {
public:
    void Enable(bool enabled);
    bool Enabled() const { return _enabled; }
    // Rotation rate in radians per second about x, y, z; zero while disabled.
    Vec3 RotationRateUnbiased() const;
    // Stands in for the sensor (tests, scripted runs).
    void SetRotationRate(Vec3 rate);

private:
    bool _enabled = false;
    Vec3 _rate;
};

}  // namespace engine
