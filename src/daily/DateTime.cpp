// Civil calendar arithmetic on a count of seconds (proleptic Gregorian).
#include "daily/DateTime.h"

#include <algorithm>
#include <cstdio>

namespace tw {

namespace {
constexpr int64_t kSecondsPerDay = 86400;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 719162;

// Days since 1970-01-01 of a civil date (the era-based method: 400-year
// cycles of 146097 days, years counted from March).
constexpr int64_t daysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the year, where it cannot shift any month's start.
    y -= m <= 2;
    // Rounds down for negative years too, since C++ division truncates towards zero: y = -1 gives
    // -400 / 400 = -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
    // April (155 / 5) and 61 for May (308 / 5).
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01, where era 0 starts, to 1970-01-01.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month, day;
};

// The inverse of daysFromCivil; both must use the same March-based year and the same offset.
constexpr Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year of the era. On the last day,
    // 146096, this is (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would be 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Ties the two epoch constants together at compile time, so changing one alone fails the build.
static_assert(daysFromCivil(1, 1, 1) == -kUnixEpochDays);
static_assert(daysFromCivil(1970, 1, 1) == 0);

// The last second of 9999-12-31.
constexpr int64_t kMaxSeconds = (daysFromCivil(10000, 1, 1) + kUnixEpochDays) * kSecondsPerDay - 1;

// Plain division is enough to find the day because the stored count is never negative: every
// factory and addSeconds keeps it from 0 to kMaxSeconds.
Civil civilOf(int64_t seconds) { return civilFromDays(seconds / kSecondsPerDay - kUnixEpochDays); }

// Exactly `width` ASCII digits at `pos`.
bool readDigits(std::string_view s, size_t pos, size_t width, int& out) {
    if (pos + width > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    // Written only on success, so a failed read leaves the caller's value as it was.
    out = v;
    return true;
}
}  // namespace

DateTime DateTime::maxValue() { return DateTime(kMaxSeconds); }

bool DateTime::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; the 0 also means that no day number fits such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute,
                                            int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const int64_t days = daysFromCivil(year, month, day) + kUnixEpochDays;
    return DateTime(days * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

std::optional<DateTime> DateTime::fromUnixSeconds(int64_t unixSeconds) {
    constexpr int64_t kOffset = kUnixEpochDays * kSecondsPerDay;
    // The limits are compared before the offset is added, so even an extreme argument cannot
    // overflow. Unix second 0 becomes 719162 * 86400 = 62135596800.
    if (unixSeconds < -kOffset || unixSeconds > kMaxSeconds - kOffset) return std::nullopt;
    return DateTime(unixSeconds + kOffset);
}

int64_t DateTime::toUnixSeconds() const { return seconds_ - kUnixEpochDays * kSecondsPerDay; }

DateTime DateTime::fromTicks(int64_t ticks) {
    return DateTime(std::clamp<int64_t>(ticks / kTicksPerSecond, 0, kMaxSeconds));
}

std::optional<DateTime> DateTime::parseIso(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The length test must precede s[4] and s[7], because indexing a string_view past its end is
    // undefined. readDigits checks its own range, so it may run first.
    if (!readDigits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !readDigits(s, 5, 2, mo) ||
        s[7] != '-' || !readDigits(s, 8, 2, d)) {
        return std::nullopt;
    }
    if (s.size() != 10) {
        if (s.size() != 19 || (s[10] != 'T' && s[10] != ' ') || !readDigits(s, 11, 2, h) ||
            s[13] != ':' || !readDigits(s, 14, 2, mi) || s[16] != ':' ||
            !readDigits(s, 17, 2, sec)) {
            return std::nullopt;
        }
    }
    // So far only the shape is known to be right; "2024-02-30" gets this far and is refused here.
    return fromParts(y, mo, d, h, mi, sec);
}

std::string DateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year(), month(), day(), hour(),
                  minute(), second());
    return buf;
}

int DateTime::year() const { return static_cast<int>(civilOf(seconds_).year); }
int DateTime::month() const { return civilOf(seconds_).month; }
int DateTime::day() const { return civilOf(seconds_).day; }

// Day 0 gives 1, Monday, which leaves 0 for Sunday. For 1970-01-01, (719162 + 1) % 7 = 4, a
// Thursday.
int DateTime::dayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((seconds_ / kSecondsPerDay + 1) % 7);
}

DateTime DateTime::addSeconds(int64_t seconds) const {
    // Compared against the room left so that no argument can overflow.
    const int64_t room = seconds >= 0 ? kMaxSeconds - seconds_ : -seconds_;
    // For a negative argument the room is negative too, down to minimum, hence the reversed
    // comparison. Landing exactly on a limit takes the clamped branch with the same result.
    if (seconds >= 0 ? seconds >= room : seconds <= room)
        return DateTime(seconds >= 0 ? kMaxSeconds : 0);
    return DateTime(seconds_ + seconds);
}

}  // namespace tw
