// The hint search: every useful move on a copy of the table, in the order the
// hint pass shows them, and the stock hint that follows them. The same search
// without recording answers the no-more-moves check. Pure: it works on a
// HintTable and never on scene elements.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "assist/HintSnapshot.h"

namespace tw {

// The numeric value is the display rank: lower values are shown first.
enum class HintType : int {
    A = 1,  // a tableau card to its foundation
    E = 2,  // the waste's top card to its foundation
    B = 3,  // tableau to tableau, uncovering a face-down card
    C = 4,  // tableau to tableau, emptying the pile (or a covered King to an empty pile)
    F = 5,  // the waste's top card onto the tableau
    D = 6,  // tableau to tableau, uncovering a face-up card that can then go home
    G = 7,  // a foundation's top card back onto the tableau, opening a further move
};

// "A" .. "G".
const char* hintTypeName(HintType type);

// A required argument was missing; `paramName` names it ("list", "comparison").
class ArgumentError : public std::invalid_argument {
  public:
    explicit ArgumentError(const std::string& param)
        : std::invalid_argument("missing argument: " + param), paramName(param) {}
    std::string paramName;
};

// One candidate move on the copy of the table.
struct HintMove {
    std::vector<std::string> cardList;  // element names of the moving cards, bottom first
    Vec3 offset{};                      // where the first card would land
    HintType type = HintType::A;
    int foundPile = -1;  // destination slot (hintslot)
    std::string foundPileName;
    int sourcePile = -1;  // slot the cards come from
    // Vertical step between the moving cards when shown at the destination.
    float cardVisibleYSpace = 0;

    HintMove() = default;
    HintMove(std::vector<std::string> cards, Vec3 offset, HintType type, int foundPile,
             int sourcePile, float cardVisibleYSpace);
    HintMove(std::string card, Vec3 offset, HintType type, int foundPile, int sourcePile,
             float cardVisibleYSpace);
    HintMove(std::vector<std::string> cards, HintType type, int foundPile, int sourcePile,
             float cardVisibleYSpace);
    HintMove(std::string card, HintType type, int foundPile, int sourcePile,
             float cardVisibleYSpace);

    // The first moving card, or "" for a move without cards.
    const std::string& getCard() const;
    Vec3 getOffset() const { return offset; }
    // Same type, same destination, same first card.
    bool isSameAs(const HintMove& move) const;

    // By type value; 1 when either is missing.
    static int Compare(const HintMove* x, const HintMove* y);
    static int Compare(const HintMove& x, const HintMove& y) { return Compare(&x, &y); }

    // In place; an element moves left only while its left neighbour compares
    // greater, so equal elements keep their order.
    template <class T>
    static void InsertionSort(
        std::vector<T>* list,
        const std::type_identity_t<std::function<int(const T&, const T&)>>& comparison) {
        if (!list) throw ArgumentError("list");
        if (!comparison) throw ArgumentError("comparison");
        std::vector<T>& l = *list;
        for (size_t i = 1; i < l.size(); ++i) {
            T item = std::move(l[i]);
            size_t j = i;
            while (j > 0 && comparison(l[j - 1], item) > 0) {
                l[j] = std::move(l[j - 1]);
                --j;
            }
            l[j] = std::move(item);
        }
    }
};

// A card of a HintTable: its pile slot and its index in the pile (0 = bottom).
struct CardRef {
    int pile = -1;
    int index = -1;
};

// The search itself, on a table it may change while it tries a reverse move;
// every tried move is put back before the call returns.
class HintSearch {
  public:
    explicit HintSearch(HintTable& table) : t_(table) {}

    // Candidates for a face-up tableau card (it moves with the cards above it)
    // or the waste's top card. Without recording, only says whether one exists.
    bool FindHintMovesFor(CardRef card, bool addToHintMove = true);
    // The foundation candidate for one card.
    bool FindHintMoveToFundationForCard(CardRef card, bool addToHintMove);
    // G candidates for the top card of foundation `foundation` (0..3);
    // recorded only at depth 0.
    bool FindReverseFoundationHintMovesFor(int foundation, int profondeur, bool addHintMove);
    // `cardReversed` has just been laid on the tableau by a tried reverse move.
    bool isReverseFoundationMoveUseful(CardRef cardReversed, int profondeur);
    // Whether laying the cards from `firstCard` up onto the reversed card helps.
    bool isMoveOnReversedCardUseful(CardRef firstCard, CardRef cardReversed, int profondeur);

    // The recorded candidates, in generation order.
    const std::vector<HintMove>& moves() const { return moves_; }
    std::vector<HintMove> takeMoves() { return std::move(moves_); }

    struct Stats {
        int maxDepth = 0;          // deepest reverse level reached
        int64_t reverseTries = 0;  // reverse moves tried on the table
    };
    const Stats& stats() const { return stats_; }

    // Every candidate of a hint pass, in generation order (tableau piles 0..6
    // bottom to top, the waste's top, then foundations unless auto-completion
    // is offered); not sorted.
    void generateAll();
    // Whether any useful move is left (the no-more-moves question).
    bool anyUsefulMove();

  private:
    const HintCard* at(CardRef ref) const;
    HintTable& t_;
    std::vector<HintMove> moves_;
    Stats stats_;
};

// The moves of a hint pass, sorted for display: A, E, B, C, F, D, G, and in
// generation order within a kind. Uses the table's two counters as given.
std::vector<HintMove> findHintMoves(const HintTable& table);
// Whether a useful move is left: any face-up tableau card or the waste's top
// has a candidate, or a foundation's top (not an Ace) has a useful way back.
bool anyUsefulMove(const HintTable& table);
// The single-card questions of the no-more-moves check, on a copy.
bool findHintMovesFor(const HintTable& table, CardRef card);
bool findReverseFoundationHintMovesFor(const HintTable& table, int foundation);

enum class StockHintKind { none, draw, turnOver };

// What the pass points at after the moves.
struct StockHint {
    StockHintKind kind = StockHintKind::none;
    std::string cardId;  // draw: the stock's top card; turnOver: the waste's top card
    Vec3 from{};         // draw: that card's resting place; turnOver: the stock's anchor
    Vec3 to{};           // draw: the waste's anchor; turnOver: the stock's anchor
};
StockHint stockHint(const HintTable& table);

}  // namespace tw
