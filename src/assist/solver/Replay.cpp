/*
 * Plays a solution line on plain card piles and reports whether it wins, or the first token that
 * fails. replaySolution checks the inputs, deals a Table and reads the tokens in order: it carries
 * out draws and turn-overs itself and hands card moves to playMove. That one returns the reason
 * for a refusal as text, which becomes part of the error with the token's number. The table exists
 * for one call only, and piles keep their top card at the back.
 */
#include "assist/solver/Replay.h"

#include <array>
#include <optional>
#include <vector>

#include "core/DealCode.h"
#include "core/Rules.h"

namespace tw {

namespace {

struct Table {
    std::vector<CardValue> stock, waste;  // bottom to top
    std::array<std::vector<CardValue>, 7> tableau;
    std::array<std::vector<CardValue>, 4> foundation;

    // The stock has no letter, so a card move can neither take from it nor add to it; an unknown
    // letter gives null.
    std::vector<CardValue>* pile(char letter) {
        switch (letter) {
            case 'W': return &waste;
            case 'D': return &foundation[0];
            case 'H': return &foundation[1];
            case 'S': return &foundation[2];
            case 'C': return &foundation[3];
            default: break;
        }
        if (letter >= '1' && letter <= '7') return &tableau[letter - '1'];
        return nullptr;
    }
    bool won() const {
        size_t n = 0;
        for (const auto& f : foundation) n += f.size();
        return n == static_cast<size_t>(kCardCount);
    }
};

CardValue cardOf(int identity) {
    return {suitOfIdentity(identity), rangOfIdentity(identity), false};
}

// Digits only, with no sign. At most four of them, so the value stays within 9999 and cannot
// overflow.
std::optional<int> decimal(std::string_view s) {
    if (s.empty() || s.size() > 4) return std::nullopt;
    int n = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = n * 10 + (ch - '0');
    }
    return n;
}

int foundationIndex(char letter) {
    switch (letter) {
        case 'D': return 0;
        case 'H': return 1;
        case 'S': return 2;
        case 'C': return 3;
        default: return -1;
    }
}

bool isTableau(char letter) { return letter >= '1' && letter <= '7'; }

// One card move; empty string when it was played.
std::string playMove(Table& t, char from, char to, int n) {
    std::vector<CardValue>* src = t.pile(from);
    std::vector<CardValue>* dst = t.pile(to);
    if (!src || !dst) return "names no pile";
    if (from == to) return "moves a pile onto itself";
    if (to == 'W') return "moves onto the waste";
    if (n < 1) return "moves no card";
    if (!isTableau(from) && n != 1) return "takes more than one card from the waste or a foundation";
    // Must come before the subtraction below, which is unsigned and would wrap around on a short
    // pile.
    if (static_cast<int>(src->size()) < n) return "takes more cards than the pile holds";
    const size_t start = src->size() - static_cast<size_t>(n);
    for (size_t i = start; i < src->size(); ++i)
        if (!(*src)[i].faceUp) return "takes a face-down card";
    // Only the lowest card of the run is judged against the target. The cards above it need no
    // check among themselves: each column starts with one face-up card, and whatever was laid on
    // it had to pass the same rule.
    const CardValue moving = (*src)[start];
    const int fi = foundationIndex(to);
    if (fi >= 0) {
        // Left empty for an empty foundation, so the rule can tell that case from a pile with
        // cards.
        std::optional<CardValue> bottom, top;
        if (!dst->empty()) {
            bottom = dst->front();
            top = dst->back();
        }
        if (!foundationAccepts(fi, bottom, top, moving, n)) return "is refused by the foundation";
    } else {
        std::optional<CardValue> top;
        if (!dst->empty()) top = dst->back();
        if (!tableauAccepts(top, moving)) return "is refused by the tableau pile";
    }
    // Copies before the source is cut. The two piles are different vectors, since equal letters
    // were refused above; inserting a vector's own range into itself would be invalid.
    dst->insert(dst->end(), src->begin() + static_cast<std::ptrdiff_t>(start), src->end());
    src->resize(start);
    // The card left face down on top of a tableau pile is turned up.
    if (isTableau(from) && !src->empty()) src->back().faceUp = true;
    return {};
}

}  // namespace

ReplayResult replaySolution(std::string_view dealCode, int cardsToDraw, std::string_view line) {
    ReplayResult r;
    if (auto err = dealCodeError(dealCode)) {
        r.error = "deal code: " + *err;
        return r;
    }
    if (cardsToDraw != 1 && cardsToDraw != 3) {
        r.error = "draw count must be 1 or 3";
        return r;
    }
    const std::vector<int> ids = parseDealCode(dealCode);
    const DealLayout& layout = dealLayout();
    Table t;
    for (int i = 0; i < 7; ++i) {
        // The layout lists positions in the deal code, and the last one pushed becomes the
        // column's top card, the only one turned up.
        for (int p : layout.tableau[i]) t.tableau[i].push_back(cardOf(ids[p]));
        t.tableau[i].back().faceUp = true;
    }
    for (int p : layout.stock) t.stock.push_back(cardOf(ids[p]));

    int tokenIndex = 0;
    size_t pos = 0;
    // An empty line skips the loop and ends as not won with 0 steps. A trailing space still gives
    // one more, empty token, which is a fault.
    while (pos <= line.size() && !line.empty()) {
        // Without a further space, find returns npos, and the minimum makes the token run to the
        // end of the line.
        const size_t end = std::min(line.find(' ', pos), line.size());
        const std::string_view token = line.substr(pos, end - pos);
        pos = end + 1;
        ++tokenIndex;
        auto fail = [&](const std::string& why) {
            r.error = "step " + std::to_string(tokenIndex) + " \"" + std::string(token) + "\" " + why;
            return r;
        };
        if (token.empty()) return fail("is empty (two spaces in a row)");
        // Tested ahead of the token's kind, so even an ignored "F" token is a fault after the win.
        if (t.won()) return fail("comes after the win");
        if (token.substr(0, 2) == "DR") {
            const auto n = decimal(token.substr(2));
            if (!n || *n < 1) return fail("is not a draw count");
            // Draws count one by one, so when the stock runs out midway the steps already made
            // stay in stepsPlayed.
            for (int d = 0; d < *n; ++d) {
                if (t.stock.empty()) return fail("draws from an empty stock");
                // The last draw may turn fewer cards: with 5 on the stock, draw three turns 3 and
                // then 2.
                for (int c = 0; c < cardsToDraw && !t.stock.empty(); ++c) {
                    CardValue card = t.stock.back();
                    t.stock.pop_back();
                    card.faceUp = true;
                    t.waste.push_back(card);
                }
                ++r.stepsPlayed;
            }
        } else if (token == "NEW") {
            if (!t.stock.empty()) return fail("turns the waste over while the stock holds cards");
            if (t.waste.empty()) return fail("turns over an empty waste");
            // Moving cards from the top of the waste reverses them, so the card drawn first is on
            // top of the stock again and the next pass runs in the same order.
            while (!t.waste.empty()) {
                CardValue card = t.waste.back();
                t.waste.pop_back();
                card.faceUp = false;
                t.stock.push_back(card);
            }
            ++r.stepsPlayed;
        } else if (token[0] == 'F') {
            // The table turns up exposed cards by itself.
        } else {
            int n = 1;
            if (token.size() == 2) {
                n = 1;
            } else if (token.size() >= 4) {
                // The count starts at the fourth character; the third may be any separator. "41-3"
                // moves 3 cards, while "41-" is too short for a count and is refused.
                const auto count = decimal(token.substr(3));
                if (!count) return fail("is not a move");
                n = *count;
            } else {
                return fail("is not a move");
            }
            const std::string why = playMove(t, token[0], token[1], n);
            if (!why.empty()) return fail(why);
            ++r.stepsPlayed;
        }
        // Stops here because pos is already past the end; going on would be needed only after a
        // space.
        if (end == line.size()) break;
    }
    r.won = t.won();
    if (!r.won) r.error = "the line ends with " + std::to_string(r.stepsPlayed) +
                          " steps played and cards left off the foundations";
    return r;
}

}  // namespace tw
