/*
 * Drives coroutines through a Routines scheduler by hand, in fixed frames of 1/60 s, and checks in
 * which frame a routine goes on, ends or is destroyed. The fixture's step() counts a frame before
 * it updates, so a body that reads frame after a wait sees the number of the update that resumed
 * it, and 0 if it got there inside start(). Bodies report through captured locals, which have to
 * outlive the routine or be left behind by a stop.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"

namespace tw {
namespace {

constexpr float kStep = 1.f / 60;

struct RoutineTest : ::testing::Test {
    Routines routines;
    int frame = 0;
    // The scale touches just the first argument, game time; the second stays real time. So
    // step(60, 0) passes one real second and no game time.
    void step(int n = 1, float timeScale = 1) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            routines.update(kStep * timeScale, kStep);
        }
    }
};

// The awaiter and tag are taken by value, so they live in the coroutine frame across the wait. The
// log is a reference and must outlive the routine.
Routine record(std::vector<std::string>& log, WaitAwaiter w, std::string tag) {
    log.push_back(tag + " start");
    co_await std::move(w);
    log.push_back(tag + " end");
}

TEST_F(RoutineTest, RunsToTheFirstWaitWhenStarted) {
    std::vector<std::string> log;
    const RoutineId id = routines.start(record(log, nextFrame(), "a"));
    EXPECT_EQ(log, std::vector<std::string>{"a start"});
    EXPECT_TRUE(routines.isRunning(id));
    step();
    EXPECT_EQ(log.back(), "a end");
    EXPECT_FALSE(routines.isRunning(id));
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, WaitsEndInTheExactFrame) {
    struct Case {
        bool realtime;
        float seconds;
        int frames;
    };
    // 1.12 s is 67.2 frames, so the wait ends in frame 68. 0.5 s is exactly 30 and must not slip
    // to 31 through rounding. A wait of zero ends inside start(), before any step.
    const Case cases[] = {{true, 1.12f, 68}, {false, 0.5f, 30}, {true, 1.f / 60, 1}, {false, 0, 0}};
    for (const auto& c : cases) {
        std::vector<std::string> log;
        frame = 0;
        int endedAt = -1;
        auto body = [&](WaitAwaiter w) -> Routine {
            co_await std::move(w);
            endedAt = frame;
        };
        routines.start(body(c.realtime ? waitRealtime(c.seconds) : wait(c.seconds)));
        while (endedAt < 0 && frame < 200) step();
        EXPECT_EQ(endedAt, c.frames) << c.seconds;
        // A wait that failed to end within 200 frames would otherwise stay suspended with
        // references to this pass's locals.
        routines.stopAll();
    }
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameWaitsOnly) {
    std::vector<std::string> log;
    routines.start(record(log, wait(0.1f), "game"));
    routines.start(record(log, waitRealtime(0.1f), "real"));
    step(60, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"game start", "real start", "real end"}));
    EXPECT_TRUE(routines.anyWaiting());
    // Six frames of 1/60 s make up the 0.1 s of game time, none of which passed while the scale
    // was zero.
    step(6, 1);
    EXPECT_EQ(log.back(), "game end");
    EXPECT_FALSE(routines.anyWaiting());
}

TEST_F(RoutineTest, WaitUntilGoesOnInTheFrameItBecomesTrue) {
    bool flag = false;
    int endedAt = -1;
    auto body = [&]() -> Routine {
        co_await waitUntil([&] { return flag; });
        endedAt = frame;
    };
    routines.start(body());
    step(5);
    // Set between updates 5 and 6, so the condition is first seen true in update 6 and the body
    // goes on in that same update.
    flag = true;
    step();
    EXPECT_EQ(endedAt, 6);
}

// Counts its own destruction, which shows that a suspended coroutine frame was really destroyed
// and not just forgotten.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

TEST_F(RoutineTest, StoppingDestroysTheFrameSoDestructorsRun) {
    int destroyed = 0;
    auto body = [&]() -> Routine {
        Guard g{&destroyed};
        co_await wait(100);
    };
    // Just the address matters: it is the key that stopOwnedBy() matches.
    const int owner = 0;
    const RoutineId a = routines.start(body());
    routines.start(body(), &owner);
    routines.start(body(), &owner);
    routines.start(body());
    step();
    routines.stop(a);
    EXPECT_EQ(destroyed, 1);
    routines.stopOwnedBy(&owner);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(routines.count(), 1u);
    routines.stopAll();
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, RoutinesMayStartAndStopRoutinesDuringUpdate) {
    std::vector<std::string> log;
    int destroyed = 0;
    RoutineId self = kNoRoutine, victim = kNoRoutine;
    auto child = [&]() -> Routine {
        log.push_back("child");
        co_await nextFrame();
        log.push_back("child again");
    };
    auto victimBody = [&]() -> Routine {
        Guard g{&destroyed};
        co_await nextFrame();
        log.push_back("victim ran");
    };
    auto boss = [&]() -> Routine {
        Guard g{&destroyed};
        co_await nextFrame();
        // The child runs to its first wait inside this call, but its nextFrame() counts from here:
        // it goes on in the next update, not in the one under way.
        routines.start(child());
        // The victim is due in this same update, so the stop has to take effect before its turn
        // comes.
        routines.stop(victim);
        routines.stop(self);  // ends this routine at its next suspension
        co_await nextFrame();
        log.push_back("boss went on");
    };
    // The boss suspends before it reads self or victim, so both ids are set by the time the first
    // step resumes it.
    self = routines.start(boss());
    victim = routines.start(victimBody());
    step();
    EXPECT_EQ(log, std::vector<std::string>{"child"});
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(routines.isRunning(self));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child again"}));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsRethrown) {
    auto body = [&]() -> Routine {
        co_await nextFrame();
        throw std::logic_error("MagicManager not in hierarchy ");
    };
    routines.start(body());
    EXPECT_THROW(step(), std::logic_error);
    EXPECT_EQ(routines.count(), 0u);
    auto atOnce = []() -> Routine {
        throw std::runtime_error("at once");
        // Never reached, but without a co_ keyword the lambda would not be a coroutine.
        co_return;
    };
    // There is no wait before the throw, so the exception comes out of this statement and not out
    // of a later update.
    EXPECT_THROW(routines.start(atOnce()), std::runtime_error);
    EXPECT_EQ(routines.count(), 0u);
}

}  // namespace
}  // namespace tw
