// A plain exhaustive search for checking the solver: every legal action of
// the table (single draws and turn-overs included), no pruning, no safe
// moves, the exact position as the key. Only for deals whose positions are
// few; it gives up past a cap.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/DealCode.h"
#include "core/Rules.h"

namespace tw::testing {

// Only unwinnable and won are answers about the deal. gaveUp means that the cap was passed first
// and says nothing either way.
enum class Brute { won, unwinnable, gaveUp };

class BruteForce {
public:
    // The layout lists positions in the deal code, so ids[p] is the card dealt to position p. Each
    // column is dealt face down and only its last card turned up, which needs every column to hold
    // a card. The stock keeps the layout's order, so its last position is drawn first.
    BruteForce(const std::string& code, int draw) : draw_(draw) {
        const auto ids = parseDealCode(code);
        const auto& layout = dealLayout();
        for (int i = 0; i < 7; ++i) {
            for (int p : layout.tableau[i]) root_.tableau[i].push_back({ids[p], false});
            root_.tableau[i].back().up = true;
        }
        for (int p : layout.stock) root_.stock.push_back(ids[p]);
    }

    // Depth-first search with its own stack, so long lines of play do not deepen the call stack. A
    // position is marked as seen when it is pushed, so it is expanded at most once and cycles
    // through the stock come to an end. An empty stack therefore means that every reachable
    // position was tried.
    Brute run(size_t maxPositions) {
        std::unordered_set<std::string> seen;
        std::vector<Pos> stack{root_};
        seen.insert(key(root_));
        while (!stack.empty()) {
            Pos p = std::move(stack.back());
            stack.pop_back();
            if (p.found[0] + p.found[1] + p.found[2] + p.found[3] == 52) return Brute::won;
            for (Pos& next : successors(p)) {
                if (!seen.insert(key(next)).second) continue;
                // The root counts towards the cap: with a cap of 3, the fourth distinct position
                // ends the search.
                if (seen.size() > maxPositions) return Brute::gaveUp;
                stack.push_back(std::move(next));
            }
        }
        return Brute::unwinnable;
    }

private:
    struct Slot {
        int id;
        bool up;
    };
    // found[s] is the number of cards on the foundation of suit s, and so also the rank of its top
    // card.
    struct Pos {
        std::vector<int> stock, waste;  // bottom to top
        std::array<std::vector<Slot>, 7> tableau;
        std::array<int, 4> found{};
    };

    static CardValue value(int id, bool up = true) { return {suitOfIdentity(id), rangOfIdentity(id), up}; }
    static std::optional<CardValue> topOf(const std::vector<Slot>& pile) {
        if (pile.empty()) return std::nullopt;
        return value(pile.back().id, pile.back().up);
    }
    // The foundations are kept as counts, so the bottom and top cards the rule asks for are
    // rebuilt here. With a count of 5 they are ranks 1 and 5; with 0 both stay empty.
    static bool toFoundation(const Pos& p, int id) {
        const int s = suitOfIdentity(id);
        std::optional<CardValue> bottom, top;
        if (p.found[s] > 0) {
            bottom = value(identityNumber(s, 1));
            top = value(identityNumber(s, p.found[s]));
        }
        return foundationAccepts(s, bottom, top, value(id), 1);
    }

    // Each move is played on a fresh copy of p. p itself must stay unchanged, since later moves
    // and the reference col still read it.
    std::vector<Pos> successors(const Pos& p) const {
        std::vector<Pos> out;
        if (!p.stock.empty()) {
            Pos n = p;
            // Cards go over one at a time, so the last one drawn is the waste's top. A short stock
            // gives what it has: with draw three and two cards left, both are drawn.
            for (int c = 0; c < draw_ && !n.stock.empty(); ++c) {
                n.waste.push_back(n.stock.back());
                n.stock.pop_back();
            }
            out.push_back(std::move(n));
        } else if (!p.waste.empty()) {
            Pos n = p;
            // Reversing the waste restores the drawing order: a waste of 5, 6, 7 from the bottom
            // becomes a stock of 7, 6, 5, and 5 is drawn first again.
            n.stock.assign(p.waste.rbegin(), p.waste.rend());
            n.waste.clear();
            out.push_back(std::move(n));
        }
        if (!p.waste.empty()) {
            const int id = p.waste.back();
            if (toFoundation(p, id)) {
                Pos n = p;
                n.waste.pop_back();
                ++n.found[suitOfIdentity(id)];
                out.push_back(std::move(n));
            }
            for (int j = 0; j < 7; ++j) {
                if (!tableauAccepts(topOf(p.tableau[j]), value(id))) continue;
                Pos n = p;
                n.waste.pop_back();
                n.tableau[j].push_back({id, true});
                out.push_back(std::move(n));
            }
        }
        for (int i = 0; i < 7; ++i) {
            const auto& col = p.tableau[i];
            for (size_t start = 0; start < col.size(); ++start) {
                if (!col[start].up) continue;
                const int id = col[start].id;
                // Cuts the moved cards off the source column and turns up the card laid bare, if
                // there is one. Both kinds of move out of a column must end with it.
                auto finish = [&](Pos& n) {
                    n.tableau[i].resize(start);
                    if (!n.tableau[i].empty()) n.tableau[i].back().up = true;
                };
                if (start + 1 == col.size() && toFoundation(p, id)) {
                    Pos n = p;
                    finish(n);
                    ++n.found[suitOfIdentity(id)];
                    out.push_back(std::move(n));
                }
                for (int j = 0; j < 7; ++j) {
                    // Checking the lowest moved card is enough, because the face-up cards above it
                    // were themselves placed through tableauAccepts.
                    if (j == i || !tableauAccepts(topOf(p.tableau[j]), value(id))) continue;
                    Pos n = p;
                    n.tableau[j].insert(n.tableau[j].end(), col.begin() + static_cast<long>(start), col.end());
                    finish(n);
                    out.push_back(std::move(n));
                }
            }
        }
        for (int s = 0; s < 4; ++s) {
            if (p.found[s] == 0) continue;
            const int id = identityNumber(s, p.found[s]);
            for (int j = 0; j < 7; ++j) {
                if (!tableauAccepts(topOf(p.tableau[j]), value(id))) continue;
                Pos n = p;
                --n.found[s];
                n.tableau[j].push_back({id, true});
                out.push_back(std::move(n));
            }
        }
        return out;
    }

    // Two positions share a key only if they are equal. Adding 64 keeps face-up cards apart from
    // face-down ones, and with card numbers up to 52 it ends at 116, below the separator's 124.
    // The four foundation counts have a fixed width at the end, so they need no separator.
    static std::string key(const Pos& p) {
        std::string k;
        for (int id : p.stock) k += static_cast<char>(id);
        k += '|';
        for (int id : p.waste) k += static_cast<char>(id);
        for (const auto& col : p.tableau) {
            k += '|';
            for (const Slot& s : col) k += static_cast<char>(s.up ? id(s) + 64 : id(s));
        }
        for (int f : p.found) k += static_cast<char>(f + 1);
        return k;
    }
    static int id(const Slot& s) { return s.id; }

    int draw_;
    Pos root_;
};

}  // namespace tw::testing
