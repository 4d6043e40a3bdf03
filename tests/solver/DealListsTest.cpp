// The committed daily deal lists: counts, codes, uniqueness, a sample of
// solutions replayed, and the grading of the three blocks. (`make
// check-deals` replays every line.)
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assist/solver/Difficulty.h"
#include "assist/solver/Replay.h"
#include "core/DealCode.h"

namespace tw {
namespace {

// Lines per block. Indices 0 to 1099 are the easy block, 1100 to 2199 the medium one and 2200 to
// 3299 the hard one.
constexpr size_t kBlock = 1100;

// A file that cannot be opened gives an empty list rather than an error. A newline at the end of
// the file adds no empty last entry.
std::vector<std::string> lines(const std::string& name) {
    std::ifstream in(std::string(TW_SOURCE_ASSETS) + "/deals/" + name, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// One draw mode with its two files, paired by line: solution i belongs to code i and is replayed
// with this draw count.
struct Lists {
    int draw;
    const char* codes;
    const char* solutions;
};
const Lists kLists[] = {{1, "gamecodes_1card.txt", "solutions_1card.txt"},
                        {3, "gamecodes_3cards.txt", "solutions_3cards.txt"}};

TEST(DealLists, HoldThreeBlocksOfValidDistinctDeals) {
    for (const Lists& l : kLists) {
        const auto codes = lines(l.codes);
        const auto solutions = lines(l.solutions);
        ASSERT_GE(codes.size(), 3 * kBlock) << l.codes;
        EXPECT_EQ(solutions.size(), codes.size()) << l.solutions;
        std::set<std::string> seen;
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_FALSE(dealCodeError(codes[i])) << l.codes << " line " << i;
            EXPECT_TRUE(seen.insert(codes[i]).second) << l.codes << " line " << i << " twice";
        }
    }
}

TEST(DealLists, SampledSolutionsReplayToAWin) {
    for (const Lists& l : kLists) {
        const auto codes = lines(l.codes);
        const auto solutions = lines(l.solutions);
        ASSERT_EQ(codes.size(), solutions.size());
        // The step of 97 shares no factor with the block size, so the samples fall at different
        // offsets in each block. For 3300 lines it replays 35 deals, the last at index 3298.
        for (size_t i = 0; i < codes.size(); i += 97) {
            const ReplayResult r = replaySolution(codes[i], l.draw, solutions[i]);
            EXPECT_TRUE(r.won) << l.codes << " line " << i << ": " << r.error;
        }
    }
}

TEST(DealLists, EveryHarderDealIsHarderThanTheEasyMedian) {
    for (const Lists& l : kLists) {
        const auto codes = lines(l.codes);
        const auto solutions = lines(l.solutions);
        ASSERT_GE(codes.size(), 3 * kBlock);
        ASSERT_EQ(codes.size(), solutions.size());
        // Covers exactly three blocks; lines past them are not graded here.
        std::vector<double> value(3 * kBlock);
        for (size_t i = 0; i < value.size(); ++i)
            value[i] = solver::difficultyOf(codes[i], l.draw, solutions[i]).value;
        // Works on a copy of the block, because nth_element reorders its range and the values must
        // stay in line order for the check of single deals below. For 1100 values, index 550 is
        // the upper of the two middle ones.
        auto medianOf = [&](size_t block) {
            std::vector<double> v(value.begin() + static_cast<long>(block * kBlock),
                                  value.begin() + static_cast<long>((block + 1) * kBlock));
            std::nth_element(v.begin(), v.begin() + static_cast<long>(kBlock / 2), v.end());
            return v[kBlock / 2];
        };
        const double easy = medianOf(0), medium = medianOf(1), hard = medianOf(2);
        // Every single medium and hard deal must lie strictly above the easy median, which is
        // stricter than comparing medians alone.
        for (size_t i = kBlock; i < 3 * kBlock; ++i)
            EXPECT_GT(value[i], easy) << l.codes << " line " << i;
        EXPECT_LT(easy, medium) << l.codes;
        EXPECT_LT(medium, hard) << l.codes;
    }
}

// Deals the greedy player wins land in the easy block, never in the hard one.
TEST(Difficulty, GreedyWinsWeighLessThanGreedyLosses) {
    const auto codes = lines("gamecodes_1card.txt");
    const auto solutions = lines("solutions_1card.txt");
    ASSERT_GE(codes.size(), 3 * kBlock);
    int greedyWinsEasy = 0, greedyWinsHard = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        greedyWinsEasy += solver::greedyPlay(codes[i], 1).won;
        greedyWinsHard += solver::greedyPlay(codes[2 * kBlock + i], 1).won;
    }
    EXPECT_GT(greedyWinsEasy, 0);
    EXPECT_EQ(greedyWinsHard, 0);
}

}  // namespace
}  // namespace tw
