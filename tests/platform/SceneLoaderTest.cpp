/*
 * Feeds JSON scene documents to the loader, as parsed text, by name from a folder and by file
 * path, and checks the Element tree or the SceneError that comes back. One good document serves
 * both the field test and the folder test. Faults are matched by parts of the message, which has
 * to name the source and the element or key at fault. The last test runs the loader over the real
 * scene folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoader.h"

namespace tw {
namespace {

// Some values are left out on purpose of the defaults checks below: the root's pivot, the z of
// Card's position. The root has three direct children, a number the folder test relies on; Back
// sits one level deeper.
const char* kGood = R"({
  "name": "StatsPopup",
  "active": false,
  "sortingOrder": 5,
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]},
  "children": [
    {"name": "Close", "button": true, "raycastTarget": true,
     "sprite": {"texture": "Textures/UI/close", "tint": [255, 0, 0, 128]},
     "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [96, 96]}},
    {"name": "Title", "text": {"text": "STATS", "size": 48, "color": [10, 20, 30, 255], "align": "left", "bold": true}},
    {"name": "Card", "position": [1, 2], "scale": [0.5, 0.5, 1], "rotation": [0, 180, 0], "alpha": 0.25,
     "hitBox": {"center": [0, 0.1], "size": [1.2, 1.6]},
     "children": [{"name": "Back", "sprite": {"texture": "b", "side": "front", "size": [1.2, 1.6]}}]}
  ]
})";

TEST(SceneLoader, ReadsEveryField) {
    auto root = parseScene(nlohmann::json::parse(kGood), "stats.json");
    EXPECT_EQ(root->name(), "StatsPopup");
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(root->sortingOrder(), 5);
    EXPECT_EQ(root->rect()->sizeDelta, (Vec2{-40, -40}));
    EXPECT_EQ(root->rect()->pivot, (Vec2{0.5f, 0.5f}));  // left out: the default

    // This and the references below point into the tree, so root has to stay alive while they are
    // used.
    const Element& close = root->get("Close");
    EXPECT_NE(close.behaviour<Button>(), nullptr);
    EXPECT_TRUE(close.raycastTarget());
    EXPECT_EQ(close.sprite()->texture, "Textures/UI/close");
    EXPECT_EQ(close.sprite()->tint, Color::bytes(255, 0, 0, 128));
    EXPECT_EQ(close.rect()->pivot, (Vec2{1, 1}));

    const Text& title = *root->get("Title").text();
    EXPECT_EQ(title.text, "STATS");
    EXPECT_EQ(title.size, 48);
    // The three-argument form leaves alpha out and still equals the 255 in the document, so it
    // means opaque.
    EXPECT_EQ(title.color, Color::bytes(10, 20, 30));
    EXPECT_EQ(title.align, TextAlign::Left);
    EXPECT_TRUE(title.bold);
    // Title has no rect, unlike Close.
    EXPECT_FALSE(root->get("Title").isCanvasElement());

    const Element& card = root->get("Card");
    // Two numbers are enough for a position; z then reads as 0.
    EXPECT_EQ(card.localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(card.localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(card.localRotation(), (Vec3{0, 180, 0}));
    EXPECT_EQ(card.alpha(), 0.25f);
    EXPECT_EQ(card.hitBox()->center, (Vec2{0, 0.1f}));
    EXPECT_EQ(card.get("Back").sprite()->side, SpriteSide::Front);
    EXPECT_EQ(card.get("Back").sprite()->size, (Vec2{1.2f, 1.6f}));
}

TEST(SceneLoader, FaultsNameTheElementPath) {
    struct Case {
        const char* doc;
        const char* mentions;
    };
    // The path runs from the root with slashes, and an element without a name shows as "?". A key
    // inside a block is given with the block's name, as in "sprite.texure". Misspelt keys are
    // faults and not skipped, and a colour byte of 256 is out of range.
    const Case cases[] = {
        {R"({"name": "A", "children": [{"name": "B", "postion": [1, 2]}]})",
         "A/B: unknown key \"postion\""},
        {R"({"name": "A", "children": [{"name": "B", "sprite": {"texure": "x"}}]})",
         "A/B: unknown key \"sprite.texure\""},
        {R"({"name": "A", "text": {"align": "middle"}})", "A: \"text.align\""},
        {R"({"name": "A", "sprite": {"side": "back"}})", "A: \"sprite.side\""},
        {R"({"name": "A", "sprite": {"tint": [0, 0, 256, 0]}})", "A: \"sprite.tint\""},
        {R"({"name": "A", "position": [1]})", "A: \"position\""},
        {R"({"name": "A", "active": 1})", "A: \"active\""},
        {R"({"name": "A", "children": [{"active": true}]})", "A/?: missing \"name\""},
        {R"({"name": "A", "children": {"name": "B"}})", "A: \"children\""},
        {R"([1, 2])", "element must be an object"},
    };
    for (const auto& c : cases) {
        try {
            // The documents are all valid JSON, so what is thrown here comes from the scene rules
            // and not from the JSON parser.
            parseScene(nlohmann::json::parse(c.doc), "broken.json");
            // ADD_FAILURE does not return, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.doc;
        } catch (const SceneError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("broken.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
        }
    }
}

TEST(SceneLoader, FilesAndTheSceneFolder) {
    test::TempDir dir;
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the loader reads it.
    std::ofstream(dir / "game.json") << kGood;
    // Cut off after the colon. The loader has to turn the parser's failure into a SceneError,
    // since another exception type would pass the catch below and fail the test.
    std::ofstream(dir / "bad.json") << "{\"name\": ";
    const SceneAssets scenes(dir.path());
    // Scenes are asked for by bare name; the folder and ".json" are added by the loader.
    EXPECT_EQ(scenes.load("game")->childCount(), 3u);
    try {
        scenes.load("nowhere");
        FAIL() << "no throw";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere.json"), std::string::npos) << e.what();
    }
    try {
        scenes.load("bad");
        FAIL() << "no throw";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

// The scenes the game ships must load: a typo in one fails here, not on a device.
TEST(SceneLoader, EveryShippedSceneLoads) {
    const std::filesystem::path dir = std::filesystem::path(TW_SOURCE_ASSETS) / "scenes";
    // GTEST_SKIP returns from the test, so the iterator below is never opened on a missing folder.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no scenes yet";
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        // A failing scene is reported with its file name and the loop goes on, so one run shows
        // all the broken ones.
        EXPECT_NO_THROW(loadSceneFile(entry.path())) << entry.path().filename();
        ++loaded;
    }
    // Without this, a folder with no .json file in it would pass with nothing checked.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace tw
