/*
 * Copies the running game into a HintTable, runs the hint search on the copy and turns the card
 * ids and pile names it returns back into the game's own cards and piles, so the search works
 * without touching the live table.
 */
#include "assist/GameHints.h"

#include "assist/HintSearch.h"
#include "assist/HintSnapshot.h"
#include "core/GameScript.h"

namespace tw {

namespace {

HintTable tableOf(const GameScript& game) {
    HintTable t = snapshotOf(game);
    // The counters of the pass that started last (the controller recounts them).
    t.emptySpaceBeforeReverseFoundationCheck = game.emptySpaceBeforeReverseFoundationCheck;
    t.kingSpaceBeforeReverseFoundationCheck = game.kingSpaceBeforeReverseFoundationCheck;
    return t;
}

}  // namespace

std::vector<HintView> GameHints::hintMoves(const GameScript& game) {
    std::vector<HintView> out;
    for (const HintMove& m : findHintMoves(tableOf(game))) {
        HintView v;
        for (const std::string& id : m.cardList) {
            if (Card* c = game.getCard(id)) v.cards.push_back(c);
        }
        v.offset = m.offset;
        v.to = game.getPile(m.foundPileName);
        v.from = m.sourcePile >= 0 ? game.getPile(hintPileName(m.sourcePile)) : nullptr;
        v.cardVisibleYSpace = m.cardVisibleYSpace;
        v.type = hintTypeName(m.type);
        // A move is dropped when none of its cards or no target pile is found; a null source is
        // let through.
        if (!v.cards.empty() && v.to) out.push_back(std::move(v));
    }
    return out;
}

bool GameHints::isMovePossible(const GameScript& game) { return anyUsefulMove(tableOf(game)); }

}  // namespace tw
