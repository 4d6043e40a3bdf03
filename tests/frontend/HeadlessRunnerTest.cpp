/*
 * Checks that the headless runner turns a length of time into whole frames of a sixtieth of a
 * second on a virtual clock. Each test builds its own engine and runner, so frame counts start
 * from zero. The same runner also sets the screen size.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessRunner.h"

namespace tw {
namespace {

struct Advance {
    double seconds;
    long frames;
};

class HeadlessAdvanceTest : public ::testing::TestWithParam<Advance> {};

TEST_P(HeadlessAdvanceTest, RunsRoundedSixtiethsOfASecond) {
    Engine engine(1080, 1920);
    int updates = 0;
    engine.addUpdater([&] { ++updates; });
    HeadlessRunner runner(engine);
    runner.advance(GetParam().seconds);
    EXPECT_EQ(runner.frames(), GetParam().frames);
    EXPECT_EQ(updates, GetParam().frames);
    EXPECT_EQ(engine.time.frameCount(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Durations, HeadlessAdvanceTest,
                         ::testing::Values(Advance{1.0, 60}, Advance{0.25, 15}, Advance{2.5, 150},
                                           Advance{0.0, 0}, Advance{-1.0, 0}, Advance{0.009, 1},
                                           Advance{0.008, 0}));

TEST(HeadlessRunnerTest, TheVirtualClockMovesOneSixtiethAFrame) {
    Engine engine(1080, 1920);
    HeadlessRunner runner(engine);
    runner.step();
    // Read after a first frame, so the check covers just the 60 frames that follow.
    const double start = engine.time.realtimeSinceStartup();
    runner.advance(1.0);
    EXPECT_NEAR(engine.time.realtimeSinceStartup() - start, 1.0, 1e-9);
    EXPECT_NEAR(engine.time.unscaledDeltaTime(), 1.0 / 60, 1e-6);
}

TEST(HeadlessRunnerTest, ResizeSetsTheScreenAndScreenshotsAreRefused) {
    Engine engine(1080, 1920);
    HeadlessRunner runner(engine);
    runner.resize(1920, 1080);
    EXPECT_EQ(engine.screenWidth(), 1920);
    EXPECT_EQ(engine.screenHeight(), 1080);
    EXPECT_FALSE(runner.screenshot("never.png"));
}

}  // namespace
}  // namespace tw
