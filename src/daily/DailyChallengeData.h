// The daily challenge records: per day which of its three challenges were
// won and whether its crown is jeweled, per month the crown count, and the
// programme's totals. Plain data with the lookups every daily view uses; the
// daily controller owns the one root and records the crowns.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "daily/DateTime.h"

namespace tw {

// A lookup of a year, month or day the records do not hold: a caller broke
// the promise that the covered range exists.
class DailyRecordError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// A map that keeps its insertion order, which the saved game records. The
// maps here hold a dozen entries, so lookups are a linear scan.
template <typename K, typename V>
class InsertionOrderedMap {
  public:
    using Entry = std::pair<K, V>;

    bool contains(const K& k) const { return find(k) != nullptr; }
    const V* find(const K& k) const {
        for (const Entry& e : entries_) {
            if (e.first == k) return &e.second;
        }
        return nullptr;
    }
    V* find(const K& k) { return const_cast<V*>(std::as_const(*this).find(k)); }
    // Adds at the end; an existing key keeps its place and takes the value.
    V& set(const K& k, V v) {
        if (V* old = find(k)) return *old = std::move(v);
        entries_.emplace_back(k, std::move(v));
        return entries_.back().second;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    bool operator==(const InsertionOrderedMap&) const = default;

  private:
    std::vector<Entry> entries_;
};

// The trophy metal of a month (gold is 1, not 3).
enum class RewardMaterial : int32_t { none = 0, gold = 1, silver = 2, bronze = 3 };

class DayData {
  public:
    bool challenge1Done = false;
    bool challenge2Done = false;
    bool challenge3Done = false;
    int32_t challengesDone = 0;
    bool allChallengesDone = false;
    bool doneOnReleasedDay = false;  // the crown was earned on the day itself
    bool locked = true;

    // Records a win of challenge 1, 2 or 3; a challenge won again, or any
    // other number, sets no flag. Completing the third unlocks the day.
    void ChallengeDone(int challengeNumber);

    bool operator==(const DayData&) const = default;
};

class MonthData {
  public:
    std::vector<DayData> days;  // element 0 is day 1
    int32_t crowns = 0;

    MonthData() = default;
    explicit MonthData(int nbDays) : days(static_cast<std::size_t>(nbDays > 0 ? nbDays : 0)) {}

    int nbDays() const { return static_cast<int>(days.size()); }
    RewardMaterial CupEarned() const;
    int CupEarnedCount() const;

    bool operator==(const MonthData&) const = default;
};

class YearData {
  public:
    InsertionOrderedMap<int32_t, MonthData> months;

    // Months 1 to 12 in order, each with the day count of that month in `year`.
    static YearData Create(int year);

    bool operator==(const YearData&) const = default;
};

class DailyChallengeData {
  public:
    InsertionOrderedMap<int32_t, YearData> years;
    int32_t totalCrowns = 0;
    int32_t totalJeweledCrowns = 0;
    int32_t totalTrophies = 0;

    // Lookups; a year, month or day outside the records throws DailyRecordError.
    DayData& GetDayData(int year, int month, int day);
    const DayData& GetDayData(int year, int month, int day) const;
    DayData& GetDayData(const DateTime& date) {
        return GetDayData(date.year(), date.month(), date.day());
    }
    const DayData& GetDayData(const DateTime& date) const {
        return GetDayData(date.year(), date.month(), date.day());
    }
    MonthData& GetMonthData(int year, int month);
    const MonthData& GetMonthData(int year, int month) const;
    YearData& GetYearData(int year);
    const YearData& GetYearData(int year) const;

    // Adds `year` with its twelve months unless it is there already.
    void AddYear(int year);

    // The crown of the day of `challengeDate`, counted once when its third
    // challenge is won: the month's crowns and the total, jeweled when
    // `today` (the time service's date) is that same day, and a trophy when
    // the month reaches 10, 20 or all of its days.
    void RecordCrown(const DateTime& challengeDate, const DateTime& today);

    // A win of a challenge of the day of `challengeDate`: the day's flags,
    // then the crown if this win completed the day. True when it did.
    bool RecordChallengeWin(const DateTime& challengeDate, int challengeNumber,
                            const DateTime& today);

    bool operator==(const DailyChallengeData&) const = default;
};

}  // namespace tw
