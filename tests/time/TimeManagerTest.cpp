// The server-time service end to end: real requests to a scripted server on
// 127.0.0.1, frames on a fake clock, a device clock the test sets. Every
// wait is bounded by the steady clock; a request that never ends fails.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "daily/TimeManager.h"
#include "platform/desktop/CurlHttpService.h"
#include "platform/engine/Engine.h"
#include "support/TestHttpServer.h"

namespace tw {
namespace {

using test::ScriptedResponse;
using test::TestHttpServer;

// Drives the time service frame by frame and checks which address it asked, what it reported and
// which date it then gives. A test scripts the answers, starts a load and lets frame() poll the
// HTTP service and step the engine until a condition holds. Primary and fallback requests normally
// go to the same scripted server under different paths, so its request counts show which route was
// taken. Dates advance with the fake clock handed to the engine, while this bound on waiting runs
// on real time.
constexpr auto kBound = std::chrono::seconds(20);
constexpr const char* kFallbackPath = "/api/timezone/Etc/UTC";

// Throws on an impossible date, so a mistyped expectation ends the test at once.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromParts(y, mo, d, h, mi, s).value();
}

// Members are destroyed in reverse order, so tm goes before the device, analytics, engine and HTTP
// service it was built with. Keep it declared after them.
struct TimeManagerTest : ::testing::Test {
    TestHttpServer server;
    CurlHttpService http;
    Engine engine{800, 600};
    RecordingAnalytics analytics;
    // The device shows a wrong date, in a UTC+1 zone.
    ManualDeviceClock device{at(2020, 6, 15, 12, 0, 0), 3600};
    double clock = 100;  // the front end's clock, in seconds
    std::unique_ptr<TimeManager> tm;
    int received = 0;

    void SetUp() override {
        // The engine is shown the starting time of 100 before the service exists, so the first
        // test frame is an ordinary step from there.
        engine.frame(clock);
        tm = make(server.url(""));
    }

    // The fallback address points at the scripted server whatever primary address is passed, which
    // keeps the tests off the public default. Services made here all add to the same received
    // counter.
    std::unique_ptr<TimeManager> make(const std::string& serverAddress) {
        TimeManagerConfig config;
        config.serverAddress = serverAddress;
        config.alternativeServerTimeAddress = server.url(kFallbackPath);
        auto m = std::make_unique<TimeManager>(engine.time, engine.routines, http, analytics,
                                               device, config);
        // The cases with a hanging server have to sit out this time-out, so a larger value slows
        // each of them.
        m->requestTimeout = 1;
        m->addServerTimeReceivedListener([this] { ++received; });
        return m;
    }

    // HTTP is polled before the engine runs, so an answer delivered by the poll can be acted on in
    // the same frame. A large step stands for a gap between frames, such as time in the
    // background.
    void frame(double seconds = 1.0 / 60) {
        http.poll();
        clock += seconds;
        engine.frame(clock);
    }

    // Frames until `done` holds; false if it never did within the bound.
    bool runUntil(const std::function<bool()>& done) {
        // The fake clock cannot serve as the bound: sixty frames advance it by a second but may
        // take little more than 60 ms of real time.
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            // Gives the server's threads time to answer instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // One LoadServerTime run to its end (primary and any fallback).
    void load() {
        tm->LoadServerTime();
        // The flag must be up as soon as the call returns; otherwise the wait below would end
        // without running a frame.
        EXPECT_TRUE(tm->loadingServerTime);
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(runUntil([&] { return !tm->loadingServerTime; }));
        EXPECT_EQ(http.pendingCount(), 0u);
    }

    // Counts cover the server's whole life, so tests that load repeatedly compare with a count
    // taken before.
    size_t primaryRequests() const { return server.requestCount(TimeManager::kServerTimePath); }
    size_t fallbackRequests() const { return server.requestCount(kFallbackPath); }
};

TEST_F(TimeManagerTest, StartsOnTheDeviceTimeWithNothingRequested) {
    EXPECT_FALSE(tm->isServerTimeLoaded);
    // The flag is already up before the first request, so it does not prove that one is under way.
    EXPECT_TRUE(tm->loadingServerTime);
    EXPECT_FALSE(tm->alternativeServerTime);
    EXPECT_EQ(tm->requestTimeout, 1);  // set by the fixture; 5 otherwise
    EXPECT_EQ(tm->_currentDateTime, at(2020, 6, 15, 12));
    EXPECT_EQ(tm->GetCurrentDateTime(), at(2020, 6, 15, 12));
    device.set(at(2021, 1, 1, 8));
    // Until a server time is loaded, each call reads the device clock afresh and stores the result
    // in _currentDateTime.
    EXPECT_EQ(tm->GetCurrentDateTime(), at(2021, 1, 1, 8));
    EXPECT_EQ(tm->_currentDateTime, at(2021, 1, 1, 8));
    EXPECT_EQ(primaryRequests(), 0u);

    // Built without a config to show the default values. Its addresses are only read, so nothing
    // is sent to them.
    ManualDeviceClock other;
    TimeManager fresh(engine.time, engine.routines, http, analytics, other);
    EXPECT_EQ(fresh.requestTimeout, 5);
    EXPECT_EQ(fresh.alternativeServerTimeAddress,
              TimeManagerConfig::kDefaultAlternativeServerTimeAddress);
    EXPECT_EQ(fresh.primaryUrl(),
              std::string(TimeManagerConfig::kDefaultServerAddress) + "/tools/servertime");
}

TEST_F(TimeManagerTest, AServerAnswerIsConvertedToLocalTimeAndAdvancesWithTheRealTimeClock) {
    server.route(TimeManager::kServerTimePath,
                 ScriptedResponse::text("{\"now\":\"2024-02-29T23:59:59Z\"}"));
    load();
    EXPECT_TRUE(tm->isServerTimeLoaded);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(primaryRequests(), 1u);
    EXPECT_TRUE(analytics.events.empty());
    const DateTime start = tm->GetCurrentDateTime();
    // 23:59:59 UTC on 29 February plus the device's 3600 s offset is 00:59:59 on 1 March. The
    // wrong date on the device plays no part; its offset does.
    EXPECT_EQ(start, at(2024, 3, 1, 0, 59, 59));

    // 90 s later, 60 of them in the background (one long gap between frames).
    for (int i = 0; i < 30 * 60; ++i) frame();
    // The loop above covers 1800 / 60 = 30 s, and this single gap must count in full to reach 90.
    frame(60);
    EXPECT_EQ(tm->GetCurrentDateTime(), start.addSeconds(90));
    // The device clock no longer matters.
    device.set(at(2030, 1, 1));
    EXPECT_EQ(tm->GetCurrentDateTime(), start.addSeconds(90));
}

TEST_F(TimeManagerTest, WithoutTheFallbackAFailureEndsOnTheDeviceTime) {
    struct Case {
        const char* name;
        ScriptedResponse response;
    };
    const Case cases[] = {
        {"status 500", ScriptedResponse::error(500, "Internal Server Error")},
        {"hang past the time-out", ScriptedResponse::hang()},
        {"not http", ScriptedResponse::garbage()},
        {"no date in the body", ScriptedResponse::text("<html>maintenance</html>")},
        {"only a date", ScriptedResponse::text("2024-01-01")},
        {"empty body", ScriptedResponse::text("")},
    };
    // The rows share one service, and none of them succeeds, so the loaded flag has to stay down
    // from start to end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(TimeManager::kServerTimePath, c.response);
        const size_t before = primaryRequests();
        load();
        EXPECT_EQ(primaryRequests(), before + 1);
        EXPECT_FALSE(tm->isServerTimeLoaded);
        EXPECT_FALSE(tm->loadingServerTime);
        EXPECT_EQ(tm->GetCurrentDateTime(), device.localNow());
    }
    EXPECT_EQ(received, 0);
    // The fallback is off unless a test turns it on, so a failed primary ends the load here.
    EXPECT_EQ(fallbackRequests(), 0u);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(TimeManagerTest, WithTheFallbackAFailedPrimaryAsksTheWorldTimeServiceOnce) {
    struct Case {
        const char* name;
        ScriptedResponse primary;
        std::string reason;
    };
    // A bad status or a time-out is reported as "ERROR: " and its message. An answer that arrives
    // but holds no readable date is reported as "FAILED GetServerTime".
    const Case cases[] = {
        {"status 500", ScriptedResponse::error(500, "Internal Server Error"),
         "ERROR: HTTP/1.1 500 Internal Server Error"},
        {"time-out", ScriptedResponse::hang(), "ERROR: Request timeout"},
        {"no date", ScriptedResponse::text("{\"status\":\"ok\"}"), "FAILED GetServerTime"},
    };
    server.route(kFallbackPath,
                 ScriptedResponse::text("{\"datetime\":\"2024-07-01T10:00:00.5+00:00\",\"utc_"
                                        "datetime\":\"2024-07-01T10:00:00\"}"));
    tm->alternativeServerTime = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(TimeManager::kServerTimePath, c.primary);
        analytics.events.clear();
        // A success in the row before leaves the flag up, so it is lowered to show that this row
        // raises it again.
        tm->isServerTimeLoaded = false;
        const int receivedBefore = received;
        const size_t fallbacksBefore = fallbackRequests();
        load();
        EXPECT_EQ(fallbackRequests(), fallbacksBefore + 1);
        ASSERT_EQ(analytics.count("ALTERNATIVE_SERVERTIME_NEEDED"), 1u);
        EXPECT_EQ(analytics.named("ALTERNATIVE_SERVERTIME_NEEDED")[0].param("ERROR"), c.reason);
        // The event about needing the fallback is the only one; the fallback's success adds none.
        EXPECT_EQ(analytics.events.size(), 1u);
        EXPECT_TRUE(tm->isServerTimeLoaded);
        EXPECT_EQ(received, receivedBefore + 1);
        // 10:00:00 UTC becomes 11:00:00 in the device's zone, and the half second in the first
        // field is dropped.
        EXPECT_EQ(tm->GetCurrentDateTime(), at(2024, 7, 1, 11, 0, 0));
    }
}

TEST_F(TimeManagerTest, AFailingFallbackIsReportedAndNeverChained) {
    struct Case {
        const char* name;
        ScriptedResponse fallback;
        const char* event;
        std::string error;
    };
    // A bad status or a time-out gives the ERROR event, an answer without a date the FAILED one.
    // The message comes without the "ERROR: " prefix that the primary's reason carries.
    const Case cases[] = {
        {"status 503", ScriptedResponse::error(503, "Service Unavailable"),
         "ALTERNATIVE_SERVERTIME_ERROR", "HTTP/1.1 503 Service Unavailable"},
        {"time-out", ScriptedResponse::hang(), "ALTERNATIVE_SERVERTIME_ERROR", "Request timeout"},
        {"no date", ScriptedResponse::text("{}"), "ALTERNATIVE_SERVERTIME_FAILED", ""},
    };
    server.route(TimeManager::kServerTimePath,
                 ScriptedResponse::error(500, "Internal Server Error"));
    tm->alternativeServerTime = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(kFallbackPath, c.fallback);
        analytics.events.clear();
        const size_t primaryBefore = primaryRequests();
        const size_t fallbackBefore = fallbackRequests();
        load();
        EXPECT_EQ(primaryRequests(), primaryBefore + 1);
        // Exactly one more request shows that a failed fallback does not start another.
        EXPECT_EQ(fallbackRequests(), fallbackBefore + 1);
        ASSERT_EQ(analytics.count(c.event), 1u);
        EXPECT_EQ(analytics.named(c.event)[0].param("ERROR"), c.error);
        EXPECT_EQ(analytics.events.size(), 2u);  // with the NEEDED event
        EXPECT_FALSE(tm->isServerTimeLoaded);
        EXPECT_EQ(tm->GetCurrentDateTime(), device.localNow());
    }
    // Listeners hear of successes only, so the failed loads leave the counter at zero.
    EXPECT_EQ(received, 0);
}

TEST_F(TimeManagerTest, EventsAreSentOnlyWhileOnline) {
    server.route(TimeManager::kServerTimePath,
                 ScriptedResponse::error(500, "Internal Server Error"));
    server.route(kFallbackPath, ScriptedResponse::error(500, "Internal Server Error"));
    tm->alternativeServerTime = true;
    // Being offline silences the events but not the requests: the fallback is still asked once.
    tm->isOnline = [] { return false; };
    load();
    EXPECT_EQ(fallbackRequests(), 1u);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(TimeManagerTest, AnUnreadableLaterAnswerKeepsTheTimeAlreadyLoaded) {
    server.route(TimeManager::kServerTimePath, ScriptedResponse::text("2024-02-29 23:59:59"));
    load();
    ASSERT_TRUE(tm->isServerTimeLoaded);
    frame(30);
    server.route(TimeManager::kServerTimePath, ScriptedResponse::text("garbled"));
    load();
    EXPECT_TRUE(tm->isServerTimeLoaded);
    // The first answer is 00:59:59 local, and the 30 s frame brings it to 01:00:29. The failed
    // load has neither moved the anchor nor gone back to the device clock.
    EXPECT_EQ(tm->GetCurrentDateTime(), at(2024, 3, 1, 1, 0, 29));
    EXPECT_EQ(received, 1);
}

TEST_F(TimeManagerTest, EachSuccessReanchorsAndTwoPendingRequestsBothLand) {
    server.route(TimeManager::kServerTimePath, ScriptedResponse::text("2024-01-01 00:00:00"));
    tm->LoadServerTime();
    tm->LoadServerTime();
    // Waits on the counter because the single loading flag cannot tell whether both answers have
    // landed.
    ASSERT_TRUE(runUntil([&] { return received == 2; }));
    EXPECT_EQ(primaryRequests(), 2u);
    EXPECT_FALSE(tm->loadingServerTime);
    // Only the date is compared, since the number of frames between the two answers varies.
    EXPECT_EQ(tm->GetCurrentDateTime().date(), at(2024, 1, 1));

    server.route(TimeManager::kServerTimePath, ScriptedResponse::text("2024-06-01 12:00:00"));
    load();
    // 12:00 UTC is 13:00 local; the new answer replaces the earlier anchor.
    EXPECT_EQ(tm->GetCurrentDateTime(), at(2024, 6, 1, 13, 0, 0));
    EXPECT_EQ(received, 3);
}

TEST_F(TimeManagerTest, AFailedSecureConnectionNeverTurnsTheRequestIntoPlainHttp) {
    // The scripted server speaks no TLS: every https request to it fails in
    // the handshake, before any request reaches it.
    server.route(TimeManager::kServerTimePath, ScriptedResponse::text("2024-01-01 00:00:00"));
    auto secure = make("https://127.0.0.1:" + std::to_string(server.port()));
    tm.reset();
    // The second attempt shows that a failed handshake does not change the address used by later
    // requests.
    for (int attempt = 0; attempt < 2; ++attempt) {
        secure->LoadServerTime();
        ASSERT_TRUE(runUntil([&] { return !secure->loadingServerTime; }));
        // rfind starting at position 0 can match only there, so this is a test for the prefix.
        EXPECT_EQ(secure->primaryUrl().rfind("https://", 0), 0u);
        EXPECT_FALSE(secure->isServerTimeLoaded);
    }
    // A retry over plain HTTP would have reached the scripted server and been counted.
    EXPECT_EQ(primaryRequests(), 0u);
}

TEST_F(TimeManagerTest, PlainHttpServerAddressesAreForThisMachineOnly) {
    struct Case {
        std::string address;
        std::string primary;
    };
    // Loopback addresses keep http. Other http hosts are raised to https with their port kept, so
    // :81 stays, and the scheme is matched without regard to case. Another scheme, or none, gives
    // way to the default address. A trailing slash is dropped before the path is added.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/tools/servertime"},
        {"http://localhost:8080/", "http://localhost:8080/tools/servertime"},
        {"https://gamedata.example", "https://gamedata.example/tools/servertime"},
        {"http://gamedata.example", "https://gamedata.example/tools/servertime"},
        {"HTTP://gamedata.example:81", "https://gamedata.example:81/tools/servertime"},
        {"ftp://gamedata.example",
         std::string(TimeManagerConfig::kDefaultServerAddress) + "/tools/servertime"},
        {"gamedata.example",
         std::string(TimeManagerConfig::kDefaultServerAddress) + "/tools/servertime"},
    };
    tm.reset();
    for (const Case& c : cases) {
        // Only the address is looked at: nothing is requested.
        TimeManagerConfig config;
        config.serverAddress = c.address;
        TimeManager m(engine.time, engine.routines, http, analytics, device, config);
        EXPECT_EQ(m.primaryUrl(), c.primary) << c.address;
    }
}

TEST_F(TimeManagerTest, APinnedNowAnswersWithoutAnyRequest) {
    tm->overrideNow(at(2024, 12, 31, 23, 59, 0));
    EXPECT_TRUE(tm->nowOverridden());
    EXPECT_TRUE(tm->isServerTimeLoaded);
    EXPECT_FALSE(tm->loadingServerTime);
    EXPECT_EQ(tm->GetCurrentDateTime(), at(2024, 12, 31, 23, 59, 0));
    // With a pinned time a load sends nothing and just notifies the listeners, in the next frame
    // and not inside the call. Callers therefore see the same order as with a real answer.
    tm->LoadServerTime();
    EXPECT_EQ(received, 0);  // a frame later, as a server would
    frame();
    EXPECT_EQ(received, 1);
    frame(120);
    // The pinned time runs on: 23:59:00 plus 120 s passes midnight into 2025.
    EXPECT_EQ(tm->GetCurrentDateTime().date(), at(2025, 1, 1));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TimeManagerTest, RemoteSettingsChangeTheFallbackAndTheTimeOut) {
    struct Case {
        int64_t flag;
        std::string address;
        int64_t timeout;
        bool on;
        std::string expectAddress;
        int expectTimeout;
    };
    const std::string base = server.url(kFallbackPath);
    // Of the flags tried, 1 turns the fallback on while 0 and 2 leave it off. make() sets the
    // time-out to 1, so an expected 1 means the remote value was not taken; zero, negative and
    // huge values are ignored this way.
    const Case cases[] = {
        {0, "", 5, false, base, 1},
        {1, "", 5, true, base, 1},
        {2, "http://time.example/api/timezone/Etc/UTC", 7, false,
         "http://time.example/api/timezone/Etc/UTC", 7},
        {1, "", 0, true, base, 1},  // would fail every request at once
        {1, "", -3, true, base, 1},
        {1, "", 100000, true, base, 1},  // would hold the daily gate for a day
    };
    for (const Case& c : cases) {
        // A new service for each row keeps the settings of one row from leaking into the next.
        auto m = make(server.url(""));
        m->applyRemoteSettings(c.flag, c.address, c.timeout);
        EXPECT_EQ(m->alternativeServerTime, c.on) << c.flag;
        EXPECT_EQ(m->alternativeServerTimeAddress, c.expectAddress);
        EXPECT_EQ(m->requestTimeout, c.expectTimeout) << c.timeout;
    }
}

TEST_F(TimeManagerTest, StoppingTheServiceCancelsItsRequest) {
    server.route(TimeManager::kServerTimePath, ScriptedResponse::hang());
    // Longer than the 20 s bound on waiting, so the request cannot end by its own time-out and
    // must be cancelled.
    tm->requestTimeout = 30;
    tm->LoadServerTime();
    // Waits until the server has seen the request, so that the service is destroyed with the
    // request truly in flight.
    ASSERT_TRUE(runUntil([&] { return primaryRequests() == 1; }));
    EXPECT_EQ(http.pendingCount(), 1u);
    tm.reset();
    // One poll after the destruction is enough for the HTTP service to let go of the cancelled
    // request.
    http.poll();
    EXPECT_EQ(http.pendingCount(), 0u);
    // The routine must be gone as well, since a later frame would otherwise resume it on a
    // destroyed service.
    EXPECT_EQ(engine.routines.count(), 0u);
}

// The first service holds the shared place and a second one leaves it alone. When the first is
// destroyed the place becomes empty; it does not pass to the second, although that one is still
// alive.
TEST_F(TimeManagerTest, TheFirstInstanceIsTheSharedOne) {
    EXPECT_TRUE(TimeManager::hasInstance());
    EXPECT_EQ(&TimeManager::instance(), tm.get());
    auto second = make(server.url(""));
    EXPECT_EQ(&TimeManager::instance(), tm.get());
    EXPECT_FALSE(second->isSharedInstance());
    tm.reset();
    EXPECT_FALSE(TimeManager::hasInstance());
}

// Uses no fixture, because the fixture's SetUp would create the instance whose absence is tested.
// The abort happens in a child process, and its error output is matched against the text.
TEST(TimeManagerDeathTest, AMissingInstanceAbortsWithItsName) {
    ASSERT_FALSE(TimeManager::hasInstance());
    EXPECT_DEATH(TimeManager::instance(), "TimeManager not in hierarchy ");
}

}  // namespace
}  // namespace tw
