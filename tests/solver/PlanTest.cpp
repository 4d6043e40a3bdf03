/*
 * Checks how many draws a talon card costs, that shortening a plan removes wasted moves, and that
 * only a legal, winning plan becomes a solution line. The talon tests set the length and pointer
 * by hand and compare the route with counted draws. The shortening test solves shuffled deals,
 * spoils each plan with withDetour, and has the shortened line replayed through replaySolution, so
 * the result is judged by more than the planning code.
 */
#include <gtest/gtest.h>

#include "assist/solver/Plan.h"
#include "assist/solver/Replay.h"
#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace tw::solver {
namespace {

TEST(TalonRoute, DrawThreeReachesEveryThirdCardAndTheLast) {
    State s = initialState(orderedDealCode());
    s.talonLen = 7;
    // ptr counts the cards already passed, so index 1 is the waste's top. From 2, draws of three
    // move it to 5 and then 7, showing indices 4 and 6. After a turn-over it stops at 3, 6 and 7,
    // which adds indices 2 and 5. Indices 0 and 3 are never on top.
    s.ptr = 2;
    struct Case {
        int index;
        bool reachable;
        int before;
        bool turnOver;
        int after;
    };
    const Case cases[] = {
        {0, false, 0, false, 0}, {1, true, 0, false, 0}, {2, true, 2, true, 1}, {3, false, 0, false, 0},
        {4, true, 1, false, 0},  {5, true, 2, true, 2},  {6, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        const TalonRoute r = talonRoute(s, c.index, 3);
        EXPECT_EQ(r.reachable, c.reachable) << c.index;
        if (!c.reachable) continue;
        EXPECT_EQ(r.drawsBefore, c.before) << c.index;
        EXPECT_EQ(r.turnOver, c.turnOver) << c.index;
        EXPECT_EQ(r.drawsAfter, c.after) << c.index;
    }
}

TEST(TalonRoute, DrawOneReachesEveryCard) {
    State s = initialState(orderedDealCode());
    s.talonLen = 5;
    s.ptr = 3;
    EXPECT_EQ(talonRoute(s, 0, 1).cost(), 2 + 1 + 1);  // to the end, turn over, one draw
    EXPECT_EQ(talonRoute(s, 2, 1).cost(), 0);          // the waste's top
    EXPECT_EQ(talonRoute(s, 4, 1).cost(), 2);
    EXPECT_FALSE(talonRoute(s, 5, 1).reachable);
}

// Inserts, at the first chance, a card moved to another column and straight back.
std::vector<Move> withDetour(std::string_view code, int draw, const std::vector<Move>& plan) {
    State s = initialState(code);
    for (size_t idx = 0; idx < plan.size(); ++idx) {
        for (int i = 0; i < kColumns; ++i) {
            // The card left behind must already be face up. Otherwise the first move would turn a
            // card over, and moving back would not restore the position the rest of the plan
            // expects.
            if (s.len[i] < 2 || s.len[i] - 2 < s.down[i]) continue;  // needs a face-up card under the top
            const int x = s.top(i);
            for (int j = 0; j < kColumns; ++j) {
                const Move there{MoveKind::tableauToTableau, uint8_t(i), uint8_t(j), 1, uint8_t(x)};
                if (j == i || s.len[j] == 0 || !moveLegal(s, there, draw)) continue;
                std::vector<Move> out(plan.begin(), plan.begin() + static_cast<long>(idx));
                out.push_back(there);
                out.push_back({MoveKind::tableauToTableau, uint8_t(j), uint8_t(i), 1, uint8_t(x)});
                out.insert(out.end(), plan.begin() + static_cast<long>(idx), plan.end());
                return out;
            }
        }
        // Keeps s at the position just before the next planned move.
        applyMove(s, plan[idx]);
    }
    // No detour was possible anywhere in the plan; the caller then tries another deal.
    return {};
}

TEST(Plan, ShorteningTakesOutAMoveUndoneLater) {
    SeededRandom random(5);
    int checked = 0;
    for (int n = 0; n < 30 && checked < 3; ++n) {
        const std::string code = shuffledDealCode(random);
        const SolveResult r = solve(code, 1, Budget{20000, 0});
        if (r.verdict != Verdict::won) continue;
        const std::vector<Move> longer = withDetour(code, 1, r.plan);
        if (longer.empty()) continue;
        ++checked;
        const auto line = planToLine(code, 1, longer);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->steps, r.steps + 2);
        const auto shorter = planToLine(code, 1, shortenPlan(code, 1, longer));
        ASSERT_TRUE(shorter);
        // Shortening may also find waste in the solver's own plan, so the result can be below the
        // original step count.
        EXPECT_LE(shorter->steps, r.steps);
        EXPECT_TRUE(replaySolution(code, 1, shorter->line).won);
    }
    // Without this the test could pass with no plan ever spoiled, as the loop stops after 30
    // deals.
    EXPECT_EQ(checked, 3);
}

TEST(Plan, AnIllegalPlanGivesNoLine) {
    const std::string code = orderedDealCode();
    // The King of clubs of pile 1 cannot go to a foundation.
    EXPECT_FALSE(planToLine(code, 1, {{MoveKind::tableauToFoundation, 0, 0, 1, 51}}));
    EXPECT_FALSE(planToLine(code, 1, {}));  // legal but no win
}

}  // namespace
}  // namespace tw::solver
