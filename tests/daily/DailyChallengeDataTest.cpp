/*
 * Checks the daily challenge records from the smallest piece up: the cup a month's crowns earn,
 * the state of one day, the shape of a year, and then the whole record set. In the later tests a
 * year has to be added before wins are recorded, and each win passes the challenge's date, its
 * number and the current moment. One completed day moves the month's crowns and the running totals
 * together, so the tests compare these after each step or at the end.
 */
#include <gtest/gtest.h>

#include "daily/DailyChallengeData.h"

namespace tw {
namespace {

// Builds a moment at noon unless told otherwise. The result of fromParts is dereferenced
// unchecked, so pass real calendar dates only.
DateTime at(int y, int mo, int d, int h = 12, int mi = 0) {
    return *DateTime::fromParts(y, mo, d, h, mi);
}

TEST(MonthData, CupFollowsTheCrownThresholds) {
    using R = RewardMaterial;
    struct Case {
        int nbDays, crowns;
        R cup;
        int count;
    };
    // Each month length is probed on both sides of a threshold. Bronze starts at 10 and silver at
    // 20, but gold needs crowns equal to the month's days: 28 crowns are gold in a 28-day month
    // and silver in a 29-day one. An impossible 29 of 28 yields no cup rather than gold.
    const Case cases[] = {
        {28, 0, R::none, 0},    {28, 9, R::none, 0},    {28, 10, R::bronze, 1},
        {28, 19, R::bronze, 1}, {28, 20, R::silver, 2}, {28, 27, R::silver, 2},
        {28, 28, R::gold, 3},   {28, 29, R::none, 0},   {29, 28, R::silver, 2},
        {29, 29, R::gold, 3},   {30, 29, R::silver, 2}, {30, 30, R::gold, 3},
        {31, 10, R::bronze, 1}, {31, 20, R::silver, 2}, {31, 30, R::silver, 2},
        {31, 31, R::gold, 3},
    };
    for (const Case& c : cases) {
        MonthData m(c.nbDays);
        m.crowns = c.crowns;
        EXPECT_EQ(m.CupEarned(), c.cup) << c.crowns << " of " << c.nbDays;
        EXPECT_EQ(m.CupEarnedCount(), c.count) << c.crowns << " of " << c.nbDays;
    }
    // The numeric values run against the cup counts: gold is 1 here but counts as three cups,
    // bronze is 3 and counts as one. Don't derive one from the other.
    EXPECT_EQ(static_cast<int>(RewardMaterial::gold), 1);
    EXPECT_EQ(static_cast<int>(RewardMaterial::bronze), 3);
}

TEST(DayData, AChallengeWonTwiceCountsOnce) {
    DayData d;
    d.ChallengeDone(2);
    d.ChallengeDone(2);
    EXPECT_EQ(d.challengesDone, 1);
    EXPECT_TRUE(d.challenge2Done);
    EXPECT_FALSE(d.allChallengesDone);
    EXPECT_TRUE(d.locked);
}

TEST(DayData, AnyOrderCompletesAndUnlocksTheDay) {
    DayData d;
    for (int n : {0, 4, -1}) d.ChallengeDone(n);
    EXPECT_EQ(d, DayData{});  // no such challenge: nothing changes
    d.ChallengeDone(3);
    d.ChallengeDone(1);
    EXPECT_FALSE(d.allChallengesDone);
    d.ChallengeDone(2);
    EXPECT_EQ(d.challengesDone, 3);
    EXPECT_TRUE(d.allChallengesDone);
    EXPECT_FALSE(d.locked);
    // ChallengeDone is given no date, so completing the day this way leaves this flag unset;
    // RecordChallengeWin, which receives the current moment, is what sets it.
    EXPECT_FALSE(d.doneOnReleasedDay);
}

TEST(YearData, HasTwelveMonthsOfTheirCalendarLength) {
    struct Case {
        int year, february, total;
    };
    // The century years cover both sides of the leap rule: 1900 is divisible by 100 but not by 400
    // and has 28 days in February, while 2000 has 29.
    for (const Case& c :
         {Case{2024, 29, 366}, Case{2023, 28, 365}, Case{1900, 28, 365}, Case{2000, 29, 366}}) {
        const YearData y = YearData::Create(c.year);
        ASSERT_EQ(y.months.size(), 12u);
        int month = 1, total = 0;
        for (const auto& [k, m] : y.months) {
            EXPECT_EQ(k, month++);
            EXPECT_EQ(m.crowns, 0);
            total += m.nbDays();
            for (const DayData& d : m.days) EXPECT_EQ(d, DayData{});
        }
        EXPECT_EQ(y.months.find(2)->nbDays(), c.february) << c.year;
        EXPECT_EQ(total, c.total) << c.year;
    }
    EXPECT_TRUE(DayData{}.locked);
}

TEST(DailyChallengeData, TheThirdWinInAnyOrderEarnsOneCrown) {
    DailyChallengeData d;
    d.AddYear(2024);
    const DateTime day = at(2024, 5, 14);
    EXPECT_FALSE(d.RecordChallengeWin(day, 3, day));
    EXPECT_FALSE(d.RecordChallengeWin(day, 1, day));
    // The return value is true just for the win that completes the day, whatever its number;
    // repeats return false and leave the totals at one.
    EXPECT_TRUE(d.RecordChallengeWin(day, 2, day));
    EXPECT_FALSE(d.RecordChallengeWin(day, 2, day));  // winning again after the crown
    EXPECT_FALSE(d.RecordChallengeWin(day, 1, day));
    EXPECT_EQ(d.GetMonthData(2024, 5).crowns, 1);
    EXPECT_EQ(d.totalCrowns, 1);
    EXPECT_EQ(d.totalJeweledCrowns, 1);
    EXPECT_EQ(d.totalTrophies, 0);
}

TEST(DailyChallengeData, TrophiesAtTenTwentyAndTheWholeMonth) {
    // Months of 28, 29, 30 and 31 days, so the last trophy falls on a different crown each time
    // while the first two stay at 10 and 20.
    for (const auto& [year, month] :
         {std::pair{2023, 2}, std::pair{2024, 2}, std::pair{2024, 4}, std::pair{2024, 1}}) {
        DailyChallengeData d;
        d.AddYear(year);
        const int n = DateTime::daysInMonth(year, month);
        for (int day = 1; day <= n; ++day) {
            const int before = d.totalTrophies;
            const DateTime date = at(year, month, day);
            // The current moment is a day late, so each day earns a plain crown. The third call
            // completes the day, which makes the crown count equal to the day number in this loop.
            for (int c : {1, 2, 3}) d.RecordChallengeWin(date, c, date.addDays(1));
            const bool trophy = day == 10 || day == 20 || day == n;
            EXPECT_EQ(d.totalTrophies - before, trophy ? 1 : 0)
                << year << "-" << month << " crown " << day;
        }
        EXPECT_EQ(d.totalTrophies, 3);
        EXPECT_EQ(d.totalCrowns, n);
        EXPECT_EQ(d.totalJeweledCrowns, 0);  // every crown was for a past day
        EXPECT_EQ(d.GetMonthData(year, month).CupEarned(), RewardMaterial::gold);
    }
}

TEST(DailyChallengeData, OnlyACrownOfTheDayItselfIsJeweled) {
    DailyChallengeData d;
    d.AddYear(2024);
    const DateTime day = at(2024, 3, 9, 8, 0);
    d.RecordChallengeWin(day, 1, day);
    d.RecordChallengeWin(day, 2, day);
    // The calendar date decides, not the elapsed time: 23:59 on the 9th still matches a challenge
    // dated 8:00 that day, while 0:01 on the 11th, some 16 hours after the other challenge's 8:00,
    // is too late. The two earlier wins on the right day don't help.
    d.RecordChallengeWin(day, 3, at(2024, 3, 9, 23, 59));
    EXPECT_TRUE(d.GetDayData(day).doneOnReleasedDay);

    const DateTime other = at(2024, 3, 10, 8, 0);
    d.RecordChallengeWin(other, 1, other);
    d.RecordChallengeWin(other, 2, other);
    d.RecordChallengeWin(other, 3, at(2024, 3, 11, 0, 1));
    EXPECT_FALSE(d.GetDayData(other).doneOnReleasedDay);
    EXPECT_TRUE(d.GetDayData(other).allChallengesDone);
    EXPECT_EQ(d.totalCrowns, 2);
    EXPECT_EQ(d.totalJeweledCrowns, 1);
}

TEST(DailyChallengeData, LookupsOutsideTheRecordsThrow) {
    DailyChallengeData d;
    d.AddYear(2024);
    // Makes the year lookup succeed and the month lookup fail, so the second throw below comes
    // from a different level than the one for the absent 2023.
    d.years.set(2025, YearData{});  // a year without months
    EXPECT_NO_THROW(d.GetDayData(2024, 2, 29));
    EXPECT_THROW(d.GetDayData(2023, 1, 1), DailyRecordError);
    EXPECT_THROW(d.GetDayData(2025, 1, 1), DailyRecordError);
    EXPECT_THROW(d.GetDayData(2024, 13, 1), DailyRecordError);
    EXPECT_THROW(d.GetDayData(2024, 2, 30), DailyRecordError);
    EXPECT_THROW(d.GetDayData(2024, 4, 0), DailyRecordError);
    EXPECT_THROW(d.GetYearData(1999), DailyRecordError);
}

TEST(DailyChallengeData, AddingAYearKeepsWhatIsThere) {
    DailyChallengeData d;
    d.AddYear(2024);
    // A marker that a freshly built year would not have, as new days start locked; it shows
    // whether the second AddYear(2024) replaced the records.
    d.GetDayData(2024, 1, 1).locked = false;
    d.AddYear(2023);
    d.AddYear(2024);
    ASSERT_EQ(d.years.size(), 2u);
    EXPECT_EQ(d.years.begin()->first, 2024);  // insertion order, as saved
    EXPECT_FALSE(d.GetDayData(2024, 1, 1).locked);
}

}  // namespace
}  // namespace tw
