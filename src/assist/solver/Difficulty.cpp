/*
 * Rates a deal by combining how a simple greedy player fares on it with the length of a given
 * solution. greedyPlay sets up the deal and keeps asking greedyMove for one move; when there is
 * none it draws, and at the end of the talon it starts another pass if the last one brought a
 * move. difficultyOf adds that outcome to the moves and passes counted in the solution line, which
 * it reads without playing it.
 */
#include "assist/solver/Difficulty.h"

#include <algorithm>

#include "assist/solver/SolverState.h"

namespace tw::solver {

namespace {

// An empty column takes only a King; otherwise the card must be one rank lower and of the other
// colour, as a black 7 on a red 8.
bool fits(const State& s, int column, int card) {
    if (s.len[column] == 0) return cardRank(card) == 13;
    const int t = s.top(column);
    return cardRank(t) == cardRank(card) + 1 && cardRed(t) != cardRed(card);
}

// An Ace, rank 1, fits when the suit's entry is 0.
bool fitsFoundation(const State& s, int card) { return s.found[cardSuit(card)] == cardRank(card) - 1; }

// One greedy move, or false when only drawing is left.
bool greedyMove(State& s) {
    const int wasteIndex = s.ptr - 1;
    // ptr is one past the waste's top card in the talon; at 0 no card is open and -1 stands for
    // none.
    const int wasteCard = wasteIndex >= 0 ? s.talon[wasteIndex] : -1;
    for (int i = 0; i < kColumns; ++i) {
        if (s.len[i] && fitsFoundation(s, s.top(i))) {
            applyMove(s, {MoveKind::tableauToFoundation, uint8_t(i), 0, 1, uint8_t(s.top(i))});
            return true;
        }
    }
    if (wasteCard >= 0 && fitsFoundation(s, wasteCard)) {
        applyMove(s, {MoveKind::talonToFoundation, uint8_t(wasteIndex), 0, 1, uint8_t(wasteCard)});
        return true;
    }
    // The whole face-up run of the column with the most face-down cards first.
    int bestFrom = -1, bestTo = -1;
    for (int i = 0; i < kColumns; ++i) {
        // Columns without face-down cards are skipped, so each such move uncovers one and runs
        // cannot shuttle back and forth. Ties keep the lower column.
        if (s.down[i] == 0 || (bestFrom >= 0 && s.down[i] <= s.down[bestFrom])) continue;
        const int c = s.col[i][s.down[i]];
        for (int j = 0; j < kColumns; ++j) {
            if (j != i && fits(s, j, c)) {
                bestFrom = i;
                bestTo = j;
                break;
            }
        }
    }
    if (bestFrom >= 0) {
        const int p = s.down[bestFrom];
        // The run starts just above the face-down cards: with 6 cards, 4 of them face down, it
        // starts at index 4 and holds 2.
        applyMove(s, {MoveKind::tableauToTableau, uint8_t(bestFrom), uint8_t(bestTo),
                      uint8_t(s.len[bestFrom] - p), s.col[bestFrom][p]});
        return true;
    }
    if (wasteCard >= 0) {
        for (int j = 0; j < kColumns; ++j) {
            if (fits(s, j, wasteCard)) {
                applyMove(s, {MoveKind::talonToTableau, uint8_t(wasteIndex), uint8_t(j), 1,
                              uint8_t(wasteCard)});
                return true;
            }
        }
    }
    return false;
}

}  // namespace

GreedyOutcome greedyPlay(std::string_view dealCode, int k) {
    GreedyOutcome out;
    State s = initialState(dealCode);
    // Other draw counts return the default outcome, with nothing played.
    if (k != 1 && k != 3) return out;
    int movesThisPass = 0;
    // Each move is progress (a card up, a card turned, the talon shorter) and a
    // pass without a move ends the game, so this ends; the cap is a guard.
    for (int guard = 0; guard < 5000 && !s.won(); ++guard) {
        if (greedyMove(s)) {
            ++out.moves;
            ++movesThisPass;
            continue;
        }
        if (s.ptr < s.talonLen) {
            // The last draw is cut to what is left: from 22 of 24 with k at 3, ptr becomes 24.
            s.ptr = static_cast<uint8_t>(std::min<int>(s.ptr + k, s.talonLen));
        } else if (s.talonLen > 0 && movesThisPass > 0) {
            // The count restarts with each pass, so a full pass without a move ends the game.
            s.ptr = 0;
            movesThisPass = 0;
        } else {
            break;
        }
    }
    out.won = s.won();
    out.foundationCards = s.foundationCount();
    return out;
}

Difficulty difficultyOf(std::string_view dealCode, int k, std::string_view line) {
    Difficulty d;
    d.greedy = greedyPlay(dealCode, k);
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view token = line.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty() || token[0] == 'F') continue;
        if (token == "NEW") {
            ++d.solutionPasses;
        } else if (token.substr(0, 2) != "DR") {
            ++d.solutionMoves;
        }
    }
    // A lost greedy game with 12 cards home gives 20 + 40 / 2 = 40; a solution of 90 moves and 2
    // turn-overs adds 9 and 4, making 53. A greedy win drops the first part to 0.
    d.value = (d.greedy.won ? 0.0 : 20.0 + (52 - d.greedy.foundationCards) / 2.0) +
              d.solutionMoves / 10.0 + 2.0 * d.solutionPasses;
    return d;
}

}  // namespace tw::solver
