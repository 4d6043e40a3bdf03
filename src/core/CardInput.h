// Pointer input on the table: DragCard on every card (press, drag, release,
// tap), TurnDeck on the stock, TableInput on the background. Input is
// interpreted here; only the controller and the move records change the table.
#pragma once

#include <vector>

#include "platform/input/Input.h"

namespace tw {

class Card;
class GameScript;
class Pile;
class pileDrag;

class DragCard : public PointerHandler {
public:
    DragCard(Card& card, GameScript& game);
    ~DragCard() override;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerMove(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    // The release handling, also run from outside to end a drag before the
    // layout changes or the game is saved.
    void release();
    // Input went off mid-drag: the carried cards go straight back to their
    // source pile, nothing is recorded.
    void abortDrag();
    bool carrying() const;
    bool IsPointerOverUIObject();
    void MoveDragPileToHitPile(Pile& hitPile);
    Card* getCard() const { return &card_; }
    pileDrag& dragPileRef() { return *dragPile; }

    Vec3 screenPoint{};
    Vec3 mouseDownPosition{};
    float distanceMinForMove = 0.2f;
    float distanceMinForClic = 1.f;
    float distanceDrag = 1.f;
    bool clickedOnDeck = false;
    bool alreadyUnstick = false;
    Vec3 origPos{};
    pileDrag* dragPile = nullptr;
    bool initialized = true;
    bool isCardOnDrawPile = false;
    bool mousedown = false;

private:
    void returnToSource(bool glide);
    void resetDragPile();
    std::vector<Pile*> dropCandidates() const;

    Card& card_;
    GameScript& game_;
    Vec2 lastPointer_{};
};

class TurnDeck : public PointerHandler {
public:
    explicit TurnDeck(GameScript& game) : game_(game) { touchable = false; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    GameScript& game_;
};

class TableInput : public PointerHandler {
public:
    explicit TableInput(GameScript& game) : game_(game) {}
    void onPointerUp(const PointerEvent& e) override;
    bool panelVisible = true;

private:
    GameScript& game_;
};

}  // namespace tw
