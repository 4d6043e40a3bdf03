// The device's own wall clock and time zone: what "now" is before a server
// time arrives, and how a UTC time becomes local. Tests use ManualDeviceClock
// to set the clock and the zone.
#pragma once

#include <cstdint>

#include "daily/DateTime.h"

namespace tw {

class DeviceClock {
  public:
    virtual ~DeviceClock() = default;
    virtual DateTime localNow() const = 0;
    // Nothing when the local value falls outside years 1 to 9999.
    virtual std::optional<DateTime> utcToLocal(DateTime utc) const = 0;
};

// The operating system's clock and zone (TZ and the zone database).
class SystemDeviceClock final : public DeviceClock {
  public:
    DateTime localNow() const override;
    std::optional<DateTime> utcToLocal(DateTime utc) const override;
};

// A clock that shows what it is told, in a zone with a fixed offset.
class ManualDeviceClock final : public DeviceClock {
  public:
    explicit ManualDeviceClock(DateTime localNow = {}, int64_t utcOffsetSeconds = 0)
        : now_(localNow), offset_(utcOffsetSeconds) {}
    void set(DateTime localNow) { now_ = localNow; }
    void setUtcOffset(int64_t seconds) { offset_ = seconds; }
    DateTime localNow() const override { return now_; }
    std::optional<DateTime> utcToLocal(DateTime utc) const override;

  private:
    DateTime now_;
    int64_t offset_;
};

}  // namespace tw
