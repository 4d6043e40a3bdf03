// Plans (card moves) turned into solution lines, and made shorter. A solution
// line is tokens separated by single spaces: "DRn" (n draws), "NEW" (turn the
// waste over), "xy" (one card from pile x to pile y) and "xy-n" (n cards);
// piles are W, D H S C (foundations) and 1 to 7 (tableau).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assist/solver/SolverState.h"

namespace tw::solver {

struct PlanLine {
    std::string line;
    int steps = 0;   // playback steps: each draw, each turn-over, each move
    int moves = 0;   // card moves only
    int passes = 0;  // turn-overs of the waste
};

// Plays the plan from the deal; moves are matched by the card they carry, so
// a plan with moves taken out still plays where it can. Nothing when a move
// is illegal or the plan does not end with every card on the foundations.
// With `played`, also the moves as played (talon indexes, columns and counts
// of the moment).
std::optional<PlanLine> planToLine(std::string_view dealCode, int cardsToDraw,
                                   const std::vector<Move>& plan, std::vector<Move>* played = nullptr);

// Takes out moves the win does not need (a move undone later, a detour) as
// long as the plan still wins with fewer playback steps.
// The result is as played.
std::vector<Move> shortenPlan(std::string_view dealCode, int cardsToDraw, std::vector<Move> plan);

}  // namespace tw::solver
