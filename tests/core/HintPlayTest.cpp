// Playing whole seeded deals by the hint search's first suggestion, then
// auto-completion: some deals are won, some end on the no-more-moves popup,
// and the table is whole at every step.
#include <gtest/gtest.h>

#include <set>

#include "TableFixture.h"

namespace tw::test {
namespace {

enum class Outcome { won, noMoreMoves, stuck };

std::string tableOf(const GameScript& g) {
    std::string s;
    for (const Pile* p : g.pileList) {
        for (const Card* c : p->cards) s += c->stringId + (c->frontVisible ? "u" : "d");
        s += "|";
    }
    return s;
}

Outcome playByHints(Table& t, int& steps) {
    GameScript& g = t.game();
    t.run(2);
    std::set<std::string> seen;
    for (steps = 0; steps < 400; ++steps) {
        if (g.gameState == GameState::gamewon) return Outcome::won;
        if (g.currentPopup == Popup::nomoremove) return Outcome::noMoreMoves;
        if (g.currentPopup == Popup::autocomplete) {
            t.play("click AutoCompletePopup/YesButton\nwait 6");
            continue;
        }
        EXPECT_EQ(g.cardsOnTable(), 52);
        const auto hints = g.currentHintMoves();
        // A suggestion that only undoes the last one would go round for ever.
        const std::string table = tableOf(g);
        seen.insert(table);
        // The first suggestion that leads somewhere new; a suggestion that
        // only goes back to a table already seen is undone.
        bool moved = false;
        for (const HintView& h : hints) {
            const size_t before = g.moveList.size();
            t.play("drag " + h.cards.front()->element->name() + " " + h.to->getPileName() + "\nwait 0.5");
            if (g.moveList.size() == before) continue;
            if (g.currentPopup != Popup::none || seen.insert(tableOf(g)).second) {
                moved = true;
                break;
            }
            t.play("click UndoButton\nwait 0.5");
        }
        if (moved) continue;
        if (g.deckPile->count() > 0 || g.wastePile->count() > 0) {
            t.play("tap PileDeck\nwait 0.5");
        } else {
            return Outcome::stuck;
        }
    }
    return Outcome::stuck;
}

TEST(HintPlay, SeededDealsAreWonOrEndWithNoMoreMoves) {
    int won = 0, blocked = 0;
    for (uint64_t seed = 1; seed <= 40 && (won == 0 || blocked == 0); ++seed) {
        AppOptions o;
        o.seed = seed;
        Table t(o);
        int steps = 0;
        const Outcome r = playByHints(t, steps);
        GameScript& g = t.game();
        EXPECT_EQ(g.cardsOnTable(), 52) << "seed " << seed;
        if (r == Outcome::won) {
            ++won;
            for (const pileSuit* p : g.suitPile) EXPECT_EQ(p->count(), 13);
            EXPECT_EQ(g.currentPopup, Popup::win);
            EXPECT_EQ(t.analytics->count("WIN_RANDOM"), 1u);
        } else if (r == Outcome::noMoreMoves) {
            ++blocked;
            EXPECT_TRUE(g.noMoreMove);
            EXPECT_EQ(t.analytics->count("NO_MORE_MOVE_RANDOM_POPUP"), 1u);
        }
    }
    EXPECT_GT(won, 0);
    EXPECT_GT(blocked, 0);
}

}  // namespace
}  // namespace tw::test
