#include <gtest/gtest.h>

#include "assist/solver/Replay.h"
#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace tw {
namespace {

// The unshuffled deal: face up the King of clubs on pile 1, the Jack of clubs
// on pile 2 and the Queen of hearts on pile 7; the stock holds "01" to "24".
const std::string kOrdered = orderedDealCode();

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= line.size()) {
        const size_t end = std::min(line.find(' ', pos), line.size());
        out.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::string join(const std::vector<std::string>& t) {
    std::string s;
    for (const auto& x : t) s += (s.empty() ? "" : " ") + x;
    return s;
}

TEST(Replay, RefusesFaultsNamingTheStep) {
    struct Case {
        std::string line;
        int draw;
        std::string fault;  // part of the message
    };
    const std::vector<Case> cases = {
        {"DR24 DR1", 1, "step 2 \"DR1\" draws from an empty stock"},
        {"DR1 NEW", 1, "step 2 \"NEW\" turns the waste over while the stock holds cards"},
        {"NEW", 1, "step 1 \"NEW\" turns the waste over while the stock holds cards"},
        {"DR8 DR1", 3, "step 2 \"DR1\" draws from an empty stock"},
        {"72", 1, "step 1 \"72\" is refused by the tableau pile"},  // Queen of hearts on the Jack of clubs
        {"7D", 1, "step 1 \"7D\" is refused by the foundation"},
        {"72-2", 1, "step 1 \"72-2\" takes a face-down card"},
        {"11", 1, "step 1 \"11\" moves a pile onto itself"},
        {"1W", 1, "step 1 \"1W\" moves onto the waste"},
        {"X1", 1, "step 1 \"X1\" names no pile"},
        {"DR1 W1-2", 1, "step 2 \"W1-2\" takes more than one card"},
        {"DR1  W1", 1, "step 2 \"\" is empty"},
        {"DRx", 1, "step 1 \"DRx\" is not a draw count"},
        {"7", 1, "step 1 \"7\" is not a move"},
        {"", 1, "cards left off the foundations"},
        {"DR3", 1, "the line ends with 3 steps played"},
    };
    for (const Case& c : cases) {
        const ReplayResult r = replaySolution(kOrdered, c.draw, c.line);
        EXPECT_FALSE(r.won) << c.line;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << c.line << " -> " << r.error;
    }
}

TEST(Replay, ATokenStartingWithFIsNoStep) {
    const ReplayResult r = replaySolution(kOrdered, 1, "F7 DR1");
    EXPECT_EQ(r.stepsPlayed, 1);
}

TEST(Replay, PlaysTheTableAsThePlaybackDoes) {
    // Draw three pulls what is left, and the turn-over restores the order:
    // 8 draws empty the stock, the 9th needs a turn-over first.
    EXPECT_NE(replaySolution(kOrdered, 3, "DR8 NEW DR8").error.find("cards left off"), std::string::npos);
    // Passes through the stock and back are legal steps of their own.
    const ReplayResult r = replaySolution(kOrdered, 1, "DR24 NEW DR24 NEW");
    EXPECT_EQ(r.stepsPlayed, 50);
}

TEST(Replay, RefusesACorruptedSolutionAtTheCorruptedStep) {
    SeededRandom random(11);
    int checked = 0;
    while (checked < 3) {
        const std::string code = shuffledDealCode(random);
        const auto solved = solver::solve(code, 1, solver::Budget{20000, 0});
        if (solved.verdict != solver::Verdict::won) continue;
        ++checked;
        ASSERT_TRUE(replaySolution(code, 1, solved.solution).won);
        auto t = tokens(solved.solution);
        // Dropping the last token leaves a card off; doubling a move breaks it.
        auto shorter = t;
        shorter.pop_back();
        EXPECT_FALSE(replaySolution(code, 1, join(shorter)).won);
        auto extra = t;
        extra.push_back("DR1");
        const ReplayResult after = replaySolution(code, 1, join(extra));
        EXPECT_NE(after.error.find("step " + std::to_string(extra.size()) + " \"DR1\" comes after the win"),
                  std::string::npos)
            << after.error;
        // The first move onto a foundation, sent to the wrong foundation.
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i].size() == 2 && (t[i][1] == 'D' || t[i][1] == 'H' || t[i][1] == 'S' || t[i][1] == 'C')) {
                auto wrong = t;
                wrong[i][1] = t[i][1] == 'D' ? 'C' : 'D';
                const ReplayResult r = replaySolution(code, 1, join(wrong));
                EXPECT_FALSE(r.won);
                EXPECT_EQ(r.error.rfind("step " + std::to_string(i + 1) + " ", 0), 0u) << r.error;
                break;
            }
        }
    }
}

}  // namespace
}  // namespace tw
