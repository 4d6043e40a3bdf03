// The daily records read from every saved-game fixture by class and member
// names, and built back into the graph: the same JSON always, the same bytes
// wherever the file was written from records built by adding.
#include <gtest/gtest.h>

#include <cctype>

#include "../nrbf/TestFiles.h"
#include "daily/DailyGraph.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace tw {
namespace {

using nrbf::test::fixtureDir;
using nrbf::test::readBytes;
using nrbf::test::readText;

class DailyFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(DailyFixture, RecordsWriteBackIntoTheGraph) {
    const std::vector<std::uint8_t> in = readBytes(fixtureDir() / (GetParam() + ".dat"));
    nrbf::Graph g = nrbf::read(in);
    auto* root = const_cast<nrbf::ObjectNode*>(g.rootObject());
    const std::optional<DailyChallengeData> d = dailyFromGraph(root->get("dailyChallengeData"));
    nrbf::Builder b(g, nrbf::savedGameSchema());
    root->set("dailyChallengeData", d ? dailyToGraph(*d, b) : nrbf::Value(nrbf::Null{}));
    EXPECT_EQ(nrbf::renderJson(g), readText(fixtureDir() / (GetParam() + ".json")));
    // One MonthData under two years and one DayData in three months become
    // copies here, which the bytes show; the JSON writes shared objects in full.
    if (GetParam() != "shared-refs") {
        EXPECT_EQ(nrbf::write(g), in);
    }
}

std::string name(const ::testing::TestParamInfo<std::string>& info) {
    std::string s = info.param;
    for (char& ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DailyFixture,
                         ::testing::ValuesIn(nrbf::test::fixtureNames(false)), name);

DailyChallengeData dailyYears() {
    nrbf::Graph g = nrbf::readFile((fixtureDir() / "daily-years.dat").string());
    return *dailyFromGraph(g.rootObject()->get("dailyChallengeData"));
}

TEST(DailyGraph, DailyYearsReadsAsItsRecords) {
    const DailyChallengeData d = dailyYears();
    std::vector<int> order;
    for (const auto& [y, _] : d.years) order.push_back(y);
    EXPECT_EQ(order, (std::vector<int>{2022, 2021, 2023, 2024, 2025}));
    EXPECT_EQ(d.GetMonthData(2024, 2).nbDays(), 29);
    EXPECT_EQ(d.GetMonthData(2023, 2).nbDays(), 28);
    using R = RewardMaterial;
    EXPECT_EQ(d.GetMonthData(2021, 9).CupEarned(), R::gold);
    EXPECT_EQ(d.GetMonthData(2022, 2).CupEarned(), R::silver);
    EXPECT_EQ(d.GetMonthData(2023, 7).CupEarned(), R::bronze);
    EXPECT_EQ(d.GetMonthData(2023, 8).crowns, 19);
    EXPECT_EQ(d.GetMonthData(2024, 3).CupEarned(), R::silver);
    EXPECT_EQ(d.GetMonthData(2024, 12).CupEarned(), R::none);
    const DayData& today = d.GetDayData(2025, 3, 2);
    EXPECT_EQ(today.challengesDone, 2);
    EXPECT_FALSE(today.allChallengesDone);
    // The totals agree with the days, as recording keeps them.
    int crowns = 0, jeweled = 0, trophies = 0;
    for (const auto& [y, year] : d.years) {
        for (const auto& [m, month] : year.months) {
            crowns += month.crowns;
            trophies += month.CupEarnedCount();
            int complete = 0;
            for (const DayData& day : month.days) {
                complete += day.allChallengesDone;
                jeweled += day.doneOnReleasedDay;
            }
            EXPECT_EQ(complete, month.crowns) << y << "-" << m;
        }
    }
    EXPECT_EQ(d.totalCrowns, crowns);
    EXPECT_EQ(d.totalJeweledCrowns, jeweled);
    EXPECT_EQ(d.totalTrophies, trophies);
}

TEST(DailyGraph, ANullRootReadsAsNone) {
    nrbf::Graph g = nrbf::readFile((fixtureDir() / "new-gamedata.dat").string());
    EXPECT_FALSE(dailyFromGraph(g.rootObject()->get("dailyChallengeData")).has_value());
}

TEST(DailyGraph, TheWrongShapeIsAnError) {
    nrbf::Graph g;
    nrbf::Builder b(g, nrbf::savedGameSchema());
    nrbf::ObjectNode* wrong = b.object("DailyChallengeData");
    // A year whose value is a month.
    wrong->set("years", b.dictionary(nrbf::FieldType::int32(), nrbf::FieldType::cls("MonthData"),
                                     {{std::int32_t{2024}, nrbf::Value(b.object("MonthData"))}}));
    EXPECT_THROW(dailyFromGraph(nrbf::Value(wrong)), nrbf::NrbfError);
    EXPECT_THROW(dailyFromGraph(b.enumValue("GameState", 1)), nrbf::NrbfError);
}

}  // namespace
}  // namespace tw
