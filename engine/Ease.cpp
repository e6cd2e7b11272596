/*
 * Turns linear progress into eased progress. EaseValue clamps its input to 0-1 and picks a formula
 * by curve; the bounce and elastic families are built from one "out" helper each, mirrored for
 * "in" and halved for "in-out". Curves run from 0 to 1 up to float rounding, but the back and
 * elastic ones may leave that range on the way. No state is kept between calls.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas that meet at height 1, each low point higher than the last: 0, 0.75, 0.9375,
// 0.984375. Since n equals d squared, the first reaches 1 exactly at t = 1 / d; the last ends at
// 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic oscillation around the end, decaying: amplitude a (>= 1), period p.
float OutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    // The decaying wave is still slightly off at t = 1, where its factor is 2^-10, so the end is
    // pinned.
    if (t >= 1) return 1;
    // A phase shift that makes the wave start at 0: at t = 0 the sine is -1 / a, and a * (-1 / a)
    // + 1 is 0. It needs a >= 1, as asin takes nothing above 1.
    const float s = p / (2 * kPi) * std::asin(1 / a);
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

// The "out" curve turned by half a circle: time and value both run backwards.
float InElastic(float t, float a, float p) { return 1 - OutElastic(1 - t, a, p); }

}  // namespace

// The overshoot has two uses: the back curves take it as it is, the elastic ones as an amplitude
// raised to at least 1. A period of zero or less selects the default.
float EaseValue(Ease ease, float t, float overshoot, float period) {
    // The circular curves rely on this too: outside 0-1 their square roots would get negative
    // numbers.
    t = std::clamp(t, 0.f, 1.f);
    const float s = overshoot;
    const float amp = std::max(overshoot, 1.f);
    const float per = period > 0 ? period : kDefaultElasticPeriod;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875. The higher
        // powers below follow the same scheme.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart: return std::pow(t, 4.f);
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint: return std::pow(t, 5.f);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        // The ends are pinned because 2^-10 is about 0.001, not 0.
        case Ease::InExpo: return t <= 0 ? 0 : (t >= 1 ? 1 : std::pow(2.f, 10 * t - 10));
        case Ease::OutExpo: return t >= 1 ? 1 : (t <= 0 ? 0 : 1 - std::pow(2.f, -10 * t));
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        // With overshoot 2, t = 0.5 gives 0.25 * (1.5 - 2) = -0.125, a dip below the start;
        // overshoot 0 leaves a plain cubic.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((s + 1) * u + s);
        }
        case Ease::InOutBack: {
            // Each half is a back curve at half width and half height, with the overshoot enlarged
            // by this factor; both halves meet at 0.5.
            const float s2 = s * 1.525f;
            if (t < 0.5f) return (std::pow(2 * t, 2.f) * ((s2 + 1) * 2 * t - s2)) / 2;
            return (std::pow(2 * t - 2, 2.f) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
        }
        case Ease::InElastic: return InElastic(t, amp, per);
        case Ease::OutElastic: return OutElastic(t, amp, per);
        case Ease::InOutElastic:
            return t < 0.5f ? InElastic(2 * t, amp, per) / 2 : 0.5f + OutElastic(2 * t - 1, amp, per) / 2;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that matches no case, which is then treated as linear.
    return t;
}

// Returns string literals, so the caller must not free them; a value outside the listed curves
// gives "Unknown". A new curve needs a case here and in EaseValue.
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "Unknown";
}

}  // namespace engine
