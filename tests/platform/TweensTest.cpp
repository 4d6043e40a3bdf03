/*
 * Runs tweens on a small Element tree in fixed frames of 1/60 s and checks the values, the frame
 * in which they finish, and what cancelling, destruction and callbacks do to them. step() passes
 * scaled and real time separately, so a test can stop the one and let the other run. It counts a
 * frame after the update, so a callback sees the zero-based index of the update it runs in.
 * Callbacks write to locals of the test, which have to outlive the steps that fire them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/Tweens.h"

namespace tw {
namespace {

constexpr float kStep = 1.f / 60;

struct TweensTest : ::testing::Test {
    Element root{"Root"};
    // A plain pointer into the tree that root holds. Members are destroyed in reverse order, so
    // tweens goes before the elements it works on.
    Element* card = root.createChild("Card");
    Tweens tweens;
    int frames = 0;
    void step(int n = 1, float timeScale = 1) {
        for (int i = 0; i < n; ++i, ++frames) tweens.update(kStep * timeScale, kStep);
    }
};

TEST_F(TweensTest, LandsExactlyOnTheTargetInTheExpectedFrame) {
    struct Case {
        Ease ease;
        float seconds;
        int frames;
    };
    // 1.12 s is 67.2 frames, so the tween lands in update 68. A duration of zero still takes one
    // update and does not finish inside the call that starts it.
    const Case cases[] = {{Ease::linear, 0.5f, 30},
                          {Ease::easeOutQuint, 0.3f, 18},
                          {Ease::easeOutBack, 1.12f, 68},
                          {Ease::easeInOutQuad, 0, 1}};
    for (const auto& c : cases) {
        card->setLocalPosition({0, 0, 0});
        int doneAt = -1;
        frames = 0;
        tweens.move(*card, {3.3f, -1.7f, 0.1f}, c.seconds).ease(c.ease).onComplete([&] {
            doneAt = frames;
        });
        // Stops one update short; for the zero-length tween this is no step at all.
        step(c.frames - 1);
        EXPECT_EQ(doneAt, -1) << easeName(c.ease);
        if (c.seconds > 0) {
            EXPECT_NE(card->localPosition(), (Vec3{3.3f, -1.7f, 0.1f}));
        }
        step();
        // The 30th update has index 29, hence the minus one.
        EXPECT_EQ(doneAt, c.frames - 1) << easeName(c.ease);
        // An exact comparison: the last update has to give the target itself, not an interpolation
        // that rounds close to it.
        EXPECT_EQ(card->localPosition(), (Vec3{3.3f, -1.7f, 0.1f})) << easeName(c.ease);
        EXPECT_EQ(tweens.activeCount(), 0u);
    }
}

TEST_F(TweensTest, ValueIsAPureFunctionOfElapsedTime) {
    card->setLocalScale({1, 1, 1});
    tweens.scale(*card, {3, 3, 3}, 1).ease(Ease::easeInQuad);
    step(30);
    // 30 frames are half of the second, and 0.5 squared is 0.25, so the scale is 1.5.
    EXPECT_NEAR(card->localScale().x, 1 + 2 * 0.25f, 1e-5f);
    // Something else touching the value mid-way does not bend the curve.
    card->setLocalScale({9, 9, 9});
    step(15);
    // At 0.75 s the eased share is 0.5625, so the scale is 2.125. The 9 set from outside is
    // overwritten, not built upon.
    EXPECT_NEAR(card->localScale().x, 1 + 2 * 0.5625f, 1e-5f);
}

TEST_F(TweensTest, DelayedTweenStartsFromWhereTheOneBeforeEnded) {
    card->setLocalPosition({0, 0, 0});
    tweens.move(*card, {1, 0, 0}, 0.5f);
    // The start value has to be read when the delay is over. Read at once, it would have x = 0,
    // and x would be back at 0.5 half-way instead of staying at 1.
    tweens.move(*card, {1, 2, 0}, 0.5f).delay(0.5f);
    step(30);
    EXPECT_EQ(card->localPosition(), (Vec3{1, 0, 0}));
    step(15);
    EXPECT_NEAR(card->localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(card->localPosition().y, 1, 1e-4f);
    step(15);
    EXPECT_EQ(card->localPosition(), (Vec3{1, 2, 0}));
}

TEST_F(TweensTest, TimeScaleZeroFreezesGameTimeTweensOnly) {
    Element* popup = root.createChild("Popup");
    card->setLocalPosition({0, 0, 0});
    popup->setAlpha(0);
    const TweenId game = tweens.move(*card, {1, 0, 0}, 0.5f);
    // realtime() puts this tween on the second argument of update(), so it finishes while the
    // scale is zero.
    const TweenId real = tweens.alpha(*popup, 1, 0.5f).realtime();
    step(30, 0);
    EXPECT_EQ(card->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(tweens.isRunning(game));
    EXPECT_EQ(popup->alpha(), 1.f);
    EXPECT_FALSE(tweens.isRunning(real));
    step(30, 1);
    EXPECT_EQ(card->localPosition(), (Vec3{1, 0, 0}));
}

TEST_F(TweensTest, PingPongAndRepeat) {
    std::vector<float> seen;
    bool done = false;
    // No element is tied to this tween, so just its value reaches the callback. The 2 in pingPong
    // counts legs, one out and one back, of 15 frames each: 15 + 8 + 7.
    tweens.value(nullptr, 0, 10, 0.25f, [&](float v) { seen.push_back(v); })
        .pingPong(2)
        .onComplete([&] { done = true; });
    step(15);  // 0.25 s out, then 0.25 s back from here on
    EXPECT_NEAR(seen.back(), 10, 1e-3f);
    step(8);
    // 8 of the 15 frames back leave 7/15 of 10, about 4.67.
    EXPECT_NEAR(seen.back(), 10 * (1 - 8 / 15.f), 1e-3f);
    step(7);
    EXPECT_TRUE(done);
    EXPECT_EQ(seen.back(), 0.f);

    card->setLocalRotation({0, 0, 0});
    // A count of -1 repeats without end, so this tween is still running when the fixture goes.
    const TweenId endless = tweens.rotate(*card, {0, 180, 0}, 0.5f).repeat(-1);
    step(45);
    // 45 frames are one loop of 30 and half of the next, and a new loop starts again from 0, not
    // from 180.
    EXPECT_NEAR(card->localRotation().y, 90, 1e-2f);  // second loop, half-way
    step(600);
    EXPECT_TRUE(tweens.isRunning(endless));
    EXPECT_TRUE(tweens.isTweening(*card));
}

TEST_F(TweensTest, CancelByHandleAndByElementNeverCallsBack) {
    Element* other = root.createChild("Other");
    int callbacks = 0;
    const TweenId a = tweens.move(*card, {1, 0, 0}, 0.5f).onComplete([&] { ++callbacks; });
    tweens.scale(*card, {2, 2, 2}, 0.5f).onComplete([&] { ++callbacks; });
    const TweenId c = tweens.move(*other, {1, 0, 0}, 0.5f).onComplete([&] { ++callbacks; });
    step(10);
    tweens.cancel(a);
    EXPECT_FALSE(tweens.isRunning(a));
    EXPECT_TRUE(tweens.isTweening(*card));
    // Takes the scale tween, the one left on the card after the cancel by handle.
    tweens.cancel(*card);
    EXPECT_FALSE(tweens.isTweening(*card));
    EXPECT_TRUE(tweens.isRunning(c));
    step(60);
    // The one callback is that of the tween on the other element, which ran to its end.
    EXPECT_EQ(callbacks, 1);
    tweens.cancel(kNoTween);  // harmless
}

TEST_F(TweensTest, CallbacksMayStartAndCancelTweens) {
    Element* other = root.createChild("Other");
    std::vector<std::string> log;
    TweenId victim = kNoTween, chained = kNoTween;
    // The callback captures first by reference and runs later, in step(), when the handle has long
    // been assigned.
    TweenId first = tweens.move(*card, {1, 0, 0}, 0.1f).onComplete([&] {
        log.push_back("first");
        tweens.cancel(first);   // itself: already over, harmless
        // Both tweens are due in this update. The victim must neither call back nor land once the
        // first one's callback has cancelled it.
        tweens.cancel(victim);  // a tween later in this very update
        // Starting a tween here adds to the set that update() is working through. This one needs
        // 0.1 s of its own, so it ends six steps later.
        chained = tweens.move(*card, {2, 0, 0}, 0.1f).onComplete([&] { log.push_back("chained"); });
    });
    victim = tweens.move(*other, {5, 0, 0}, 0.1f).onComplete([&] { log.push_back("victim"); });
    step(6);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(tweens.isRunning(victim));
    EXPECT_TRUE(tweens.isRunning(chained));
    EXPECT_GT(chained, victim);  // handles only grow
    step(6);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "chained"}));
    EXPECT_EQ(card->localPosition(), (Vec3{2, 0, 0}));
}

TEST_F(TweensTest, DestroyedElementIsDroppedSilently) {
    bool called = false;
    int values = 0;
    tweens.move(*card, {1, 0, 0}, 0.5f).onComplete([&] { called = true; });
    tweens.value(card, 0, 1, 0.5f, [&](float) { ++values; });
    step(5);
    // Taken just before the element goes, so one value callback too many would show.
    const int before = values;
    // Nothing is cancelled by hand: the tweens have to notice on their own that the element is
    // gone, and drop both the move and the value tween tied to it.
    card->destroy();
    step(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(values, before);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, ColourGoesToTheTintOrElseTheText) {
    Element* label = root.createChild("Label");
    label->setTextColor({0, 0, 0, 1});
    card->setTint({1, 1, 1, 1});
    tweens.color(*card, {1, 0, 0, 0.5f}, 0.2f);
    tweens.color(*label, {0, 0, 1, 1}, 0.2f);
    step(12);
    EXPECT_EQ(card->sprite()->tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(label->text()->color, (Color{0, 0, 1, 1}));
    // Tweening a colour must not give a text element a sprite it did not have.
    EXPECT_FALSE(label->sprite());
}

}  // namespace
}  // namespace tw
