// Small tables for the hint search, written as card cards: rank (A 2..9 T J
// Q K), suit (D H S C) and, on the tableau, u or d for the face ("7Hu").
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "assist/HintSnapshot.h"

namespace tw::test {

inline HintCard cardOf(const std::string& setup) {
    static const std::string ranks = "A23456789TJQK";
    static const std::string suits = "DHSC";
    if (setup.size() < 2) throw std::invalid_argument("card setup " + setup);
    const auto r = ranks.find(setup[0]);
    const auto s = suits.find(setup[1]);
    if (r == std::string::npos || s == std::string::npos)
        throw std::invalid_argument("card setup " + setup);
    HintCard c;
    c.rang = static_cast<int>(r) + 1;
    c.suit = static_cast<int>(s);
    c.faceUp = setup.size() < 3 || setup[2] == 'u';
    c.id = std::to_string(c.suit) + "_" + std::to_string(c.rang);
    return c;
}

// "2_12" for the Queen of spades, from its setup.
inline std::string idOf(const std::string& setup) { return cardOf(setup).id; }

// Ace up to `top` of one suit ("7H" gives AH..7H).
inline std::vector<std::string> runTo(const std::string& top) {
    const HintCard t = cardOf(top);
    std::vector<std::string> out;
    for (int r = 1; r <= t.rang; ++r)
        out.push_back(std::string(1, "A23456789TJQK"[r - 1]) + top[1]);
    return out;
}

// Anchors and spacings differ per pile so a test sees which pile they came from.
inline float tableSpacing(int i) { return 0.5f + 0.01f * static_cast<float>(i); }
inline float foundationSpacing(int f) { return 0.3f + 0.01f * static_cast<float>(f); }
constexpr float kHideSpacing = 0.2f;

// Resting positions as the game lays the piles out: tableau cards step down,
// every other pile stacks its cards on the anchor.
inline void relayout(HintTable& t) {
    for (int s = 0; s < hintslot::kCount; ++s) {
        HintPile& p = t.piles[static_cast<size_t>(s)];
        Vec3 at = p.position;
        at.z -= 0.01f;
        for (HintCard& c : p.cards) {
            c.position = at;
            if (hintslot::isTable(s)) at.y -= c.faceUp ? p.cardVisibleYSpace : kHideSpacing;
            at.z -= 0.01f;
        }
    }
}

struct TableSpec {
    std::array<std::vector<std::string>, 7> tableau;
    std::array<std::vector<std::string>, 4> foundations;  // Diamond, Heart, Spade, Club
    std::vector<std::string> waste;                       // bottom to top, face up
    std::vector<std::string> stock;                       // bottom to top, face down
    bool vegasScoring = false;
    int vegasWaste = 0;
    bool autoCompleteButtonShown = false;
    bool recount = true;  // count the two pass counters from the tableau
};

inline HintTable makeTable(const TableSpec& setup) {
    HintTable t = emptyHintTable();
    for (int i = 0; i < 7; ++i) {
        t.table(i).position = {1.5f * static_cast<float>(i), -1.f, 0.f};
        t.table(i).cardVisibleYSpace = tableSpacing(i);
        for (const auto& c : setup.tableau[static_cast<size_t>(i)])
            t.table(i).cards.push_back(cardOf(c));
    }
    for (int f = 0; f < 4; ++f) {
        t.foundation(f).position = {4.5f + 1.5f * static_cast<float>(f), 2.f, 0.f};
        t.foundation(f).cardVisibleYSpace = foundationSpacing(f);
        for (const auto& c : setup.foundations[static_cast<size_t>(f)])
            t.foundation(f).cards.push_back(cardOf(c));
    }
    t.waste().position = {1.5f, 2.f, 0.f};
    t.waste().cardVisibleYSpace = 0.11f;
    for (const auto& c : setup.waste) t.waste().cards.push_back(cardOf(c));
    t.stock().position = {0.f, 2.f, 0.f};
    t.stock().cardVisibleYSpace = 0.12f;
    for (const auto& c : setup.stock) {
        HintCard h = cardOf(c);
        h.faceUp = false;
        t.stock().cards.push_back(h);
    }
    t.vegasScoring = setup.vegasScoring;
    t.vegasWaste = setup.vegasWaste;
    t.autoCompleteButtonShown = setup.autoCompleteButtonShown;
    relayout(t);
    if (setup.recount) recountReverseFoundationCounters(t);
    return t;
}

}  // namespace tw::test
