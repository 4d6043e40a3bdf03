// The SDL window on SDL's offscreen driver: a small scene is drawn, written
// as a PNG and read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "FakeHost.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/services/Log.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Plain ints, so that near() can subtract channels and get a negative difference.
struct Rgb {
    int r, g, b;
};

// A decoded screenshot.
class Picture {
  public:
    // Converts whatever format the file had into ARGB8888, the one layout that at() can read. If
    // loading or converting fails, surface_ stays null; check ok() before calling width(),
    // height() or at(), which all dereference it.
    explicit Picture(const fs::path& png) {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        if (!loaded) return;
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    // The picture owns its surface, and a copy would free it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // The pitch is a row's length in bytes and may include padding, so the row is found in bytes
    // first and only then indexed as 32-bit pixels. A pixel 0xFFFF8000 gives r 255, g 128, b 0.
    // The coordinates are not checked against the size.
    Rgb at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult near(const Picture& pic, int x, int y, Rgb want, const char* what) {
    const Rgb got = pic.at(x, y);
    // Leaves room for rounding and blending that differ between renderers: a wanted 128 accepts
    // 118 to 138 in each channel.
    constexpr int kTolerance = 10;
    if (std::abs(got.r - want.r) <= kTolerance && std::abs(got.g - want.g) <= kTolerance &&
        std::abs(got.b - want.b) <= kTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << what << " at (" << x << "," << y << "): got " << got.r << "," << got.g << "," << got.b
           << " want " << want.r << "," << want.g << "," << want.b;
}

// Writes an opaque 8x8 picture of a single colour, so stretching it to any size leaves the colour
// inside unchanged. The ASSERTs need a function that returns void, and a failing one leaves only
// this helper, not the test that called it.
void writeTexture(const fs::path& file, Rgb c) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                             static_cast<Uint8>(c.b), 255));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Picks a video driver once for the suite and gives each test an empty temporary directory for its
// textures and screenshots. The renderer tests derive from it and share its static members.
class SdlWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Offscreen first: it needs no display. Failing that, whatever this
        // machine has. TW_SDL_TEST_DRIVER picks another (x11 under Xvfb).
        const char* wanted = std::getenv("TW_SDL_TEST_DRIVER");
        // Has to happen before SDL starts its video part, which reads the variable then. A
        // TW_SDL_TEST_DRIVER that is set but empty counts as not set.
        setenv("SDL_VIDEODRIVER", wanted && *wanted ? wanted : "offscreen", 1);
        if (sdlVideoAvailable(&why_)) return;
        unsetenv("SDL_VIDEODRIVER");
        // A second string, so that why_ still holds the reason for the first failure when both are
        // joined into one message.
        std::string other;
        if (!sdlVideoAvailable(&other)) {
            why_ =
                "no SDL video driver can start (offscreen: " + why_ + "; default: " + other + ")";
            skip_ = true;
        }
    }
    // Held for the whole suite: an X server that sees its last client go
    // resets, and a window opened meanwhile finds no display.
    static void holdVideo() {
        // SDL counts the users of a subsystem. With this one held, a window closing at the end of
        // a test does not shut video down; held_ makes sure it is taken once and given back once.
        if (!skip_ && !held_) held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    static void TearDownTestSuite() {
        if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The derived renderer suite uses the same flag; clearing it lets the next suite take its
        // own hold.
        held_ = false;
    }

    void SetUp() override {
        // The skip returns from SetUp at once, so dir_ stays empty; TearDown checks for that
        // before it removes anything.
        if (skip_) GTEST_SKIP() << why_;
        holdVideo();
        std::random_device rd;
        // The random number keeps test programs running at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("tw_sdl_test_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error_code, a directory that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    SdlOptions options() {
        SdlOptions o;
        o.hidden = true;
        // The first directory is not created, so each texture found also shows that the search
        // goes on to the next one.
        o.assetDirs = {dir_ / "missing", dir_};  // searched in order
        return o;
    }

    static inline bool skip_ = false;
    static inline bool held_ = false;
    static inline std::string why_;
    fs::path dir_;
};

// A card in miniature: two pictures of one world unit in the same place, of which the turn decides
// the visible one.
Element* card(Element& world, const std::string& name, Vec3 at, float turned) {
    Element* c = world.createChild(name);
    c->setLocalPosition(at);
    c->setLocalRotation({0, turned, 0});
    Element* back = c->createChild("Back");
    back->setSprite(Sprite{"Tex/Back", Color{}, {1, 1}, SpriteSide::Front});
    Element* face = c->createChild("Face");
    face->setSprite(Sprite{"Tex/Face", Color{}, {1, 1}, SpriteSide::Turned});
    return c;
}

// Anchors and pivot all sit at the bottom left, so "at" is the panel's lower left corner in canvas
// units with y going up. On a 540x960 window over a 1080x1920 canvas, canvas (x, y) is screen (x /
// 2, 960 - y / 2).
Element* panel(Element& parent, const std::string& name, Vec2 at, Vec2 size) {
    Element* e = parent.createChild(name);
    CanvasRect r;
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = at;
    r.sizeDelta = size;
    e->setRect(r);
    return e;
}

// "" lets SDL choose (a GPU renderer where there is one); "software" is the fallback.
class SdlRendererTest : public SdlWindowTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        // SDL reads the hint when a renderer is created, so it must be set before the test body
        // opens its window.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
    }
    void TearDown() override {
        // The hint belongs to the whole process and would otherwise carry over into later tests.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        SdlWindowTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRendererTest, ::testing::Values("", "software"));

TEST_P(SdlRendererTest, DrawsTheSceneAsTheScreenshotShows) {
    writeTexture(dir_ / "Tex/Red.png", {255, 0, 0});
    writeTexture(dir_ / "Tex/Back.png", {0, 0, 255});
    writeTexture(dir_ / "Tex/Face.png", {255, 255, 0});
    Engine engine(1080, 1920);
    SdlWindow window(engine,
                     options());  // 540x960: 96 pixels a world unit, half a pixel a canvas unit
    // Creating the window has resized the engine from 1080x1920 to the window's own size. All the
    // pixel positions below rest on that, so a mismatch ends the test here.
    ASSERT_EQ(engine.screenWidth(), 540);
    ASSERT_EQ(engine.screenHeight(), 960);

    Element& world = engine.world();
    world.createChild("Red")->setSprite(Sprite{"Tex/Red", Color{}, {1, 1}, SpriteSide::Both});
    // With the world's origin at screen (270, 480) and 96 pixels a unit, (-1.5, 3) becomes (270 -
    // 144, 480 - 288) = (126, 192).
    world.get("Red").setLocalPosition({-1.5f, 3, 0});
    card(world, "Resting", {1.5f, 3, 0}, 0);
    card(world, "Turned", {1.5f, 0, 0}, 180);
    card(world, "Turning", {-1.5f, 0, 0}, 60);
    // Tree order puts the near one first; depth must still draw it on top.
    Element* nearWhite = world.createChild("Near");
    nearWhite->setLocalPosition({0, -2, -1});
    nearWhite->setSprite(Sprite{"", Color{}, {0.5f, 0.5f}, SpriteSide::Both});
    Element* farCyan = world.createChild("Far");
    farCyan->setLocalPosition({0, -2, 2});
    farCyan->setSprite(Sprite{"", Color{0, 1, 1, 1}, {1, 1}, SpriteSide::Both});

    Element& canvas = engine.canvas();
    panel(canvas, "Green", {100, 100}, {200, 200})->setTint(Color{0, 1, 0, 1});
    panel(canvas, "Missing", {700, 100}, {200, 200})->setTexture("Tex/NotThere");
    Element* faded = panel(canvas, "Faded", {0, 0}, {1080, 1920});
    // Set on the parent only: the check for grey further down shows that the panel inside it
    // inherits the alpha.
    faded->setAlpha(0.5f);
    panel(*faded, "HalfWhite", {400, 100}, {100, 200})->setTint(Color{});
    Element* label = panel(canvas, "Label", {40, 1680}, {1000, 200});
    label->setText(Text{"HH", 120, Color{1, 1, 1, 1}, TextAlign::Left, true});

    // Only a named driver can be compared; when SDL chooses, the result depends on the machine.
    if (*GetParam()) {
        EXPECT_EQ(window.rendererName(), GetParam());
    }
    // The test does not create "shots", so writing the screenshot has to.
    const fs::path png = dir_ / "shots" / "scene.png";
    log::Capture logged;
    // Drawn once here and again for the file, so a texture searched for on every draw would show
    // up twice in the log. The capture has to start before this first draw, which is the one that
    // reports it.
    window.render();
    ASSERT_TRUE(window.render(png));
    // Looked for once, reported once.
    const std::string& text = logged.text();
    EXPECT_NE(text.find("Tex/NotThere"), std::string::npos);
    // Equal first and last positions mean that the name occurs exactly once.
    EXPECT_EQ(text.find("Tex/NotThere"), text.rfind("Tex/NotThere"));
    Picture pic(png);
    ASSERT_TRUE(pic.ok()) << IMG_GetError();
    ASSERT_EQ(pic.width(), 540);
    ASSERT_EQ(pic.height(), 960);

    EXPECT_TRUE(near(pic, 126, 192, {255, 0, 0}, "textured world sprite"));
    // One unit is 96 pixels, so the sprite reaches 48 from its centre: 44 is still inside, 52 is
    // outside.
    EXPECT_TRUE(near(pic, 126 + 44, 192 + 44, {255, 0, 0}, "its corner"));
    EXPECT_TRUE(near(pic, 126 + 52, 192, {0, 0, 0}, "beside it"));
    EXPECT_TRUE(near(pic, 414, 192, {0, 0, 255}, "a card at rest shows its back"));
    EXPECT_TRUE(near(pic, 414, 480, {255, 255, 0}, "a card turned past 90 degrees shows its face"));
    EXPECT_TRUE(near(pic, 126, 480, {0, 0, 255}, "a card turned 60 degrees still shows its back"));
    // Turned by 60 degrees, a card is cos 60 = 0.5 as wide: 24 pixels on each side of its centre,
    // so 20 hits it and 30 misses.
    EXPECT_TRUE(near(pic, 126 + 20, 480, {0, 0, 255}, "inside its half width"));
    EXPECT_TRUE(near(pic, 126 + 30, 480, {0, 0, 0}, "outside its half width"));
    EXPECT_TRUE(near(pic, 270, 672, {255, 255, 255}, "the near sprite over the far one"));
    // The near sprite reaches 24 pixels from the centre and the far one 48; at 38 only the far one
    // is left.
    EXPECT_TRUE(near(pic, 270 + 38, 672, {0, 255, 255}, "the far sprite around it"));
    // Canvas 100 to 300 is screen x 50 to 150 and y 810 to 910, so this is the middle, and x = 40
    // below lies just outside.
    EXPECT_TRUE(near(pic, 100, 860, {0, 255, 0}, "canvas rect"));
    EXPECT_TRUE(near(pic, 40, 860, {0, 0, 0}, "left of the canvas rect"));
    EXPECT_TRUE(near(pic, 356, 816, {255, 0, 255}, "placeholder of a missing texture"));
    // White at half alpha over black is about 128. The point is canvas (450, 200), the middle of
    // HalfWhite.
    EXPECT_TRUE(near(pic, 225, 860, {128, 128, 128}, "half the group's alpha"));

    // The text: lit pixels in its rect, starting at its left edge and nowhere near the right.
    int lit = 0, minX = 540, maxX = 0;
    // The label's rect, canvas (40..1040, 1680..1880), is screen (20..520, 20..120). The full
    // width is scanned, so text that starts too far left is caught as well.
    for (int y = 20; y < 120; ++y) {
        for (int x = 0; x < 540; ++x) {
            const Rgb c = pic.at(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    EXPECT_GT(lit, 300);
    EXPECT_GE(minX, 20);
    EXPECT_LE(minX, 35);
    EXPECT_LT(maxX, 120);  // two letters of 60 pixels
}

TEST_F(SdlWindowTest, DrawsOnlyWhenTheSceneChanges) {
    Engine engine(1080, 1920);
    SdlWindow window(engine, options());
    Element* e = panel(engine.canvas(), "Box", {0, 0}, {100, 100});
    e->setTint(Color{1, 0, 0, 1});
    window.frame();
    const long drawn = window.drawCount();
    // Only a lower bound, since opening the window may cost draws too; the checks after it compare
    // against this count.
    EXPECT_GE(drawn, 1);
    for (int i = 0; i < 5; ++i) window.frame();
    EXPECT_EQ(window.drawCount(), drawn);
    e->setTint(Color{0, 1, 0, 1});
    window.frame();
    EXPECT_EQ(window.drawCount(), drawn + 1);
}

TEST_F(SdlWindowTest, EventsBecomeInputAndCallbacks) {
    // Made the same size as the window, so the target points can be used as window pixels.
    FakeHost host(540, 960);
    SdlWindow window(host.engine(), options());
    int backgrounds = 0, foregrounds = 0, quits = 0;
    window.setCallbacks({[&] { ++backgrounds; }, [&] { ++foregrounds; }, [&] { ++quits; }});

    const Vec2 p = *host.targetPoint("2_12");
    auto mouse = [&](Uint32 type) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID; 0 makes this an
        // ordinary mouse.
        ev.button.which = 0;
        ev.button.x = static_cast<int>(p.x);
        ev.button.y = static_cast<int>(p.y);
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    };
    auto pushed = [](SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); };
    mouse(SDL_MOUSEBUTTONDOWN);
    mouse(SDL_MOUSEBUTTONUP);
    // Press and release are both waiting when the frame starts; each still reaches the element, in
    // order.
    window.frame();
    EXPECT_EQ(host.log, (std::vector<std::string>{"2_12:down", "2_12:up", "2_12:click"}));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    pushed(key);
    window.frame();
    EXPECT_EQ(host.backs, 1);

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pushed(w);
    pushed(w);  // once is enough
    window.frame();
    EXPECT_EQ(backgrounds, 1);
    // Input stays off while the window is in the background and comes back with the focus.
    EXPECT_FALSE(host.engine().input.enabled);
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    pushed(w);
    window.frame();
    EXPECT_EQ(foregrounds, 1);
    EXPECT_TRUE(host.engine().input.enabled);

    SDL_Event q{};
    q.type = SDL_QUIT;
    pushed(q);
    window.frame();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(window.quitRequested());
}

TEST_F(SdlWindowTest, TheFirstFingerIsThePointer) {
    FakeHost host(540, 960);
    SdlWindow window(host.engine(), options());
    const Vec2 p = *host.targetPoint("PileTable3");
    // SDL gives finger positions as fractions of the window, so x = 270 of 540 is sent as 0.5.
    auto finger = [&](Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = at.x / 540;  // fractions of the window
        ev.tfinger.y = at.y / 960;
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    };
    const Vec2 elsewhere = *host.targetPoint("2_12");
    finger(SDL_FINGERDOWN, 7, p);
    finger(SDL_FINGERDOWN, 8, elsewhere);  // a second finger is ignored
    finger(SDL_FINGERUP, 8, elsewhere);
    finger(SDL_FINGERUP, 7, p);
    window.frame();
    // Lifting finger 8 must not end the press that finger 7 began, so the log shows one unbroken
    // tap on the first target.
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"PileTable3:down", "PileTable3:up", "PileTable3:click"}));
}

TEST_F(SdlWindowTest, RunEndsWhenTheWindowIsClosedOrTheGameQuits) {
    Engine engine(1080, 1920);
    SdlWindow window(engine, options());
    int quits = 0;
    window.setCallbacks({{}, {}, [&] { ++quits; }});
    SDL_Event q{};
    q.type = SDL_QUIT;
    // Pushed before run(), which would otherwise have nothing to end its loop.
    ASSERT_EQ(SDL_PushEvent(&q), 1);
    window.run();
    EXPECT_EQ(quits, 1);

    // The game's own quit ends the loop without asking it to save again.
    Engine engine2(1080, 1920);
    SdlWindow window2(engine2, options());
    int frames = 0;
    engine2.addUpdater([&] {
        // Called from inside the third frame: the loop finishes that frame and starts no fourth.
        if (++frames == 3) window2.requestQuit();
    });
    window2.setCallbacks({{}, {}, [&] { ++quits; }});
    window2.run();
    EXPECT_EQ(frames, 3);
    // Still the 1 from the first window, as both callbacks count in the same variable.
    EXPECT_EQ(quits, 1);
}

TEST_F(SdlWindowTest, TheSettledScreenshotWaitsForAnimationsToEnd) {
    Engine engine(1080, 1920);
    SdlWindow window(engine, options());
    Element* box = panel(engine.canvas(), "Box", {0, 0}, {200, 200});
    box->setTint(Color{1, 0, 0, 1});
    engine.tweens.moveAnchored(*box, {800, 1600}, 0.2f);
    const fs::path png = dir_ / "settled.png";
    ASSERT_TRUE(screenshotWhenSettled(window, png, 30));
    EXPECT_TRUE(engine.idle());
    Picture pic(png);
    ASSERT_TRUE(pic.ok());
    // The box ended at canvas (800..1000, 1600..1800): screen (400..500, 60..160).
    EXPECT_TRUE(near(pic, 450, 110, {255, 0, 0}, "the box where its move ended"));
    // The box first covered screen (0..100, 860..960). Black at its old middle shows that the
    // picture was not taken before or during the move.
    EXPECT_TRUE(near(pic, 50, 910, {0, 0, 0}, "where it started"));
}

TEST_F(SdlWindowTest, TheScriptDriverRunsOnTheWindow) {
    FakeHost host(540, 960);
    SdlWindow window(host.engine(), options());
    SdlRunner runner(window);
    const fs::path png = dir_ / "wide shot.png";
    // The path contains a space, so the rest of the line has to be taken as one file name. The
    // screenshot comes after the resize and must have the new size.
    std::istringstream script("tap 2_12\nresize 640 400\nwait 0.05\nscreenshot " + png.string() +
                              "\nquit\n");
    std::ostringstream out, err;
    EXPECT_EQ(runScript(script, host, runner, out, err), 0) << err.str();
    EXPECT_EQ(host.log, (std::vector<std::string>{"2_12:down", "2_12:up", "2_12:click"}));
    EXPECT_EQ(host.engine().screenWidth(), 640);
    EXPECT_EQ(host.engine().screenHeight(), 400);
    EXPECT_EQ(host.quits, 1);
    Picture pic(png);
    ASSERT_TRUE(pic.ok()) << IMG_GetError();
    EXPECT_EQ(pic.width(), 640);
    EXPECT_EQ(pic.height(), 400);
}

}  // namespace
}  // namespace tw::test
