/*
 * Applies and reverses the side effects of moves on the controller's counters, scores and
 * hidden-card count. A move's record is made once its cards have left the source pile, so the
 * source's last card is the one just uncovered. Undoing finds the piles and cards again by name,
 * moves the cards back, then lets the base class restore the no-more-moves flags and count the
 * undo.
 */
#include "core/Move.h"

#include "core/GameScript.h"

namespace tw {

namespace {

bool isTableau(const Pile* p) { return p && p->kind == PileKind::table; }

}  // namespace

Move::Move(GameScript& game) : game_(game) {
    game.alterMove(+1);
    // The flags are copied here because the base constructor runs before the derived bodies, whose
    // own check may change them.
    possibleNoMoreMove = game.possibleNoMoreMove;
    noMoreMove = game.noMoreMove;
}

void Move::UndoMove() {
    // An undo counts as a move too.
    game_.alterMove(+1);
    game_.possibleNoMoreMove = possibleNoMoreMove;
    game_.noMoreMove = noMoreMove;
}

void Move::addScore(int32_t points) {
    // The record keeps the points asked for, even where the score's floor of 0
    // swallowed them: its undo gives them back in full.
    score += points;
    game_.alterScore(points);
}

void Move::addVegasScore(int32_t points) {
    vegasScore += points;
    game_.alterScoreVegas(points);
}

MoveFromTo::MoveFromTo(GameScript& game, Pile& from, Pile& to, int32_t n)
    : Move(game), fromName(from.getPileName()), toName(to.getPileName()), nbCards(n) {
    // This must be read before the next call, which may change the count; the undo needs the value
    // from before the move.
    nbVisibleCards = game.nbVisibleCardOnWaste;
    game.checkAndUpdateNbVisibleCardOnWaste(from, to);
    game.FirstMove();
    game.CardSlideSound();

    const bool vegas = game.vegasScoring;
    if (from.kind == PileKind::waste) {
        game.checkForAutoComplete();
        if (to.kind == PileKind::suit) {
            game.BonusSound();
            vegas ? addVegasScore(5) : addScore(10);
        } else if (to.kind == PileKind::table) {
            addScore(5);  // in every scoring mode
        }
    } else if (from.kind == PileKind::table) {
        if (to.kind == PileKind::suit) {
            game.BonusSound();
            vegas ? addVegasScore(5) : addScore(10);
        }
    } else if (from.kind == PileKind::suit) {
        // Taking a card back costs more than placing it earned in standard scoring, 15 against 10,
        // so going up and down again gains nothing. In Vegas scoring the two cancel out at 5.
        vegas ? addVegasScore(-5) : addScore(-15);
    }

    // The card uncovered by the move is turned up as part of the same record, and needUnflip tells
    // the undo to turn it down again. The hidden count is lowered before the auto-complete check
    // that follows.
    Card* top = from.lastCard();
    if (top && !top->frontVisible && from.kind == PileKind::table) {
        top->flip(0.25f);
        game.nbHiddenCards -= 1;
        game.checkForAutoComplete();
        needUnflip = true;
        addScore(5);
        game.CardTurnSound();
    }

    if (isTableau(&to)) game.CheckCardYSpace(to, true);
    if (isTableau(&from)) game.CheckCardYSpace(from, true);
    game.checkNoMoreMoveAfterCardMoved();
}

void MoveFromTo::UndoMove() {
    GameScript& g = game_;
    Pile* from = g.getPile(fromName);
    Pile* to = g.getPile(toName);
    if (!from || !to) return;

    // This has to come before the cards return: until then the source's last card is the one that
    // was uncovered, afterwards it would be a returned card.
    if (needUnflip) {
        if (Card* top = from->lastCard()) {
            if (top->frontVisible) top->flip(0.25f);
        }
        g.nbHiddenCards += 1;
        g.checkForAutoComplete();
        g.CardTurnSound();
    }

    if (from->kind == PileKind::waste) {
        if (Card* c = to->getCard()) {
            // The offset depends on how many waste cards were visible: drawing three with two
            // visible gives minus one space, with three visible gives 0.
            const float diffX = -g.cardWasteXSpace * static_cast<float>(g.cardsToDraw - nbVisibleCards);
            c->moveToPile(*from, GameScript::moveTime, Ease::easeOutQuint, false, diffX);
            from->addCard(c);
        }
        g.checkForAutoComplete();
    } else {
        // The run comes back bottom first, so adding the cards one by one keeps their order.
        for (Card* c : to->removeToEnd(nbCards)) {
            c->moveToPile(*from);
            from->addCard(c);
        }
    }

    g.nbVisibleCardOnWaste = nbVisibleCards;
    g.vegasScoring ? g.alterScoreVegas(-vegasScore) : g.alterScore(-score);

    if (isTableau(to)) g.CheckCardYSpace(*to, true);
    if (isTableau(from)) g.CheckCardYSpace(*from, true);
    Move::UndoMove();
    g.CardSlideSound();
}

MoveMagicFromTo::MoveMagicFromTo(GameScript& game, const std::string& cardName, Pile& from, Pile& to)
    : Move(game), fromName(from.getPileName()), toName(to.getPileName()) {
    game.FirstMove();
    game.vegasScoring ? addVegasScore(5) : addScore(10);
    Card* top = from.lastCard();
    // The stock is left out because its cards lie face down; turning its last card would expose
    // it.
    if (from.kind != PileKind::deck && top && !top->frontVisible) {
        top->flip(0.25f);
        game.nbHiddenCards -= 1;
        addScore(5);
        game.CardTurnSound();
    }
    if (Card* card = game.getCard(cardName); card && !card->frontVisible) {
        // Only table cards count as hidden, so a card taken face down from elsewhere leaves the
        // count alone.
        if (from.kind == PileKind::table) game.nbHiddenCards -= 1;
        card->flip(0.2f);
        game.CardTurnSound();
    }
    if (isTableau(&from)) game.CheckCardYSpace(from, true, true);
    game.checkForAutoComplete();
    game.checkNoMoreMoveAfterCardMoved();
}

MoveDeck::MoveDeck(GameScript& game, int32_t n, int32_t visible)
    : Move(game), nbCards(n), nbVisibleCards(visible) {
    game.FirstMove();
    game.CardTurnSound();
}

void MoveDeck::UndoMove() {
    GameScript& g = game_;
    g.nbVisibleCardOnWaste = nbVisibleCards;
    // Drawing one card at a time puts back exactly one, whatever the record holds.
    const int n = g.cardsToDraw == 1 ? 1 : nbCards;
    for (int i = 0; i < n; ++i) {
        // Taking from the end of the waste reverses the draw: cards drawn as A, B, C go back as C,
        // B, A, which leaves A next to be drawn again.
        Card* c = g.wastePile->getCard();
        if (!c) continue;
        c->moveToPile(*g.deckPile, GameScript::flipTime, Ease::easeOutQuint, false);
        g.deckPile->addCard(c);
        if (c->frontVisible) c->flip(0.2f);
    }
    if (g.cardsToDraw != 1) g.fanWaste(nbVisibleCards);
    Move::UndoMove();
    g.CardTurnSound();
}

MoveTurnDeck::MoveTurnDeck(GameScript& game, int32_t n, int32_t visible)
    : Move(game), nbCards(n), nbVisibleCards(visible) {
    game.FirstMove();
    game.CardTurnSound();
}

void MoveTurnDeck::UndoMove() {
    GameScript& g = game_;
    g.nbVisibleCardOnWaste = nbVisibleCards;
    // Drawing three gives an offset of minus two spaces, drawing one gives 0; fanWaste then
    // arranges the visible cards.
    const float diffX = -g.cardWasteXSpace * static_cast<float>(g.cardsToDraw - 1);
    // Each card leaves the stock before it is added to the waste, so the loop ends when the stock
    // is empty and the order is reversed on the way.
    while (Card* c = g.deckPile->getCard()) {
        c->moveToPile(*g.wastePile, GameScript::flipTime, Ease::easeOutQuint, false, diffX);
        if (!c->frontVisible) c->flip(0.2f);
        g.wastePile->addCard(c);
    }
    g.fanWaste(nbVisibleCards);
    Move::UndoMove();
    if (g.vegasScoring) g.alterVegasWaste(+1);  // the turn-over is given back
    g.CardTurnSound();
}

void MoveTurnCard::UndoMove() {
    GameScript& g = game_;
    if (Card* c = g.getCard(cardName); c && c->frontVisible) c->flip(0.15f);
    g.nbHiddenCards += 1;
    g.checkForAutoComplete();
    g.alterScore(-score);
    Move::UndoMove();
    g.CardTurnSound();
}

}  // namespace tw
