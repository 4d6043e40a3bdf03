// The solver's compact table: bytes only, copied by value. The stock and the
// waste are one list (the talon) in draw order with a pointer: the cards
// before the pointer are the waste, its top is the card just before it.
// Only removals ever change the list, so the pointer and the draw count say
// which cards one run of draws (and turn-overs) can reach.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tw::solver {

// Card c = identity - 1: suit c / 13, rank c % 13 + 1.
constexpr int cardSuit(int c) { return c / 13; }
constexpr int cardRank(int c) { return c % 13 + 1; }
constexpr bool cardRed(int c) { return c < 26; }
constexpr int makeCard(int suit, int rank) { return suit * 13 + rank - 1; }

constexpr int kColumns = 7;
constexpr int kColumnCapacity = 20;  // 6 face down + King to Ace
constexpr int kTalonSize = 24;

struct State {
    uint8_t found[4];  // top rank per suit, 0 for an empty foundation
    uint8_t len[kColumns];
    uint8_t down[kColumns];  // face-down cards, always the bottom ones
    uint8_t talonLen;
    uint8_t ptr;          // cards of the talon on the waste
    uint64_t talonCards;  // bit c set while card c is in the talon (for hashing)
    uint8_t talon[kTalonSize];
    uint8_t col[kColumns][kColumnCapacity];

    int top(int i) const { return col[i][len[i] - 1]; }
    int foundationCount() const { return found[0] + found[1] + found[2] + found[3]; }
    bool won() const { return foundationCount() == 52; }
    int hiddenCount() const {
        int n = 0;
        for (int i = 0; i < kColumns; ++i) n += down[i];
        return n;
    }
};

enum class MoveKind : uint8_t {
    talonToTableau,
    talonToFoundation,
    tableauToTableau,
    tableauToFoundation,
    foundationToTableau,
};

// One step of a plan: a card move; taking a talon card implies the draws and
// turn-overs that bring it to the top of the waste.
struct Move {
    MoveKind kind;
    uint8_t from;   // column, talon index, or suit
    uint8_t to;     // column (a foundation is the moving card's suit)
    uint8_t count;  // cards moved (runs between columns)
    uint8_t card;   // the bottom card moved
};

// The deal as a State, the talon in draw order.
State initialState(std::string_view dealCode);

// Draws needed (and whether a turn-over is needed) to bring talon index i to
// the waste top; false when no draw sequence reaches it.
struct TalonRoute {
    bool reachable = false;
    int drawsBefore = 0;  // draws before the turn-over (or all draws without one)
    bool turnOver = false;
    int drawsAfter = 0;
    int cost() const { return drawsBefore + (turnOver ? 1 : 0) + drawsAfter; }
};
TalonRoute talonRoute(const State& s, int index, int cardsToDraw);

// Applies a move that the caller knows to be legal; turns up the new top of
// a column left with a face-down card on top.
void applyMove(State& s, const Move& m);

// Whether a move is legal in s (used when replaying plans during shortening).
bool moveLegal(const State& s, const Move& m, int cardsToDraw);

// A foundation move that no solution needs to postpone: nothing left in play
// could ever need the card as a base.
inline bool safeToFoundation(const State& s, int card) {
    const int r = cardRank(card), suit = cardSuit(card);
    if (s.found[suit] != r - 1) return false;
    if (r <= 2) return true;
    const int opp1 = cardRed(card) ? 2 : 0;
    const int other = suit ^ 1;  // the other suit of the same colour
    return s.found[opp1] >= r - 1 && s.found[opp1 + 1] >= r - 1 && s.found[other] >= r - 2;
}

}  // namespace tw::solver
