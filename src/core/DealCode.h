// Deal codes: 104 characters, the two-character identities ("01" to "52") of
// the 52 cards in deal order. Pure functions shared by the game, the solver
// and the tools, so every one of them reads and lays out a code the same way.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/Random.h"

namespace tw {

constexpr int kCardCount = 52;
constexpr int kDealCodeLength = 104;
constexpr int kShuffleSwaps = 200;

// Identity number n = rang + 13 * suit, 1 to 52 (suit 0..3, rang 1..13).
constexpr int identityNumber(int suit, int rang) { return rang + 13 * suit; }
constexpr int suitOfIdentity(int n) { return (n - 1) / 13; }
constexpr int rangOfIdentity(int n) { return (n - 1) % 13 + 1; }

// "01" .. "52".
std::string identityString(int n);
// The identity number of a two-character piece, or 0 when it names no card.
int parseIdentity(std::string_view piece);

// Why `code` cannot be dealt, or nothing when it is an ordering of the 52
// identities. The message names the fault ("length 100, expected 104",
// "piece 7 \"99\" names no card", "card \"13\" appears twice").
std::optional<std::string> dealCodeError(std::string_view code);
// The identity numbers in code order; empty when the code cannot be dealt.
std::vector<int> parseDealCode(std::string_view code);
std::string dealCodeOf(const std::vector<int>& identities);

// A deal list split at every line feed, empty entries kept, so line i is
// always the deal at position i.
std::vector<std::string> splitDealList(std::string_view text);

// The unshuffled order "0102...52".
std::string orderedDealCode();

// The game's shuffle: kShuffleSwaps times, two indexes drawn independently and
// uniformly (they may be equal) and the two entries swapped.
template <class T>
void shuffleLikeTheGame(std::vector<T>& items, Random& random) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    for (int k = 0; k < kShuffleSwaps; ++k) {
        const int i = random.range(0, n);
        const int j = random.range(0, n);
        std::swap(items[i], items[j]);
    }
}

// A fresh shuffle of the unshuffled order, as the game deals a random game.
std::string shuffledDealCode(Random& random);

// Where the deal puts each code position: tableau[i] bottom to top (the last
// one face up), and the stock bottom to top (its last entry is drawn first).
struct DealLayout {
    std::array<std::vector<int>, 7> tableau;  // code positions
    std::vector<int> stock;                   // code positions
};
const DealLayout& dealLayout();

}  // namespace tw
