// Files that cannot be restored: a clear log line, a fresh deal of exactly
// 52 cards, and the file kept aside as "gameData.bad". Also the version
// migration, fixtures restored through the controller, and the temporary
// file that is never read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Session.h"
#include "persistence/GameDataGraph.h"
#include "persistence/SaveGame.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Starts a real Session on a folder prepared with a chosen saved game, then checks the table, the
// log and the files left behind. Loading happens while the Session is constructed, so files and
// log capture have to be in place first. Most inputs are .NET fixtures, or the mid-game fixture
// decoded, altered in one place and encoded again. The version table and the playback test call
// the persistence functions directly instead.
constexpr int kFixtureVersion = 17512;  // the version the fixtures were written by

fs::path fixture(const std::string& name) {
    return fs::path(TW_SHARED_FIXTURES) / "nrbf" / (name + ".dat");
}

// A file that cannot be read gives an empty string, so comparisons with it fail as ordinary
// mismatches.
std::string bytesOf(const fs::path& p) { return readFile(p).value_or(""); }

void put(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before a Session opens it.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string encoded(const GameData& d) {
    const auto b = encodeGameData(d);
    return {b.begin(), b.end()};
}

GameData midgame() {
    const std::string b = bytesOf(fixture("midgame-undo"));
    return decodeGameData({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
}

// Fixes the running version and the clock. The version decides between migration and refusal, and
// the date shows up in the daily challenge state of a migrated record.
AppOptions at(int version) {
    AppOptions o;
    o.versionCode = version;
    o.now = "2024-05-01T10:00:00";
    return o;
}

void expectFreshDeal(Session& s) {
    GameScript& g = s.game();
    EXPECT_FALSE(g.gameDataLoaded);
    EXPECT_EQ(g.cardList.size(), 52u);
    EXPECT_EQ(g.cardsOnTable(), 52);
    s.run(3);  // the deal lands
    // The piles hold 1 to 7 cards, 28 together; with the 24 in the deck that makes the 52 counted
    // above.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(g.tablePile[i]->count(), i + 1);
    EXPECT_EQ(g.deckPile->count(), 24);
    EXPECT_TRUE(g.moveList.empty());
    EXPECT_EQ(g.move, 0);
}

// `bytes` is a function rather than a string, so fixtures are read and altered when the test runs,
// not while the table is initialised. `says` is a piece of the log line that is particular to the
// case.
struct BadCase {
    const char* name;
    std::string (*bytes)();
    const char* says;
};

const BadCase kBad[] = {
    {"corrupt", [] { return bytesOf(fixture("midgame-undo.bad-rectype")); },
     "unknown record type 0x13"},
    {"truncated", [] { return bytesOf(fixture("midgame-undo.bad-trunc-half")); }, "NRBF"},
    {"empty", [] { return std::string(); }, "NRBF"},
    {"dangling", [] { return bytesOf(fixture("midgame-undo.bad-dangling")); }, "999999"},
    {"newer",
     [] {
         GameData d = midgame();
         // One above the running version, 17513 against 17512, is the smallest step that must be
         // refused.
         d.currentVersion = kFixtureVersion + 1;
         return encoded(d);
     },
     "written by a newer version (17513, this is 17512)"},
    {"cards51", [] { return bytesOf(fixture("cards-51")); }, "holds 51 cards, not 52"},
    {"twice",
     [] {
         // Overwriting a table card with a copy of a deck card keeps the total at 52, so the count
         // check cannot catch this one; the duplicate check has to.
         GameData d = midgame();
         (*d.tablePile)[0]->front() = d.deckPile->front();
         return encoded(d);
     },
     "lies twice"},
    {"no such card",
     [] {
         GameData d = midgame();
         // Everything else about the card stays valid, so the refusal must come from the rank. A
         // full suit has 13 cards, which makes 14 the first rank past the end.
         d.deckPile->front().rang = 14;
         return encoded(d);
     },
     "rank 14 does not exist"},
    {"no such pile",
     [] {
         GameData d = midgame();
         for (auto& m : *d.moveList) {
             // The table has seven piles, so this name has the right form but no pile behind it.
             // The piles themselves stay intact: a bad move history alone is enough to refuse the
             // file.
             if (m->type == "MoveFromTo") m->toName = "PileTable8";
         }
         return encoded(d);
     },
     "names a pile that does not exist"},
    {"control characters",
     [] {
         // A class name with a line feed in it: the log line stays one line.
         std::string b = bytesOf(fixture("midgame-undo"));
         // Replaces the "F" in place. The string keeps its length, so its length prefix still fits
         // and the stream parses up to the check of the class name.
         b[b.find("MoveFromTo") + 4] = '\n';
         return b;
     },
     "an object of class Move\\x0aromTo, not a move"},
    {"no such state",
     [] {
         GameData d = midgame();
         d.gameState = 9;
         return encoded(d);
     },
     "game state 9 does not exist"},
};

class BadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFile, IsLoggedKeptAsideAndAFreshGameIsDealt) {
    const BadCase c = GetParam();
    TempDir dir;
    const std::string bytes = c.bytes();
    put(dir / kGameDataFile, bytes);
    // An earlier bad file is already there, so setting the new one aside has to replace it rather
    // than fail or keep the old one.
    put(dir / kGameDataBad, "an older bad file");
    // Must exist before the Session, whose constructor does the loading and logs the failure.
    log::Capture logged;
    Session s(dir.path, at(kFixtureVersion));
    EXPECT_TRUE(logged.contains("An error occurred during LoadGameData : ")) << logged.text();
    EXPECT_TRUE(logged.contains(c.says)) << logged.text();
    expectFreshDeal(s);
    EXPECT_FALSE(fs::exists(dir / kGameDataFile));
    EXPECT_EQ(bytesOf(dir / kGameDataBad), bytes) << "the latest bad file replaces the older";
    // The next save writes a good file again; the bad one stays.
    s.play("background");
    // A second start on the same folder shows that the save just made can be loaded, and that a
    // good load leaves the bad file alone.
    Session again(dir.path, at(kFixtureVersion));
    EXPECT_TRUE(again.game().gameDataLoaded);
    EXPECT_EQ(bytesOf(dir / kGameDataBad), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadCase>& i) {
                             // Spaces are not allowed in GoogleTest parameter names: "no such
                             // card" becomes "no_such_card".
                             std::string n = i.param.name;
                             for (char& ch : n) {
                                 if (ch == ' ') ch = '_';
                             }
                             return n;
                         });

// 51 cards: no table, but the statistics, settings and daily records apply.
TEST(LoadFailure, FiftyOneCardsKeepTheSettings) {
    TempDir dir;
    put(dir / kGameDataFile, bytesOf(fixture("cards-51")));
    Session s(dir.path, at(kFixtureVersion));
    GameScript& g = s.game();
    EXPECT_FALSE(g.gameDataLoaded);
    // Stops here unless there is exactly one event, because front() below needs one.
    ASSERT_EQ(s.analytics->count("AUTOFIX_CARDS"), 1u);
    const AnalyticsEvent e = s.analytics->named("AUTOFIX_CARDS").front();
    EXPECT_EQ(e.param("NBCARD"), "51");
    // The file's count of 7 is applied before the replacement deal, which then adds its own game
    // and gives 8.
    EXPECT_EQ(g.gamesPlayedTotal, 7 + 1);  // the kept count, and the fresh deal
    EXPECT_EQ(g.gamesWon3, 2);
    EXPECT_FALSE(g.soundOn);
    EXPECT_FALSE(g.isRightHand);
    EXPECT_EQ(s.app->daily().dailyChallengeData.totalCrowns, 1);
    EXPECT_EQ(s.app->daily().currentDailyChallengeDate,
              *DateTime::fromParts(2024, 6, 3, 17, 45, 0));
    EXPECT_EQ(g.cardList.size(), 52u);
}

// A record of version 161 comes back as the migration table says.
TEST(LoadFailure, LegacyRecordIsMigrated) {
    TempDir dir;
    put(dir / kGameDataFile, bytesOf(fixture("legacy-v161")));
    Session s(dir.path, at(kFixtureVersion));
    GameScript& g = s.game();
    ASSERT_TRUE(g.gameDataLoaded);
    EXPECT_EQ(g.gamesWonTotal, 0);
    EXPECT_EQ(g.gamesPlayedTotal, 0);
    EXPECT_EQ(g.gamesWon1, 12);  // only the totals were wrong
    EXPECT_EQ(g.backSet, 1);
    EXPECT_EQ(g.cardSet, 1);
    EXPECT_EQ(g.backgroundSet, 1);
    EXPECT_FALSE(g.possibleNoMoreMove);
    EXPECT_FALSE(g.noMoreMove);
    EXPECT_FALSE(g.isRightHand) << "161 is past the right-hand reset";
    EXPECT_EQ(g.undoMoveCount, 3);
    EXPECT_EQ(g.hintCount, 3);
    EXPECT_TRUE(g.hintLimitActivated);
    EXPECT_TRUE(g.showScoreBar);
    EXPECT_EQ(g.gameMode, GameMode::random);
    EXPECT_EQ(s.app->daily().dailyChallengeData, DailyChallengeData{});
    // This is the clock value set by at(), so the migrated date comes from the current time, not
    // from the file.
    EXPECT_EQ(s.app->daily().currentDailyChallengeDate, *DateTime::parseIso("2024-05-01T10:00:00"));
    EXPECT_TRUE(s.app->daily().finalStartingDate.isUnset());
}

// Design 0 reads as 1, for the table's settings and for every card.
TEST(LoadFailure, DesignZeroReadsAsOne) {
    TempDir dir;
    GameData d = midgame();
    d.cardSet = d.backSet = d.backgroundSet = 0;
    // The card's own designs are zeroed apart from the table's, since a card stores its own copy
    // and needs the same correction.
    d.deckPile->front().cardSet = 0;
    d.deckPile->front().backSet = 0;
    put(dir / kGameDataFile, encoded(d));
    Session s(dir.path, at(kFixtureVersion));
    GameScript& g = s.game();
    ASSERT_TRUE(g.gameDataLoaded);
    EXPECT_EQ(g.cardSet, 1);
    EXPECT_EQ(g.backSet, 1);
    EXPECT_EQ(g.backgroundSet, 1);
    const Card* first = g.deckPile->cards.front();
    EXPECT_EQ(first->cardSet, 1);
    EXPECT_EQ(first->backSet, 1);
    // The name of the back image must follow the corrected design too, not just the number.
    EXPECT_NE(first->back.find("back1"), std::string::npos) << first->back;
}

// Each flag tells whether a group of fields is reset for that version. The rows sit on both sides
// of each limit: right hand resets below 160, designs below 162, totals below 16564 and the daily
// group below 17464.
TEST(LoadFailure, MigrationTableByVersion) {
    struct Row {
        int32_t version;
        bool totalsReset, designsReset, dailyReset, rightHandReset;
    };
    const Row rows[] = {{159, true, true, true, true},      {160, true, true, true, false},
                        {161, true, true, true, false},     {162, true, false, true, false},
                        {16563, true, false, true, false},  {16564, false, false, true, false},
                        {17463, false, false, true, false}, {17464, false, false, false, false}};
    for (const Row& r : rows) {
        GameData d = midgame();
        d.currentVersion = r.version;
        // The values set here all differ from what a reset gives (0, 1, 3 and true), so the result
        // shows whether a reset ran. For version 162 the total becomes 0 and hintCount 3, while
        // cardSet stays 33 and isRightHand stays false.
        d.gamesWonTotal = 4;
        d.cardSet = 33;
        d.hintCount = 0;
        d.isRightHand = false;
        const std::string b = encoded(d);
        const GameData m =
            readSavedGame({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()},
                          kFixtureVersion, DateTime::minValue());
        EXPECT_EQ(m.gamesWonTotal == 0, r.totalsReset) << r.version;
        EXPECT_EQ(m.cardSet == 1, r.designsReset) << r.version;
        EXPECT_EQ(m.hintCount == 3, r.dailyReset) << r.version;
        EXPECT_EQ(m.isRightHand, r.rightHandReset) << r.version;
        // The game code is cleared under the same limit as the right-hand setting, so it shares
        // that flag.
        EXPECT_EQ(m.gameCode->empty(), r.rightHandReset) << r.version;
    }
}

// A game the .NET formatter wrote is restored and undoes back to its deal.
TEST(LoadFailure, FormatterWrittenGameRestoresAndUndoesToItsDeal) {
    TempDir dir;
    put(dir / kGameDataFile, bytesOf(fixture("midgame-undo")));
    Session s(dir.path, at(kFixtureVersion));
    GameScript& g = s.game();
    ASSERT_TRUE(g.gameDataLoaded);
    const GameData d = midgame();
    EXPECT_EQ(g.moveList.size(), d.moveList->size());
    EXPECT_EQ(g.score, d.score);
    EXPECT_EQ(g.move, d.move);
    EXPECT_EQ(g.gameCode, *d.gameCode);
    // Equal sizes are required before the loop, which indexes both piles with the same i.
    ASSERT_EQ(g.wastePile->count(), static_cast<int>(d.wastePile->size()));
    for (std::size_t i = 0; i < d.wastePile->size(); ++i) {
        EXPECT_EQ(g.wastePile->cards[i]->suit, (*d.wastePile)[i].suit);
        EXPECT_EQ(g.wastePile->cards[i]->rang, (*d.wastePile)[i].rang);
        EXPECT_EQ(g.wastePile->cards[i]->frontVisible, (*d.wastePile)[i].frontVisible);
    }
    while (!g.moveList.empty()) s.play("click UndoButton\nwait 0.45");
    EXPECT_EQ(g.cardsOnTable(), 52);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(g.tablePile[i]->count(), i + 1);
        // In the original deal only the last card of a pile is face up, so undo has to turn cards
        // back over as well as move them.
        for (int k = 0; k <= i; ++k) EXPECT_EQ(g.tablePile[i]->cards[k]->frontVisible, k == i);
    }
    EXPECT_EQ(g.deckPile->count(), 24);
    // Pile i has i cards face down: 0 + 1 + ... + 6 = 21. The counter is kept apart from the
    // cards, so it is checked separately.
    EXPECT_EQ(g.nbHiddenCards, 21);
}

// A won game comes back as it was left, waiting for the next deal.
TEST(LoadFailure, AFinishedGameOffersTheNextDeal) {
    TempDir dir;
    put(dir / kGameDataFile, bytesOf(fixture("won-draw1")));
    Session s(dir.path, at(kFixtureVersion));
    GameScript& g = s.game();
    ASSERT_TRUE(g.gameDataLoaded);
    EXPECT_EQ(g.gameState, GameState::gamewon);
    for (pileSuit* p : g.suitPile) EXPECT_EQ(p->count(), 13);
    EXPECT_EQ(g.currentPopup, Popup::newgame);
    EXPECT_FALSE(g.cardsAndPileDeckEnabled());
    const auto* undo = g.panelButton("UndoButton").behaviour<Button>();
    // The button must be found before its state is read through the pointer.
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->interactable);
}

// A solution playback cannot be resumed: it is saved as just ended.
TEST(LoadFailure, APlaybackIsSavedAsEnded) {
    TempDir dir;
    Session s(dir.path, at(kFixtureVersion));
    s.game().gameState = GameState::solving;
    // The record is built without writing a file; only the state stored in it matters here. The
    // won state below is the contrast: it passes through as gamewon.
    EXPECT_EQ(buildGameData(s.game(), s.app->daily()).gameState, kStateAfterSolving);
    s.game().gameState = GameState::gamewon;
    EXPECT_EQ(buildGameData(s.game(), s.app->daily()).gameState, kStateGamewon);
}

// Covers the temporary file both without and beside a real save. The first half ends by saving a
// game, and the second half depends on that file being in the folder.
TEST(LoadFailure, ALeftoverTemporaryFileIsNeverRead) {
    TempDir dir;
    // Only a temporary file: no saved game.
    put(dir / kGameDataTemp, bytesOf(fixture("midgame-undo")));
    {
        // The inner scope ends this Session before the folder is checked and the next one starts
        // on it.
        Session s(dir.path, at(kFixtureVersion));
        expectFreshDeal(s);
        s.play("background");
    }
    EXPECT_FALSE(fs::exists(dir / kGameDataTemp)) << "the next save removes it";
    // A torn temporary file beside a good saved game changes nothing.
    put(dir / kGameDataTemp, bytesOf(fixture("midgame-undo.bad-trunc-half")));
    Session s(dir.path, at(kFixtureVersion));
    EXPECT_TRUE(s.game().gameDataLoaded);
    // No bad file appears, so the torn temporary was not taken for the saved game and set aside.
    EXPECT_FALSE(fs::exists(dir / kGameDataBad));
}

// No saved game at all: the defaults of a first start, and nothing logged as an error.
TEST(LoadFailure, NoFileIsAFirstStart) {
    TempDir dir;
    // Captures from before the start, because a load message would be logged during construction.
    log::Capture logged;
    Session s(dir.path, at(kFixtureVersion));
    expectFreshDeal(s);
    // The whole name must be absent, so a missing file is kept apart from one that fails to load.
    EXPECT_FALSE(logged.contains("LoadGameData"));
    EXPECT_TRUE(s.game().needFirstInit);
    EXPECT_EQ(s.game().undo, 5);
}

}  // namespace
}  // namespace tw::test
