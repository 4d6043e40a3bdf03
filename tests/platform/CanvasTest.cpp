/*
 * Checks the arithmetic that turns a window size into canvas units, anchors and pivots into
 * rectangles, and screen positions into canvas or world positions and back. Canvas rectangles are
 * x, y, width, height with y growing upwards, while screen y grows downwards, so the mappings
 * between them flip y. The expected values are worked out by hand from plain numbers; elements are
 * built directly, without an engine.
 */
#include <gtest/gtest.h>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"

namespace tw {
namespace {

TEST(Canvas, ShorterScreenSideIs1080Units) {
    struct Case {
        int w, h;
        Vec2 size;
        float scale;
    };
    // The scale is pixels per canvas unit, the shorter side over 1080. For 1200 x 600 it is 600 /
    // 1080, and 1200 divided by that gives a width of 2160.
    const Case cases[] = {{1080, 1920, {1080, 1920}, 1},
                          {540, 960, {1080, 1920}, 0.5f},
                          {2400, 1080, {2400, 1080}, 1},
                          {1200, 600, {2160, 1080}, 600 / 1080.f}};
    for (const auto& c : cases) {
        const CanvasMetrics m = canvasMetricsFor(c.w, c.h);
        EXPECT_NEAR(m.size.x, c.size.x, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(m.size.y, c.size.y, 1e-2f) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.scale, c.scale);
    }
    const CanvasMetrics zero = canvasMetricsFor(0, 0);  // a minimised window
    // A scale of zero could not be inverted to turn pixels into canvas units.
    EXPECT_GT(zero.scale, 0);
}

TEST(Canvas, LayoutRectCases) {
    const Rect parent{100, 50, 1000, 2000};
    struct Case {
        const char* what;
        CanvasRect r;
        Rect expected;
    };
    // Only sizeDelta is set, so the expected rectangle also pins the defaults: anchors and pivot
    // in the middle.
    CanvasRect centred;
    centred.sizeDelta = {200, 100};
    CanvasRect stretched;
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    stretched.sizeDelta = {-40, -20};  // 20 and 10 in from each side
    CanvasRect topLeft;
    // The anchor point is the parent's top left, (100, 2050). The offset moves it to (130, 2010),
    // and the pivot hangs the 120 high box below it, hence y = 1890.
    topLeft.anchorMin = topLeft.anchorMax = {0, 1};
    topLeft.pivot = {0, 1};
    topLeft.anchoredPosition = {30, -40};
    topLeft.sizeDelta = {300, 120};
    CanvasRect bottomStrip;
    bottomStrip.anchorMin = {0, 0};
    bottomStrip.anchorMax = {1, 0};
    bottomStrip.pivot = {0.5f, 0};
    // Where the anchors lie apart, sizeDelta adds to the distance between them: 0 keeps the full
    // width of 1000, while 150 is the whole height.
    bottomStrip.sizeDelta = {0, 150};
    const Case cases[] = {
        {"centred", centred, {500, 1000, 200, 100}},
        {"stretched", stretched, {120, 60, 960, 1980}},
        {"top-left pivot", topLeft, {130, 1890, 300, 120}},
        {"bottom strip", bottomStrip, {100, 50, 1000, 150}},
    };
    for (const auto& c : cases) EXPECT_EQ(layoutRect(c.r, parent), c.expected) << c.what;
}

TEST(Canvas, RectOfAppliesScaleAboutEachPivot) {
    Element canvas("Canvas");
    canvas.editRect() = CanvasRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Element* popup = canvas.createChild("Popup");
    popup->editRect().sizeDelta = {400, 200};  // centred in a 1000 x 2000 canvas
    Element* button = popup->createChild("Button");
    CanvasRect& b = button->editRect();
    // The popup's top right corner is (700, 1100), so the button starts at (600, 1050).
    b.anchorMin = b.anchorMax = {1, 1};
    b.pivot = {1, 1};
    b.sizeDelta = {100, 50};
    const Vec2 size{1000, 2000};

    EXPECT_EQ(canvasRectOf(*popup, canvas, size), (Rect{300, 900, 400, 200}));
    EXPECT_EQ(canvasRectOf(*button, canvas, size), (Rect{600, 1050, 100, 50}));
    EXPECT_EQ(canvasRectOf(canvas, canvas, size), (Rect{0, 0, 1000, 2000}));

    popup->setLocalScale({0.5f, 0.5f, 1});  // shrinks about the canvas centre
    EXPECT_EQ(canvasRectOf(*popup, canvas, size), (Rect{400, 950, 200, 100}));
    // The popup's scale reaches the child too: its corner is now (600, 1050) and the button
    // measures 50 x 25.
    EXPECT_EQ(canvasRectOf(*button, canvas, size), (Rect{550, 1025, 50, 25}));
    button->setLocalScale({2, 2, 1});  // grows about its own top-right corner
    EXPECT_EQ(canvasRectOf(*button, canvas, size), (Rect{500, 1000, 100, 50}));

    // An element outside the canvas tree yields an empty rectangle.
    Element stranger("Stranger");
    EXPECT_EQ(canvasRectOf(stranger, canvas, size), Rect{});
}

TEST(Canvas, ScreenMappingFlipsY) {
    const CanvasMetrics m = canvasMetricsFor(540, 960);
    EXPECT_EQ(canvasToScreen({0, 0}, m, 960), (Vec2{0, 960}));
    EXPECT_EQ(canvasToScreen({1080, 1920}, m, 960), (Vec2{540, 0}));
    // The scale is 0.5, so x is 135 / 0.5 = 270 and y is (960 - 240) / 0.5 = 1440.
    const Vec2 p = screenToCanvas({135, 240}, m, 960);
    EXPECT_EQ(p, (Vec2{270, 1440}));
    EXPECT_EQ(canvasToScreen(p, m, 960), (Vec2{135, 240}));
}

TEST(Camera, ScreenAndWorldRoundTrip) {
    Camera cam;
    // Half the visible height: 16 units over 1600 pixels make 100 pixels a unit, so 1000 pixels
    // span x from -5 to 5.
    cam.orthographicSize = 8;
    cam.screenWidth = 1000;
    cam.screenHeight = 1600;
    EXPECT_EQ(cam.screenToWorld({500, 800}), (Vec2{0, 0}));
    EXPECT_EQ(cam.screenToWorld({0, 0}), (Vec2{-5, 8}));
    EXPECT_EQ(cam.screenToWorld({1000, 1600}), (Vec2{5, -8}));
    EXPECT_EQ(cam.worldToScreen({-5, 8, 3}), (Vec2{0, 0}));
    for (const Vec2 px : {Vec2{12, 34}, Vec2{999, 1}, Vec2{640.5f, 1333}}) {
        const Vec2 w = cam.screenToWorld(px);
        const Vec2 back = cam.worldToScreen({w.x, w.y, 0});
        EXPECT_NEAR(back.x, px.x, 1e-3f);
        EXPECT_NEAR(back.y, px.y, 1e-3f);
    }
}

}  // namespace
}  // namespace tw
