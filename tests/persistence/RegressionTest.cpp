// Inputs the fuzzer found interesting, and every damaged fixture, loaded by a
// real controller: each either restores a whole table or deals afresh, with
// exactly 52 cards either way. TW_SAVED_GAME_CORPUS=DIR adds a whole corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Session.h"
#include "persistence/SaveGame.h"
#include "platform/services/Files.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs() {
    std::vector<fs::path> out;
    for (const auto& e :
         fs::directory_iterator(fs::path(TW_SOURCE_DIR) / "tests/persistence/regressions")) {
        if (e.is_regular_file() && e.path().extension() == ".bin") out.push_back(e.path());
    }
    for (const auto& e : fs::directory_iterator(fs::path(TW_SHARED_FIXTURES) / "nrbf")) {
        if (e.path().filename().string().find(".bad-") != std::string::npos)
            out.push_back(e.path());
    }
    // A fuzzing corpus to run through the controller as well, when asked.
    if (const char* extra = std::getenv("TW_SAVED_GAME_CORPUS")) {
        for (const auto& e : fs::directory_iterator(extra)) {
            if (e.is_regular_file()) out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Regressions, EveryKeptInputRestoresOrDealsAfresh) {
    const std::vector<fs::path> files = inputs();
    ASSERT_GT(files.size(), 12u);
    for (const fs::path& f : files) {
        TempDir dir;
        fs::copy_file(f, dir / kGameDataFile);
        AppOptions o;
        o.versionCode = 17512;
        Session s(dir.path, o);
        GameScript& g = s.game();
        EXPECT_EQ(g.cardList.size(), 52u) << f.filename();
        EXPECT_EQ(g.cardsOnTable(), 52) << f.filename();
        if (!g.gameDataLoaded) {
            EXPECT_TRUE(fs::exists(dir / kGameDataBad)) << f.filename();
            EXPECT_TRUE(g.moveList.empty()) << f.filename();
        }
        // Whatever came back can be played and saved.
        s.play("tap PileDeck\nwait 0.5\nbackground");
        EXPECT_TRUE(fs::exists(dir / kGameDataFile)) << f.filename();
    }
}

}  // namespace
}  // namespace tw::test
