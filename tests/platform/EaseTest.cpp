/*
 * Evaluates the easing curves at their ends and at points whose values follow from the formulas,
 * then converts curves to names and back. The loops walk the enumeration by number, so they depend
 * on its values being contiguous from zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace tw {
namespace {

// Must name the last enumerator: a curve added behind it would be skipped by both loops.
constexpr int kLast = static_cast<int>(Ease::easeInOutBounce);

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= kLast; ++i) {
        const Ease e = static_cast<Ease>(i);
        // Compared exactly, so that a tween starts and lands on its true values without a rounding
        // remainder.
        EXPECT_EQ(evaluateEase(e, 0), 0.f) << easeName(e);
        EXPECT_EQ(evaluateEase(e, 1), 1.f) << easeName(e);
        // Continuous near the ends: no curve jumps at the last step.
        EXPECT_NEAR(evaluateEase(e, 0.9999f), 1.f, 0.02f) << easeName(e);
        // The circular ease-out is steep here: sqrt(1 - 0.9999²) is about 0.014, which the
        // tolerance has to admit.
        EXPECT_NEAR(evaluateEase(e, 0.0001f), 0.f, 0.02f) << easeName(e);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease e;
        float t;
        float v;
    };
    // An ease-out curve is its ease-in turned round, 1 - in(1 - t): at one half, bounce gives
    // 0.765625 and 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::linear, 0.3f, 0.3f},
        {Ease::easeInQuad, 0.5f, 0.25f},
        {Ease::easeOutQuad, 0.5f, 0.75f},
        {Ease::easeInOutQuad, 0.25f, 0.125f},
        {Ease::easeInOutQuad, 0.5f, 0.5f},
        {Ease::easeInCubic, 0.5f, 0.125f},
        {Ease::easeOutQuint, 0.5f, 1 - 1.f / 32},
        {Ease::easeInOutQuint, 0.5f, 0.5f},
        {Ease::easeOutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::easeInExpo, 0.5f, 1.f / 32},
        {Ease::easeOutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::easeOutBounce, 0.5f, 0.765625f},
        {Ease::easeInBounce, 0.5f, 0.234375f},
        {Ease::easeInBack, 0.5f, -0.0876975f},
        {Ease::easeOutBack, 0.5f, 1.0876975f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(evaluateEase(c.e, c.t), c.v, 1e-5f) << easeName(c.e) << " at " << c.t;
    }
    // Back overshoots past the target before settling.
    EXPECT_GT(evaluateEase(Ease::easeOutBack, 0.8f), 1.f);
}

TEST(Ease, NamesRoundTrip) {
    for (int i = 0; i <= kLast; ++i) {
        const Ease e = static_cast<Ease>(i);
        ASSERT_TRUE(easeFromName(easeName(e))) << i;
        EXPECT_EQ(*easeFromName(easeName(e)), e);
    }
    EXPECT_EQ(easeFromName("easeOutQuint"), Ease::easeOutQuint);
    EXPECT_EQ(easeName(Ease::easeInOutQuad), "easeInOutQuad");
    EXPECT_EQ(easeFromName("linear"), Ease::linear);
    // Names must match in full; one letter too many finds nothing.
    EXPECT_FALSE(easeFromName("easeOutQuintt"));
    EXPECT_FALSE(easeFromName(""));
}

}  // namespace
}  // namespace tw
