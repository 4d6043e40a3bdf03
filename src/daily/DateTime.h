// A calendar date and time of day with one-second resolution, years 1 to
// 9999, without a time zone: the daily programme keeps local time in it.
// The default value is the minimum, 0001-01-01 00:00:00, which stands for
// "unset" everywhere.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

class DateTime {
  public:
    constexpr DateTime() = default;

    static constexpr DateTime minValue() { return DateTime(); }
    static DateTime maxValue();

    // Nothing when a part is out of range (month 13, 30 February, hour 24).
    static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0);
    // The civil date and time of a Unix instant (seconds since 1970-01-01
    // 00:00:00 UTC); nothing outside years 1 to 9999.
    static std::optional<DateTime> fromUnixSeconds(int64_t unixSeconds);
    // This value read as UTC.
    int64_t toUnixSeconds() const;

    // 100 ns steps since 0001-01-01, the count saved games store (any
    // fraction of a second is dropped; out-of-range counts are clamped).
    static DateTime fromTicks(int64_t ticks);
    int64_t ticks() const { return seconds_ * kTicksPerSecond; }

    // "2024-03-01", "2024-03-01T00:59:59" or "2024-03-01 00:59:59".
    static std::optional<DateTime> parseIso(std::string_view text);
    // "2024-03-01 00:59:59"
    std::string toString() const;

    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(seconds_ % 86400 / 3600); }
    int minute() const { return static_cast<int>(seconds_ % 3600 / 60); }
    int second() const { return static_cast<int>(seconds_ % 60); }
    // 0 = Sunday ... 6 = Saturday.
    int dayOfWeek() const;

    // Midnight of the same day.
    DateTime date() const { return DateTime(seconds_ - seconds_ % 86400); }
    // Clamped to the representable range.
    DateTime addSeconds(int64_t seconds) const;
    DateTime addDays(int64_t days) const { return addSeconds(days * 86400); }

    bool isUnset() const { return seconds_ == 0; }
    int64_t secondsSinceMinimum() const { return seconds_; }

    auto operator<=>(const DateTime&) const = default;

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

  private:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    explicit constexpr DateTime(int64_t seconds) : seconds_(seconds) {}
    int64_t seconds_ = 0;  // since 0001-01-01 00:00:00
};

}  // namespace tw
