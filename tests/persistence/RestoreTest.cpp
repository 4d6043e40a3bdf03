// A game played through the controller, saved at quit or pause, and started
// again from the same data directory: the same table, figures and history.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Session.h"
#include "core/CardInput.h"
#include "persistence/GameDataGraph.h"
#include "persistence/SaveGame.h"
#include "persistence/nrbf/Json.h"
#include "platform/services/Files.h"

namespace tw::test {
namespace {

// Everything the file keeps, one member a line. The previous resting place
// is left out: nothing reads it, and laying the table out resets it.
std::string savedForm(GameApp& app) {
    GameData d = buildGameData(app.game(), app.daily());
    auto blank = [](std::optional<CardRecords>& list) {
        for (SerializableCard& c : *list) c.previousPosition.reset();
    };
    blank(d.deckPile);
    blank(d.wastePile);
    for (auto& p : *d.tablePile) blank(p);
    for (auto& p : *d.suitPile) blank(p);
    return nrbf::renderJson(gameDataToGraph(d));
}

// Random taps (two chances in more on the stock), waiting for each move to land.
int playRandomly(Session& s, uint64_t seed, int steps) {
    GameScript& g = s.game();
    SeededRandom pick(seed * 977);
    int recorded = 0;
    for (int step = 0; step < steps; ++step) {
        std::vector<std::string> targets = {"PileDeck", "PileDeck"};
        for (const Pile* p : g.pileList) {
            for (const Card* c : p->cards) {
                if (c->frontVisible && p->kind != PileKind::deck)
                    targets.push_back(c->element->name());
            }
        }
        const auto i = static_cast<size_t>(pick.range(0, static_cast<int>(targets.size())));
        const size_t before = g.moveList.size();
        s.play("tap " + targets[i] + "\nwait 0.45");
        if (g.currentPopup != Popup::none) g.hideCurrentPopup();
        recorded += static_cast<int>(g.moveList.size() - before);
    }
    return recorded;
}

struct Case {
    uint64_t seed;
    int draw;
    const char* scoring;
    const char* leaveBy;  // "quit" or "background"
};

class Restore : public ::testing::TestWithParam<Case> {};

TEST_P(Restore, ComesBackAsItWasLeftAndUndoesToTheDeal) {
    const Case c = GetParam();
    TempDir dir;
    AppOptions o;
    o.seed = c.seed;
    o.cardsToDraw = c.draw;
    o.scoring = c.scoring;
    std::string dealt, left;
    std::string record;
    int recorded = 0;
    {
        Session first(dir.path, o);
        first.run(2);
        dealt = first.app->dump();
        recorded = playRandomly(first, c.seed, 60);
        ASSERT_GT(recorded, 5);
        first.play("wait 3");  // the clock runs
        // A restored table is laid out afresh: lay this one out the same way.
        first.game().setOrientationToPortrait();
        left = first.app->dump();
        record = savedForm(*first.app);
        first.game().cardsToDrawNext = c.draw == 1 ? 3 : 1;  // waits for the next game
        first.play(c.leaveBy);
        EXPECT_TRUE(std::filesystem::exists(dir / kGameDataFile));
        EXPECT_FALSE(std::filesystem::exists(dir / kGameDataTemp));
    }
    // A different seed: a fresh deal would not look like the saved one.
    o.seed = c.seed + 100;
    o.cardsToDraw = 1;
    o.scoring = "standard";
    Session second(dir.path, o);
    GameScript& g = second.game();
    ASSERT_TRUE(g.gameDataLoaded);
    EXPECT_EQ(second.app->dump(), left);
    EXPECT_EQ(savedForm(*second.app), record);
    EXPECT_EQ(g.cardsToDrawNext, c.draw) << "a waiting draw-count change does not survive";
    EXPECT_EQ(g.cardsOnTable(), 52);
    EXPECT_EQ(g.cardList.size(), 52u);
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
    EXPECT_EQ(second.analytics->count("BUG_MISSING_CARD_GAMELOAD_DATA"), 0u);

    // The restored history undoes to the dealt table.
    const int moves = g.move;
    const int undos = g.undoMoveCount;
    const auto history = static_cast<int>(g.moveList.size());
    while (!g.moveList.empty()) second.play("click UndoButton\nwait 0.45");
    EXPECT_EQ(g.move, moves + history);
    EXPECT_EQ(g.undoMoveCount, undos + history);
    const auto piles = [](const std::string& dump) {
        auto j = nlohmann::json::parse(dump);
        nlohmann::json out;
        for (const char* p : {"PileDeck", "PileWaste", "PileTable1", "PileTable2", "PileTable3",
                              "PileTable4", "PileTable5", "PileTable6", "PileTable7", "PileDiamond",
                              "PileHeart", "PileSpade", "PileClub"}) {
            out[p] = j[p];
        }
        return out;
    };
    EXPECT_EQ(piles(second.app->dump()), piles(dealt));
    EXPECT_EQ(g.nbHiddenCards, 21);
    if (g.vegasScoring) {
        EXPECT_EQ(g.vegasWaste, c.draw == 1 ? 0 : 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, Restore,
                         ::testing::Values(Case{1, 1, "standard", "quit"},
                                           Case{2, 3, "vegas", "background"},
                                           Case{3, 3, "cumulative", "quit"},
                                           Case{4, 1, "vegas", "background"}));

// Pausing in the middle of a drag saves the card back on its pile.
TEST(Restore, PauseDuringADragSavesTheCardOnAPile) {
    TempDir dir;
    AppOptions o;
    o.seed = 11;
    {
        Session s(dir.path, o);
        s.run(2);
        const std::string top = s.game().tablePile[6]->lastCard()->element->name();
        s.play("press " + top + "\nwait 0.1");
        // Move the pointer far enough to lift the card.
        s.app->engine().input.queuePointerMove({100, 100});
        s.run(0.1);
        s.play("background");
        EXPECT_EQ(s.game().cardsOnTable(), 52);
    }
    const GameData d = decodeGameData([&] {
        auto text = readFile(dir / kGameDataFile);
        return std::vector<std::uint8_t>(text->begin(), text->end());
    }());
    EXPECT_EQ(d.cardRecordCount(), 52);
}

}  // namespace
}  // namespace tw::test
