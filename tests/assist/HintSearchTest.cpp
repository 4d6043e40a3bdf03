// The hint search on small hand-made tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HintTables.h"
#include "assist/HintSearch.h"

namespace tw {
namespace {

using test::cardOf;
using test::idOf;
using test::makeTable;
using test::runTo;
using test::TableSpec;

// A move as a test states it: type, first card, destination slot.
struct Expected {
    HintType type;
    std::string card;  // setup, e.g. "7H"
    // Slot number: 0 to 6 for the table piles, or a hintslot value for the waste and the
    // foundations.
    int to;
};

// Reduces each move to type, first card and destination slot, in the order found. Carried cards,
// offset, source pile and spacing are dropped, so a test that cares about those checks them on the
// move itself.
std::vector<Expected> summary(const std::vector<HintMove>& moves) {
    std::vector<Expected> out;
    for (const auto& m : moves) {
        const HintCard c = [&] {
            // back from "1_7" to "7H" so failures read like the test
            const auto us = m.getCard().find('_');
            // A card id is the suit index, an underscore and the rank. The suit counts in the
            // order D, H, S, C from 0, and the rank runs from 1 for an Ace to 13 for a King.
            HintCard h;
            h.suit = std::stoi(m.getCard().substr(0, us));
            h.rang = std::stoi(m.getCard().substr(us + 1));
            return h;
        }();
        // The rank is 1-based, hence the minus one: "1_7" picks index 6, the '7', and suit 1, the
        // 'H', giving "7H".
        out.push_back(
            {m.type, std::string(1, "A23456789TJQK"[c.rang - 1]) + "DHSC"[c.suit], m.foundPile});
    }
    return out;
}

// Compares the moves one by one, so order matters as well as content. An empty want list asserts
// that nothing was found.
void expectMoves(const std::vector<HintMove>& got, const std::vector<Expected>& want) {
    const auto g = summary(got);
    // The lambda runs only when the counts differ, and then lists every move found, since a bare
    // size mismatch would not show which move is extra or absent.
    ASSERT_EQ(g.size(), want.size()) << "moves found: " << [&] {
        std::string s;
        for (const auto& e : g)
            s += std::string(hintTypeName(e.type)) + " " + e.card + "->" + std::to_string(e.to) +
                 "; ";
        return s;
    }();
    // ASSERT_EQ has already returned from this helper if the sizes differ, so i is a valid index
    // into both lists.
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(g[i].type, want[i].type) << "move " << i;
        EXPECT_EQ(g[i].card, want[i].card) << "move " << i;
        EXPECT_EQ(g[i].to, want[i].to) << "move " << i;
    }
}

// Works out where a card dropped on a table pile should land: one step of that pile's own spacing
// below its last card. The pile must hold a card, because back() on an empty one is undefined; for
// empty piles the tests compare with the pile position instead.
Vec3 below(const HintTable& t, int pile) {
    Vec3 p = t.table(pile).cards.back().position;
    p.y -= t.table(pile).cardVisibleYSpace;
    return p;
}

// Cards left in the stock give a draw whatever the Vegas count says. Only with an empty stock and
// a filled waste does a turn-over come up, and under Vegas scoring that also needs a count above
// zero.
TEST(HintSearch, StockHintFollowsStockWasteAndVegasTurnOvers) {
    struct Case {
        const char* name;
        std::vector<std::string> stock, waste;
        bool vegas;
        // Turn-overs still allowed. It matters only when vegas is true: the plain "turn over" case
        // has 0 here and still gets its hint.
        int vegasWaste;
        StockHintKind kind;
        // The last card of the stock for a draw, the last card of the waste for a turn-over, and
        // empty when there is no hint.
        std::string card;
    };
    const std::vector<Case> cases = {
        {"draw", {"5S", "9D"}, {}, false, 0, StockHintKind::draw, "9D"},
        {"draw beside a waste", {"9D"}, {"5S"}, false, 0, StockHintKind::draw, "9D"},
        {"turn over", {}, {"5S", "9D"}, false, 0, StockHintKind::turnOver, "9D"},
        {"vegas turn over left", {}, {"5S", "9D"}, true, 1, StockHintKind::turnOver, "9D"},
        {"vegas none left", {}, {"5S", "9D"}, true, 0, StockHintKind::none, ""},
        {"vegas below zero", {}, {"5S"}, true, -1, StockHintKind::none, ""},
        {"vegas none left, stock still full", {"9D"}, {"5S"}, true, 0, StockHintKind::draw, "9D"},
        {"nothing left", {}, {}, false, 0, StockHintKind::none, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec setup;
        setup.tableau[0] = {"KSu"};  // nothing on the table can move
        setup.stock = c.stock;
        setup.waste = c.waste;
        setup.vegasScoring = c.vegas;
        setup.vegasWaste = c.vegasWaste;
        const HintTable t = makeTable(setup);
        // The stock hint is separate from the move search: even where a draw is possible, the
        // search must report no move and no useful move.
        EXPECT_TRUE(findHintMoves(t).empty());
        EXPECT_FALSE(anyUsefulMove(t));
        const StockHint h = stockHint(t);
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.cardId, c.card.empty() ? "" : idOf(c.card));
        if (h.kind == StockHintKind::draw) {
            // A draw runs from the top stock card, which may lie off the pile's origin, to the
            // waste pile's position. A turn-over starts and ends at the stock.
            EXPECT_EQ(h.from, t.stock().cards.back().position);
            EXPECT_EQ(h.to, t.waste().position);
        } else if (h.kind == StockHintKind::turnOver) {
            EXPECT_EQ(h.from, t.stock().position);
            EXPECT_EQ(h.to, t.stock().position);
        }
    }
}

// One card with two fitting destinations yields two separate moves, lower pile index first. The
// source decides the type: B from the table with a face-down card beneath, F from the waste to a
// table pile.
TEST(HintSearch, ARedSevenForTwoBlackEightsGivesTwoMovesInPileOrder) {
    {
        TableSpec setup;
        setup.tableau[0] = {"3Dd", "7Hu"};
        setup.tableau[5] = {"8Cu"};
        setup.tableau[2] = {"8Su"};
        const HintTable t = makeTable(setup);
        const auto moves = findHintMoves(t);
        expectMoves(moves, {{HintType::B, "7H", 2}, {HintType::B, "7H", 5}});
        EXPECT_EQ(moves[0].offset, below(t, 2));
        EXPECT_EQ(moves[1].offset, below(t, 5));
        for (const auto& m : moves) {
            EXPECT_EQ(m.cardList, std::vector<std::string>{idOf("7H")});
            EXPECT_EQ(m.sourcePile, 0);
            EXPECT_FLOAT_EQ(m.cardVisibleYSpace, test::tableSpacing(0));  // the source pile's
        }
        // Pile names count from 1 while slots count from 0, so slot 2 is "PileTable3".
        EXPECT_EQ(moves[0].foundPileName, "PileTable3");
        EXPECT_EQ(moves[1].foundPileName, "PileTable6");
    }
    {
        TableSpec setup;
        // The last entry is the top of the waste. Only the 7D is playable; the 4C under it must
        // not show up in the result.
        setup.waste = {"4C", "7D"};
        setup.tableau[6] = {"8Cu"};
        setup.tableau[1] = {"8Su"};
        const HintTable t = makeTable(setup);
        const auto moves = findHintMoves(t);
        expectMoves(moves, {{HintType::F, "7D", 1}, {HintType::F, "7D", 6}});
        EXPECT_EQ(moves[0].sourcePile, hintslot::kWaste);
        EXPECT_FLOAT_EQ(moves[0].cardVisibleYSpace, t.waste().cardVisibleYSpace);
    }
}

// The 5H can go onto the 6S in every case, so only what lies under it changes the outcome: a
// face-down card gives B, an emptied pile C, and a face-up card counts, as D, only if its
// foundation would take it now.
TEST(HintSearch, ATableauMoveIsTypedByWhatItUncovers) {
    struct Case {
        const char* name;
        std::vector<std::string> source;
        // runTo("8C") fills this foundation from the Ace to the 8, so the 9C is next and can go
        // home. With runTo("7C") the 8 is still due, and uncovering the 9C gains nothing.
        std::vector<std::string> clubs;  // the club foundation
        std::vector<Expected> want;
    };
    const std::vector<Case> cases = {
        {"face-up 9 that cannot go home: nothing", {"9Cu", "5Hu"}, {}, {}},
        {"face-down card: B", {"9Cd", "5Hu"}, {}, {{HintType::B, "5H", 1}}},
        {"face-up 9 that can go home: D", {"9Cu", "5Hu"}, runTo("8C"), {{HintType::D, "5H", 1}}},
        {"face-up 9 one rank too high for home: nothing", {"9Cu", "5Hu"}, runTo("7C"), {}},
        {"bottom card: C", {"5Hu"}, {}, {{HintType::C, "5H", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec setup;
        setup.tableau[0] = c.source;
        setup.tableau[1] = {"6Su"};
        setup.foundations[3] = c.clubs;
        const HintTable t = makeTable(setup);
        expectMoves(findHintMoves(t), c.want);
        // The yes-or-no question must agree with the list: true exactly when a move is expected.
        EXPECT_EQ(anyUsefulMove(t), !c.want.empty());
    }
}

// The 9H is the only card with a destination, the TC, and it takes the 8C and 7D along. The list
// starts with the card that was matched, followed by those lying on it. The TS below is face down,
// which makes the move a B.
TEST(HintSearch, MovesCarryTheCardsAboveAndLandBelowTheDestinationTop) {
    TableSpec setup;
    setup.tableau[3] = {"2Dd", "TSd", "9Hu", "8Cu", "7Du"};
    setup.tableau[4] = {"3Hd", "TCu"};
    const HintTable t = makeTable(setup);
    const auto moves = findHintMoves(t);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].type, HintType::B);
    EXPECT_EQ(moves[0].cardList, (std::vector<std::string>{idOf("9H"), idOf("8C"), idOf("7D")}));
    EXPECT_EQ(moves[0].foundPile, 4);
    EXPECT_EQ(moves[0].offset, below(t, 4));
    // The spacing comes from the source pile 3, while the offset above was worked out with the
    // spacing of destination pile 4.
    EXPECT_FLOAT_EQ(moves[0].cardVisibleYSpace, test::tableSpacing(3));
}

// Only a King may go to an empty pile, and each empty pile gives its own move. A King already at
// the bottom is left out, since moving it would merely swap one empty pile for another.
TEST(HintSearch, KingsAndEmptyPiles) {
    struct Case {
        const char* name;
        std::vector<std::string> pile0, waste;
        std::vector<Expected> want;
    };
    // Piles 2 and 4 are empty in every case; the others hold a face-down card.
    const std::vector<Case> cases = {
        {"a King at the bottom stays", {"KSu"}, {}, {}},
        {"a King on a face-down card: C to each empty pile",
         {"4Dd", "KSu"},
         {},
         {{HintType::C, "KS", 2}, {HintType::C, "KS", 4}}},
        {"a King on a face-up card: C too",
         {"4Du", "KSu"},
         {},
         {{HintType::C, "KS", 2}, {HintType::C, "KS", 4}}},
        {"a King from the waste: F",
         {"5Dd"},
         {"KH"},
         {{HintType::F, "KH", 2}, {HintType::F, "KH", 4}}},
        {"a Queen is never offered an empty pile", {"4Dd", "QSu"}, {"QH"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec setup;
        setup.tableau[0] = c.pile0;
        setup.tableau[1] = {"2Cd"};
        setup.tableau[3] = {"3Cd"};
        setup.tableau[5] = {"4Cd"};
        setup.tableau[6] = {"5Cd"};
        setup.waste = c.waste;
        const HintTable t = makeTable(setup);
        const auto moves = findHintMoves(t);
        expectMoves(moves, c.want);
        // An empty pile has no last card to lie below, so the King lands exactly on the pile's
        // position, without any spacing.
        for (const auto& m : moves) EXPECT_EQ(m.offset, t.table(m.foundPile).position);
    }
}

// Checks for each suit that an Ace has one destination although all four foundations are empty,
// and that the match goes by pile name rather than by slot index.
TEST(HintSearch, AnAceGoesOnlyToTheFoundationNamedAfterItsSuit) {
    for (int suit = 0; suit < 4; ++suit) {
        const std::string ace = std::string("A") + "DHSC"[suit];
        SCOPED_TRACE(ace);
        TableSpec setup;
        setup.tableau[2] = {"9Hd", ace + "u"};
        HintTable t = makeTable(setup);
        auto moves = findHintMoves(t);
        expectMoves(moves, {{HintType::A, ace, hintslot::foundation(suit)}});
        EXPECT_EQ(moves[0].offset, t.foundation(suit).position);
        EXPECT_EQ(moves[0].foundPileName, hintPileName(hintslot::foundation(suit)));
        EXPECT_FLOAT_EQ(moves[0].cardVisibleYSpace, test::tableSpacing(2));

        // The name decides, not the slot.
        std::swap(t.foundation(suit).name, t.foundation((suit + 1) % 4).name);
        // With two names swapped the Ace follows its name to the neighbouring slot. The modulo
        // wraps the last suit round: clubs, 3, trade names with diamonds, 0.
        moves = findHintMoves(t);
        expectMoves(moves, {{HintType::A, ace, hintslot::foundation((suit + 1) % 4)}});

        // From the waste it is an E.
        TableSpec w;
        w.waste = {ace};
        expectMoves(findHintMoves(makeTable(w)), {{HintType::E, ace, hintslot::foundation(suit)}});
    }
}

// A started foundation accepts only the same suit and exactly one rank more than it holds. No
// other pile can take these cards, so a refused card must leave the list empty.
TEST(HintSearch, AFoundationTakesTheNextCardOfItsBottomSuitOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> diamonds;
        std::string card;
        bool home;
    };
    const std::vector<Case> cases = {
        {"next diamond", {"AD"}, "2D", true},
        {"a heart on a diamond", {"AD"}, "2H", false},
        {"two ranks up", {"AD"}, "3D", false},
        {"the same rank", {"AD", "2D"}, "2D", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec setup;
        setup.foundations[0] = c.diamonds;
        setup.tableau[0] = {"8Sd", c.card + "u"};
        // The face-down 8S under the card does not turn this into a B: going home from the table
        // is an A.
        const auto moves = findHintMoves(makeTable(setup));
        if (c.home)
            expectMoves(moves, {{HintType::A, c.card, hintslot::foundation(0)}});
        else
            expectMoves(moves, {});
    }
}

// Foundation hearts up to 6H, a 7C to take it back and a black 5 on the waste
// that could then follow: the 6H comes back as G.
TableSpec reverseTable() {
    TableSpec setup;
    setup.foundations[1] = runTo("6H");
    setup.tableau[0] = {"7Cu"};
    setup.waste = {"5S"};
    return setup;
}

// Taking a card back from a foundation is offered only for what it makes possible. Here the 6H
// goes onto the 7C, and the black 5S from the waste could then go onto the 6H.
TEST(HintSearch, AFoundationCardComesBackWhenItOpensAMove) {
    const HintTable t = makeTable(reverseTable());
    const auto moves = findHintMoves(t);
    expectMoves(moves, {{HintType::G, "6H", 0}});
    EXPECT_EQ(moves[0].offset, below(t, 0));
    EXPECT_EQ(moves[0].sourcePile, hintslot::foundation(1));
    // As with other moves the spacing is the source pile's, which here is the hearts foundation.
    EXPECT_FLOAT_EQ(moves[0].cardVisibleYSpace, test::foundationSpacing(1));

    TableSpec useless = reverseTable();
    useless.waste = {"5H"};  // same colour: it could not follow
    expectMoves(findHintMoves(makeTable(useless)), {});
    EXPECT_FALSE(anyUsefulMove(makeTable(useless)));
}

// The auto-complete flag only removes G moves from the list shown to the player. The same table
// must still count as having a useful move, or it would be taken for a lost game.
TEST(HintSearch, NoReverseMovesWhileAutoCompletionIsOffered) {
    TableSpec setup = reverseTable();
    setup.autoCompleteButtonShown = true;
    const HintTable t = makeTable(setup);
    expectMoves(findHintMoves(t), {});
    // The no-more-moves question still counts them.
    EXPECT_TRUE(anyUsefulMove(t));
    // Asks about the hearts foundation directly, which the flag does not block either.
    EXPECT_TRUE(findReverseFoundationHintMovesFor(t, 1));
}

TEST(HintSearch, AReverseMoveWhoseOnlyUseIsToEmptyAPileNeedsNoEmptyPileYet) {
    // 6H could come back onto 7C so that the lone 5S moves onto it, emptying
    // pile 2 — worth it only while no pile is empty and not every King is at
    // the bottom of a pile.
    struct Case {
        const char* name;
        // Values forced into the table's two counters. The move is offered while empty is below 1
        // and kings is below 4.
        int empty, kings;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"no empty pile", 0, 0, true},
        {"three Kings at the bottom", 0, 3, true},
        {"one empty pile", 1, 0, false},
        {"two empty piles", 2, 1, false},
        {"four Kings at the bottom", 0, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec setup;
        setup.foundations[1] = runTo("6H");
        setup.tableau[0] = {"7Cu"};
        setup.tableau[2] = {"5Su"};
        // Fills the other piles with one face-down diamond each, so that no pile is really empty
        // and the counters alone decide. The string is indexed by pile number: pile 1 gets '2' and
        // pile 6 gets '9'.
        for (int i : {1, 3, 4, 5, 6})
            setup.tableau[static_cast<size_t>(i)] = {std::string(1, "0234589"[i]) + "Dd"};
        // Keeps makeTable from counting the piles itself; the counters are set by hand just below.
        setup.recount = false;
        HintTable t = makeTable(setup);
        t.emptySpaceBeforeReverseFoundationCheck = c.empty;
        t.kingSpaceBeforeReverseFoundationCheck = c.kings;
        if (c.offered)
            expectMoves(findHintMoves(t), {{HintType::G, "6H", 0}});
        else
            expectMoves(findHintMoves(t), {});
    }

    // The same with a real empty pile, counted as a pass counts it.
    TableSpec setup;
    setup.foundations[1] = runTo("6H");
    setup.tableau[0] = {"7Cu"};
    setup.tableau[2] = {"5Su"};
    for (int i : {1, 3, 4, 5})
        setup.tableau[static_cast<size_t>(i)] = {std::string(1, "023458"[i]) + "Dd"};
    // Pile 6 was left out of the loop and recount was not switched off, so the empty-pile counter
    // comes out as 1.
    HintTable t = makeTable(setup);
    EXPECT_EQ(t.emptySpaceBeforeReverseFoundationCheck, 1);
    expectMoves(findHintMoves(t), {});
    // A face-down card under the 5S makes the move worth it again.
    t.table(2).cards.insert(t.table(2).cards.begin(), cardOf("9Dd"));
    // The card was inserted by hand, so the table is laid out again before the next search. Pile 6
    // is still empty, but the 5S now uncovers a face-down card, a gain that does not depend on
    // empty piles.
    test::relayout(t);
    expectMoves(findHintMoves(t), {{HintType::G, "6H", 0}});
}

// Piles 2 and 5 are empty, giving 2. The KS, KD and KC lie at the bottom, giving 3; the KD counts
// although it is face down and covered, while the KH lies on another card and does not.
TEST(HintSearch, RecountCountsEmptyPilesAndKingsAtTheBottom) {
    TableSpec setup;
    setup.tableau[0] = {"KSu"};
    setup.tableau[1] = {"KDd", "5Cu"};
    setup.tableau[3] = {"3Hd", "KHu"};
    setup.tableau[4] = {"KCu", "QHu"};
    setup.tableau[6] = {"2Cu"};
    setup.recount = false;
    HintTable t = makeTable(setup);
    EXPECT_EQ(t.emptySpaceBeforeReverseFoundationCheck, 0);
    const auto c = recountReverseFoundationCounters(t);
    // The counts are both returned and stored in the table, where the reverse search reads them.
    EXPECT_EQ(c, (ReverseFoundationCounters{2, 3}));
    EXPECT_EQ(t.emptySpaceBeforeReverseFoundationCheck, 2);
    EXPECT_EQ(t.kingSpaceBeforeReverseFoundationCheck, 3);
}

// Each level takes one more card back from a foundation onto the card just placed, until something
// else could follow. Only the first step, the 7H, becomes a move; the deeper ones merely prove
// that it is worthwhile.
TEST(HintSearch, ReverseMovesLookSeveralLevelsDeep) {
    // 7H back onto 8C lets 6S come down onto it, which lets 5D come down onto
    // that, which the 4C on the waste could follow.
    struct Case {
        const char* name;
        std::vector<std::string> waste;
        bool offered;
        int depth;  // deepest level the search must reach
    };
    const std::vector<Case> cases = {
        {"useful three levels down", {"4C"}, true, 3},
        {"useful two levels down", {"5D"}, true, 2},
        {"useless at every level", {"4D"}, false, 3},
        {"no waste", {}, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableSpec setup;
        setup.foundations[1] = runTo("7H");
        setup.foundations[2] = runTo("6S");
        setup.foundations[0] = runTo("5D");
        setup.tableau[0] = {"8Cu"};
        setup.waste = c.waste;
        HintTable t = makeTable(setup);
        // The search gets the table itself and tries moves out during the look-ahead, so this copy
        // serves to check that every trial has been undone.
        const HintTable before = t;
        HintSearch search(t);
        search.generateAll();
        EXPECT_EQ(t, before);
        // A lower bound on purpose: it proves that the search went deep enough without fixing how
        // far it goes beyond that.
        EXPECT_GE(search.stats().maxDepth, c.depth);
        if (c.offered)
            expectMoves(search.moves(), {{HintType::G, "7H", 0}});
        else
            expectMoves(search.moves(), {});
    }
}

// Shows both orders on one table. generateAll lists table piles 0 to 6, then the waste, then the
// foundations; findHintMoves returns the same eight moves sorted by type.
TEST(HintSearch, EveryKindInOneTableSortsAEBCFDGKeepingGenerationOrder) {
    TableSpec setup;
    setup.foundations[0] = runTo("3D");
    setup.foundations[3] = {"AC"};
    setup.tableau[0] = {"5Dd", "AHu"};  // A: to its foundation
    setup.tableau[1] = {"9Dd", "6Hu"};  // B: onto 7S
    setup.tableau[2] = {"7Su"};         // C: onto 8H, emptying its pile
    setup.tableau[3] = {"4Su"};         // G target for the 3D
    setup.tableau[4] = {"TDd", "3Hu"};  // B: onto 4S; F target for the 2C
    setup.tableau[5] = {"4Du", "8Hu"};  // D: 8H onto 9C, the 4D then goes home
    setup.tableau[6] = {"9Cu"};
    setup.waste = {"2C"};  // E and F
    const HintTable t = makeTable(setup);

    // HintSearch works on a table it can change, so it gets a copy and t stays as it was for
    // findHintMoves.
    HintTable copy = t;
    HintSearch search(copy);
    search.generateAll();
    expectMoves(search.moves(), {{HintType::A, "AH", hintslot::foundation(1)},
                                 {HintType::B, "6H", 2},
                                 {HintType::C, "7S", 5},
                                 {HintType::B, "3H", 3},
                                 {HintType::D, "8H", 6},
                                 {HintType::E, "2C", hintslot::foundation(3)},
                                 {HintType::F, "2C", 4},
                                 {HintType::G, "3D", 3}});
    // The two B moves keep their order, 6H from pile 1 before 3H from pile 4, which needs a stable
    // sort.
    expectMoves(findHintMoves(t), {{HintType::A, "AH", hintslot::foundation(1)},
                                   {HintType::E, "2C", hintslot::foundation(3)},
                                   {HintType::B, "6H", 2},
                                   {HintType::B, "3H", 3},
                                   {HintType::C, "7S", 5},
                                   {HintType::F, "2C", 4},
                                   {HintType::D, "8H", 6},
                                   {HintType::G, "3D", 3}});
}

// Only the sign matters for two real moves. A missing one gives 1 on either side, even when both
// are missing, so swapping the arguments does not flip the sign in that case.
TEST(HintMove, CompareOrdersByTypeAndCountsAMissingMoveAsGreater) {
    const HintMove a(idOf("AH"), HintType::A, 8, 0, 0.5f);
    const HintMove g(idOf("3D"), HintType::G, 3, 7, 0.3f);
    EXPECT_LT(HintMove::Compare(a, g), 0);
    EXPECT_GT(HintMove::Compare(g, a), 0);
    EXPECT_EQ(HintMove::Compare(a, a), 0);
    EXPECT_EQ(HintMove::Compare(nullptr, &a), 1);
    EXPECT_EQ(HintMove::Compare(&a, nullptr), 1);
    EXPECT_EQ(HintMove::Compare(nullptr, nullptr), 1);
}

// The matching move differs in offset, in the cards carried along and in the last two constructor
// arguments, none of which count. Each of the three that follow changes one deciding part: type,
// destination, then first card.
TEST(HintMove, SameAsMeansSameTypeDestinationAndFirstCard) {
    const HintMove m({idOf("9H"), idOf("8C")}, Vec3{1, 2, 3}, HintType::B, 4, 3, 0.5f);
    EXPECT_TRUE(m.isSameAs(HintMove({idOf("9H")}, HintType::B, 4, 1, 0.1f)));
    EXPECT_FALSE(m.isSameAs(HintMove({idOf("9H"), idOf("8C")}, HintType::D, 4, 3, 0.5f)));
    EXPECT_FALSE(m.isSameAs(HintMove({idOf("9H"), idOf("8C")}, HintType::B, 5, 3, 0.5f)));
    EXPECT_FALSE(m.isSameAs(HintMove({idOf("8C")}, HintType::B, 4, 3, 0.5f)));
    EXPECT_EQ(m.getCard(), idOf("9H"));
    EXPECT_EQ(m.getOffset(), (Vec3{1, 2, 3}));
    EXPECT_EQ(m.foundPileName, "PileTable5");
    // A default move has no cards, and getCard then gives an empty string instead of reading the
    // front of an empty list.
    EXPECT_EQ(HintMove().getCard(), "");
}

// The second number is the starting position and the comparison ignores it. Within equal first
// numbers it must therefore still rise: the 1s keep 1, 4, 7.
TEST(HintMove, InsertionSortIsStable) {
    std::vector<std::pair<int, int>> items = {{3, 0}, {1, 1}, {3, 2}, {2, 3},
                                              {1, 4}, {3, 5}, {2, 6}, {1, 7}};
    HintMove::InsertionSort<std::pair<int, int>>(
        &items, [](const auto& x, const auto& y) { return x.first - y.first; });
    const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 4}, {1, 7}, {2, 3},
                                                   {2, 6}, {3, 0}, {3, 2}, {3, 5}};
    EXPECT_EQ(items, want);

    // An empty list is valid input, unlike a null one, and stays empty.
    std::vector<int> none;
    HintMove::InsertionSort<int>(&none, [](int x, int y) { return x - y; });
    EXPECT_TRUE(none.empty());
}

TEST(HintMove, InsertionSortNamesAMissingArgument) {
    std::vector<int> list = {2, 1};
    // Runs the call and returns the parameter named by the ArgumentError, or "no error" if nothing
    // was thrown. Any other exception type passes through and fails the test.
    auto paramOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const ArgumentError& e) {
            return e.paramName;
        }
        return "no error";
    };
    EXPECT_EQ(
        paramOf([] { HintMove::InsertionSort<int>(nullptr, [](int x, int y) { return x - y; }); }),
        "list");
    EXPECT_EQ(paramOf([&] { HintMove::InsertionSort<int>(&list, nullptr); }), "comparison");
    // With both arguments missing the list is reported, so it has to be checked first.
    EXPECT_EQ(paramOf([] { HintMove::InsertionSort<int>(nullptr, nullptr); }), "list");
    EXPECT_EQ(list, (std::vector<int>{2, 1}));  // untouched
}

// Guards against a look-ahead that never ends. Each card taken back must be one rank lower than
// the card it lands on, so a chain runs out by itself.
TEST(HintSearch, TerminatesWithEveryCardButTheKingsHome) {
    // Every Queen can come back onto two Kings and every rank below can follow
    // down the chain: the deepest search the table allows.
    TableSpec setup;
    for (int f = 0; f < 4; ++f)
        setup.foundations[static_cast<size_t>(f)] = runTo(std::string("Q") + "DHSC"[f]);
    setup.tableau[0] = {"KSu"};
    setup.tableau[1] = {"KHu"};
    setup.tableau[2] = {"KCu"};
    setup.tableau[3] = {"KDu"};
    HintTable t = makeTable(setup);
    const HintTable before = t;
    HintSearch search(t);
    search.generateAll();
    // Does not fix whether a move exists here, only that both answers of the same search agree.
    EXPECT_TRUE(search.anyUsefulMove() == !search.moves().empty());
    EXPECT_EQ(t, before);
    EXPECT_GT(search.stats().reverseTries, 0);
    // Aces stay home, so a chain has at most the eleven ranks from Queen to Two, and the limit
    // leaves one level to spare.
    EXPECT_LE(search.stats().maxDepth, 12);  // Queen down to Two
}

// Positions are given as pile slot and card index. Ones that are not playable or do not exist must
// give a plain false and record nothing, so callers need not check them first.
TEST(HintSearch, AFaceDownOrMisplacedCardYieldsNothing) {
    TableSpec setup;
    setup.tableau[0] = {"3Dd", "7Hu"};
    setup.tableau[1] = {"8Su"};
    setup.waste = {"7D", "4C"};
    setup.foundations[0] = {"AD"};
    HintTable t = makeTable(setup);
    HintSearch s(t);
    EXPECT_FALSE(s.FindHintMovesFor({0, 0}, true));                 // face down
    // The 7D would fit on the 8S, so it is refused purely because the 4C covers it.
    EXPECT_FALSE(s.FindHintMovesFor({hintslot::kWaste, 0}, true));  // under the waste's top
    EXPECT_FALSE(s.FindHintMovesFor({hintslot::foundation(0), 0}, true));
    // Pile 0 holds two cards, so index 5 lies past its end; the next call has a pile that does not
    // exist.
    EXPECT_FALSE(s.FindHintMovesFor({0, 5}, true));
    EXPECT_FALSE(s.FindHintMovesFor({-1, 0}, true));
    EXPECT_FALSE(s.FindReverseFoundationHintMovesFor(0, 0, true));  // an Ace never comes back
    EXPECT_FALSE(s.FindReverseFoundationHintMovesFor(9, 0, true));
    EXPECT_TRUE(s.moves().empty());
    // The 7H does fit on the 8S. With the last argument false the search answers the question but
    // leaves its move list alone.
    EXPECT_TRUE(s.FindHintMovesFor({0, 1}, false));
    EXPECT_TRUE(s.moves().empty());  // asked without recording
    EXPECT_TRUE(findHintMovesFor(t, {0, 1}));
}

}  // namespace
}  // namespace tw
