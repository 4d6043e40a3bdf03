// Solves a deal of thoughtful Klondike (every card known) under the game's
// rules: draw one or three, unlimited turn-overs of the waste, foundation
// cards may come back, any face-up run may move, only Kings fill an empty
// column. Pure and single-threaded: the same deal, draw count and node
// budget always give the same answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assist/solver/SolverState.h"

namespace tw::solver {

enum class Verdict { won, unwinnable, undecided };
const char* verdictName(Verdict v);  // "won", "unwinnable", "undecided"

// Zero means no limit. With only a node limit the answer is deterministic.
struct Budget {
    uint64_t maxNodes = 0;
    int64_t maxMillis = 0;
};

struct SolveResult {
    Verdict verdict = Verdict::undecided;
    std::vector<Move> plan;  // the shortened winning plan (won only)
    std::string solution;    // the plan as a solution line (won only)
    int steps = 0;           // playback steps of the solution (a draw, a turn-over, a move)
    uint64_t nodes = 0;      // positions expanded
    double millis = 0;
    size_t memoryBytes = 0;  // the largest search's tables and stack
    std::string error;  // set when the deal code or draw count cannot be solved
};

SolveResult solve(std::string_view dealCode, int cardsToDraw, const Budget& budget);

}  // namespace tw::solver
