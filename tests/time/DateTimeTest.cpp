// The calendar type, the device clocks and the server-time parser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "daily/DateTime.h"
#include "daily/DeviceClock.h"
#include "daily/TimeManager.h"

namespace tw {
namespace {

// Compares calendar arithmetic, text parsing and clock conversion with fixed expected values, most
// of them built by this helper from plain numbers. The larger tests walk a table and print the
// failing input, so a new case is usually one more row. Impossible parts given to the helper fail
// the test but let it go on with the unset date. The state that reaches beyond a single test is
// the TZ variable, which ZoneScope changes and puts back.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    const auto v = DateTime::fromParts(y, mo, d, h, mi, s);
    EXPECT_TRUE(v) << y << "-" << mo << "-" << d;
    return v.value_or(DateTime());
}

TEST(DateTimeTest, PartsAreCheckedAgainstTheCalendar) {
    struct Case {
        int y, mo, d, h, mi, s;
        bool valid;
    };
    // The rows sit on the edges of the ranges. 1900 divides by 100 but not by 400 and has no 29
    // February; 2000 divides by 400 and has one. Hour 24 and second 60 are refused, so neither
    // end-of-day notation nor a leap second can be expressed.
    const Case cases[] = {
        {2024, 2, 29, 23, 59, 59, true},  {2023, 2, 29, 0, 0, 0, false},
        {1900, 2, 29, 0, 0, 0, false},    {2000, 2, 29, 0, 0, 0, true},
        {2024, 4, 31, 0, 0, 0, false},    {2024, 12, 31, 0, 0, 0, true},
        {2024, 13, 1, 0, 0, 0, false},    {2024, 0, 1, 0, 0, 0, false},
        {2024, 1, 0, 0, 0, 0, false},     {2024, 1, 1, 24, 0, 0, false},
        {2024, 1, 1, 0, 60, 0, false},    {2024, 1, 1, 0, 0, 60, false},
        {0, 1, 1, 0, 0, 0, false},        {1, 1, 1, 0, 0, 0, true},
        {9999, 12, 31, 23, 59, 59, true}, {10000, 1, 1, 0, 0, 0, false},
        {2024, 1, 1, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto v = DateTime::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(v.has_value(), c.valid)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
        // A refused date has no parts to compare.
        if (!v) continue;
        EXPECT_EQ(v->year(), c.y);
        EXPECT_EQ(v->month(), c.mo);
        EXPECT_EQ(v->day(), c.d);
        EXPECT_EQ(v->hour(), c.h);
        EXPECT_EQ(v->minute(), c.mi);
        EXPECT_EQ(v->second(), c.s);
    }
}

// The unset value is itself a calendar date, the first second of year 1. It can be compared and
// printed like any other, and it sorts before a date one second later.
TEST(DateTimeTest, UnsetIsTheMinimumAndTheDefault) {
    EXPECT_TRUE(DateTime().isUnset());
    EXPECT_EQ(DateTime(), DateTime::minValue());
    EXPECT_EQ(DateTime().toString(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::maxValue().toString(), "9999-12-31 23:59:59");
    EXPECT_LT(DateTime(), at(1, 1, 1, 0, 0, 1));
    EXPECT_FALSE(at(2024, 1, 1).isUnset());
}

TEST(DateTimeTest, ArithmeticCrossesDaysMonthsAndYears) {
    EXPECT_EQ(at(2024, 2, 29, 23, 59, 59).addSeconds(1), at(2024, 3, 1));
    EXPECT_EQ(at(2023, 12, 31, 23, 0, 0).addSeconds(3600), at(2024, 1, 1));
    EXPECT_EQ(at(2024, 3, 1).addDays(-1), at(2024, 2, 29));
    // 2024 is a leap year, so 366 days lead exactly to the next New Year.
    EXPECT_EQ(at(2024, 1, 1).addDays(366), at(2025, 1, 1));
    EXPECT_EQ(at(2024, 5, 6, 7, 8, 9).date(), at(2024, 5, 6));
    // Clamped at both ends, even for absurd arguments.
    EXPECT_EQ(at(9999, 12, 31).addDays(5), DateTime::maxValue());
    EXPECT_EQ(at(1, 1, 2).addDays(-5), DateTime::minValue());
    // Adding the largest 64-bit number to a stored count would overflow, so the limit has to be
    // applied without forming that sum.
    EXPECT_EQ(at(2024, 1, 1).addSeconds(INT64_MAX), DateTime::maxValue());
    EXPECT_EQ(at(2024, 1, 1).addSeconds(INT64_MIN), DateTime::minValue());
}

// Weekday numbers have Monday as 1, Thursday as 4 and Friday as 5.
TEST(DateTimeTest, WeekdaysUnixTimeAndTicks) {
    EXPECT_EQ(at(2024, 3, 1).dayOfWeek(), 5);  // a Friday
    EXPECT_EQ(at(1970, 1, 1).dayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(at(1, 1, 1).dayOfWeek(), 1);     // a Monday
    EXPECT_EQ(at(1970, 1, 1).toUnixSeconds(), 0);
    // 2024-03-01 begins 19783 days after 1970-01-01, and 19783 * 86400 - 1 = 1709251199.
    EXPECT_EQ(at(2024, 2, 29, 23, 59, 59).toUnixSeconds(), 1709251199);
    EXPECT_EQ(DateTime::fromUnixSeconds(1709251199), at(2024, 2, 29, 23, 59, 59));
    // Unlike addSeconds, which clamps, this conversion gives no value for a moment outside years 1
    // to 9999. Both numbers lie one second beyond an end.
    EXPECT_FALSE(DateTime::fromUnixSeconds(253402300800));  // 10000-01-01
    EXPECT_FALSE(DateTime::fromUnixSeconds(-62135596801));  // before year 1
    // The saved-game count: 100 ns steps since 0001-01-01.
    EXPECT_EQ(at(2024, 1, 1).ticks(), 638396640000000000);
    // A second is ten million ticks, so 9'999'999 extra ones do not reach the next second and are
    // dropped. The base is 738885 days of 864000000000 ticks.
    EXPECT_EQ(DateTime::fromTicks(638396640000000000 + 9'999'999), at(2024, 1, 1));
    EXPECT_EQ(DateTime::fromTicks(-5), DateTime());
}

// The whole text must fit: a date alone, meaning midnight, or a date and a full time joined by T
// or a space. Leading blanks, a trailing Z, missing seconds and one-digit months are refused,
// unlike in the server-time search below.
TEST(DateTimeTest, IsoTextForTheCommandLine) {
    struct Case {
        const char* text;
        std::optional<DateTime> value;
    };
    const Case cases[] = {
        {"2024-03-01", at(2024, 3, 1)},
        {"2024-03-01T00:59:59", at(2024, 3, 1, 0, 59, 59)},
        {"2024-03-01 13:05:00", at(2024, 3, 1, 13, 5, 0)},
        {"2024-02-30", std::nullopt},
        {"2024-03-01T25:00:00", std::nullopt},
        {"2024-03-01T00:59", std::nullopt},
        {"2024-03-01Z", std::nullopt},
        {"2024-3-1", std::nullopt},
        {" 2024-03-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTime::parseIso(c.text), c.value) << c.text;
}

TEST(ServerTimeParserTest, FindsTheFirstDateAndTheFirstTime) {
    struct Case {
        const char* text;
        std::optional<DateTime> utc;
    };
    // Date and time are looked for separately, so other text may surround them. In "12024-01-02
    // 10:20:30:40" the match begins inside the longer number and gives 2024-01-02, then 10:20:30.
    // Fractions of a second are dropped.
    const Case cases[] = {
        {"2024-02-29 23:59:59", at(2024, 2, 29, 23, 59, 59)},
        {"{\"utc_datetime\":\"2024-05-06T07:08:09.123456+00:00\",\"unixtime\":1714979289}",
         at(2024, 5, 6, 7, 8, 9)},
        // Separate fields, in either order.
        {"{\"date\":\"2024-01-02\",\"time\":\"03:04:05\"}", at(2024, 1, 2, 3, 4, 5)},
        {"{\"time\":\"03:04:05\",\"date\":\"2024-01-02\"}", at(2024, 1, 2, 3, 4, 5)},
        // First of each.
        {"2024-01-02 03:04:05 then 2025-06-07 08:09:10", at(2024, 1, 2, 3, 4, 5)},
        {"12024-01-02 10:20:30:40", at(2024, 1, 2, 10, 20, 30)},
        {"2024-01-02T10:20:30Z", at(2024, 1, 2, 10, 20, 30)},
        // Missing or unreadable.
        {"", std::nullopt},
        {"2024-01-02", std::nullopt},
        {"10:20:30", std::nullopt},
        {"2024-01-02 10:20", std::nullopt},
        {"2024/01/02 10:20:30", std::nullopt},
        {"2024-1-02 10:20:30", std::nullopt},
        {"2024-13-01 10:20:30", std::nullopt},
        {"2023-02-29 10:20:30", std::nullopt},
        {"2024-01-01 24:00:00", std::nullopt},
        {"2024-01-01 23:60:00", std::nullopt},
        {"2024-01-01 23:59:60", std::nullopt},
        {"0000-01-01 00:00:00", std::nullopt},
        // The first date decides, even when a later one would read.
        {"2024-13-01 2024-01-01 10:20:30", std::nullopt},
        {"<html>Service Unavailable</html>", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(findUtcDateTime(c.text), c.utc) << c.text;
    // Bytes of every kind, and a NUL in the middle.
    static constexpr char kWithNul[] = "\xff\x00 2024-01-02\x00 10:20:30";
    // The explicit length keeps the NULs inside; built from the pointer alone, the string would
    // end after its first byte. The minus one leaves out the literal's own terminator.
    const std::string withNul(kWithNul, sizeof kWithNul - 1);
    EXPECT_EQ(findUtcDateTime(withNul), at(2024, 1, 2, 10, 20, 30));
}

// The offset applies to utcToLocal; localNow returns the local time it was given.
TEST(DeviceClockTest, ManualClockConvertsWithItsOffset) {
    ManualDeviceClock clock(at(2020, 6, 15, 12), 3600);
    EXPECT_EQ(clock.localNow(), at(2020, 6, 15, 12));
    EXPECT_EQ(clock.utcToLocal(at(2024, 2, 29, 23, 59, 59)), at(2024, 3, 1, 0, 59, 59));
    clock.setUtcOffset(-5 * 3600);
    EXPECT_EQ(clock.utcToLocal(at(2024, 1, 1, 2)), at(2023, 12, 31, 21));
    // 02:00 on the first day minus five hours falls before year 1, which gives no value here, not
    // a clamped one.
    EXPECT_FALSE(clock.utcToLocal(at(1, 1, 1, 2)));
}

// Sets TZ for the life of the object.
struct ZoneScope {
    // Stays empty when TZ was not set, so that the destructor can remove the variable again.
    std::optional<std::string> old;
    explicit ZoneScope(const char* tz) {
        // The text is copied because the setenv below may invalidate the pointer from getenv.
        if (const char* v = std::getenv("TZ")) old = v;
        setenv("TZ", tz, 1);
        // The C library keeps its own reading of the zone, so it must be told to look at TZ again.
        tzset();
    }
    ~ZoneScope() {
        if (old)
            setenv("TZ", old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

TEST(DeviceClockTest, SystemClockUsesTheDeviceZone) {
    // Built before TZ is changed, so the conversions must follow the zone in force at the call,
    // not the one at construction.
    SystemDeviceClock clock;
    {
        // POSIX zone texts count hours west of Greenwich, so -1 lies one hour to the east.
        ZoneScope zone("XXX-1");  // a fixed UTC+1 with no summer time
        EXPECT_EQ(clock.utcToLocal(at(2024, 2, 29, 23, 59, 59)), at(2024, 3, 1, 0, 59, 59));
    }
    {
        ZoneScope zone("UTC0");
        EXPECT_EQ(clock.utcToLocal(at(2024, 2, 29, 23, 59, 59)), at(2024, 2, 29, 23, 59, 59));
        // Within a minute of the C library's own idea of now (a generous bound).
        const auto now = DateTime::fromUnixSeconds(std::time(nullptr));
        ASSERT_TRUE(now);
        // Under UTC0 local time and UTC are the same, so the two counts can be subtracted
        // directly.
        const int64_t diff = clock.localNow().secondsSinceMinimum() - now->secondsSinceMinimum();
        EXPECT_LE(std::llabs(diff), 60);
    }
}

}  // namespace
}  // namespace tw
