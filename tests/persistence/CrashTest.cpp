// Crash safety of the save: a child process saves in a loop and is killed at
// many moments; every time, the file left is the old game or a new one,
// complete, never missing and never torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "Session.h"
#include "persistence/GameDataGraph.h"
#include "persistence/SaveGame.h"
#include "platform/services/Files.h"

namespace tw::test {
namespace {

TEST(CrashSafety, AKilledSaveLeavesTheOldOrTheNewGame) {
    TempDir dir;
    AppOptions o;
    o.seed = 5;
    Session s(dir.path, o);
    s.run(2);
    s.play("tap PileDeck\nwait 0.5\ntap PileDeck\nwait 0.5");
    GameScript& g = s.game();
    g.score = 0;
    SaveGameData(g, dir.path, s.app->daily());  // the old game
    const std::string code = g.gameCode;

    std::set<int32_t> seen;
    for (int round = 0; round < 30; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each save is a different game: its score counts the saves.
            for (int32_t i = 1;; ++i) {
                g.score = round * 100000 + i;
                SaveGameData(g, dir.path, s.app->daily());
                if (i == 1) {
                    const char one = 1;
                    (void)!write(ready[1], &one, 1);
                }
            }
        }
        close(ready[1]);
        // The first save of the round is complete; the kill then falls at
        // ever other points of the saves that follow.
        char got = 0;
        ASSERT_EQ(read(ready[0], &got, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 677));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::optional<std::string> bytes = readFile(dir / kGameDataFile);
        ASSERT_TRUE(bytes) << "round " << round << ": no saved game left";
        GameData d;
        ASSERT_NO_THROW(d = decodeGameData(
                            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}))
            << "round " << round << ": a torn file";
        EXPECT_EQ(d.cardRecordCount(), 52);
        EXPECT_EQ(d.gameCode.value_or(""), code);
        // A game the child finished writing in this round.
        EXPECT_EQ(d.score / 100000, round) << "score " << d.score;
        EXPECT_GT(d.score % 100000, 0) << "round " << round;
        seen.insert(d.score);
    }
    // A killed save may leave its temporary file; the next start ignores it.
    Session after(dir.path, o);
    EXPECT_TRUE(after.game().gameDataLoaded);
    EXPECT_EQ(after.game().gameCode, code);
    EXPECT_EQ(seen.size(), 30u);
}

}  // namespace
}  // namespace tw::test
