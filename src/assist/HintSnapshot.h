// A compact copy of the table for the hint search: the thirteen piles with
// their cards as plain values, and the few controller facts the search reads.
// The search tries moves on this copy and puts them back; the scene is never
// touched.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/scene/Math.h"

namespace tw {

class GameScript;

struct HintCard {
    int suit = 0;  // 0 diamond, 1 heart, 2 spade, 3 club
    int rang = 0;  // 1 Ace .. 13 King
    bool faceUp = false;
    std::string id;   // the card's element name ("2_12")
    Vec3 position{};  // where the card rests
    bool isRed() const { return suit == 0 || suit == 1; }
    friend bool operator==(const HintCard&, const HintCard&) = default;
};

struct HintPile {
    std::string name;  // "PileTable3", "PileHeart", ...
    Vec3 position{};   // the anchor, where the bottom card rests
    float cardVisibleYSpace = 0;
    std::vector<HintCard> cards;  // index 0 is the bottom card
    bool empty() const { return cards.empty(); }
    int count() const { return static_cast<int>(cards.size()); }
    const HintCard* lastCard() const { return cards.empty() ? nullptr : &cards.back(); }
    const HintCard* firstCard() const { return cards.empty() ? nullptr : &cards.front(); }
    friend bool operator==(const HintPile&, const HintPile&) = default;
};

// Pile slots of a HintTable: the tableau 0..6, the foundations 7..10 (in the
// order Diamond, Heart, Spade, Club), then the waste and the stock.
namespace hintslot {
constexpr int kTableCount = 7;
constexpr int kFoundationCount = 4;
constexpr int kFirstFoundation = 7;
constexpr int kWaste = 11;
constexpr int kStock = 12;
constexpr int kCount = 13;
constexpr int table(int i) { return i; }
constexpr int foundation(int i) { return kFirstFoundation + i; }
constexpr bool isTable(int slot) { return slot >= 0 && slot < kTableCount; }
constexpr bool isFoundation(int slot) { return slot >= kFirstFoundation && slot < kWaste; }
}  // namespace hintslot

struct HintTable {
    std::array<HintPile, hintslot::kCount> piles;
    bool vegasScoring = false;
    int vegasWaste = 0;
    bool autoCompleteButtonShown = false;
    // Counted when a hint pass starts; other searches see the last pass's values.
    int emptySpaceBeforeReverseFoundationCheck = 0;
    int kingSpaceBeforeReverseFoundationCheck = 0;

    HintPile& table(int i) { return piles[hintslot::table(i)]; }
    const HintPile& table(int i) const { return piles[hintslot::table(i)]; }
    HintPile& foundation(int i) { return piles[hintslot::foundation(i)]; }
    const HintPile& foundation(int i) const { return piles[hintslot::foundation(i)]; }
    HintPile& waste() { return piles[hintslot::kWaste]; }
    const HintPile& waste() const { return piles[hintslot::kWaste]; }
    HintPile& stock() { return piles[hintslot::kStock]; }
    const HintPile& stock() const { return piles[hintslot::kStock]; }

    friend bool operator==(const HintTable&, const HintTable&) = default;
};

// The game's pile names by slot ("PileTable1" .. "PileTable7", "PileDiamond",
// "PileHeart", "PileSpade", "PileClub", "PileWaste", "PileDeck").
const std::string& hintPileName(int slot);

// An empty table whose piles carry the game's names (positions and spacings 0).
HintTable emptyHintTable();

// A copy of the controller's table. Reads only.
HintTable snapshotOf(const GameScript& game);

struct ReverseFoundationCounters {
    int emptySpace = 0;  // empty tableau piles
    int kingSpace = 0;   // tableau piles whose bottom card is a King
    friend bool operator==(const ReverseFoundationCounters&,
                           const ReverseFoundationCounters&) = default;
};

// Counts the two values a hint pass starts with and stores them in `table`.
ReverseFoundationCounters recountReverseFoundationCounters(HintTable& table);

}  // namespace tw
