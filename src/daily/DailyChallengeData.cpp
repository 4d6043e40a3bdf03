/*
 * Turns challenge wins into crowns and trophies, and holds the lookups that find a day's record. A
 * win enters at RecordChallengeWin, which marks the challenge on the day and goes on to
 * RecordCrown only when that win completes the day. The const lookups do the work, day through
 * month through year, and throw at the first level that has no entry. A year must therefore be
 * present, for instance through AddYear, before a win in it can be recorded.
 */
#include "daily/DailyChallengeData.h"

namespace tw {

void DayData::ChallengeDone(int challengeNumber) {
    bool* flag = challengeNumber == 1   ? &challenge1Done
                 : challengeNumber == 2 ? &challenge2Done
                 : challengeNumber == 3 ? &challenge3Done
                                        : nullptr;
    // The counter moves only when a flag goes from false to true, so winning challenge 2 twice
    // counts once and three counts mean three different challenges.
    if (flag && !*flag) {
        *flag = true;
        ++challengesDone;
    }
    if (challengesDone == 3) {
        allChallengesDone = true;
        locked = false;
    }
}

RewardMaterial MonthData::CupEarned() const {
    const int n = nbDays();
    // A full month is tested before the thresholds. With 30 days, 9 crowns give none, 10 bronze,
    // 20 silver and 30 gold; a count above the month's days falls through to none.
    if (crowns == n) return RewardMaterial::gold;
    if (crowns < 10) return RewardMaterial::none;
    if (crowns < 20) return RewardMaterial::bronze;
    if (crowns < n) return RewardMaterial::silver;
    return RewardMaterial::none;
}

int MonthData::CupEarnedCount() const {
    const int n = nbDays();
    // Counts the trophies passed on the way, not the metal's enum value: in a 30-day month 10
    // crowns give 1, 20 give 2 and 30 give 3.
    if (crowns > n || crowns < 10) return 0;
    if (crowns < 20) return 1;
    if (crowns < n) return 2;
    return 3;
}

YearData YearData::Create(int year) {
    YearData y;
    for (int m = 1; m <= 12; ++m) y.months.set(m, MonthData(DateTime::daysInMonth(year, m)));
    return y;
}

namespace {

std::string where(int year, int month = 0, int day = 0) {
    std::string s = std::to_string(year);
    if (month) s += "-" + std::to_string(month);
    if (day) s += "-" + std::to_string(day);
    return s;
}

}  // namespace

const YearData& DailyChallengeData::GetYearData(int year) const {
    const YearData* y = years.find(year);
    if (!y) throw DailyRecordError("no daily records for the year " + where(year));
    return *y;
}

YearData& DailyChallengeData::GetYearData(int year) {
    // as_const picks the const overload; without it this function would call itself forever.
    // Casting const away is sound because this object is not const here.
    return const_cast<YearData&>(std::as_const(*this).GetYearData(year));
}

const MonthData& DailyChallengeData::GetMonthData(int year, int month) const {
    const MonthData* m = GetYearData(year).months.find(month);
    if (!m) throw DailyRecordError("no daily records for the month " + where(year, month));
    return *m;
}

MonthData& DailyChallengeData::GetMonthData(int year, int month) {
    return const_cast<MonthData&>(std::as_const(*this).GetMonthData(year, month));
}

const DayData& DailyChallengeData::GetDayData(int year, int month, int day) const {
    const MonthData& m = GetMonthData(year, month);
    if (day < 1 || day > m.nbDays()) {
        throw DailyRecordError("no daily record for the day " + where(year, month, day));
    }
    return m.days[static_cast<std::size_t>(day - 1)];
}

DayData& DailyChallengeData::GetDayData(int year, int month, int day) {
    return const_cast<DayData&>(std::as_const(*this).GetDayData(year, month, day));
}

void DailyChallengeData::AddYear(int year) {
    // The test matters because set would replace an existing year and wipe its records.
    if (!years.contains(year)) years.set(year, YearData::Create(year));
}

void DailyChallengeData::RecordCrown(const DateTime& challengeDate, const DateTime& today) {
    MonthData& month = GetMonthData(challengeDate.year(), challengeDate.month());
    DayData& day = GetDayData(challengeDate);
    const int32_t old = month.crowns;
    month.crowns = old + 1;
    ++totalCrowns;
    // Jeweled only on the day itself; a past day's crown never is.
    if (challengeDate.date() == today.date()) {
        day.doneOnReleasedDay = true;
        ++totalJeweledCrowns;
    }
    // Tests the count before this crown, so a trophy is added only on the step that reaches a
    // threshold: 9 to 10, 19 to 20, or 30 to 31 in a 31-day month.
    if (old == 9 || old == 19 || old + 1 == month.nbDays()) ++totalTrophies;
}

bool DailyChallengeData::RecordChallengeWin(const DateTime& challengeDate, int challengeNumber,
                                            const DateTime& today) {
    DayData& day = GetDayData(challengeDate);
    // Must come before ChallengeDone: once that call has run, a day finished earlier looks the
    // same as one finished by this win.
    if (day.allChallengesDone) return false;  // the crown is counted once
    day.ChallengeDone(challengeNumber);
    if (!day.allChallengesDone) return false;
    RecordCrown(challengeDate, today);
    return true;
}

}  // namespace tw
