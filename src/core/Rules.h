// The placement rules every move obeys, as pure functions over card values.
// The piles, the hint search, the solver and the replay checker all ask here.
#pragma once

#include <optional>

namespace tw {

struct CardValue {
    int suit = 0;  // 0 diamond, 1 heart, 2 spade, 3 club
    int rang = 0;  // 1 Ace .. 13 King
    bool faceUp = true;
};

constexpr bool isRedSuit(int suit) { return suit == 0 || suit == 1; }

// A foundation takes one card: on an empty one an Ace of the foundation's own
// suit; otherwise the next rank of the suit of its bottom card.
constexpr bool foundationAccepts(int foundationSuit, std::optional<CardValue> bottom,
                                 std::optional<CardValue> top, CardValue moving,
                                 int movingCount) {
    if (movingCount != 1) return false;
    if (!top) return moving.rang == 1 && moving.suit == foundationSuit;
    return moving.rang == top->rang + 1 && bottom && moving.suit == bottom->suit;
}

// A tableau pile takes a sequence by its bottom card: a King when empty,
// otherwise one rank below its face-up top card and of the other colour.
constexpr bool tableauAccepts(std::optional<CardValue> top, CardValue movingBottom) {
    if (!top) return movingBottom.rang == 13;
    return top->faceUp && movingBottom.rang == top->rang - 1 &&
           isRedSuit(movingBottom.suit) != isRedSuit(top->suit);
}

}  // namespace tw
