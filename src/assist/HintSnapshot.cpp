// Copies the controller's table into a HintTable.
#include "assist/HintSnapshot.h"

#include "core/Card.h"
#include "core/GameScript.h"
#include "core/Pile.h"

namespace tw {

// An out-of-range slot gives a reference to a static empty string, so callers can hold the result
// without a lifetime concern.
const std::string& hintPileName(int slot) {
    // The order must match hintslot: 0 to 6 the tableau, 7 to 10 the foundations, 11 the waste, 12
    // the stock. Slot 8, for instance, gives "PileHeart".
    static const std::array<std::string, hintslot::kCount> names = {
        "PileTable1", "PileTable2", "PileTable3",  "PileTable4", "PileTable5",
        "PileTable6", "PileTable7", "PileDiamond", "PileHeart",  "PileSpade",
        "PileClub",   "PileWaste",  "PileDeck"};
    static const std::string none;
    if (slot < 0 || slot >= hintslot::kCount) return none;
    return names[static_cast<size_t>(slot)];
}

HintTable emptyHintTable() {
    HintTable t;
    for (int s = 0; s < hintslot::kCount; ++s)
        t.piles[static_cast<size_t>(s)].name = hintPileName(s);
    return t;
}

namespace {

// A missing pile still fills its slot: it comes out empty, at position zero, under the name the
// caller gives for that slot.
HintPile copyOf(const Pile* pile, const std::string& fallbackName) {
    HintPile out;
    if (!pile) {
        out.name = fallbackName;
        return out;
    }
    out.name = pile->getPileName();
    out.position = pile->position();
    out.cardVisibleYSpace = pile->cardVisibleYSpace;
    out.cards.reserve(pile->cards.size());
    for (const Card* c : pile->cards) {
        // The position is the card's destination, so a card copied in mid-slide counts as already
        // lying where it will land. A card without an element gets the name built from its suit
        // and rank.
        out.cards.push_back(
            HintCard{c->suit, c->rang, c->frontVisible,
                     c->element ? c->element->name() : Card::elementName(c->suit, c->rang),
                     c->destinationPosition});
    }
    return out;
}

}  // namespace

HintTable snapshotOf(const GameScript& game) {
    HintTable t;
    for (int i = 0; i < hintslot::kTableCount; ++i)
        t.table(i) =
            copyOf(game.tablePile[static_cast<size_t>(i)], hintPileName(hintslot::table(i)));
    for (int i = 0; i < hintslot::kFoundationCount; ++i)
        t.foundation(i) =
            copyOf(game.suitPile[static_cast<size_t>(i)], hintPileName(hintslot::foundation(i)));
    t.waste() = copyOf(game.wastePile, hintPileName(hintslot::kWaste));
    t.stock() = copyOf(game.deckPile, hintPileName(hintslot::kStock));
    t.vegasScoring = game.vegasScoring;
    t.vegasWaste = game.vegasWaste;
    t.autoCompleteButtonShown = game.autoCompleteButtonShown();
    // The two counters are carried over as the game holds them. A caller that needs them to match
    // this table runs recountReverseFoundationCounters on the copy.
    t.emptySpaceBeforeReverseFoundationCheck = game.emptySpaceBeforeReverseFoundationCheck;
    t.kingSpaceBeforeReverseFoundationCheck = game.kingSpaceBeforeReverseFoundationCheck;
    return t;
}

ReverseFoundationCounters recountReverseFoundationCounters(HintTable& table) {
    ReverseFoundationCounters c;
    for (int i = 0; i < hintslot::kTableCount; ++i) {
        const HintPile& p = table.table(i);
        // Testing for an empty pile first is what makes front() valid below. With two piles based
        // on Kings, one empty and four others, the result is emptySpace 1 and kingSpace 2; whether
        // the King is face up does not matter.
        if (p.empty())
            ++c.emptySpace;
        else if (p.cards.front().rang == 13)
            ++c.kingSpace;
    }
    table.emptySpaceBeforeReverseFoundationCheck = c.emptySpace;
    table.kingSpaceBeforeReverseFoundationCheck = c.kingSpace;
    return c;
}

}  // namespace tw
