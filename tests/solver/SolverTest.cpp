/*
 * Holds each of the solver's verdicts against something outside it: wins are replayed by
 * replaySolution, proofs of unwinnable deals are repeated by BruteForce, and undecided is expected
 * when the node budget is too small. Seeds and node budgets are fixed, so each run sees the same
 * deals. Budget takes the node limit first and a time limit second; most tests leave the time at 0
 * so that the clock plays no part.
 */
#include <gtest/gtest.h>

#include "BruteForce.h"
#include "assist/solver/Replay.h"
#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace tw::solver {
namespace {

// Deals the solver proves unwinnable, each confirmed by the plain exhaustive
// search (found among shuffled deals of seed 99).
struct KnownDeal {
    // Part of the claim: a deal proved unwinnable in one draw mode may be winnable in the other.
    int draw;
    const char* code;
};
// The node budget test picks its deal by index 2, so reordering this list changes what that test
// runs.
const KnownDeal kUnwinnable[] = {
    {1, "52192329020315050649423222071018403813303727263931341650253317473648284135434409240112041411212045084651"},
    {1, "40413128375123503412302646113813102943254252021504220709081445164447390603481921350520270149321736331824"},
    {1, "11500239311637082451443445420120120732264719212203284817134635100449402543380652330905271441301836152923"},
    {3, "23475216103336030531324549220230402837195035242127422048152513391211140607341817410129093808465144430426"},
    {3, "45481404503437513023024118071924214731123922053201444017202811154603273336294226081052493825351613430609"},
    {3, "19322914282235441115202513394230041817434506242302121634384052483149465126503633070105104737034108092127"},
};

// A deal with no move at all: the tops are red Twos to Fives, the black cards
// that would go on them and every Ace lie face down, and nothing on the stock
// fits anywhere.
std::string noMoveDeal() {
    // One top per column. All are red, so none goes on another, and with every Ace hidden none can
    // reach a foundation. A black card would have to be a Four or lower to go on them, and those
    // are hidden too. The stock is left with black Fives to Kings and red Eights to Kings.
    const std::vector<int> tops = {2, 15, 3, 16, 4, 17, 5};
    const std::vector<int> hidden = {1, 14, 27, 40, 28, 41, 29, 42, 30, 43, 6,
                                     7, 8,  9,  10, 11, 12, 13, 18, 19, 20};
    // Zero marks a position not yet filled. The search for free numbers starts at 1, so it cannot
    // mistake the mark for a card.
    std::vector<int> ids(52, 0);
    const DealLayout& layout = dealLayout();
    size_t h = 0;
    for (int i = 0; i < 7; ++i) {
        const auto& col = layout.tableau[i];
        // Fills all but the last card of each column. The seven columns take 0 to 6 cards, 21 in
        // total, which is the length of hidden.
        for (size_t k = 0; k + 1 < col.size(); ++k) ids[col[k]] = hidden[h++];
        ids[col.back()] = tops[i];
    }
    int next = 1;
    auto used = [&](int n) {
        for (int v : ids)
            if (v == n) return true;
        return false;
    };
    // The stock gets the unused numbers in rising order. ids is scanned anew each time, so the
    // columns must be filled before this loop.
    for (int p : layout.stock) {
        while (used(next)) ++next;
        ids[p] = next++;
    }
    return dealCodeOf(ids);
}

TEST(Solver, EveryWinReplaysThroughTheRules) {
    for (int draw : {1, 3}) {
        SeededRandom random(7);
        int won = 0;
        for (int i = 0; i < 16; ++i) {
            const std::string code = shuffledDealCode(random);
            const SolveResult r = solve(code, draw, Budget{20000, 0});
            ASSERT_TRUE(r.error.empty()) << r.error;
            if (r.verdict != Verdict::won) continue;
            ++won;
            const ReplayResult replay = replaySolution(code, draw, r.solution);
            EXPECT_TRUE(replay.won) << code << " draw " << draw << ": " << replay.error;
            EXPECT_EQ(replay.stepsPlayed, r.steps);
        }
        // A solver that left every deal undecided would pass the checks above; this demands wins
        // in at least half of the 16 deals.
        EXPECT_GE(won, 8) << "draw " << draw;
    }
}

TEST(Solver, ProvesKnownUnwinnableDealsThatBruteForceConfirms) {
    for (const KnownDeal& d : kUnwinnable) {
        const SolveResult r = solve(d.code, d.draw, Budget{200000, 0});
        EXPECT_EQ(r.verdict, Verdict::unwinnable) << d.code << " draw " << d.draw;
        testing::BruteForce brute(d.code, d.draw);
        // gaveUp fails here as well, so the cap has to be large enough for the whole search to
        // finish.
        EXPECT_EQ(brute.run(300000), testing::Brute::unwinnable) << d.code;
    }
}

TEST(Solver, ADealWithoutAnyMoveIsUnwinnableInBothDrawModes) {
    const std::string code = noMoveDeal();
    // The code is built by hand, so it is checked first; a malformed deal would make the verdicts
    // below meaningless.
    ASSERT_FALSE(dealCodeError(code)) << *dealCodeError(code);
    for (int draw : {1, 3}) {
        EXPECT_EQ(solve(code, draw, Budget{1000, 0}).verdict, Verdict::unwinnable);
        testing::BruteForce brute(code, draw);
        // Only the stock can move, so few positions exist: 25 with draw one and 9 with draw three,
        // after which the turn-over leads back to the start.
        EXPECT_EQ(brute.run(10000), testing::Brute::unwinnable);
    }
}

TEST(Solver, SameNodeBudgetSameAnswer) {
    SeededRandom random(3);
    for (int i = 0; i < 4; ++i) {
        const std::string code = shuffledDealCode(random);
        const SolveResult a = solve(code, 3, Budget{5000, 0});
        const SolveResult b = solve(code, 3, Budget{5000, 0});
        EXPECT_EQ(a.verdict, b.verdict);
        EXPECT_EQ(a.solution, b.solution);
        EXPECT_EQ(a.nodes, b.nodes);
    }
}

// With a time budget the streamlined and the complete search take turns, each
// resumed where it stopped. A long time limit beside a node budget makes the
// turns end at fixed node counts, so this is deterministic.
TEST(Solver, TakingTurnsNeverContradictsOneSearchAfterTheOther) {
    constexpr int64_t kHour = 3600 * 1000;
    for (int draw : {1, 3}) {
        SeededRandom random(11);
        int decided = 0;
        for (int i = 0; i < 150; ++i) {
            const std::string code = shuffledDealCode(random);
            const SolveResult plain = solve(code, draw, Budget{4000, 0});
            const SolveResult turns = solve(code, draw, Budget{4000, kHour});
            EXPECT_LE(turns.nodes, 4000u);
            // A win by turns is replayed even where the plain search stays undecided and there is
            // no verdict to compare.
            if (turns.verdict == Verdict::won) {
                const ReplayResult replay = replaySolution(code, draw, turns.solution);
                EXPECT_TRUE(replay.won) << code << " draw " << draw << ": " << replay.error;
            }
            if (plain.verdict == Verdict::undecided || turns.verdict == Verdict::undecided)
                continue;
            // Counts deals where both searches reached a verdict. The minimum of 90 out of 150
            // below keeps the comparison from passing on undecided results.
            ++decided;
            EXPECT_EQ(plain.verdict, turns.verdict) << code << " draw " << draw;
        }
        EXPECT_GE(decided, 90) << "draw " << draw;
    }
    // Proofs need the complete search's later turns.
    for (const KnownDeal& d : kUnwinnable)
        EXPECT_EQ(solve(d.code, d.draw, Budget{200000, kHour}).verdict, Verdict::unwinnable)
            << d.code;
}

TEST(Solver, RefusesWhatItCannotSolve) {
    EXPECT_FALSE(solve("0102", 1, Budget{100, 0}).error.empty());
    EXPECT_FALSE(solve(orderedDealCode(), 2, Budget{100, 0}).error.empty());
    // Refused input must not be reported as a proof that the deal is unwinnable.
    EXPECT_EQ(solve("", 1, Budget{100, 0}).verdict, Verdict::undecided);
}

TEST(Solver, StopsAtTheNodeBudget) {
    // Its proof takes hundreds of positions.
    const KnownDeal& d = kUnwinnable[2];
    const SolveResult r = solve(d.code, d.draw, Budget{50, 0});
    EXPECT_EQ(r.verdict, Verdict::undecided);
    EXPECT_LE(r.nodes, 50u);
}

}  // namespace
}  // namespace tw::solver
