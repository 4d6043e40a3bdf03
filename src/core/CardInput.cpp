/*
 * Turns pointer events into card play. A press moves the chosen cards from their pile into the
 * handler's own drag pile, moves shift that pile, and the release either hands the cards to a new
 * pile and records the move or returns them to their source. A short press is a tap, for which the
 * game picks the target; a longer one is a drop, judged by what lies under the card's corners.
 * Presses on the stock are passed to its own handler, which draws or turns over the waste. A
 * separate handler slides the portrait panel in and out.
 */
#include "core/CardInput.h"

#include <cmath>

#include "core/Card.h"
#include "core/GameScript.h"
#include "core/Pile.h"

namespace tw {

namespace {

// Where an idle drag pile is parked, both at the start and after each release.
constexpr Vec3 kDragPileRest{0, -20, 0};
constexpr float kDragDepth = -0.6f;
constexpr float kRayLength = 5.f;
// The card quad of the templates, before the layout's object scale.
constexpr float kQuadWidth = 12.8f, kQuadHeight = 7.2f;

bool portrait(const GameScript& g) { return g.screenWidth < g.screenHeight; }

}  // namespace

// Every handler has a drag pile of its own and enters itself in the game's list by raw pointer.
// The destructor has to take it out again, or the list would keep a dead pointer.
DragCard::DragCard(Card& card, GameScript& game) : card_(card), game_(game) {
    dragPile = game.createDragPile("PileDrag");
    dragPile->element->setLocalPosition(kDragPileRest);
    touchable = false;
    game.dragHandlers.push_back(this);
}

DragCard::~DragCard() { std::erase(game_.dragHandlers, this); }

bool DragCard::carrying() const { return dragPile && dragPile->count() > 0; }

// Despite its name, this returns false over the two named buttons: the card beneath still gets the
// press, and a flag records which button was there. Any other UI element blocks the press.
bool DragCard::IsPointerOverUIObject() {
    game_.cardsUnderMagicButton = false;
    game_.cardsUnderDailyInformationButton = false;
    const auto under = game_.engine().input.uiElementsUnderPointer();
    for (const Element* e : under) {
        if (e->name() == "MagicButton") {
            game_.cardsUnderMagicButton = true;
            return false;
        }
        if (e->name() == "DailyInformationButton") {
            game_.cardsUnderDailyInformationButton = true;
            return false;
        }
    }
    return !under.empty();
}

void DragCard::onPointerDown(const PointerEvent& e) {
    if (!touchable) return;
    if (IsPointerOverUIObject()) return;
    mousedown = true;
    alreadyUnstick = false;
    distanceDrag = 0;
    const bool tall = portrait(game_);
    distanceMinForMove = tall ? 0.2f : 0.11f;
    distanceMinForClic = tall ? 1.f : 0.56f;

    Pile* pile = card_.pile;
    if (!pile) return;
    // A card still sliding to its place cannot be picked up: input waits for the move.
    std::vector<Card*> wanted;
    // Looks at the cards the press would take while they still lie in their pile, so a refusal
    // changes nothing.
    if (pile->kind == PileKind::waste || pile->kind == PileKind::suit) {
        if (Card* top = pile->lastCard()) wanted.push_back(top);
    } else if (pile->kind == PileKind::table && card_.frontVisible) {
        wanted = pile->getToEnd(&card_);
    }
    for (const Card* c : wanted) {
        if (game_.tweens().isRunning(c->currentMove)) {
            // Without this the matching release would be handled as if the press had been
            // accepted.
            mousedown = false;
            return;
        }
    }
    std::vector<Card*> picked;
    switch (pile->kind) {
        case PileKind::waste:
            // Whichever fanned card was pressed, the top one is taken.
            if (Card* top = pile->getCard()) picked.push_back(top);
            break;
        case PileKind::suit:
            // Foundation cards can be taken back only when the game allows it.
            if (game_.redrawAllowed) {
                if (Card* top = pile->getCard()) picked.push_back(top);
            }
            break;
        case PileKind::table:
            if (card_.frontVisible) picked = pile->removeToEnd(&card_);
            break;
        case PileKind::deck:
            // Remembered so that onPointerUp passes the release to the stock's handler too.
            clickedOnDeck = true;
            // The stock's own handler draws: a press on the stock is a press on it.
            if (auto* stock = pile->element->behaviour<TurnDeck>()) stock->onPointerDown(e);
            break;
        case PileKind::drag:
            break;
    }
    // mousedown stays set here, so the release still reaches release(), which clears clickedOnDeck
    // after a press on the stock.
    if (picked.empty()) return;
    dragPile->setSourcePile(pile);
    dragPile->addCards(picked);
    origPos = card_.element->localPosition();
    const Vec2 s = game_.engine().camera.worldToScreen(origPos);
    screenPoint = {s.x, s.y, origPos.z};
    mouseDownPosition = {e.world.x, e.world.y, origPos.z};
    lastPointer_ = e.screen;
}

void DragCard::onPointerMove(const PointerEvent& e) {
    lastPointer_ = e.screen;
    if (!touchable || !mousedown) return;
    const float dx = e.world.x - mouseDownPosition.x;
    const float dy = e.world.y - mouseDownPosition.y;
    // This is the straight distance from the press, not the path travelled, so it shrinks again
    // when the pointer comes back.
    distanceDrag = std::sqrt(dx * dx + dy * dy);
    // In portrait the cards stay put until the pointer is 0.2 away. After that alreadyUnstick
    // keeps them following, even back inside that distance.
    if (carrying() && (distanceDrag >= distanceMinForMove || alreadyUnstick)) {
        Vec3 p{origPos.x + dx, origPos.y + dy, kDragDepth};
        // Keeps the carried cards from being dragged up over the banner.
        if (p.y > game_.bannerLimitY) p.y = game_.bannerLimitY;
        dragPile->element->setLocalPosition(p);
        dragPile->drawDeck();
        alreadyUnstick = true;
    }
}

void DragCard::onPointerUp(const PointerEvent& e) {
    lastPointer_ = e.screen;
    if (clickedOnDeck) {
        if (auto* stock = game_.deckPile->element->behaviour<TurnDeck>()) stock->onPointerUp(e);
    }
    if (!touchable || !mousedown) return;
    release();
}

// Collects the piles under the four corners of the pressed card, leaving out the source and drag
// piles. A pile hit by several corners appears several times; release() skips the repeats.
std::vector<Pile*> DragCard::dropCandidates() const {
    std::vector<Pile*> out;
    const Element& el = *card_.element;
    const Vec3 p = el.worldPosition();
    const Vec3 s = el.worldScale();
    // Corners a hair inside the card: a card laid exactly on another must hit it.
    constexpr float kInset = 0.98f;
    // At a world scale of 0.1 the half width is 0.98 * 12.8 * 0.1 / 2 = 0.6272.
    const float hw = kInset * kQuadWidth * std::abs(s.x) / 2;
    const float hh = kInset * kQuadHeight * std::abs(s.y) / 2;
    const Vec2 corners[4] = {{p.x - hw, p.y + hh}, {p.x + hw, p.y + hh}, {p.x - hw, p.y - hh},
                             {p.x + hw, p.y - hh}};
    for (const Vec2& c : corners) {
        for (Element* hit : game_.engine().input.raycastWorld(c)) {
            const float z = hit->worldPosition().z;
            // The ray starts at the card and goes away from the viewer.
            if (z < p.z || z > p.z + kRayLength) continue;
            Pile* pile = nullptr;
            Card* card = nullptr;
            // A hit gives either a pile or a card; a card stands for the pile it lies in.
            game_.getTargetPile(*hit, pile, card);
            if (card) {
                if (card->pile == dragPile) continue;  // one of the carried cards
                pile = card->pile;
            }
            if (pile && pile != dragPile->sourcePile && pile->kind != PileKind::drag) out.push_back(pile);
        }
    }
    return out;
}

void DragCard::release() {
    mousedown = false;
    if (clickedOnDeck) {
        // Nearness to the press decides, even if the cards have already moved: in portrait a
        // release at 0.5 is past the 0.2 drag threshold but below 1, so it counts as a tap.
        clickedOnDeck = false;
    } else if (carrying() && distanceDrag < distanceMinForClic &&
               dragPile->sourcePile->kind != PileKind::deck) {
        // A tap: the game finds the place.
        if (Pile* target = game_.findPileFor(*dragPile)) {
            MoveDragPileToHitPile(*target);
        } else {
            // Cards that were visibly dragged glide back, while those that hardly moved shake in
            // place.
            returnToSource(distanceDrag > distanceMinForMove);
            game_.WrongMove();
        }
    } else if (carrying()) {
        const std::vector<Pile*> candidates = dropCandidates();
        Pile* best = nullptr;
        float bestDistance = 0;
        const Vec3 at = dragPile->element->localPosition();
        std::vector<Pile*> seen;
        for (Pile* c : candidates) {
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            if (!c->accepts(dragPile->cards)) continue;
            const Vec3 a = c->position();
            // Compares the drag pile's position with the pile's anchor, not with its last card.
            const float d = std::hypot(a.x - at.x, a.y - at.y);
            // At equal distance the later candidate wins.
            if (!best || d <= bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        if (best) {
            MoveDragPileToHitPile(*best);
        } else {
            returnToSource(true);
            game_.CardSlideSound();
            // A drop on bare table or over the source alone just glides back; the refusal is
            // signalled only when another pile was under the card.
            if (!candidates.empty()) game_.WrongMove();
        }
    }
    resetDragPile();
    distanceDrag = 0;
}

// Ends a drag without looking for a target: the cards go back and no move is recorded.
void DragCard::abortDrag() {
    mousedown = false;
    clickedOnDeck = false;
    if (carrying()) returnToSource(true);
    resetDragPile();
    distanceDrag = 0;
}

void DragCard::returnToSource(bool glide) {
    Pile* source = dragPile->sourcePile;
    if (!source || dragPile->count() == 0) return;
    // A copy, because Clear empties the drag pile before the cards are added to the source.
    const std::vector<Card*> cards = dragPile->cards;
    if (source->kind == PileKind::waste) {
        // Waste cards return one by one to the resting place each already had, which keeps their
        // sideways offset in the fan.
        for (Card* c : cards) glide ? c->cancelMove() : c->WrongMove();
    } else if (glide) {
        // The glide is set up before the cards rejoin the source, so their places are worked out
        // from the cards still lying there.
        dragPile->moveToPile(*source);
    } else {
        for (Card* c : cards) c->WrongMove();
    }
    dragPile->Clear();
    source->addCards(cards);
}

// The caller must have checked that hitPile takes the cards. They are placed against the pile's
// present last card, then added, and the move is recorded with its source and card count once they
// lie in the new pile.
void DragCard::MoveDragPileToHitPile(Pile& hitPile) {
    Pile* source = dragPile->sourcePile;
    const std::vector<Card*> cards = dragPile->cards;
    dragPile->moveToPile(hitPile);
    dragPile->Clear();
    hitPile.addCards(cards);
    game_.recordMove(std::make_unique<MoveFromTo>(game_, *source, hitPile, static_cast<int32_t>(cards.size())));
    resetDragPile();
}

// Clear forgets any cards still listed, so they must have been handed to another pile before this
// is called.
void DragCard::resetDragPile() {
    dragPile->Clear();
    dragPile->element->setLocalPosition(kDragPileRest);
}

// Draws while the stock has cards and turns the waste over once it is empty; with both empty
// nothing happens.
void TurnDeck::onPointerDown(const PointerEvent&) {
    if (!touchable) return;
    if (game_.deckPile->count() > 0) {
        game_.drawCard(game_.cardsToDraw);
    } else if (game_.wastePile->count() > 0) {
        game_.turnDeck();
    }
}

void TurnDeck::onPointerUp(const PointerEvent& e) {
    // Only a release over the stock explains a refused turn-over, touchable or not.
    bool overStock = false;
    for (const Element* hit : game_.engine().input.raycastWorld(e.world)) {
        // The stock counts as hit through its own element or through a card lying in it. Only
        // direct children of the table are looked up by name as cards.
        if (hit == game_.deckPile->element ||
            (hit->parent() == &game_.tableElement() && game_.getCard(hit->name()) &&
             game_.getCard(hit->name())->pile == game_.deckPile)) {
            overStock = true;
            break;
        }
    }
    if (!overStock) return;
    // Each flag is cleared once its popup has been shown, so it explains one refusal. If both are
    // set, the missing moves come first and the other waits for the next release.
    if (game_.noMoreMovePopupShowActivated) {
        game_.ClickInSound();
        game_.showNoMoreMovePopup();
        game_.noMoreMovePopupShowActivated = false;
    } else if (game_.vegasWarningActivated) {
        game_.ClickInSound();
        game_.showInformationPopup();
        game_.vegasWarningActivated = false;
    }
}

void TableInput::onPointerUp(const PointerEvent&) {
    if (game_.landscape) return;
    Element& panel = game_.engine().canvas().get("panelPortrait");
    const Vec2 at = panel.rect() ? panel.rect()->anchoredPosition : Vec2{};
    // Slides the panel between heights 56 and -60 without changing its x. The flag flips at once,
    // so a tap during the slide sends the panel the other way.
    game_.tweens()
        .moveAnchored(panel, {at.x, panelVisible ? -60.f : 56.f}, 0.5f)
        .ease(Ease::easeInOutQuad);
    panelVisible = !panelVisible;
}

}  // namespace tw
