// Plays a solution line on a table of its own, built from the deal layout
// and judged by the game's placement rules, token by token as the solution
// playback applies them. Independent of the solver on purpose: it is what
// checks the solver.
#pragma once

#include <string>
#include <string_view>

namespace tw {

struct ReplayResult {
    bool won = false;     // all 52 cards on the foundations at the end
    std::string error;    // empty, or the first fault, naming the step
    int stepsPlayed = 0;  // playback steps carried out before the fault or the end
};

// Tokens: "DRn" (n draws of the draw count), "NEW" (turn the waste over, only
// with an empty stock), a token starting with "F" (ignored), "xy" and "xy?n"
// (1 or n cards from pile x to pile y; W, D H S C, 1 to 7). A draw from an
// empty stock, a turn-over with cards left on the stock, a face-down card in a
// moved run, any illegal placement, and tokens after the win are faults.
ReplayResult replaySolution(std::string_view dealCode, int cardsToDraw, std::string_view solutionLine);

}  // namespace tw
