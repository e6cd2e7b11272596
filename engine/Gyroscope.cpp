/*
 * Keeps the last rate set even while disabled, but reports zero until enabled.
 */
#include "engine/Gyroscope.h"

namespace engine {

void Gyroscope::Enable(bool enabled) { _enabled = enabled; }

Vec3 Gyroscope::RotationRateUnbiased() const { return _enabled ? _rate : Vec3{}; }

void Gyroscope::SetRotationRate(Vec3 rate) { _rate = rate; }

}  // namespace engine
