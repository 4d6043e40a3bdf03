#include <gtest/gtest.h>

#include "assist/solver/Replay.h"
#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace tw::solver {
namespace {

TEST(Solver, EveryWinReplaysThroughTheRules) {
    for (int draw : {1, 3}) {
        SeededRandom random(7);
        int won = 0;
        for (int i = 0; i < 40; ++i) {
            const std::string code = shuffledDealCode(random);
            const SolveResult r = solve(code, draw, Budget{20000, 0});
            if (r.verdict != Verdict::won) continue;
            ++won;
            const ReplayResult replay = replaySolution(code, draw, r.solution);
            EXPECT_TRUE(replay.won) << code << " draw " << draw << ": " << replay.error;
            EXPECT_EQ(replay.stepsPlayed, r.steps);
        }
        EXPECT_GT(won, 20) << "draw " << draw;
    }
}

}  // namespace
}  // namespace tw::solver
