/*
 * Runs whole engine frames at times chosen by the test. A frame delivers queued input, calls the
 * updaters, resumes routines and then advances tweens, and the tests pin that order down by
 * logging. They also pin down idle(), which tells whether any routine or tween can still make
 * progress, and the moment at which a routine started in mid-frame first resumes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace tw {
namespace {

TEST(Engine, BuildsTheSceneRoots) {
    Engine engine(1920, 1080);
    EXPECT_EQ(engine.root().name(), "Scene");
    EXPECT_EQ(&engine.root().get("World"), &engine.world());
    EXPECT_EQ(&engine.root().get("Canvas"), &engine.canvas());
    EXPECT_EQ(canvasRectOf(engine.canvas(), engine.canvas(), engine.canvasMetrics().size),
              (Rect{0, 0, 1920, 1080}));
    Element* full = engine.canvas().createChild("Full");
    full->editRect() = CanvasRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    EXPECT_EQ(canvasRectOf(*full, engine.canvas(), engine.canvasMetrics().size),
              (Rect{0, 0, 1920, 1080}));
    engine.setScreenSize(720, 1280);
    EXPECT_EQ(engine.camera.screenWidth, 720);
    EXPECT_EQ(engine.camera.screenHeight, 1280);
    // The scale is 720 / 1080, and 1280 divided by it gives 1920 units.
    EXPECT_EQ(engine.canvasMetrics().size.y, 1920.f);
}

TEST(Engine, FrameOrderAndIdle) {
    Engine engine(1080, 1920);
    std::vector<std::string> order;
    struct Clicker : PointerHandler {
        std::vector<std::string>* order;
        void onPointerUp(const PointerEvent&) override { order->push_back("release"); }
    };
    Element* card = engine.world().createChild("Card");
    card->setHitBox(HitBox{});
    // The default position is the world origin, which the camera shows at the screen centre (540,
    // 960), where the press lands.
    card->addBehaviour<Clicker>()->order = &order;
    engine.addUpdater([&] {
        order.push_back(engine.input.pointerReleasedThisFrame() ? "update after release"
                                                                : "update");
    });
    // An updater alone does not keep the engine busy.
    EXPECT_TRUE(engine.idle());
    // Kept in a named variable because a coroutine reaches its captures through the closure, which
    // must still exist when the body resumes.
    auto routine = [&]() -> Routine {
        co_await nextFrame();
        order.push_back("routine");
    };
    engine.routines.start(routine());
    // Zero duration: the tween reports its value and ends within one frame, so the engine is idle
    // again afterwards.
    engine.tweens.value(nullptr, 0, 1, 0, [&](float) { order.push_back("tween"); });
    EXPECT_FALSE(engine.idle());
    engine.input.queuePointerDown({540, 960});
    engine.input.queuePointerUp({540, 960});
    engine.frame(0);
    EXPECT_EQ(order,
              (std::vector<std::string>{"release", "update after release", "routine", "tween"}));
    EXPECT_TRUE(engine.idle());
    // The argument is a point in time, not a step. The clock leaps half a second, and the delta is
    // cut to the maximum.
    engine.frame(0.5);
    EXPECT_EQ(order.back(), "update");
    EXPECT_FLOAT_EQ(engine.time.deltaTime(), Time::kMaximumDeltaTime);
}

TEST(Engine, RoutinesStartedDuringAFrameBeginWithTheNextOne) {
    Engine engine(1080, 1920);
    int frame = 0;
    int nextFrameAt = -1, realWaitAt = -1;
    auto afterOneFrame = [&]() -> Routine {
        co_await nextFrame();
        nextFrameAt = frame;
    };
    auto afterRealWait = [&]() -> Routine {
        co_await waitRealtime(1.12f);
        realWaitAt = frame;
    };
    engine.addUpdater([&] {
        // Updaters run ahead of routines, so these start before frame 1 resumes its routines. They
        // must be left out of that pass, or nextFrameAt would be 1.
        if (frame == 1) {
            engine.routines.start(afterOneFrame());
            engine.routines.start(afterRealWait());
        }
    });
    for (frame = 0; frame < 100; ++frame) engine.frame(frame / 60.0);
    EXPECT_EQ(nextFrameAt, 2);
    // The wait counts from frame 1 and ends at the first frame past 67.2, the 68th.
    EXPECT_EQ(realWaitAt, 1 + 68);  // 1.12 s is 67.2 frames
}

TEST(Engine, FrozenGameTimeCountsAsIdle) {
    Engine engine(1080, 1920);
    Element* card = engine.world().createChild("Card");
    engine.tweens.move(*card, {1, 0, 0}, 1);
    auto waiter = [&]() -> Routine { co_await wait(1); };
    engine.routines.start(waiter());
    EXPECT_FALSE(engine.idle());
    // With game time stopped, neither the move nor the wait can get any further, so nothing is
    // left to wait for.
    engine.time.timeScale = 0;
    EXPECT_TRUE(engine.idle());
    // Runs on real time, which goes on while game time stands still.
    const TweenId fade = engine.tweens.alpha(*card, 0, 1).realtime();
    EXPECT_FALSE(engine.idle());
    engine.tweens.cancel(fade);
    // A condition may turn true in any frame, whatever the time scale, so a routine polling one
    // keeps the engine busy.
    auto poller = [&]() -> Routine { co_await waitUntil([] { return false; }); };
    engine.routines.start(poller());
    EXPECT_FALSE(engine.idle());
}

}  // namespace
}  // namespace tw
