// Piles: the stock, the waste, the seven tableau piles, the four foundations
// and the drag piles that carry cards while the player moves them. A pile is a
// list of cards (index 0 at the bottom) tied to a scene element whose position
// is the pile's anchor.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Element.h"

namespace tw {

class Card;
class GameScript;

enum class PileKind { deck, waste, table, suit, drag };

class Pile {
public:
    Pile(PileKind kind, Element* element, GameScript& controller);
    virtual ~Pile() = default;
    Pile(const Pile&) = delete;
    Pile& operator=(const Pile&) = delete;

    const PileKind kind;
    Element* element;
    std::string texture;  // the empty-pile picture
    std::vector<Card*> cards;
    float cardVisibleYSpace = 0;
    float cardHideYSpace = 0;

    int count() const { return static_cast<int>(cards.size()); }
    Card* firstCard() const { return cards.empty() ? nullptr : cards.front(); }
    Card* lastCard() const { return cards.empty() ? nullptr : cards.back(); }
    void addCard(Card* card);
    void addCards(const std::vector<Card*>& list);
    Card* getCard();     // removes and returns the top card
    Card* getTopCard();  // removes and returns the bottom card
    void removeCard(Card* card);
    void removeLastCard();
    void removeCards();
    void Clear();
    std::vector<Card*> removeToEnd(Card* card);
    std::vector<Card*> removeToEnd(int nbcards);
    std::vector<Card*> getToEnd(Card* card) const;
    std::vector<Card*> getToEndAfter(Card* card) const;
    Card* getCardBefore(Card* card) const;
    void getVisibleCard(int& visible, int& hide) const;
    const std::vector<Card*>& getCardList() const { return cards; }
    const std::string& getPileName() const { return element->name(); }
    void UpdateTexture(const std::string& path);
    void moveToPile(Pile& target);
    void moveToPile(Pile& target, float time);
    void WrongMove();
    virtual void initDraw();
    virtual void drawDeck() {}

    // Whether the cards `moving` (bottom first) may be placed here. The
    // caller makes sure this is not the pile they came from.
    bool accepts(const std::vector<Card*>& moving) const;
    bool contains(const Card* card) const;
    Vec3 position() const { return element->localPosition(); }

protected:
    GameScript& game_;
};

class pileDeck : public Pile {
public:
    pileDeck(Element* e, GameScript& g);
    // The stock handler's `touchable`.
    void setTouchEnable(bool enable);
    bool touchEnabled() const;
};

class pileWaste : public Pile {
public:
    pileWaste(Element* e, GameScript& g) : Pile(PileKind::waste, e, g) {}
};

class pileTable : public Pile {
public:
    pileTable(Element* e, GameScript& g) : Pile(PileKind::table, e, g) {}
    void initDraw() override;
};

class pileSuit : public Pile {
public:
    enum Suit { diamond = 0, heart = 1, spade = 2, club = 3 };
    pileSuit(Element* e, GameScript& g, int s) : Pile(PileKind::suit, e, g), suit(s) {}
    const int suit;
};

class pileDrag : public Pile {
public:
    pileDrag(Element* e, GameScript& g) : Pile(PileKind::drag, e, g) {}
    void setSourcePile(Pile* p) { sourcePile = p; }
    Pile* getSourcePile() const { return sourcePile; }
    void drawDeck() override;
    Pile* sourcePile = nullptr;
};

}  // namespace tw
