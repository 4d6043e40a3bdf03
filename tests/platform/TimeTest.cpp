/*
 * Hands Time absolute clock readings and checks the frame deltas, the running totals and the clock
 * measured from the first reading.
 */
#include <gtest/gtest.h>

#include "platform/time/Time.h"

namespace tw {
namespace {

TEST(Time, DeltasAreClampedAndScaledButTheRealClockIsNot) {
    Time t;
    t.beginFrame(100.0);
    EXPECT_EQ(t.unscaledDeltaTime(), 0.f);
    EXPECT_EQ(t.realtimeSinceStartup(), 0.0);
    t.beginFrame(100.25);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.25f);
    t.timeScale = 0;
    t.beginFrame(100.5);
    EXPECT_EQ(t.deltaTime(), 0.f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.25f);
    t.timeScale = 1;
    t.beginFrame(160.5);  // a minute in the background
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), Time::kMaximumDeltaTime);
    EXPECT_DOUBLE_EQ(t.realtimeSinceStartup(), 60.5);
    // The frame at scale 0 adds nothing here, while the unscaled total below counts it: 0.25 +
    // 0.25, plus the clamped minute.
    EXPECT_NEAR(t.time(), 0.25 + Time::kMaximumDeltaTime, 1e-6);
    EXPECT_NEAR(t.unscaledTime(), 0.5 + Time::kMaximumDeltaTime, 1e-6);
    EXPECT_EQ(t.frameCount(), 4);
    t.beginFrame(160.0);  // a clock stepping back is an empty frame
    EXPECT_EQ(t.unscaledDeltaTime(), 0.f);
}

}  // namespace
}  // namespace tw
