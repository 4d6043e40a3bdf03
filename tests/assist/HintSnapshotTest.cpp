// The copy of a real controller's table, and the search's answer on it.
#include <gtest/gtest.h>

#include "../core/TableFixture.h"
#include "assist/HintSearch.h"
#include "assist/HintSnapshot.h"
#include "core/GameScript.h"

namespace tw {
namespace {

// Table slots index tablePile directly, while foundation slots are shifted down by
// kFirstFoundation to index suitPile from 0. The last return takes whatever slot is left over, so
// callers must pass a value from 0 to kCount - 1.
const Pile* pileAt(const GameScript& g, int slot) {
    if (hintslot::isTable(slot)) return g.tablePile[static_cast<size_t>(slot)];
    if (hintslot::isFoundation(slot))
        return g.suitPile[static_cast<size_t>(slot - hintslot::kFirstFoundation)];
    if (slot == hintslot::kWaste) return g.wastePile;
    return g.deckPile;
}

void expectSameTable(const GameScript& g, const HintTable& t) {
    for (int s = 0; s < hintslot::kCount; ++s) {
        const Pile* p = pileAt(g, s);
        const HintPile& h = t.piles[static_cast<size_t>(s)];
        SCOPED_TRACE(hintPileName(s));
        EXPECT_EQ(h.name, p->getPileName());
        EXPECT_EQ(h.name, hintPileName(s));
        EXPECT_EQ(h.position, p->position());
        EXPECT_FLOAT_EQ(h.cardVisibleYSpace, p->cardVisibleYSpace);
        // Fatal because the loop below indexes the copied cards by the real pile's count. It
        // leaves this helper only, and the calling test goes on.
        ASSERT_EQ(h.count(), p->count());
        for (int i = 0; i < p->count(); ++i) {
            const Card& c = *p->cards[static_cast<size_t>(i)];
            const HintCard& hc = h.cards[static_cast<size_t>(i)];
            EXPECT_EQ(hc.id, c.element->name());
            EXPECT_EQ(hc.suit, c.suit);
            EXPECT_EQ(hc.rang, c.rang);
            EXPECT_EQ(hc.faceUp, c.frontVisible);
            // The copy holds the place where a card comes to rest, so it doesn't depend on how far
            // a slide has got.
            EXPECT_EQ(hc.position, c.destinationPosition);
        }
    }
    EXPECT_EQ(t.vegasScoring, g.vegasScoring);
    EXPECT_EQ(t.vegasWaste, g.vegasWaste);
    EXPECT_EQ(t.autoCompleteButtonShown, g.autoCompleteButtonShown());
    EXPECT_EQ(t.emptySpaceBeforeReverseFoundationCheck, g.emptySpaceBeforeReverseFoundationCheck);
    EXPECT_EQ(t.kingSpaceBeforeReverseFoundationCheck, g.kingSpaceBeforeReverseFoundationCheck);
}

TEST(HintSnapshot, CopiesTheDealtTable) {
    test::Table table;
    table.run(3);  // the deal's slides end
    GameScript& g = table.game();
    // The three numbers set here differ from one another, so a copy that swapped two of these
    // fields would fail the comparison.
    g.vegasScoring = true;
    g.vegasWaste = 2;
    g.emptySpaceBeforeReverseFoundationCheck = 1;
    g.kingSpaceBeforeReverseFoundationCheck = 3;
    const HintTable t = snapshotOf(g);
    expectSameTable(g, t);
    // 52 cards less the 28 dealt to the columns (1 + 2 + ... + 7).
    EXPECT_EQ(t.stock().count(), 24);
}

TEST(HintSnapshot, TheSearchNamesTheControllersCardsAndPiles) {
    test::Table table;
    // A red 7 on a face-down card, two black 8s for it, an Ace for its home.
    table.arrange({{"PileTable1", {"0_3d", "1_7u"}},
                   {"PileTable3", {"2_8u"}},
                   {"PileTable6", {"3_8u"}},
                   {"PileTable5", {"0_9d", "2_1u"}}});
    GameScript& g = table.game();
    const HintTable t = snapshotOf(g);
    expectSameTable(g, t);
    const auto moves = findHintMoves(t);
    // One move takes the Ace of spades home and two take the red 7, one to each black 8. The order
    // matters to the checks below: the foundation move comes first, then the targets by rising
    // column number.
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].type, HintType::A);
    EXPECT_EQ(moves[0].cardList, std::vector<std::string>{"2_1"});
    EXPECT_EQ(moves[0].foundPileName, "PileSpade");
    // The foundation is empty, so the target is the pile's own anchor, with no step down.
    EXPECT_EQ(moves[0].offset, g.getPile("PileSpade")->position());
    for (int i : {1, 2}) {
        EXPECT_EQ(moves[static_cast<size_t>(i)].type, HintType::B);
        EXPECT_EQ(moves[static_cast<size_t>(i)].cardList, std::vector<std::string>{"1_7"});
        // The id in a move must be one that the controller can look up again.
        EXPECT_NE(g.getCard(moves[static_cast<size_t>(i)].getCard()), nullptr);
        // The spacing is that of the pile the card leaves, not of the one it goes to.
        EXPECT_FLOAT_EQ(moves[static_cast<size_t>(i)].cardVisibleYSpace,
                        g.getPile("PileTable1")->cardVisibleYSpace);
    }
    EXPECT_EQ(moves[1].foundPileName, "PileTable3");
    EXPECT_EQ(moves[2].foundPileName, "PileTable6");
    const Pile& dest = *g.getPile("PileTable3");
    // On an occupied column the target is one visible step below its last card: same x, with y
    // lowered by the destination's spacing.
    EXPECT_EQ(moves[1].offset.x, dest.lastCard()->destinationPosition.x);
    EXPECT_FLOAT_EQ(moves[1].offset.y,
                    dest.lastCard()->destinationPosition.y - dest.cardVisibleYSpace);
    EXPECT_EQ(stockHint(t).kind, StockHintKind::draw);
    // The end of the stock's list is its top, the card drawn next.
    EXPECT_EQ(stockHint(t).cardId, g.deckPile->lastCard()->element->name());
}

}  // namespace
}  // namespace tw
