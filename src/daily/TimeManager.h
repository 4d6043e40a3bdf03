// The single source of "now" for the daily programme. It asks the game's
// server for the UTC time, converts it to local time and from then on
// advances it with the engine's real-time clock, so that moving the device
// clock does not move the programme's dates. Until a server time arrives it
// answers with the device's local time.
//
// The request runs as a routine resumed by the frame loop; on success every
// listener of onServerTimeReceived is called (the daily controller's
// ServerTimeReceived). With alternativeServerTime on, a failed request is
// tried once more against a public world-time service. It must not outlive
// the engine whose time and routines it uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "daily/DateTime.h"
#include "daily/DeviceClock.h"
#include "daily/ServerTimeParser.h"
#include "platform/routine/Routine.h"
#include "platform/services/Analytics.h"
#include "platform/services/Http.h"
#include "platform/time/Time.h"

namespace tw {

struct TimeManagerConfig {
    static constexpr const char* kDefaultServerAddress = "https://gamedata.tarnwell.example";
    static constexpr const char* kDefaultAlternativeServerTimeAddress =
        "http://worldtime.tarnwell.example/api/timezone/Etc/UTC";

    // The game-data server: https, or plain http on this machine only (the
    // local server of tests and `make play`). Anything else is turned into
    // https with a warning.
    std::string serverAddress = kDefaultServerAddress;
    // The fallback's full URL; it is read over plain http and only a date is
    // taken from it.
    std::string alternativeServerTimeAddress = kDefaultAlternativeServerTimeAddress;
};

class TimeManager {
  public:
    static constexpr const char* kServerTimePath = "/tools/servertime";

    TimeManager(const Time& time, Routines& routines, HttpService& http, AnalyticsSink& analytics,
                const DeviceClock& clock, TimeManagerConfig config = {});
    ~TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // The shared instance: the first one made. A second leaves it in place
    // (and is never the one others reach). Aborts with "TimeManager not in
    // hierarchy " when there is none.
    static TimeManager& instance();
    static bool hasInstance();
    bool isSharedInstance() const { return instance_ == this; }

    bool isServerTimeLoaded = false;
    // The real-time clock's reading when the server time was received.
    double timerSinceReset = 0;
    bool alternativeServerTime = false;
    std::string alternativeServerTimeAddress;
    int requestTimeout = 5;  // seconds, per request
    // The server time (local) at reception; before that the last device time handed out.
    DateTime _currentDateTime;
    bool loadingServerTime = true;

    // Now, local: the server time advanced by the real-time clock once loaded,
    // the device time before.
    DateTime GetCurrentDateTime();
    // Starts a request (GetServerTime) and returns at once. A call while one
    // is pending starts another; each success re-anchors the time.
    void LoadServerTime();
    // True when a date-time was found in `datetime`; it is then stored (as
    // local time) in _currentDateTime, else the device time is.
    bool ParseDateTime(std::string_view datetime);

    // The request routines.
    Routine GetServerTime();
    Routine GetAlternativeServerTime(std::string reason);

    // The three server-time options of the remote version document.
    void applyRemoteSettings(int64_t alternativeServerTimeFlag, const std::string& address,
                             int64_t timeManagerRequestTimeout);

    // Pins "now" to `localNow` from this moment on (advancing with the
    // real-time clock), as if the server had sent it; no request is made
    // afterwards and LoadServerTime only reports the time as received.
    void overrideNow(DateTime localNow);
    bool nowOverridden() const { return overridden_; }

    // The primary URL of this run.
    std::string primaryUrl() const;
    const std::string& serverAddress() const { return serverAddress_; }

    // Called after each successful time load.
    using ListenerId = int;
    ListenerId addServerTimeReceivedListener(std::function<void()> listener);
    void removeServerTimeReceivedListener(ListenerId id);

    // Whether the game marks the device as online; events are sent only then.
    std::function<bool()> isOnline = [] { return true; };

  private:
    void anchor(DateTime local);
    void serverTimeReceived();
    void send(const std::string& name, const EventParams& params = {});
    // The parse step of both routines; false when the body held no time. A
    // time already loaded stays loaded when a later answer is unreadable.
    bool takeAnswer(const std::string& body);

    static TimeManager* instance_;

    const Time& time_;
    Routines& routines_;
    HttpService& http_;
    AnalyticsSink& analytics_;
    const DeviceClock& clock_;
    std::string serverAddress_;
    bool overridden_ = false;
    ListenerId nextListener_ = 0;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
};

}  // namespace tw
