// The device clock through the C library's local-time conversion.
#include "daily/DeviceClock.h"

#include <ctime>

namespace tw {

namespace {
std::optional<DateTime> localOf(int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    // A leap second shows as :60; the game's clock has no such second.
    return DateTime::fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                               tm.tm_sec > 59 ? 59 : tm.tm_sec);
}
}  // namespace

DateTime SystemDeviceClock::localNow() const {
    return localOf(std::time(nullptr)).value_or(DateTime());
}

std::optional<DateTime> SystemDeviceClock::utcToLocal(DateTime utc) const {
    return localOf(utc.toUnixSeconds());
}

std::optional<DateTime> ManualDeviceClock::utcToLocal(DateTime utc) const {
    return DateTime::fromUnixSeconds(utc.toUnixSeconds() + offset_);
}

}  // namespace tw
