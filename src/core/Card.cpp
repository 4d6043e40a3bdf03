/*
 * Keeps a card's model and its scene element in step while it is turned, moved, shaken or given
 * new pictures. The model changes first: frontVisible and destinationPosition take their final
 * values at once, and tweens then bring the element there. Because of this, cards laid in quick
 * succession can be placed against each other's destinations while still gliding. A new movement
 * cancels the earlier ones, and moveDone settles the element exactly on its resting place.
 * Rotation has its own tween, so a card can turn while it travels.
 */
#include "core/Card.h"

#include "core/CardInput.h"
#include "core/DealCode.h"
#include "core/GameScript.h"
#include "core/Pile.h"

namespace tw {

namespace {

// Number cards are shared by a design family; courts, and the designs that
// have their own number cards, come from the design's own folder.
std::string faceFolder(int cardSet, int rang) {
    // Set 77, for example, takes its Five from folder "00" but its Queen from folder "77".
    if (rang >= Card::Jack) return std::to_string(cardSet);
    switch (cardSet) {
        case 3: case 6: case 33: case 66: case 333: case 666:
            return std::to_string(cardSet);
        case 11: case 22: case 44: case 55: case 77: case 88:
            return "00";
        case 111: case 222: case 444: case 555: case 777: case 888:
            return "000";
        default:
            return "0";
    }
}

}  // namespace

std::string Card::elementName(int suit, int rang) {
    return std::to_string(suit) + "_" + std::to_string(rang);
}

// The element must exist before setTexture and showSides, which reach for its children. The
// DragCard added here starts with touch off, so the card ignores presses until
// setTouchEnable(true).
Card::Card(int s, int r, GameScript& controller) : suit(s), rang(r), game_(controller) {
    auto el = controller.instantiate("Card");
    el->setName(elementName(suit, rang));
    element = controller.tableElement().addChild(std::move(el));
    stringId = generateStrindId();
    setTexture();
    element->addBehaviour<DragCard>(*this, controller);
    showSides(true, false);
}

// Takes the look and the current place of the source, but not its pile or destinationPosition,
// which start out null and zero. A ghost gets no DragCard, so it cannot be picked up, and shows
// the side its source shows; a double gets its own handler, already touchable, and starts with its
// back shown.
Card::Card(const Card& card, GameScript& controller, bool forHintMode)
    : cardSet(card.cardSet), backSet(card.backSet), suit(card.suit), rang(card.rang),
      game_(controller), ghost_(forHintMode) {
    auto el = controller.instantiate(forHintMode ? "GhostCard" : "Card");
    el->setName(elementName(suit, rang));
    element = controller.tableElement().addChild(std::move(el));
    stringId = generateStrindId();
    setTexture();
    Vec3 p = card.element->localPosition();
    if (forHintMode) p.z -= 2.5f;  // ghosts glide in front of everything
    element->setLocalPosition(p);
    element->setLocalRotation(card.element->localRotation());
    element->setLocalScale(card.element->localScale());
    if (!forHintMode) {
        element->addBehaviour<DragCard>(*this, controller)->touchable = true;
        showSides(true, false);
    } else {
        frontVisible = card.frontVisible;
        showSides(!frontVisible, frontVisible);
    }
}

Card::~Card() {
    if (element) {
        // The completion callbacks hold this card's address, so its tweens must be stopped before
        // the card goes away.
        game_.tweens().cancel(*element);
        element->destroy();
    }
}

std::string Card::generateStrindId() const { return identityString(identityNumber(suit, rang)); }

std::string Card::frontCardPath() const {
    return "Textures/Cards/" + game_.cardQuality() + "/Set" + faceFolder(cardSet, rang) + "/" +
           elementName(suit, rang);
}

std::string Card::backCardPath() const {
    return "Textures/Backs/" + game_.cardQuality() + "/back" + std::to_string(backSet);
}

void Card::setTouchEnable(bool enable) {
    // Cards without a handler, such as ghosts, ignore this, and touchEnabled reports false for
    // them.
    if (auto* h = element->behaviour<DragCard>()) h->touchable = enable;
}

bool Card::touchEnabled() const {
    const auto* h = element->behaviour<DragCard>();
    return h && h->touchable;
}

void Card::showSides(bool backSide, bool faceSide) {
    element->child(0)->setActive(backSide);
    element->child(1)->setActive(faceSide);
}

void Card::flip() { flip(GameScript::flipTime / 2); }
void Card::flip(float time) { flip(time, 0); }

void Card::flip(float time, float delay) {
    Tweens& tw = game_.tweens();
    tw.cancel(currentRotate);
    // The model turns at once; the animation only shows it.
    frontVisible = !frontVisible;
    // Both sides stay on during the turn, as either may come into view; the completion callback
    // hides the one facing away. A second flip before the end cancels this tween and turns back
    // from the angle reached.
    showSides(true, true);
    const float target = frontVisible ? -180.f : 0.f;
    currentRotate = tw.rotate(*element, {0, target, 0}, time)
                        .ease(Ease::linear)
                        .delay(delay)
                        .realtime()
                        .onComplete([this] {
                            currentRotate = kNoTween;
                            showSides(!frontVisible, frontVisible);
                        });
}

// Stops a turn in progress first, so that its tween cannot go on changing the angle set here.
void Card::flipWithoutAnimation() {
    game_.tweens().cancel(currentRotate);
    currentRotate = kNoTween;
    frontVisible = !frontVisible;
    showSides(!frontVisible, frontVisible);
    element->setLocalRotation({0, frontVisible ? -180.f : 0.f, 0});
}

// Changes only what is drawn: frontVisible keeps its value, and the end of a running flip sets the
// sides again.
void Card::setFullVisible() { showSides(true, true); }
void Card::setFullInvisible() { showSides(false, false); }

// The short forms fill in defaults for the full version below. A lone float is a delay, not a
// duration; the duration only comes in together with an ease.
void Card::moveToPile(Pile& p) { moveToPile(p, GameScript::moveTime, GameScript::moveEaseType, true, 0, GameScript::overTheTop, 0); }
void Card::moveToPile(Pile& p, float delay) { moveToPile(p, GameScript::moveTime, GameScript::moveEaseType, true, 0, GameScript::overTheTop, delay); }
void Card::moveToPile(Pile& p, float delay, bool onTheTop) { moveToPile(p, GameScript::moveTime, GameScript::moveEaseType, onTheTop, 0, GameScript::overTheTop, delay); }
void Card::moveToPile(Pile& p, float time, Ease e, bool onTheTop) { moveToPile(p, time, e, onTheTop, 0, GameScript::overTheTop, 0); }
void Card::moveToPile(Pile& p, float time, Ease e, bool onTheTop, float diffX) { moveToPile(p, time, e, onTheTop, diffX, GameScript::overTheTop, 0); }
void Card::moveToPile(Pile& p, float time, Ease e, bool onTheTop, float diffX, float z) { moveToPile(p, time, e, onTheTop, diffX, z, 0); }

// Works out the resting place from the pile's last card, so it has to run before this card is
// added to the pile; otherwise the card would be measured against itself. It does not change the
// pile's list or this card's pile pointer.
void Card::moveToPile(Pile& p, float time, Ease easeType, bool onTheTop, float diffX, float z,
                      float delay) {
    cancelAllMoves();
    previousPosition = destinationPosition;
    const Card* last = p.lastCard();
    const Vec3 anchor = p.position();
    float y = anchor.y;
    const bool fanned = p.kind != PileKind::deck && p.kind != PileKind::waste && p.kind != PileKind::suit;
    if (fanned && last) {
        // Measures from the last card's destination, not its element, which may still be on its
        // way. The gap depends on whether that card, the one being covered, is face up.
        y = last->destinationPosition.y - (last->frontVisible ? p.cardVisibleYSpace : p.cardHideYSpace);
    }
    // Each card lies 0.01 nearer the viewer than the one below: on a card at depth -0.05 this one
    // rests at -0.06.
    const float depth = last ? last->destinationPosition.z - 0.01f : anchor.z - 0.01f;
    // Lift the card towards the viewer so it passes in front of the others.
    const Vec3 now = element->localPosition();
    // This still reads the old resting depth, so it has to come before destinationPosition is
    // overwritten.
    const float shownDepth = destinationPosition.z + z;
    element->setLocalPosition({now.x, now.y, shownDepth});
    destinationPosition = {anchor.x + diffX, y, depth};
    yDiff = y - anchor.y;
    xDiff = destinationPosition.x - anchor.x;
    // With onTheTop the card keeps its raised depth for the whole glide and moveDone drops it into
    // place; without it the card sinks to its final depth on the way.
    const Vec3 to{anchor.x + diffX, y, onTheTop ? shownDepth : depth};
    currentMove = game_.tweens()
                      .move(*element, to, time)
                      .ease(easeType)
                      .delay(delay)
                      .realtime()
                      .onComplete([this] { moveDone(); });
}

void Card::cancelAllMoves() {
    Tweens& tw = game_.tweens();
    for (TweenId* id : {&currentMove, &wrongMove1, &wrongMove2, &wrongMove3}) {
        tw.cancel(*id);
        *id = kNoTween;
    }
}

void Card::cancelMove() { cancelMove(GameScript::moveTime); }

// Glides back to the resting place last set, since destinationPosition is left untouched. The card
// is raised for the trip and moveDone lowers it again.
void Card::cancelMove(float time) {
    cancelAllMoves();
    const Vec3 now = element->localPosition();
    const float shownDepth = destinationPosition.z + GameScript::overTheTop;
    element->setLocalPosition({now.x, now.y, shownDepth});
    if (pile) {
        yDiff = destinationPosition.y - pile->position().y;
        xDiff = destinationPosition.x - pile->position().x;
    }
    currentMove = game_.tweens()
                      .move(*element, {destinationPosition.x, destinationPosition.y, shownDepth}, time)
                      .ease(GameScript::moveEaseType)
                      .realtime()
                      .onComplete([this] { moveDone(); });
}

void Card::WrongMove() {
    Tweens& tw = game_.tweens();
    if (pile && pile->kind == PileKind::drag) {
        const auto* drag = static_cast<const pileDrag*>(pile);
        // A carried card that is still gliding is left to finish, unless it came from the waste.
        if (drag->sourcePile != game_.wastePile && tw.isRunning(currentMove)) return;
    }
    cancelAllMoves();
    const Engine& e = game_.engine();
    const float d = e.screenWidth() < e.screenHeight() ? 0.05f : 0.028f;
    const Vec3 dest = destinationPosition;
    // The three steps are queued by delay: right by d, left by d, then back to the middle, 3 *
    // wrongTime in all. Each aims at the resting height and depth, so the shake also brings home a
    // card that was slightly displaced.
    auto step = [&](float x, float delay) {
        return tw.move(*element, {x, dest.y, dest.z}, GameScript::wrongTime)
            .ease(Ease::easeOutQuint)
            .delay(delay)
            .realtime()
            .id();
    };
    wrongMove1 = step(dest.x + d, 0);
    wrongMove2 = step(dest.x - d, GameScript::wrongTime);
    wrongMove3 = step(dest.x, 2 * GameScript::wrongTime);
}

void Card::moveDone() {
    // Clearing the id marks the card as settled; DragCard refuses to pick up a card whose
    // currentMove is running.
    currentMove = kNoTween;
    element->setLocalPosition(destinationPosition);
}

void Card::setCardSet(int set) {
    cardSet = set;
    changeFrontTexture(frontCardPath());
}

void Card::setBack(int pbackSet) {
    backSet = pbackSet;
    back = backCardPath();
    element->child(0)->setTexture(back);
}

// Leaves cardSet alone, so a picture set this way lasts until setCardSet or setTexture builds the
// path from the set again.
void Card::changeFrontTexture(const std::string& path) {
    front = path;
    element->child(1)->setTexture(front);
}

void Card::setTexture() {
    front = frontCardPath();
    back = backCardPath();
    element->child(0)->setTexture(back);
    element->child(1)->setTexture(front);
}

// Drops the sprites but keeps both path strings and the set numbers, from which setTexture can
// assign the pictures again.
void Card::destroyMaterials() {
    element->child(0)->setSprite(std::nullopt);
    element->child(1)->setSprite(std::nullopt);
}

}  // namespace tw
