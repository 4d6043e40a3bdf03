/*
 * Turns deal codes into lists of identity numbers and back, checks them, and produces ordered or
 * shuffled ones. Reading goes piece by piece through parseIdentity, with dealCodeError as the gate
 * that parseDealCode passes before it converts anything; writing goes through identityString. No
 * state is kept between calls apart from the deal layout, which is built on first use and then
 * shared.
 */
#include "core/DealCode.h"

namespace tw {

std::string identityString(int n) {
    std::string s = std::to_string(n);
    return n < 10 ? "0" + s : s;
}

int parseIdentity(std::string_view piece) {
    if (piece.size() != 2) return 0;
    // Both characters must be digits, so " 7" and "+7" give 0 just as the out-of-range "00" and
    // "53" do.
    if (piece[0] < '0' || piece[0] > '9' || piece[1] < '0' || piece[1] > '9') return 0;
    const int n = (piece[0] - '0') * 10 + (piece[1] - '0');
    return (n >= 1 && n <= kCardCount) ? n : 0;
}

std::optional<std::string> dealCodeError(std::string_view code) {
    // Checked first because the loop's substr calls rely on it: a start beyond the end of the text
    // would throw.
    if (code.size() != static_cast<size_t>(kDealCodeLength)) {
        return "length " + std::to_string(code.size()) + ", expected " +
               std::to_string(kDealCodeLength);
    }
    // Indexed by identity number, slot 0 unused. 52 valid pieces without a repeat must cover all
    // 52 cards, so no separate search for absent ones is needed.
    std::array<bool, kCardCount + 1> seen{};
    for (int k = 0; k < kCardCount; ++k) {
        const std::string_view piece = code.substr(static_cast<size_t>(2 * k), 2);
        const int n = parseIdentity(piece);
        if (n == 0) {
            return "piece " + std::to_string(k) + " \"" + std::string(piece) + "\" names no card";
        }
        if (seen[n]) return "card \"" + std::string(piece) + "\" appears twice";
        seen[n] = true;
    }
    return std::nullopt;
}

std::vector<int> parseDealCode(std::string_view code) {
    if (dealCodeError(code)) return {};
    std::vector<int> ids;
    ids.reserve(kCardCount);
    for (int k = 0; k < kCardCount; ++k) ids.push_back(parseIdentity(code.substr(2 * k, 2)));
    return ids;
}

std::string dealCodeOf(const std::vector<int>& identities) {
    std::string s;
    s.reserve(identities.size() * 2);
    for (int n : identities) s += identityString(n);
    return s;
}

std::vector<std::string> splitDealList(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t lf = text.find('\n', start);
        // The rest after the last line feed is always an entry, even when empty: "a\nb\n" gives
        // "a", "b" and "", and empty text gives one empty entry.
        if (lf == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

std::string orderedDealCode() {
    std::vector<int> ids;
    for (int n = 1; n <= kCardCount; ++n) ids.push_back(n);
    return dealCodeOf(ids);
}

std::string shuffledDealCode(Random& random) {
    std::vector<int> ids;
    for (int n = 1; n <= kCardCount; ++n) ids.push_back(n);
    shuffleLikeTheGame(ids, random);
    return dealCodeOf(ids);
}

const DealLayout& dealLayout() {
    static const DealLayout layout = [] {
        DealLayout l;
        // The stock holds the cards in code order, so its top is position 51,
        // and the deal takes from the top: one card to pile 0, two to pile 1...
        int top = kCardCount - 1;
        // Pile 0 gets position 51, pile 1 gets 50 and 49, and pile 6 gets 30 down to 24. After
        // these 28 cards top is 23, so the stock keeps positions 0 to 23.
        for (int i = 0; i < 7; ++i) {
            for (int c = 0; c <= i; ++c) l.tableau[i].push_back(top--);
        }
        for (int p = 0; p <= top; ++p) l.stock.push_back(p);
        return l;
    }();
    return layout;
}

}  // namespace tw
