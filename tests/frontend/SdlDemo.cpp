// A look at the SDL front end: a felt table with a few cards (one turning
// for ever), a button and texts, drawn from the pictures make_assets drew.
//   tw_sdl_demo [--assets DIR]... [--screenshot FILE] [--seconds S] [--size WxH]
// With --screenshot it runs S seconds (default 0.5), writes the frame and exits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace {

using namespace tw;

constexpr const char* kBack = "Textures/Backs/HD/back1";

// Two pictures share one place: the back shows while the card is turned by 0 degrees, the face
// once it is turned by 180. The name has to be "suit_rank" with a number after the underscore,
// since std::stoi throws when it finds no digits there.
Element* card(Element& world, const std::string& face, Vec3 at, float turned) {
    Element* c = world.createChild(face);
    c->setLocalPosition(at);
    c->setLocalRotation({0, turned, 0});
    c->setHitBox(HitBox{{0, 0}, {0.72f, 1.03f}});
    c->createChild("Back")->setSprite(Sprite{kBack, Color{}, {0.72f, 1.03f}, SpriteSide::Front});
    // Pips and courts are drawn as two sets: "suit_rank", courts from rank 11.
    const bool court = std::stoi(face.substr(face.find('_') + 1)) >= 11;
    // "1_12" has rank 12, so its picture is Textures/Cards/HD/Set77/1_12; "3_7" is taken from
    // Set00.
    c->createChild("Face")->setSprite(
        Sprite{std::string("Textures/Cards/HD/") + (court ? "Set77/" : "Set00/") + face,
               Color{},
               {0.72f, 1.03f},
               SpriteSide::Turned});
    return c;
}

// Both anchors and the pivot get the same value, so that point of the box is pinned to the same
// point of its parent and then moved by pos. With anchor {1, 0.5} and pos {-40, 0} the right edge
// of the box sits 40 units inside the parent's right edge. Because the two anchors coincide,
// sizeDelta is the plain size.
Element* canvasBox(Element& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Element* e = parent.createChild(name);
    CanvasRect r;
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    e->setRect(r);
    return e;
}

void buildScene(Engine& engine) {
    Element& world = engine.world();
    // orthographicSize is half the visible height, so h is all of it. The felt is made 2 * h wide
    // and therefore fills the view up to a window twice as wide as it is high.
    const float h = 2 * engine.camera.orthographicSize;
    Element* felt = world.createChild("Background");
    // A larger z is farther away, which keeps the felt behind the cards near z = 0.
    felt->setLocalPosition({0, 0, 10});
    // The felt is drawn grey; the game tints it.
    felt->setSprite(Sprite{"Textures/Backgrounds/background1",
                           Color::bytes(60, 150, 90),
                           {h * 2, h},
                           SpriteSide::Both});

    // The foundations, face up; then a tableau pile, face down under two open cards.
    const char* tops[] = {"0_1", "1_12", "2_13", "3_7"};
    // The four cards land at x = -0.8, 0, 0.8 and 1.6, to the right of the face-down card at -2.4.
    for (int i = 0; i < 4; ++i) card(world, tops[i], {-2.4f + 0.8f * i + 1.6f, 3.6f, 0}, 180);
    card(world, "3_13", {-2.4f, 3.6f, 0}, 0);
    // Each card lies 0.15 lower and 0.01 nearer than the one before, so it covers it. The fourth
    // is at z = -0.03; the two open cards below go on at -0.05 and -0.06 to stay on top of the
    // pile.
    for (int i = 0; i < 4; ++i)
        card(world, "1_" + std::to_string(i + 1), {-1.6f, 2.2f - 0.15f * i, -0.01f * i}, 0);
    card(world, "0_9", {-1.6f, 1.6f, -0.05f}, 180);
    card(world, "1_11", {-1.6f, 1.3f, -0.06f}, 180);
    Element* turning = card(world, "2_1", {0.8f, 1.8f, 0}, 0);
    engine.tweens.rotate(*turning, {0, 180, 0}, 1.2f).ease(Ease::easeInOutQuad).pingPong(-1);
    card(world, "3_10", {1.8f, 1.8f, 0}, 120);  // past its edge: a narrow face

    Element* label = world.createChild("TableLabel");
    label->setLocalPosition({0, -0.4f, -1});
    label->setText(Text{"Draw one", 0.35f, Color{1, 1, 1, 0.8f}, TextAlign::Center, false});

    Element& canvas = engine.canvas();
    Element* bar = canvasBox(canvas, "ScoreBar", {0.5f, 1}, {0, 0}, {1080, 110});
    // Stretches the bar across the canvas: with the anchors at the left and right ends of the top
    // edge, a sizeDelta of 0 in x means the full width, whatever the window's shape. This replaces
    // the 1080 passed above, while the pivot set by canvasBox keeps the bar hanging from the top
    // edge.
    bar->editRect().anchorMin = {0, 1};
    bar->editRect().anchorMax = {1, 1};
    bar->editRect().sizeDelta = {0, 110};
    bar->setTint(Color{0, 0, 0, 0.45f});
    Element* score = canvasBox(*bar, "Score", {0, 0.5f}, {40, 0}, {500, 90});
    score->setText(Text{"Score: 1250", 52, Color{1, 1, 1, 1}, TextAlign::Left, false});
    Element* clock = canvasBox(*bar, "Time", {1, 0.5f}, {-40, 0}, {400, 90});
    clock->setText(Text{"03:27", 52, Color{1, 0.9f, 0.5f, 1}, TextAlign::Right, true});

    // The button reaches from 140 to 140 + 150 = 290 units above the bottom, and the note further
    // down starts at 330, so 40 units stay free between them.
    Element* button = canvasBox(canvas, "NewGameButton", {0.5f, 0}, {0, 140}, {520, 150});
    button->setSprite(
        Sprite{"Textures/UI/button", Color::bytes(40, 110, 200), {1, 1}, SpriteSide::Both});
    button->addBehaviour<Button>()->onClick = [] { std::puts("clicked"); };
    Element* caption = canvasBox(*button, "Text", {0.5f, 0.5f}, {0, 0}, {500, 130});
    caption->setText(Text{"New game", 60, Color{1, 1, 1, 1}, TextAlign::Center, true});
    Element* note = canvasBox(canvas, "Note", {0.5f, 0}, {0, 330}, {900, 200});
    note->setText(Text{"A longer text wraps inside its rect, centred line by line.", 44,
                       Color{0.9f, 0.95f, 1, 1}, TextAlign::Center, false});
}

}  // namespace

// Returns 2 for a bad command line, 1 when SDL fails or the screenshot cannot be rendered, and
// otherwise 0.
int main(int argc, char** argv) {
    SdlOptions options;
    std::string shot;
    // Negative means "not given", which keeps an explicit --seconds 0 apart from the default.
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails this test and ends in the usage
        // message.
        const bool more = i + 1 < argc;
        if (a == "--assets" && more) {
            options.assetDirs.emplace_back(argv[++i]);
        } else if (a == "--screenshot" && more) {
            shot = argv[++i];
        } else if (a == "--seconds" && more) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--size" && more &&
                   std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2) {
        } else {
            // A malformed --size ends here too: "800" fills only one of the two numbers. A
            // well-formed one needs no body in its branch, since sscanf has already stored width
            // and height while the condition was tested.
            std::fprintf(
                stderr,
                "usage: %s [--assets DIR]... [--screenshot FILE] [--seconds S] [--size WxH]\n",
                argv[0]);
            return 2;
        }
    }
    // Added after the command line is read, so that directories given with --assets are searched
    // first.
    options.assetDirs.emplace_back(TW_BUILD_ASSETS);
    options.title = "Tarnwell front-end demo";
    try {
        Engine engine(options.width, options.height);
        // The window is declared after the engine it works on, and so is destroyed before it, also
        // when an SdlError leaves this block.
        SdlWindow window(engine, options);
        buildScene(engine);
        std::printf("video driver %s, renderer %s\n", window.videoDriver().c_str(),
                    window.rendererName().c_str());
        if (!shot.empty()) {
            window.runFor(seconds < 0 ? 0.5 : seconds);
            return window.render(shot) ? 0 : 1;
        }
        if (seconds >= 0) {
            window.runFor(seconds);
        } else {
            window.run();
        }
    } catch (const SdlError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
