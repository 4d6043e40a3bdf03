// Penner's easing equations on t in 0..1.
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves overshoot: about 10% of the distance.
constexpr float kBack = 1.70158f;
// The in-out form halves each side's height, so it needs a larger constant to keep an overshoot of
// about 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature that meet at height 1. Since 7.5625 is 2.75 squared, the first
// reaches exactly 1 at t = 1/2.75.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        // Moves t to the middle of this arc, where the curve dips to the constant added below. At
        // t = 0.5 the shifted value is about -0.045 and the result 0.765625. The later arcs work
        // alike, with dips of 1/16 and 1/64 instead of 1/4.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Expects t strictly between 0 and 1. evaluateEase() handles the ends, which some formulas miss:
// easeInExpo would give 2^-10, about 0.001, at t = 0.
float evaluate(Ease e, float t) {
    switch (e) {
        case Ease::linear:
            return t;
        case Ease::easeInQuad:
            return t * t;
        case Ease::easeOutQuad:
            return t * (2 - t);
        case Ease::easeInOutQuad:
            // The in-out pattern: the first half is the in curve at double speed and half height,
            // the second its mirror image, and both meet at 0.5. Here t = 0.25 gives 0.125 and t =
            // 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::easeInCubic:
            return t * t * t;
        case Ease::easeOutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::easeInOutCubic:
            // The factor is 2^n / 2 for power n: 4 here, 8 for the quartic and 16 for the quintic.
            // Another value would make the halves jump at t = 0.5.
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::easeInQuart:
            return std::pow(t, 4.f);
        case Ease::easeOutQuart:
            return 1 - std::pow(1 - t, 4.f);
        case Ease::easeInOutQuart:
            return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::easeInQuint:
            return std::pow(t, 5.f);
        case Ease::easeOutQuint:
            return 1 - std::pow(1 - t, 5.f);
        case Ease::easeInOutQuint:
            return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        case Ease::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::easeOutSine:
            return std::sin(t * kPi / 2);
        case Ease::easeInOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::easeInExpo:
            return std::pow(2.f, 10 * t - 10);
        case Ease::easeOutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::easeInOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2
                            : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::easeInCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::easeOutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::easeInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        case Ease::easeInBack:
            // Falls below 0 before it rises: t = 0.5 gives about -0.088. Callers must accept
            // results outside 0..1.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::easeOutBack:
            return 1 + (kBack + 1) * std::pow(t - 1, 3.f) + kBack * std::pow(t - 1, 2.f);
        case Ease::easeInOutBack:
            return t < 0.5f
                       ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) +
                          2) /
                             2;
        case Ease::easeInElastic:
            // A sine with a period of 0.3 in t under a growing exponential. The 10.75 sets the
            // phase so that the sine is -1 at t = 1 and the result is 1.
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::easeOutElastic:
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::easeInOutElastic: {
            // Gives a period of 0.225 in t. With the phase 11.125 the sine is -1 at t = 0.5, so
            // both halves yield 0.5 there.
            const float c = 2 * kPi / 4.5f;
            return t < 0.5f
                       ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                       : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::easeInBounce:
            // The out curve turned by half a revolution: t = 0.5 gives 1 - 0.765625 = 0.234375.
            return 1 - outBounce(1 - t);
        case Ease::easeOutBounce:
            return outBounce(t);
        case Ease::easeInOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    return t;
}

struct Named {
    Ease ease;
    std::string_view name;
};

// Searched in both directions by easeFromName() and easeName(). A new curve needs an entry here as
// well as a case in evaluate().
constexpr std::array kNames = {
    Named{Ease::linear, "linear"},
    Named{Ease::easeInQuad, "easeInQuad"},
    Named{Ease::easeOutQuad, "easeOutQuad"},
    Named{Ease::easeInOutQuad, "easeInOutQuad"},
    Named{Ease::easeInCubic, "easeInCubic"},
    Named{Ease::easeOutCubic, "easeOutCubic"},
    Named{Ease::easeInOutCubic, "easeInOutCubic"},
    Named{Ease::easeInQuart, "easeInQuart"},
    Named{Ease::easeOutQuart, "easeOutQuart"},
    Named{Ease::easeInOutQuart, "easeInOutQuart"},
    Named{Ease::easeInQuint, "easeInQuint"},
    Named{Ease::easeOutQuint, "easeOutQuint"},
    Named{Ease::easeInOutQuint, "easeInOutQuint"},
    Named{Ease::easeInSine, "easeInSine"},
    Named{Ease::easeOutSine, "easeOutSine"},
    Named{Ease::easeInOutSine, "easeInOutSine"},
    Named{Ease::easeInExpo, "easeInExpo"},
    Named{Ease::easeOutExpo, "easeOutExpo"},
    Named{Ease::easeInOutExpo, "easeInOutExpo"},
    Named{Ease::easeInCirc, "easeInCirc"},
    Named{Ease::easeOutCirc, "easeOutCirc"},
    Named{Ease::easeInOutCirc, "easeInOutCirc"},
    Named{Ease::easeInBack, "easeInBack"},
    Named{Ease::easeOutBack, "easeOutBack"},
    Named{Ease::easeInOutBack, "easeInOutBack"},
    Named{Ease::easeInElastic, "easeInElastic"},
    Named{Ease::easeOutElastic, "easeOutElastic"},
    Named{Ease::easeInOutElastic, "easeInOutElastic"},
    Named{Ease::easeInBounce, "easeInBounce"},
    Named{Ease::easeOutBounce, "easeOutBounce"},
    Named{Ease::easeInOutBounce, "easeInOutBounce"},
};
// Compares sizes only, and counts on easeInOutBounce staying the last enumerator.
static_assert(kNames.size() == static_cast<size_t>(Ease::easeInOutBounce) + 1,
              "every curve has a name");

}  // namespace

float evaluateEase(Ease ease, float t) {
    // Pinned ends: a tween lands exactly on its target whatever the curve.
    if (t <= 0) return 0;
    // Time past the end holds the target: t = 1.2 gives 1 and is not extrapolated.
    if (t >= 1) return 1;
    return evaluate(ease, t);
}

// The match is exact, including case; for an unknown name the caller chooses what to do.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& n : kNames) {
        if (n.name == name) return n.ease;
    }
    return std::nullopt;
}

std::string_view easeName(Ease ease) {
    for (const auto& n : kNames) {
        if (n.ease == ease) return n.name;
    }
    // Agrees with evaluate(), which also treats a value outside the enum as linear.
    return "linear";
}

}  // namespace tw
