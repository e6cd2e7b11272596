// Easing curves for tweens: how a tween's fraction of time (0..1) maps to its fraction of
// the way from start to end. kDefaultEase is what a tween uses when none is chosen.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The one default ease of every tween (sequences themselves run linearly).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the Back eases (about 10 % past the end).
inline constexpr float kDefaultOvershoot = 1.70158f;
// Period of the Elastic eases, as a fraction of the tween's length.
inline constexpr float kDefaultElasticPeriod = 0.3f;

// Eased fraction for time fraction t (clamped to 0..1). Every ease gives 0 at t = 0
// and 1 at t = 1. `overshoot` shapes the Back eases and is the amplitude of the Elastic
// ones (values below 1 count as 1); `period` (<= 0: the default) shapes the Elastic ones.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);

// The printed name ("OutQuad"); "Unknown" for a value outside the enumeration.
const char* EaseName(Ease ease);

}  // namespace engine
