/*
 * Keeps each pile as an ordered list of card pointers, bottom card first, and works out where the
 * cards lie on screen. The controller owns the cards; a pile only refers to them, and taking one
 * out leaves the card's own pile pointer unchanged until it is added elsewhere. Sliding a pile to
 * a target sets positions and starts animations but changes neither list, so the caller must
 * transfer the cards separately. Whether a run may land is decided by the shared rules, given the
 * target's end cards.
 */
#include "core/Pile.h"

#include <algorithm>

#include "core/Card.h"
#include "core/CardInput.h"
#include "core/GameScript.h"
#include "core/Rules.h"

namespace tw {

Pile::Pile(PileKind k, Element* e, GameScript& controller) : kind(k), element(e), game_(controller) {}

// The touch state lives in this behaviour, so it must be attached before the two accessors below
// are used.
pileDeck::pileDeck(Element* e, GameScript& g) : Pile(PileKind::deck, e, g) {
    e->addBehaviour<TurnDeck>(g);
}

void pileDeck::setTouchEnable(bool enable) { element->behaviour<TurnDeck>()->touchable = enable; }

bool pileDeck::touchEnabled() const { return element->behaviour<TurnDeck>()->touchable; }

// The card is not taken out of its former pile; without a removal first it would stand in two
// lists.
void Pile::addCard(Card* card) {
    cards.push_back(card);
    card->pile = this;
}

void Pile::addCards(const std::vector<Card*>& list) {
    for (Card* c : list) addCard(c);
}

Card* Pile::getCard() {
    if (cards.empty()) return nullptr;
    Card* c = cards.back();
    cards.pop_back();
    return c;
}

// This takes the front of the list, the opposite end from getCard, and the remaining cards close
// up.
Card* Pile::getTopCard() {
    if (cards.empty()) return nullptr;
    Card* c = cards.front();
    cards.erase(cards.begin());
    return c;
}

void Pile::removeCard(Card* card) {
    auto it = std::find(cards.begin(), cards.end(), card);
    if (it != cards.end()) cards.erase(it);
}

void Pile::removeLastCard() {
    if (!cards.empty()) cards.pop_back();
}

void Pile::removeCards() {
    while (!cards.empty()) cards.pop_back();
}

void Pile::Clear() { cards.clear(); }

// The given card is included. If it is not in the pile, the search ends at the end of the list, so
// nothing is removed and the result is empty.
std::vector<Card*> Pile::removeToEnd(Card* card) {
    auto it = std::find(cards.begin(), cards.end(), card);
    std::vector<Card*> out(it, cards.end());
    cards.erase(it, cards.end());
    return out;
}

std::vector<Card*> Pile::removeToEnd(int nbcards) {
    // Clamping keeps the iterators inside the list: asking for 5 of 3 cards takes 3, and a
    // negative number takes none.
    const int n = std::clamp(nbcards, 0, count());
    std::vector<Card*> out(cards.end() - n, cards.end());
    cards.erase(cards.end() - n, cards.end());
    return out;
}

std::vector<Card*> Pile::getToEnd(Card* card) const {
    auto it = std::find(cards.begin(), cards.end(), card);
    return {it, cards.end()};
}

std::vector<Card*> Pile::getToEndAfter(Card* card) const {
    auto it = std::find(cards.begin(), cards.end(), card);
    // Without this check an absent card would step past the end of the list.
    if (it == cards.end()) return {};
    return {it + 1, cards.end()};
}

Card* Pile::getCardBefore(Card* card) const {
    auto it = std::find(cards.begin(), cards.end(), card);
    if (it == cards.end() || it == cards.begin()) return nullptr;
    return *(it - 1);
}

void Pile::getVisibleCard(int& visible, int& hide) const {
    visible = 0;
    hide = 0;
    for (const Card* c : cards) (c->frontVisible ? visible : hide)++;
}

bool Pile::contains(const Card* card) const {
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

void Pile::UpdateTexture(const std::string& path) {
    texture = path;
    element->setTexture(path);
}

void Pile::moveToPile(Pile& target) { moveToPile(target, GameScript::moveTime); }

void Pile::moveToPile(Pile& target, float time) {
    const Card* last = target.lastCard();
    // The cards go on from the target's top card, or from its anchor when empty.
    const Vec3 anchor = last ? last->destinationPosition : target.position();
    float y = anchor.y;
    float depth = last ? last->destinationPosition.z : anchor.z;
    const bool fanned = target.kind != PileKind::waste && target.kind != PileKind::suit;
    bool first = true;
    for (Card* card : cards) {
        card->cancelAllMoves();
        if (fanned) {
            if (first) {
                // The gap below the target's top card depends on which side that card shows. With
                // its top card face up at y -60 and a spacing of 30, two arriving cards land at
                // -90 and -120; on an empty target the first lands on the anchor itself.
                if (last) y -= last->frontVisible ? target.cardVisibleYSpace : target.cardHideYSpace;
            } else {
                y -= target.cardVisibleYSpace;
            }
        }
        first = false;
        const Vec3 now = card->element->localPosition();
        // The depth during the slide is built from the old destination, so it must be read before
        // that is overwritten below. The resting depth is kept apart in destinationPosition.
        const float shownDepth = card->destinationPosition.z + GameScript::overTheTop;
        card->element->setLocalPosition({now.x, now.y, shownDepth});
        depth -= 0.01f;
        // The old destination is saved first, since the next line replaces it.
        card->previousPosition = card->destinationPosition;
        card->destinationPosition = {anchor.x, y, depth};
        // Offsets from the target's anchor, not from the card it lands on.
        card->yDiff = y - target.position().y;
        card->xDiff = anchor.x - target.position().x;
        card->currentMove = game_.tweens()
                                .move(*card->element, {anchor.x, y, shownDepth}, time)
                                .ease(GameScript::moveEaseType)
                                .realtime()
                                .onComplete([card] { card->moveDone(); });
    }
}

void Pile::WrongMove() {
    for (Card* c : cards) c->WrongMove();
}

// Cards are placed at once, without animation, all on the same spot and separated only by 0.01 in
// depth.
void Pile::initDraw() {
    const Vec3 p = position();
    float depth = p.z;
    for (Card* c : cards) {
        depth -= 0.01f;
        c->destinationPosition = {p.x, p.y, depth};
        c->yDiff = 0;
        c->xDiff = 0;
        c->element->setLocalPosition(c->destinationPosition);
    }
}

void pileTable::initDraw() {
    const Vec3 p = position();
    float depth = p.z;
    float y = p.y;
    for (Card* c : cards) {
        depth -= 0.01f;
        c->destinationPosition = {p.x, y, depth};
        c->yDiff = y - p.y;
        c->xDiff = 0;
        c->element->setLocalPosition(c->destinationPosition);
        // The gap follows the card just placed. With spacings of 10 face down and 30 face up, two
        // hidden and two visible cards lie at 0, -10, -20 and -50.
        y -= c->frontVisible ? cardVisibleYSpace : cardHideYSpace;
    }
}

// Only the elements are moved; destinationPosition keeps each card's resting place during the
// drag. The spacing is borrowed from the source pile so the run keeps its look, and without a
// source the cards share one spot.
void pileDrag::drawDeck() {
    const Vec3 p = position();
    float x = p.x, y = p.y, depth = p.z;
    for (Card* c : cards) {
        c->cancelAllMoves();
        depth -= 0.01f;
        c->element->setLocalPosition({x, y, depth});
        if (sourcePile) {
            y -= c->frontVisible ? sourcePile->cardVisibleYSpace : sourcePile->cardHideYSpace;
        }
    }
}

bool Pile::accepts(const std::vector<Card*>& moving) const {
    if (moving.empty()) return false;
    // The bottom card of the run is the one that meets the target, so its value is what the rules
    // compare.
    const CardValue bottom = moving.front()->value();
    // An empty pile has no end card, which the rules receive as an empty optional.
    auto valueOf = [](const Card* c) -> std::optional<CardValue> {
        if (!c) return std::nullopt;
        return c->value();
    };
    switch (kind) {
        case PileKind::suit:
            return foundationAccepts(static_cast<const pileSuit*>(this)->suit, valueOf(firstCard()),
                                     valueOf(lastCard()), bottom, static_cast<int>(moving.size()));
        case PileKind::table:
            return tableauAccepts(valueOf(lastCard()), bottom);
        // Stock, waste and the other kinds take no cards by this test.
        default:
            return false;
    }
}

}  // namespace tw
