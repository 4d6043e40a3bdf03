// Server time: the clock and the two request routines.
#include "daily/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/services/Log.h"

namespace tw {

namespace {
// Time-outs the remote settings may ask for; outside this a request would
// either fail at once or hold the daily gate for minutes.
constexpr int64_t kMinRequestTimeout = 1;
constexpr int64_t kMaxRequestTimeout = 120;
// Real-time readings summed from frame steps land a hair under the whole
// second they stand for.
constexpr double kSecondSlack = 1e-3;

// The result is the base that primaryUrl() appends kServerTimePath to. That path begins with a
// slash, so trailing slashes are dropped first; otherwise the joined URL would hold a double one.
std::string acceptedServerAddress(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    UrlParts parts;
    if (!splitUrl(address, parts) || (parts.scheme != "https" && parts.scheme != "http")) {
        log::error("TimeManager: server address \"" + address + "\" is not an http(s) URL; using " +
                   TimeManagerConfig::kDefaultServerAddress);
        return TimeManagerConfig::kDefaultServerAddress;
    }
    // substr(4) removes just the letters "http"; the separator, host, port and path stay as given,
    // so an explicit port is carried over to https.
    if (parts.scheme == "http" && !isLoopbackHost(parts.host)) {
        // Plain http only ever reaches this machine; a remote server is
        // spoken to over TLS.
        address = "https" + address.substr(4);
        log::warning("TimeManager: plain http is for this machine only; using " + address);
    }
    return address;
}
}  // namespace

TimeManager* TimeManager::instance_ = nullptr;

// Ends the process rather than return a reference to nothing, so code that may run without a
// TimeManager has to ask hasInstance() first.
TimeManager& TimeManager::instance() {
    if (!instance_) {
        log::error("TimeManager not in hierarchy ");
        std::abort();
    }
    return *instance_;
}

bool TimeManager::hasInstance() { return instance_ != nullptr; }

// The initialisers read the parameter `clock`, not the member: _currentDateTime is declared before
// clock_, so clock_ is not yet bound when the first device time is taken.
TimeManager::TimeManager(const Time& time, Routines& routines, HttpService& http,
                         AnalyticsSink& analytics, const DeviceClock& clock,
                         TimeManagerConfig config)
    : alternativeServerTimeAddress(std::move(config.alternativeServerTimeAddress)),
      _currentDateTime(clock.localNow()),
      time_(time),
      routines_(routines),
      http_(http),
      analytics_(analytics),
      clock_(clock),
      serverAddress_(acceptedServerAddress(std::move(config.serverAddress))) {
    if (!instance_) {
        instance_ = this;
    } else {
        log::warning("TimeManager: one is already running; this one stays out of the way");
    }
}

// The routines are stopped first because they hold `this` and would otherwise resume on a
// destroyed object. Destroying a second manager leaves the shared pointer alone, and a second one
// is not promoted when the first goes.
TimeManager::~TimeManager() {
    routines_.stopOwnedBy(this);
    if (instance_ == this) instance_ = nullptr;
}

std::string TimeManager::primaryUrl() const { return serverAddress_ + kServerTimePath; }

// Once loaded, _currentDateTime stays at the anchor and each call adds the whole seconds passed
// since timerSinceReset. With the slack, 2.9995 s counts as 3 while 2.5 s still counts as 2. The
// max keeps a reading below the anchor from moving the time backwards.
DateTime TimeManager::GetCurrentDateTime() {
    if (isServerTimeLoaded) {
        const double elapsed = std::max(0.0, time_.realtimeSinceStartup() - timerSinceReset);
        return _currentDateTime.addSeconds(
            static_cast<int64_t>(std::floor(elapsed + kSecondSlack)));
    }
    _currentDateTime = clock_.localNow();
    return _currentDateTime;
}

// Either step can come up empty: no valid date-time in the text, or no local value for it. Marking
// the time as loaded and resetting the timer is left to anchor().
bool TimeManager::ParseDateTime(std::string_view datetime) {
    const std::optional<DateTime> utc = findUtcDateTime(datetime);
    const std::optional<DateTime> local = utc ? clock_.utcToLocal(*utc) : std::nullopt;
    if (!local) {
        _currentDateTime = clock_.localNow();
        return false;
    }
    _currentDateTime = *local;
    return true;
}

void TimeManager::LoadServerTime() {
    if (overridden_) {
        // The pinned time answers, a frame later as a server would.
        auto report = [](TimeManager* self) -> Routine {
            co_await nextFrame();
            self->serverTimeReceived();
        };
        // `this` goes in as an argument, not as a capture: arguments are copied into the coroutine
        // frame, while captures live in the lambda object, which is gone when the routine resumes.
        routines_.start(report(this), this);
        return;
    }
    routines_.start(GetServerTime(), this);
}

bool TimeManager::takeAnswer(const std::string& body) {
    // Kept because a failed ParseDateTime overwrites _currentDateTime with the device time;
    // without restoring it, GetCurrentDateTime would add the elapsed seconds to that value.
    const DateTime before = _currentDateTime;
    if (ParseDateTime(body)) {
        anchor(_currentDateTime);
        log::info("TimeManager: server time loaded, now " + _currentDateTime.toString() + " local");
        return true;
    }
    if (isServerTimeLoaded) {
        // An unreadable answer does not undo a time already received: the
        // device clock must not come back once the server has spoken.
        _currentDateTime = before;
        log::warning("TimeManager: no date-time in the answer; keeping the time loaded earlier");
    } else {
        log::warning("TimeManager: no date-time in the answer");
    }
    return false;
}

// A failed request and an answer without a date-time both lead to the fallback when it is switched
// on. On that path loadingServerTime stays true and the fallback routine clears it, so the two
// requests look like one load.
Routine TimeManager::GetServerTime() {
    HttpHandle request = http_.get(primaryUrl(), static_cast<float>(requestTimeout));
    loadingServerTime = true;
    request = co_await std::move(request);
    if (request->failed()) {
        log::info("TimeManager: server time request failed: " + request->errorText());
        if (alternativeServerTime) {
            routines_.start(GetAlternativeServerTime("ERROR: " + request->errorText()), this);
            co_return;
        }
        loadingServerTime = false;
        co_return;
    }
    if (takeAnswer(request->text())) {
        loadingServerTime = false;
        serverTimeReceived();
        co_return;
    }
    if (alternativeServerTime) {
        routines_.start(GetAlternativeServerTime("FAILED GetServerTime"), this);
        co_return;
    }
    loadingServerTime = false;
}

// `reason` is taken by value so that the text lives in the coroutine frame across the wait; the
// callers pass temporaries. No further retry follows this request.
Routine TimeManager::GetAlternativeServerTime(std::string reason) {
    send("ALTERNATIVE_SERVERTIME_NEEDED", {{"ERROR", reason}});
    // The one request allowed over plain http to another host: the public
    // service speaks nothing else, and only a date is taken from it.
    HttpHandle request = http_.get(alternativeServerTimeAddress, static_cast<float>(requestTimeout),
                                   PlainHttp::AllowAnyHost);
    loadingServerTime = true;
    request = co_await std::move(request);
    if (request->failed()) {
        log::info("TimeManager: fallback time request failed: " + request->errorText());
        loadingServerTime = false;
        send("ALTERNATIVE_SERVERTIME_ERROR", {{"ERROR", request->errorText()}});
        co_return;
    }
    const bool ok = takeAnswer(request->text());
    if (ok) {
        serverTimeReceived();
    } else {
        send("ALTERNATIVE_SERVERTIME_FAILED");
    }
    loadingServerTime = false;
}

void TimeManager::applyRemoteSettings(int64_t alternativeServerTimeFlag, const std::string& address,
                                      int64_t timeManagerRequestTimeout) {
    // The flag can only switch the fallback on; other values leave it as it is.
    if (alternativeServerTimeFlag == 1) alternativeServerTime = true;
    if (!address.empty()) alternativeServerTimeAddress = address;
    if (timeManagerRequestTimeout != 5) {
        // The range is checked on the 64-bit value, before the cast to int could cut it. Both ends
        // are included: 120 is taken, 121 is logged and ignored.
        if (timeManagerRequestTimeout >= kMinRequestTimeout &&
            timeManagerRequestTimeout <= kMaxRequestTimeout) {
            requestTimeout = static_cast<int>(timeManagerRequestTimeout);
        } else {
            log::warning("TimeManager: ignoring request time-out of " +
                         std::to_string(timeManagerRequestTimeout) + " s (keeping " +
                         std::to_string(requestTimeout) + " s)");
        }
    }
}

// Sharing anchor() with the server answers means GetCurrentDateTime needs no case for a pinned
// time. Listeners are not called here but by a later LoadServerTime.
void TimeManager::overrideNow(DateTime localNow) {
    overridden_ = true;
    anchor(localNow);
    loadingServerTime = false;
    log::info("TimeManager: now pinned to " + localNow.toString());
}

// These three change together: the elapsed time is only meaningful against the reading taken when
// the date was stored.
void TimeManager::anchor(DateTime local) {
    _currentDateTime = local;
    isServerTimeLoaded = true;
    timerSinceReset = time_.realtimeSinceStartup();
}

// Because of the copy, a listener removed during this round may still be called in it, and one
// added now waits for the next.
void TimeManager::serverTimeReceived() {
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener();
}

// Ids count up and are not reused, so a stale id cannot remove a newer listener.
TimeManager::ListenerId TimeManager::addServerTimeReceivedListener(std::function<void()> listener) {
    const ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TimeManager::removeServerTimeReceivedListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// The first test covers an emptied std::function, which would throw when called; events are then
// dropped.
void TimeManager::send(const std::string& name, const EventParams& params) {
    if (isOnline && isOnline()) analytics_.send(name, params);
}

}  // namespace tw
