// How hard a deal is for a person, for grading the daily deal lists.
//
// The player model is a greedy player who sees only the table (the waste's top
// card, never the stock) and takes the first useful move: a card to a
// foundation, a run that turns up a face-down card, the waste card onto the
// tableau, else a draw; a pass through the stock without any move ends the
// game. The measure adds to that outcome the length of the recorded
// solution and its number of passes through the waste:
//
//   difficulty = (greedy player wins ? 0 : 20 + (52 - cards the greedy player
//                 got to the foundations) / 2)
//              + card moves of the solution / 10
//              + 2 * turn-overs of the waste in the solution
#pragma once

#include <string_view>

namespace tw::solver {

struct GreedyOutcome {
    bool won = false;
    int foundationCards = 0;  // where the greedy player got stuck
    int moves = 0;            // its card moves, draws not counted
};

GreedyOutcome greedyPlay(std::string_view dealCode, int cardsToDraw);

struct Difficulty {
    GreedyOutcome greedy;
    int solutionMoves = 0;
    int solutionPasses = 0;
    double value = 0;
};

// The measure for a deal and its solution line (tokens as in Plan.h).
Difficulty difficultyOf(std::string_view dealCode, int cardsToDraw, std::string_view solutionLine);

}  // namespace tw::solver
