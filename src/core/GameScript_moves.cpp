// Moves, undo, the stock and the waste.
#include <algorithm>

#include "core/CardInput.h"
#include "core/GameScript.h"

namespace tw {

void GameScript::recordMove(std::unique_ptr<Move> move) { moveList.push_back(std::move(move)); }

void GameScript::UndoMove() {
    if (hintCancelled || !HUDEnable) return;
    if (gameState != GameState::playing || moveList.empty()) return;
    // Taken off the list first, so the move is no longer in moveList while it undoes itself; it is
    // destroyed on return.
    std::unique_ptr<Move> last = std::move(moveList.back());
    moveList.pop_back();
    last->UndoMove();
    undoMoveCount += 1;
}

// Playing a card from the waste lowers the count, but a waste that still holds cards shows at
// least one: 1 - 1 = 0 becomes 1. The upper limit is cardsToDraw.
void GameScript::checkAndUpdateNbVisibleCardOnWaste(const Pile& from, const Pile& to) {
    int n = nbVisibleCardOnWaste;
    if (from.kind == PileKind::waste) n -= 1;
    if (to.kind == PileKind::waste) n += 1;
    n = std::min(n, cardsToDraw);
    if (n <= 0) n = wastePile->count() > 0 ? 1 : 0;
    nbVisibleCardOnWaste = n;
}

void GameScript::drawCard(int n) {
    int drawn = 0;
    if (n <= 1) {
        if (Card* c = deckPile->getCard()) {
            c->moveToPile(*wastePile, flipTime, flipEaseType, false);
            wastePile->addCard(c);
            c->flip(flipTime / 2);
            drawn = 1;
        }
    } else {
        // Older cards slide under the leftmost fan position first.
        const int group = std::min(n - 1, wastePile->count());
        for (int k = 0; k < group; ++k) {
            wastePile->cards[static_cast<size_t>(wastePile->count() - 1 - k)]->groupInWastePile();
        }
        // With n = 3 the cards land two steps left, one step left and on the pile itself, so a
        // draw that ends after two leaves the pile's own position free.
        for (int i = 0; i < n; ++i) {
            Card* c = deckPile->getCard();
            if (!c) break;
            // A short last draw leaves its cards in the leftmost positions.
            c->moveToPile(*wastePile, flipTime, flipEaseType, false,
                          -cardWasteXSpace * static_cast<float>(n - 1 - i));
            wastePile->addCard(c);
            c->flip(flipTime / 2);
            ++drawn;
        }
    }
    // The old visible count goes into the record before the next line overwrites it.
    recordMove(std::make_unique<MoveDeck>(*this, drawn, nbVisibleCardOnWaste));
    nbVisibleCardOnWaste = drawn;
    checkNoMoreMoveAfterDrawCard();
}

void GameScript::turnDeck() {
    // In Vegas scoring a turn costs one vegasWaste; at 0 the waste stays put and only the warning
    // is raised.
    if (vegasScoring && vegasWaste <= 0) {
        vegasWarningActivated = true;
        return;
    }
    bool first = true;
    while (Card* c = wastePile->getCard()) {
        // The first card passes in front of the others; the rest keep their depth.
        c->moveToPile(*deckPile, flipTime, flipEaseType, true, 0, first ? -1.f : 0.f);
        first = false;
        if (c->frontVisible) c->flip(flipTime / 2);
        deckPile->addCard(c);
    }
    recordMove(std::make_unique<MoveTurnDeck>(*this, cardsToDraw, nbVisibleCardOnWaste));
    nbVisibleCardOnWaste = 0;
    if (vegasScoring) alterVegasWaste(-1);
}

// v falls as k rises: drawing three with two visible, the top card lands one step left and the
// next one two steps, just as drawCard leaves a short draw.
void GameScript::fanWaste(int visible) {
    const int count = wastePile->count();
    int v = visible;
    for (int k = 0; k < visible && k < count; ++k, --v) {
        Card* c = wastePile->cards[static_cast<size_t>(count - 1 - k)];
        c->ungroupInWastePile(-cardWasteXSpace * static_cast<float>(cardsToDraw - v));
    }
}

// Foundations are tried before columns, and only for a single card; the source pile is skipped.
// The first pile that accepts is returned, and nullptr means none did.
Pile* GameScript::findPileFor(const pileDrag& pileIn) const {
    if (pileIn.count() == 1) {
        for (pileSuit* p : suitPile) {
            if (p != pileIn.sourcePile && p->accepts(pileIn.cards)) return p;
        }
    }
    for (pileTable* p : tablePile) {
        if (p != pileIn.sourcePile && p->accepts(pileIn.cards)) return p;
    }
    return nullptr;
}

void GameScript::WrongMove() {
    WrongMoveSound();
    cardsUnderMagicButton = false;
}

pileDrag* GameScript::createDragPile(const std::string& name) {
    Element* el = pilesRoot->createChild(name);
    // The list owns the pile; the pointer returned is valid as long as its entry stays.
    dragPiles_.push_back(std::make_unique<pileDrag>(el, *this));
    return dragPiles_.back().get();
}

void GameScript::endDragInProgress() {
    for (DragCard* h : dragHandlers) {
        // A press that is not carrying cards yet is aborted too.
        if (h->carrying() || h->mousedown) h->abortDrag();
    }
}

// Grouping is ungrouping to the leftmost fan position.
void Card::groupInWastePile() { ungroupInWastePile(-2 * game_.cardWasteXSpace); }

void Card::ungroupInWastePile(float x) {
    cancelAllMoves();
    // Saved before destinationPosition is overwritten below. A card without a pile shifts from its
    // own last target.
    previousPosition = destinationPosition;
    const Vec3 a = pile ? pile->position() : destinationPosition;
    destinationPosition = {a.x + x, a.y, destinationPosition.z};
    xDiff = destinationPosition.x - a.x;
    yDiff = destinationPosition.y - a.y;
    currentMove = game_.tweens()
                      .move(*element, destinationPosition, GameScript::flipTime)
                      .ease(Ease::easeOutQuint)
                      .realtime()
                      .onComplete([this] { moveDone(); });
}

}  // namespace tw
