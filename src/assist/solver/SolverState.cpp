/*
 * Builds the starting table of a deal, works out how a talon card can be reached, and tests and
 * plays moves on the table. moveLegal only reads the state, while applyMove changes it in place
 * and checks nothing, so a doubtful move has to pass the first before it goes to the second. Both
 * depend on the talon pointer: taking a card shortens the list and moves the pointer, which
 * changes what talonRoute finds reachable next.
 */
#include "assist/solver/SolverState.h"

#include "core/DealCode.h"

namespace tw::solver {

State initialState(std::string_view dealCode) {
    State s;
    std::memset(&s, 0, sizeof s);
    const std::vector<int> ids = parseDealCode(dealCode);
    // When the code yields no cards, the caller gets an all-zero state, which won() does not count
    // as a win.
    if (ids.empty()) return s;
    const DealLayout& layout = dealLayout();
    for (int i = 0; i < kColumns; ++i) {
        const auto& positions = layout.tableau[i];
        for (int p : positions) s.col[i][s.len[i]++] = static_cast<uint8_t>(ids[p] - 1);
        // Only the last card of a column starts face up, so a column of 7 gets down = 6.
        s.down[i] = static_cast<uint8_t>(s.len[i] - 1);
    }
    // The stock's top (its last entry) is drawn first.
    const auto& stock = layout.stock;
    for (int k = static_cast<int>(stock.size()) - 1; k >= 0; --k) {
        const int c = ids[stock[k]] - 1;
        s.talon[s.talonLen++] = static_cast<uint8_t>(c);
        s.talonCards |= uint64_t{1} << c;
    }
    return s;
}

// Here p is the pointer value at which the card tops the waste, and k must be above zero. Take k =
// 3, 8 cards and the pointer at 6: index 7 (p = 8) is the short last draw and costs 1. Index 2 (p
// = 3) is behind the pointer, so it takes 1 draw to the end, the turn-over and 1 more draw, cost
// 3.
TalonRoute talonRoute(const State& s, int index, int k) {
    TalonRoute r;
    const int len = s.talonLen, w = s.ptr, p = index + 1;
    if (index < 0 || index >= len) return r;
    auto ceilDiv = [k](int a) { return (a + k - 1) / k; };
    if (p >= w && ((p - w) % k == 0 || p == len)) {
        r.reachable = true;
        r.drawsBefore = ceilDiv(p - w);
        return r;
    }
    // After a turn-over the draws stop at multiples of k, and at the end.
    if (p % k == 0 || p == len) {
        r.reachable = true;
        r.drawsBefore = ceilDiv(len - w);
        r.turnOver = true;
        r.drawsAfter = ceilDiv(p);
    }
    return r;
}

namespace {

// Acts only when the last face-up card has left; an emptied column has down = 0 and stays as it
// is.
void turnUp(State& s, int i) {
    if (s.down[i] > 0 && s.down[i] == s.len[i]) --s.down[i];
}

void takeFromTalon(State& s, int index) {
    const int c = s.talon[index];
    std::memmove(s.talon + index, s.talon + index + 1, static_cast<size_t>(s.talonLen - index - 1));
    --s.talonLen;
    s.talonCards &= ~(uint64_t{1} << c);
    s.ptr = static_cast<uint8_t>(index);  // the cards before it stay on the waste
}

bool fitsOnColumn(const State& s, int column, int card) {
    if (s.len[column] == 0) return cardRank(card) == 13;
    const int t = s.top(column);
    return cardRank(t) == cardRank(card) + 1 && cardRed(t) != cardRed(card);
}

bool fitsOnFoundation(const State& s, int card) {
    return s.found[cardSuit(card)] == cardRank(card) - 1;
}

}  // namespace

void applyMove(State& s, const Move& m) {
    switch (m.kind) {
        case MoveKind::talonToTableau:
            takeFromTalon(s, m.from);
            s.col[m.to][s.len[m.to]++] = m.card;
            break;
        case MoveKind::talonToFoundation:
            takeFromTalon(s, m.from);
            ++s.found[cardSuit(m.card)];
            break;
        case MoveKind::tableauToTableau: {
            const int start = s.len[m.from] - m.count;
            // Both offsets come from the old lengths, so the copy precedes the length updates. The
            // two columns must differ.
            std::memcpy(&s.col[m.to][s.len[m.to]], &s.col[m.from][start], m.count);
            s.len[m.to] = static_cast<uint8_t>(s.len[m.to] + m.count);
            s.len[m.from] = static_cast<uint8_t>(start);
            turnUp(s, m.from);
            break;
        }
        case MoveKind::tableauToFoundation:
            --s.len[m.from];
            ++s.found[cardSuit(m.card)];
            turnUp(s, m.from);
            break;
        case MoveKind::foundationToTableau:
            --s.found[m.from];
            s.col[m.to][s.len[m.to]++] = m.card;
            break;
    }
}

bool moveLegal(const State& s, const Move& m, int cardsToDraw) {
    switch (m.kind) {
        case MoveKind::talonToTableau:
        case MoveKind::talonToFoundation: {
            // Removing an earlier step from a plan can shift talon indexes; comparing the card
            // catches a move that now points at another one.
            if (m.from >= s.talonLen || s.talon[m.from] != m.card) return false;
            if (!talonRoute(s, m.from, cardsToDraw).reachable) return false;
            return m.kind == MoveKind::talonToFoundation ? fitsOnFoundation(s, m.card)
                                                         : m.to < kColumns && fitsOnColumn(s, m.to, m.card);
        }
        case MoveKind::tableauToTableau: {
            if (m.from >= kColumns || m.to >= kColumns || m.from == m.to || m.count == 0) return false;
            if (m.count > s.len[m.from] - s.down[m.from]) return false;
            if (s.len[m.to] + m.count > kColumnCapacity) return false;
            const int start = s.len[m.from] - m.count;
            return s.col[m.from][start] == m.card && fitsOnColumn(s, m.to, m.card);
        }
        case MoveKind::tableauToFoundation:
            // Having more cards than face-down ones also proves the column is not empty before
            // top() reads it.
            return m.from < kColumns && s.len[m.from] > s.down[m.from] && s.top(m.from) == m.card &&
                   fitsOnFoundation(s, m.card);
        case MoveKind::foundationToTableau:
            return m.from < 4 && s.found[m.from] > 0 && makeCard(m.from, s.found[m.from]) == m.card &&
                   m.to < kColumns && fitsOnColumn(s, m.to, m.card);
    }
    return false;
}

}  // namespace tw::solver
