/*
 * Checks how the element tree becomes a flat list of things to draw. Two small rules come first,
 * which side of a turned sprite shows and how narrow it gets, and then buildDrawList is run on
 * real engines filled by hand. World elements pass through the camera and are ordered by depth,
 * canvas elements are scaled to the screen and follow them. The expected numbers are in screen
 * pixels with y growing downwards, while positions are set with y growing upwards.
 */
#include <gtest/gtest.h>

#include "platform/sdl/DrawList.h"

namespace tw {
namespace {

struct Side {
    SpriteSide side;
    float degrees;
    bool shows;
};

class SideRuleTest : public ::testing::TestWithParam<Side> {};

// Front shows while the turn is less than 90 degrees from facing, so -60 and 360 count as well;
// Turned shows beyond that. Exactly edge-on, at 90 or 270, neither does, and Both ignores the
// angle.
TEST_P(SideRuleTest, BackBelowNinetyFaceBeyond) {
    EXPECT_EQ(sideShows(GetParam().side, GetParam().degrees), GetParam().shows)
        << static_cast<int>(GetParam().side) << " at " << GetParam().degrees;
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SideRuleTest,
    ::testing::Values(Side{SpriteSide::Front, 0, true}, Side{SpriteSide::Front, 89, true},
                      Side{SpriteSide::Front, 90, false}, Side{SpriteSide::Front, 91, false},
                      Side{SpriteSide::Front, 180, false}, Side{SpriteSide::Front, -60, true},
                      Side{SpriteSide::Front, 360, true}, Side{SpriteSide::Turned, 0, false},
                      Side{SpriteSide::Turned, 90, false}, Side{SpriteSide::Turned, 91, true},
                      Side{SpriteSide::Turned, 180, true}, Side{SpriteSide::Turned, 270, false},
                      Side{SpriteSide::Both, 90, true}, Side{SpriteSide::Both, 180, true}));

TEST(TurnWidthTest, NarrowsWithTheCosine) {
    EXPECT_FLOAT_EQ(turnWidthFactor(0), 1);
    EXPECT_NEAR(turnWidthFactor(60), 0.5f, 1e-6);
    EXPECT_NEAR(turnWidthFactor(120), 0.5f, 1e-6);
    // EXPECT_FLOAT_EQ allows almost no slack around zero. A plain float cosine of a quarter turn
    // gives about 4e-8 and would fail, so the factor has to come out as zero itself.
    EXPECT_FLOAT_EQ(turnWidthFactor(90), 0);
    EXPECT_FLOAT_EQ(turnWidthFactor(180), 1);
}

// Flattens the list to element names in drawing order; the suffix tells an element's text item
// from its sprite or texture item.
std::vector<std::string> names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& d : items)
        out.push_back(d.element->name() + (d.kind == DrawItem::Kind::Text ? "#text" : ""));
    return out;
}

// The sprite is one unit square by default and shows from both sides, so a test that turns it
// isn't affected by the side rule unless it asks for a side.
Element* sprite(Element& parent, const std::string& name, Vec3 at,
                SpriteSide side = SpriteSide::Both) {
    Element* e = parent.createChild(name);
    e->setLocalPosition(at);
    e->setSprite(Sprite{"Tex/" + name, Color{}, {1, 1}, side});
    return e;
}

TEST(DrawListTest, TableFarToNearInTreeOrderThenCanvasBySortingOrder) {
    Engine engine(1080, 1920);
    sprite(engine.world(), "FarA", {0, 0, 1});
    sprite(engine.world(), "Near", {0, 0, -1});
    // Created after Near, yet drawn before it: the parent puts FarB at world z 1, and depth comes
    // before tree order. Sorting by local z would place it after FarA and Hidden's depth.
    Element* group = engine.world().createChild("Group");
    group->setLocalPosition({0, 0, 1});
    sprite(*group, "FarB", {0, 0, 0});  // z 1 through its parent, after FarA in the tree
    sprite(engine.world(), "Hidden", {0, 0, 0})->setActive(false);
    Element* top = engine.canvas().createChild("Top");
    // Top is created first but drawn last because of this order. InTop sets none of its own and
    // still comes after Top, not among the elements of Bottom.
    top->setSortingOrder(5);
    top->setRect(CanvasRect{});
    top->setTexture("Tex/Top");
    Element* inTop = top->createChild("InTop");
    inTop->setRect(CanvasRect{});
    inTop->setTexture("Tex/InTop");
    Element* bottom = engine.canvas().createChild("Bottom");
    bottom->setRect(CanvasRect{});
    bottom->setTexture("Tex/Bottom");
    Element* text = bottom->createChild("Label");
    text->setRect(CanvasRect{});
    text->setString("hello");

    EXPECT_EQ(
        names(buildDrawList(engine)),
        (std::vector<std::string>{"FarA", "FarB", "Near", "Bottom", "Label#text", "Top", "InTop"}));
}

TEST(DrawListTest, WorldQuadsGoThroughTheCamera) {
    Engine engine(1080, 1920);  // 192 pixels a unit
    Element* parent = engine.world().createChild("Parent");
    parent->setLocalScale({2, 2, 1});
    parent->setAlpha(0.5f);
    Element* card = sprite(*parent, "Card", {0.5f, 1, 0});
    card->setSprite(Sprite{"Tex/Card", Color{1, 0, 0, 0.8f}, {1, 1.5f}, SpriteSide::Front});
    card->setLocalRotation({0, 60, 30});
    const auto items = buildDrawList(engine);
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& d = items[0];
    // Centre (1, 2) world = (540 + 192, 960 - 384); size 2x3 units, half as wide turned 60 degrees.
    EXPECT_NEAR(d.w, 192, 1e-3);
    // Turning about y narrows the width alone; the height keeps its full 1.5 * 2 * 192 pixels.
    EXPECT_NEAR(d.h, 576, 1e-3);
    EXPECT_NEAR(d.x + d.w / 2, 732, 1e-3);
    EXPECT_NEAR(d.y + d.h / 2, 576, 1e-3);
    // The sign flips because screen y points down, so a counterclockwise turn in the world is a
    // negative angle here.
    EXPECT_FLOAT_EQ(d.angle, -30);
    // The parent's alpha multiplies the sprite's own: 0.5 * 0.8.
    EXPECT_FLOAT_EQ(d.color.a, 0.4f);
    EXPECT_EQ(d.texture, "Tex/Card");
}

TEST(DrawListTest, CanvasRectsAndTextsScaleToTheScreen) {
    Engine engine(540, 960);  // half a pixel a canvas unit
    Element* panel = engine.canvas().createChild("Panel");
    CanvasRect r;
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = {100, 200};
    r.sizeDelta = {400, 100};
    panel->setRect(r);
    panel->setText(Text{"Score", 40, Color{0, 1, 0, 1}, TextAlign::Left, true});
    const auto items = buildDrawList(engine);
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& d = items[0];
    EXPECT_EQ(d.kind, DrawItem::Kind::Text);
    EXPECT_FLOAT_EQ(d.x, 50);
    // The pivot is the bottom left corner, 200 units up, and the rect is 100 high, so its top is
    // 300 units or 150 pixels above the bottom edge. Item positions name the top left corner.
    EXPECT_FLOAT_EQ(d.y, 960 - 150);
    EXPECT_FLOAT_EQ(d.w, 200);
    EXPECT_FLOAT_EQ(d.h, 50);
    EXPECT_FLOAT_EQ(d.pixelSize, 20);
    EXPECT_EQ(d.wrapWidth, 200);
    EXPECT_TRUE(d.bold);
    EXPECT_EQ(d.align, TextAlign::Left);

    // A scale tween stretches the rendered text instead of rendering it anew.
    panel->setLocalScale({0.5f, 0.5f, 1});
    const auto scaled = buildDrawList(engine);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_FLOAT_EQ(scaled[0].pixelSize, 20);
    EXPECT_FLOAT_EQ(scaled[0].scaleX, 0.5f);
    EXPECT_FLOAT_EQ(scaled[0].w, 100);
    // The wrap width stays at the unscaled 200 although the item is now 100 wide; shrinking it too
    // would change the line breaks during a tween.
    EXPECT_EQ(scaled[0].wrapWidth, 200);
}

TEST(DrawListTest, InvisibleThingsAreLeftOut) {
    Engine engine(1080, 1920);
    sprite(engine.world(), "Clear", {0, 0, 0})->setAlpha(0);
    // This sprite shows from both sides, so the side rule would keep it even at 90 degrees; its
    // width factor of zero is the reason to drop it.
    sprite(engine.world(), "EdgeOn", {0, 0, 0})->setLocalRotation({0, 90, 0});
    sprite(engine.world(), "Empty", {0, 0, 0})->setString("");
    Element* off = engine.canvas().createChild("Off");
    off->setRect(CanvasRect{});
    off->setTexture("x");
    off->setActive(false);
    EXPECT_EQ(names(buildDrawList(engine)), (std::vector<std::string>{"Empty"}));
}

TEST(DrawListTest, WorldTextIsSizedInWorldUnits) {
    Engine engine(1080, 1920);
    Element* label = engine.world().createChild("Label");
    label->setLocalPosition({0, 0, 0});
    label->setText(Text{"7", 0.5f, Color{}, TextAlign::Right, false});
    const auto items = buildDrawList(engine);
    ASSERT_EQ(items.size(), 1u);
    // Half a unit at 192 pixels a unit.
    EXPECT_FLOAT_EQ(items[0].pixelSize, 96);
    EXPECT_FLOAT_EQ(items[0].x, 540);  // ends at its position
    // World text has no rect to take a width from, so x is the anchor point of the alignment. Zero
    // width must not count as invisible here, unlike for a sprite seen edge-on.
    EXPECT_FLOAT_EQ(items[0].w, 0);
}

}  // namespace
}  // namespace tw
