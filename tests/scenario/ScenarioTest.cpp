// The game binary driven by scripts, as a player's automation would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <sys/wait.h>

#include "core/DealCode.h"

namespace {

// What one run of the binary left behind. The exit code stays -1 if the process did not exit
// normally, and dumps holds the parsed stdout lines that start with a brace.
struct Outcome {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;
    std::string out, err;
};

class Scenario : public ::testing::Test {
protected:
    Scenario() {
        // A random number in the folder name keeps test processes that run at the same time apart.
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("tarnwell-scenario-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~Scenario() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Each run starts without a saved game unless it names the data folder of an earlier one.
    Outcome play(const std::string& script, const std::string& extraArgs = "", std::string data = "") {
        // Unnamed runs get data0, data1 and so on; a named one does not use up a number.
        if (data.empty()) data = "data" + std::to_string(runs_++);
        const auto scriptFile = dir_ / "script.txt";
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before the binary opens it.
        std::ofstream(scriptFile) << script;
        const auto errFile = dir_ / "stderr.txt";
        // popen gives back stdout alone, so stderr goes to a file that is read after the run.
        const std::string cmd = std::string(TW_TARNWELL_BIN) + " --headless --data-dir '" +
                                (dir_ / data).string() + "' " + extraArgs + " --script '" +
                                scriptFile.string() + "' 2>'" + errFile.string() + "'";
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        // Comes after the read loop has hit end of file, so the process is not cut off while it
        // still writes. The result is a wait status that has to be unpacked; death by a signal
        // gives -1.
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream e(errFile);
        std::stringstream ss;
        ss << e.rdbuf();
        r.err = ss.str();
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            // Other stdout lines stay in r.out. A dump that is not valid JSON throws here and
            // fails the test.
            if (!line.empty() && line[0] == '{') r.dumps.push_back(nlohmann::json::parse(line));
        }
        return r;
    }

    std::filesystem::path dir_;
    int runs_ = 0;
};

TEST_F(Scenario, OrderedDealThroughTheDriver) {
    // The two seconds let the deal finish before the dump.
    const Outcome r = play("wait 2\ndump\n", "--deal " + tw::orderedDealCode());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const auto& d = r.dumps[0];
    // 28 cards go to the table, so with 52 dealt first the last is 25, on pile 7, and 24 is left
    // at the end of the deck.
    EXPECT_EQ(d["PileTable1"], nlohmann::json::array({"52u"}));
    EXPECT_EQ(d["PileTable7"].back(), "25u");
    EXPECT_EQ(d["PileDeck"].size(), 24u);
    EXPECT_EQ(d["PileDeck"].back(), "24d");
    EXPECT_TRUE(d["PileWaste"].empty());
    for (const char* f : {"PileDiamond", "PileHeart", "PileSpade", "PileClub"}) EXPECT_TRUE(d[f].empty());
    int down = 0;
    for (int i = 1; i <= 7; ++i) {
        for (const auto& c : d["PileTable" + std::to_string(i)]) down += c.get<std::string>().back() == 'd';
    }
    // Piles 1 to 7 hold 0 to 6 cards that are face down: 0 + 1 + 2 + 3 + 4 + 5 + 6 = 21.
    EXPECT_EQ(down, 21);
    // Two digits for each of the 52 cards.
    EXPECT_EQ(d["gameCode"].get<std::string>().size(), 104u);
    // These keys just have to be present; most of their values are not checked here.
    for (const char* f : {"gameState", "gameMode", "currentPopup", "score", "vegasScore", "move",
                          "actualTime", "cardsToDraw", "gameCode", "hintCount", "undoMoveCount",
                          "nbVisibleCardOnWaste", "timeScale"}) {
        EXPECT_TRUE(d.contains(f)) << f;
    }
    EXPECT_EQ(d["gameState"], "playing");
    EXPECT_EQ(d["currentPopup"], "none");
}

TEST_F(Scenario, SeededShuffleRepeatsAndDiffers) {
    // Each call plays in a fresh data folder, so equal codes come from the seed and not from a
    // saved game.
    auto code = [&](int seed) {
        const Outcome r = play("wait 1.5\ndump\n", "--seed " + std::to_string(seed));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.dumps.at(0)["gameCode"].get<std::string>();
    };
    const std::string a = code(5);
    // No error means the shuffled code is a valid deal.
    EXPECT_FALSE(tw::dealCodeError(a));
    EXPECT_EQ(a, code(5));
    EXPECT_NE(a, code(6));
}

TEST_F(Scenario, TapDuringTheDealChangesNothing) {
    // The taps and the drag come half a second in, while cards are still being dealt. They have to
    // be ignored without an error, so the exit code is still 0.
    const Outcome r = play("wait 0.5\ntap PileDeck\ntap 3_13\ndrag 3_13 PileTable2\nwait 2\ndump\n",
                       "--deal " + tw::orderedDealCode());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto& d = r.dumps.at(0);
    EXPECT_EQ(d["PileTable1"], nlohmann::json::array({"52u"}));
    EXPECT_TRUE(d["PileWaste"].empty());
    EXPECT_EQ(d["move"], 0);
}

TEST_F(Scenario, RefusedInputGivesClearErrors) {
    struct Case { std::string script, args; int code; std::string message; };
    std::string twice = tw::orderedDealCode();
    // Overwrites the second card with 01 and keeps the length, so the complaint has to be about
    // the repeated card and not about the length.
    twice.replace(2, 2, "01");
    const std::vector<Case> cases = {
        {"dump\n", "--deal " + twice, 2, "appears twice"},
        {"dump\n", "--deal 0102", 2, "length 4"},
        {"wait 1\nfrobnicate\n", "", 2, "line 2"},
        {"tap 9_9\n", "", 2, "9_9"},
        {"wait x\n", "", 2, "line 1"},
    };
    for (const Case& c : cases) {
        const Outcome r = play(c.script, c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.script << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(Scenario, QuitAndStartAgainComesBackToTheSameGame) {
    // The named folder is what links the two runs. Two draws of three cards move six from the deck
    // to the waste before the game quits.
    const Outcome first = play("wait 2\ntap PileDeck\nwait 0.5\ntap PileDeck\nwait 0.5\ndump\nquit\n",
                               "--seed 9 --draw 3", "kept");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Seed 1 and the absent --draw must not win over the saved game. The first dump is taken
    // before the undos, for the comparison; the second shows their effect.
    const Outcome second = play("wait 0.5\ndump\nclick UndoButton\nwait 0.6\nclick UndoButton\nwait 0.6\ndump\n",
                                "--seed 1", "kept");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto& before = first.dumps.at(0);
    const auto& after = second.dumps.at(0);
    for (const char* f : {"PileDeck", "PileWaste", "PileTable1", "PileTable7", "gameCode", "move",
                          "cardsToDraw", "nbVisibleCardOnWaste", "score"}) {
        EXPECT_EQ(before[f], after[f]) << f;
    }
    // The undo history came back too: two undos empty the waste.
    EXPECT_TRUE(second.dumps.at(1)["PileWaste"].empty());
    // The six drawn cards are back: 18 + 6.
    EXPECT_EQ(second.dumps.at(1)["PileDeck"].size(), 24u);
}

TEST_F(Scenario, ResizeToLandscapeKeepsTheTable) {
    // 1920 by 1080 is wider than it is high, so the layout has to turn to landscape while the
    // cards stay where they were.
    const Outcome r = play("wait 2\nresize 1920 1080\nwait 0.5\ndump\n", "--deal " + tw::orderedDealCode());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["landscape"], true);
    EXPECT_EQ(r.dumps.at(0)["PileTable1"], nlohmann::json::array({"52u"}));
}

}  // namespace
