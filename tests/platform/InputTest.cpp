/*
 * Feeds queued pointer and back-key events through an engine and checks who receives them. Events
 * wait until the next frame, where a press goes to the topmost interface element under the
 * pointer, or else to the nearest hit box in the world. The element pressed then gets the drag and
 * release events, and a click if the pointer neither dragged nor left it. Handlers write to one
 * shared log, so a test compares the exact sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace tw {
namespace {

// Writes its tag and the event's name to a log owned by the fixture, so that the order across
// several elements shows in one list.
struct Recorder : PointerHandler {
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void onPointerDown(const PointerEvent&) override { log->push_back(tag + " down"); }
    void onBeginDrag(const PointerEvent&) override { log->push_back(tag + " begin"); }
    void onDrag(const PointerEvent&) override { log->push_back(tag + " drag"); }
    void onEndDrag(const PointerEvent&) override { log->push_back(tag + " end"); }
    void onPointerUp(const PointerEvent&) override { log->push_back(tag + " up"); }
    void onPointerClick(const PointerEvent&) override { log->push_back(tag + " click"); }
};

// 1080 x 1920 pixels, orthographic size 5: 192 pixels a world unit, and the
// canvas is the screen in canvas units.
struct InputTest : ::testing::Test {
    Engine engine{1080, 1920};
    std::vector<std::string> log;
    double now = 0;
    const Vec2 centre{540, 960};
    bool released = false;  // as the controller sees it during the frame

    InputTest() {
        // Updaters run after input is delivered, so the flag is sampled within the frame and can
        // be checked once the frame is over.
        engine.addUpdater([this] { released = engine.input.pointerReleasedThisFrame(); });
    }
    void frame() {
        engine.frame(now);
        // Advanced after the frame, so the first one runs at time zero.
        now += 1.0 / 60;
    }
    Element* card(const std::string& name, Vec3 pos) {
        Element* e = engine.world().createChild(name);
        e->setLocalPosition(pos);
        // Centred on the element: it reaches 0.5 to either side and 0.7 up and down.
        e->setHitBox(HitBox{{0, 0}, {1, 1.4f}});
        e->addBehaviour<Recorder>(&log, name);
        return e;
    }
    Element* panel(Element& parent, const std::string& name, Vec2 size, bool handler = true) {
        Element* e = parent.createChild(name);
        e->editRect().sizeDelta = size;
        // Without a handler the panel has a rectangle but no behaviour to receive events.
        if (handler) e->addBehaviour<Recorder>(&log, name);
        return e;
    }
    void tap(Vec2 p) {
        // Press and release share one frame, so a quick tap that falls between two frames must
        // still give down, up and click.
        engine.input.queuePointerDown(p);
        engine.input.queuePointerUp(p);
        frame();
    }
};

TEST_F(InputTest, InterfaceIsHitBeforeTheTable) {
    card("Card", {0, 0, 0});
    // Lies in the middle of the canvas by default, right over the card.
    Element* popup = panel(engine.canvas(), "Popup", {400, 400});
    tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"Popup down", "Popup up", "Popup click"}));
    EXPECT_TRUE(engine.input.isPointerOverUi());
    log.clear();
    // Inactive elements are passed over, so the same tap now falls through to the table.
    popup->setActive(false);
    tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"Card down", "Card up", "Card click"}));
    EXPECT_FALSE(engine.input.isPointerOverUi());
}

TEST_F(InputTest, TopmostInterfaceElementFirst) {
    Element* low = panel(engine.canvas(), "Low", {400, 400});
    Element* high = panel(engine.canvas(), "High", {400, 400});
    // Children are drawn over their parent, so LowChild comes before Low in the hits.
    panel(*low, "LowChild", {100, 100});
    high->setSortingOrder(-1);  // now drawn first, so under Low
    auto hits = engine.input.raycastUi(centre);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0]->name(), "LowChild");
    EXPECT_EQ(hits[1]->name(), "Low");
    EXPECT_EQ(hits[2]->name(), "High");
    // A grey layer without a handler still catches the press.
    Element* shade = panel(engine.canvas(), "Shade", {2000, 2000}, false);
    // Marks the element as catching presses although it has no handler. No event is logged, and
    // the panels beneath get nothing.
    shade->setRaycastTarget(true);
    shade->setSortingOrder(10);
    tap(centre);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.input.uiElementsUnderPointer().front(), shade);
}

TEST_F(InputTest, NearestWorldHitFirst) {
    // Smaller z is nearer the viewer, whatever the order of creation. Hidden would be nearest of
    // all but is inactive.
    card("Far", {0, 0, 1});
    card("Near", {0.2f, 0, -1});
    card("Middle", {-0.2f, 0, 0});
    Element* hidden = card("Hidden", {0, 0, -5});
    hidden->setActive(false);
    Element* holder = engine.world().createChild("Holder");
    holder->setLocalPosition({10, 0, 0});  // the child sits at 10 + 2 * -5 = 0
    holder->setLocalScale({2, 2, 1});
    Element* scaled = holder->createChild("Scaled");
    // World z is 0 + 1 * 2 = 2, behind the other three.
    scaled->setLocalPosition({-5, 0, 2});
    scaled->setHitBox(HitBox{{0, 0}, {0.1f, 0.1f}});  // 0.2 wide once scaled

    const auto hits = engine.input.raycastWorld({0, 0});
    std::vector<std::string> names;
    for (auto* e : hits) names.push_back(e->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far", "Scaled"}));
    // Scaled reaches 0.1 from its centre, so 0.09 still touches all four.
    EXPECT_TRUE(engine.input.raycastWorld({0.09f, 0.09f}).size() == 4u);
    // Near begins at x = 0.2 - 0.5 = -0.3 and is missed; Far begins at -0.5 and Middle at -0.7.
    // The height 0.69 is just inside 0.7.
    EXPECT_TRUE(engine.input.raycastWorld({-0.45f, 0.69f}).size() == 2u);  // Middle and Far
    tap(centre);
    EXPECT_EQ(log.front(), "Near down");
}

TEST_F(InputTest, ThresholdTellsAClickFromADrag) {
    card("Card", {0, 0, 0});
    engine.input.dragThreshold = 10;
    engine.input.queuePointerDown(centre);
    // sqrt(6² + 6²) is under the threshold of 10, so the press stays a click and no drag event is
    // sent.
    engine.input.queuePointerMove({centre.x + 6, centre.y + 6});  // 8.5 px
    engine.input.queuePointerUp({centre.x + 6, centre.y + 6});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Card down", "Card up", "Card click"}));
    EXPECT_TRUE(released);
    // The released flag lasts for one frame.
    frame();
    EXPECT_FALSE(released);

    log.clear();
    engine.input.queuePointerDown(centre);
    frame();
    EXPECT_TRUE(engine.input.pointerDown());
    // Crossing the threshold sends begin and a first drag for the same move; the second move adds
    // another drag. After a drag the release brings end and up, but no click.
    engine.input.queuePointerMove({centre.x + 8, centre.y + 8});  // 11.3 px
    engine.input.queuePointerMove({centre.x + 20, centre.y});
    engine.input.queuePointerUp({centre.x + 20, centre.y});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Card down", "Card begin", "Card drag", "Card drag",
                                             "Card end", "Card up"}));
}

TEST_F(InputTest, EventsCarryWorldAndPressPositions) {
    struct Probe : PointerHandler {
        // A copy, so the event can be read after the frame has ended.
        PointerEvent last;
        void onPointerUp(const PointerEvent& e) override { last = e; }
    };
    // The handler sits on the parent; the hit is the child's.
    Element* pile = engine.world().createChild("Pile");
    auto* probe = pile->addBehaviour<Probe>();
    Element* face = pile->createChild("Face");
    face->setHitBox(HitBox{{0, 0}, {2, 2}});
    face->setLocalPosition({0, 3, 0});
    const Vec2 press = engine.camera.worldToScreen({0, 3, 0});
    engine.input.queuePointerDown(press);
    // At 192 pixels a unit, 96 pixels are 0.5 units, so the release is still inside the face,
    // which reaches 1 unit to each side.
    engine.input.queuePointerUp({press.x + 96, press.y});
    frame();
    // The search for a handler climbs from the element hit to its ancestors, while target still
    // names the element hit.
    EXPECT_EQ(probe->last.target, face);
    EXPECT_EQ(probe->last.pressScreen, press);
    // The press position stays as it was at pointer down; world follows the pointer.
    EXPECT_EQ(probe->last.pressWorld, (Vec2{0, 3}));
    EXPECT_EQ(probe->last.world, (Vec2{0.5f, 3}));
}

TEST_F(InputTest, DestroyedPressTargetDoesNotCrash) {
    Element* c = card("Card", {0, 0, 0});
    engine.input.queuePointerDown(centre);
    frame();
    // The press is still held when its element goes. The later events have no receiver, yet the
    // pointer must come up and the release must be seen.
    c->destroy();
    engine.input.queuePointerMove({centre.x + 50, centre.y});
    engine.input.queuePointerUp({centre.x + 50, centre.y});
    frame();
    EXPECT_EQ(log, std::vector<std::string>{"Card down"});
    EXPECT_FALSE(engine.input.pointerDown());
    EXPECT_TRUE(released);

    // A handler that destroys its own element while handling the press.
    struct SelfDestroy : PointerHandler {
        void onPointerDown(const PointerEvent&) override { element()->destroy(); }
    };
    Element* doomed = engine.world().createChild("Doomed");
    doomed->setHitBox(HitBox{});
    doomed->addBehaviour<SelfDestroy>();
    engine.input.queuePointerDown(centre);
    // The element is already gone when this move and the release after it are handled, all in one
    // frame.
    engine.input.queuePointerMove({centre.x + 50, centre.y});
    engine.input.queuePointerUp(centre);
    frame();
    EXPECT_EQ(engine.world().childCount(), 0u);
}

TEST_F(InputTest, BackKeyIsConsumedOnceAndCancelPressGivesNoClick) {
    engine.input.queueBack();
    bool first = false, second = false;
    engine.addUpdater([&] {
        if (engine.input.backPressedThisFrame()) {
            // The first caller takes the key and the second gets false, so one press of back acts
            // on one thing.
            first = engine.input.consumeBack();
            second = engine.input.consumeBack();
        }
    });
    frame();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    frame();
    EXPECT_FALSE(engine.input.backPressedThisFrame());

    card("Card", {0, 0, 0});
    engine.input.queuePointerDown(centre);
    frame();
    // Takes effect at once, without a frame: the element gets its up, so it can let go, but no
    // click.
    engine.input.cancelPress();
    EXPECT_EQ(log, (std::vector<std::string>{"Card down", "Card up"}));
    EXPECT_FALSE(engine.input.pointerDown());
}

TEST_F(InputTest, ButtonClicksOnlyWhileInteractable) {
    Element* b = panel(engine.canvas(), "Button", {200, 100}, false);
    auto* button = b->addBehaviour<Button>();
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    tap(centre);
    button->interactable = false;
    // The press still lands on the button, but the callback is held back and the count stays at 1.
    tap(centre);
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click.
    button->interactable = true;
    engine.input.queuePointerDown(centre);
    // The button reaches 100 units from the centre and a unit is one pixel here, so 300 is well
    // outside it.
    engine.input.queuePointerUp({centre.x + 300, centre.y});
    frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tw
