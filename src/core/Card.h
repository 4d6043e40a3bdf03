// A card: its model (suit, rank, face, pile, resting place) and the scene
// element that follows it by tweens. Child 0 of the element shows the back,
// child 1 the face.
#pragma once

#include <string>

#include "core/Rules.h"
#include "platform/scene/Element.h"
#include "platform/tween/Tweens.h"

namespace tw {

class GameScript;
class Pile;

class Card {
public:
    enum class Suit : int { Diamond = 0, Heart = 1, Spade = 2, Club = 3, back = 4, leer = 5 };
    enum Rang {
        As = 1, Two, Three, Four, Five, Six, Seven, Eight, Nine, Ten, Jack, Queen, King
    };

    // A new card of the table, face down.
    Card(int suit, int rang, GameScript& controller);
    // A ghost (hint mode) or a transparent double of `card`.
    Card(const Card& card, GameScript& controller, bool forHintMode);
    ~Card();
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    Element* element = nullptr;
    std::string front, back;  // face and back picture paths
    int cardSet = 77;
    int backSet = 1;
    Pile* pile = nullptr;
    bool frontVisible = false;
    Vec3 destinationPosition{};
    Vec3 previousPosition{};
    float yDiff = 0, xDiff = 0;
    TweenId currentMove = kNoTween, currentRotate = kNoTween;
    TweenId wrongMove1 = kNoTween, wrongMove2 = kNoTween, wrongMove3 = kNoTween;
    std::string stringId;
    int suit = 0, rang = 0;

    bool isRed() const { return isRedSuit(suit); }
    bool isVisible() const { return frontVisible; }
    bool hasSuit(int s) const { return suit == s; }
    bool hasRang(int r) const { return rang == r; }
    Pile* getPile() const { return pile; }
    void setPile(Pile* p) { pile = p; }
    std::string generateStrindId() const;
    std::string frontCardPath() const;
    std::string backCardPath() const;
    CardValue value() const { return {suit, rang, frontVisible}; }
    // The element name: suit number, "_", rank number ("2_12").
    static std::string elementName(int suit, int rang);

    // Input on this card (its handler's `touchable`).
    void setTouchEnable(bool enable);
    bool touchEnabled() const;

    void flip();
    void flip(float time);
    void flip(float time, float delay);
    void flipWithoutAnimation();
    void setFullVisible();
    void setFullInvisible();

    void moveToPile(Pile& p);
    void moveToPile(Pile& p, float delay);
    void moveToPile(Pile& p, float delay, bool onTheTop);
    void moveToPile(Pile& p, float time, Ease easeType, bool onTheTop);
    void moveToPile(Pile& p, float time, Ease easeType, bool onTheTop, float diffX);
    void moveToPile(Pile& p, float time, Ease easeType, bool onTheTop, float diffX, float z);
    void moveToPile(Pile& p, float time, Ease easeType, bool onTheTop, float diffX, float z,
                    float delay);

    void cancelAllMoves();
    void cancelMove();
    void cancelMove(float time);
    void WrongMove();
    void moveDone();

    // Draw three: older waste cards lie grouped under the leftmost fan position.
    void groupInWastePile();
    void ungroupInWastePile(float x);

    void setCardSet(int set);
    void setBack(int pbackSet);
    void changeFrontTexture(const std::string& path);
    void setTexture();
    void destroyMaterials();

    bool isGhost() const { return ghost_; }

private:
    void showSides(bool backSide, bool faceSide);
    GameScript& game_;
    bool ghost_ = false;
};

}  // namespace tw
