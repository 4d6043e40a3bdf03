// The libcurl service against a scripted server on 127.0.0.1. Every wait is
// bounded: a request that never ends fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/CurlHttpService.h"
#include "platform/engine/Engine.h"
#include "support/TestHttpServer.h"

namespace tw {
namespace {

using test::ScriptedResponse;
using test::TestHttpServer;

// Far beyond any time-out used here; only a broken service reaches it.
constexpr auto kBound = std::chrono::seconds(20);

// A request only moves on while poll() is called, so this stands in for the frame loop. It returns
// false if the bound passes first. The short sleep keeps it from using a whole processor, and the
// steady clock is not disturbed by changes to the system time.
bool pollUntilDone(HttpService& http, const HttpHandle& r) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!r->done() && std::chrono::steady_clock::now() < end) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r->done();
}

struct CurlHttpTest : ::testing::Test {
    // Declared before the service, so the service is destroyed first and drops its connections
    // while the server still exists.
    TestHttpServer server;
    CurlHttpService http;

    // The default time-out of 5 seconds is well below kBound, so a request that merely times out
    // still ends inside the polling. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value; the handle is returned even if it is not done.
    HttpHandle fetch(const std::string& url, float timeout = 5,
                     PlainHttp plain = PlainHttp::LoopbackOnly) {
        HttpHandle r = http.get(url, timeout, plain);
        EXPECT_TRUE(pollUntilDone(http, r)) << url;
        return r;
    }
};

TEST_F(CurlHttpTest, GivesTheBodyAsText) {
    server.route("/doc.json", ScriptedResponse::text("{\"a\":1}"));
    const HttpHandle r = fetch(server.url("/doc.json"));
    EXPECT_FALSE(r->failed()) << r->errorText();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "{\"a\":1}");
    EXPECT_EQ(r->contentType(), "text/plain");
    EXPECT_TRUE(r->errorText().empty());
    // A finished request no longer counts as pending, even while its handle is still held.
    EXPECT_EQ(http.pendingCount(), 0u);
    EXPECT_EQ(server.requestCount("/doc.json"), 1u);
}

TEST_F(CurlHttpTest, ErrorStatusesAreHttpErrorsWithTheirStatusLine) {
    struct Case {
        int status;
        const char* reason;
    };
    for (const Case c :
         {Case{404, "Not Found"}, Case{500, "Internal Server Error"}, Case{503, "Busy"}}) {
        // Setting the same path again replaces the response of the previous round.
        server.route("/e", ScriptedResponse::text("oops", c.status, c.reason));
        const HttpHandle r = fetch(server.url("/e"));
        EXPECT_TRUE(r->httpError()) << c.status;
        // The two kinds of failure exclude each other: a server that answered with a status,
        // however bad, was reached.
        EXPECT_FALSE(r->networkError()) << c.status;
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->errorText(), "HTTP/1.1 " + std::to_string(c.status) + " " + c.reason);
        // The body that came with the error is kept for the caller.
        EXPECT_EQ(r->text(), "oops");
    }
    // Below 400 is a success, whatever it says.
    server.route("/nc", ScriptedResponse::text("", 204, "No Content"));
    EXPECT_FALSE(fetch(server.url("/nc"))->failed());
}

TEST_F(CurlHttpTest, NetworkFailuresAreNetworkErrors) {
    server.route("/garbage", ScriptedResponse::garbage());
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/x",  // refused
        server.url("/garbage"),                                                     // not HTTP
    };
    for (const auto& url : urls) {
        const HttpHandle r = fetch(url);
        EXPECT_TRUE(r->networkError()) << url;
        EXPECT_FALSE(r->httpError()) << url;
        EXPECT_FALSE(r->errorText().empty()) << url;
        // Bytes that were not a proper response must not be handed on as text.
        EXPECT_TRUE(r->text().empty()) << url;
    }
}

TEST_F(CurlHttpTest, AServerThatHangsEndsAtTheTimeOut) {
    server.route("/hang", ScriptedResponse::hang());
    const auto start = std::chrono::steady_clock::now();
    const HttpHandle r = fetch(server.url("/hang"), 0.3f);
    EXPECT_TRUE(r->networkError());
    // A time-out has a fixed text of its own, so a caller can tell it from other network errors.
    EXPECT_EQ(r->errorText(), kTimeoutErrorText);
    // Not before the time-out (a lower bound only: slow machines are fine).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
}

TEST_F(CurlHttpTest, ANonPositiveTimeOutEndsAtOnceInsteadOfNever) {
    server.route("/hang", ScriptedResponse::hang());
    // libcurl takes a time-out of 0 to mean no limit, so such a value cannot be passed on as it
    // is. NaN is in the list because each ordered comparison with it is false, and a plain "t <=
    // 0" would let it through.
    for (const float t : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        const HttpHandle r = fetch(server.url("/hang"), t);
        EXPECT_TRUE(r->networkError()) << t;
    }
}

TEST_F(CurlHttpTest, BodiesOverTheCapAreNetworkErrors) {
    // A second service with a cap of 64 KiB; the fixture's own keeps its default settings.
    CurlHttpService small(CurlHttpConfig{.maxBodyBytes = 64 * 1024});
    struct Case {
        size_t bytes;
        bool withLength;
        bool fits;
    };
    const Case cases[] = {
        {1024 * 1024, true, false},   // announced: refused from the header
        {1024 * 1024, false, false},  // unannounced: cut while reading
        {64 * 1024, false, true},     // exactly the cap
        {64 * 1024, true, true},
    };
    for (const Case& c : cases) {
        server.route("/big", ScriptedResponse::huge(c.bytes, c.withLength));
        HttpHandle r = small.get(server.url("/big"), 10);
        ASSERT_TRUE(pollUntilDone(small, r));
        SCOPED_TRACE(std::to_string(c.bytes) + (c.withLength ? " with length" : " until close"));
        if (c.fits) {
            EXPECT_FALSE(r->failed()) << r->errorText();
            EXPECT_EQ(r->text().size(), c.bytes);
        } else {
            EXPECT_TRUE(r->networkError());
            // 64 * 1024 = 65536: the message gives the cap, not the size of the body.
            EXPECT_NE(r->errorText().find("larger than 65536 bytes"), std::string::npos)
                << r->errorText();
            // What had arrived before the cut is dropped, so a caller never sees half a document.
            EXPECT_TRUE(r->text().empty());
        }
    }
}

// The hosts include names that only begin like a loopback one, such as "127.0.0.1.example", and
// addresses in IPv6 form. Schemes other than http and https are refused even for the loopback
// address, and so is text that is no URL.
TEST_F(CurlHttpTest, UrlsOffTheMachineOverPlainHttpAreRefusedBeforeAnyConnection) {
    // None of these may be contacted: the request is over when get() returns.
    const char* urls[] = {
        "http://203.0.113.1/tools/servertime",
        "http://203.0.113.1:80/",
        "HTTP://gamedata.example/x",
        "http://127.0.0.1.example/",
        "http://localhost.example/",
        "http://127.0.0.1./",
        "http://[2001:db8::1]/",
        "http://[::ffff:203.0.113.1]/",
        "ftp://127.0.0.1/file",
        "file:///etc/hostname",
        "gopher://127.0.0.1/",
        "not a url",
        "",
    };
    for (const char* url : urls) {
        // Calls get() directly instead of fetch(), because fetch() polls and would hide a refusal
        // that came late.
        const HttpHandle r = http.get(url, 5);
        EXPECT_TRUE(r->done()) << url;
        EXPECT_TRUE(r->networkError()) << url;
        EXPECT_FALSE(r->errorText().empty()) << url;
    }
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(CurlHttpTest, LoopbackNamesMayUsePlainHttp) {
    server.route("/ok", ScriptedResponse::text("fine"));
    const std::string port = std::to_string(server.port());
    // Host names are compared without regard to case.
    for (const std::string host : {"127.0.0.1", "localhost", "LocalHost"}) {
        const HttpHandle r = fetch("http://" + host + ":" + port + "/ok");
        EXPECT_FALSE(r->failed()) << host << ": " << r->errorText();
        EXPECT_EQ(r->text(), "fine") << host;
    }
}

TEST_F(CurlHttpTest, PlainHttpToAnyHostOnlyWhenAskedFor) {
    // The v4-mapped form reaches the same loopback server while not being a
    // name the loopback check knows, so the exception can be tried at home.
    server.route("/date", ScriptedResponse::text("2024-01-01 00:00:00"));
    const std::string url = "http://[::ffff:127.0.0.1]:" + std::to_string(server.port()) + "/date";
    const HttpHandle refused = http.get(url, 5);
    EXPECT_TRUE(refused->done());
    EXPECT_TRUE(refused->networkError());
    // Shows that the refusal came before any request reached the server, though the server could
    // have answered it.
    EXPECT_EQ(server.requestCount("/date"), 0u);

    const HttpHandle allowed = fetch(url, 5, PlainHttp::AllowAnyHost);
    // Skips only if the server saw nothing. A request that arrived and then failed is a real
    // failure and goes on to the checks below.
    if (allowed->networkError() && server.requestCount("/date") == 0) {
        GTEST_SKIP() << "no IPv6 on this machine: " << allowed->errorText();
    }
    EXPECT_FALSE(allowed->failed()) << allowed->errorText();
    EXPECT_EQ(allowed->text(), "2024-01-01 00:00:00");
}

TEST_F(CurlHttpTest, RedirectsAreFollowedAndCheckedAtEveryHop) {
    server.route("/a", ScriptedResponse::redirect("/b"));
    server.route("/b", ScriptedResponse::text("landed"));
    // The first address is loopback and passes, so only a check on the redirect's target can stop
    // this one.
    server.route("/away", ScriptedResponse::redirect("http://203.0.113.1/steal"));
    server.route("/loop", ScriptedResponse::redirect("/loop"));

    const HttpHandle ok = fetch(server.url("/a"));
    EXPECT_FALSE(ok->failed()) << ok->errorText();
    EXPECT_EQ(ok->text(), "landed");

    const HttpHandle away = fetch(server.url("/away"));
    EXPECT_TRUE(away->networkError());
    EXPECT_NE(away->errorText().find("Redirect refused"), std::string::npos) << away->errorText();

    const HttpHandle loop = fetch(server.url("/loop"));
    EXPECT_TRUE(loop->networkError());
    EXPECT_NE(loop->errorText().find("Too many redirects"), std::string::npos) << loop->errorText();
    // The first request and five redirects, then it stops.
    EXPECT_EQ(server.requestCount("/loop"), 6u);
}

TEST_F(CurlHttpTest, AFailedTlsHandshakeIsATlsNetworkError) {
    // Our server speaks no TLS, so the handshake cannot complete.
    server.route("/x", ScriptedResponse::text("plain"));
    const HttpHandle r = fetch("https://127.0.0.1:" + std::to_string(server.port()) + "/x");
    EXPECT_TRUE(r->networkError());
    // A TLS failure is a special case of a network error: both flags are set, and the text is the
    // fixed one for TLS.
    EXPECT_TRUE(r->tlsError());
    EXPECT_EQ(r->errorText(), kTlsErrorText);
}

TEST_F(CurlHttpTest, DroppingTheLastHandleCancelsTheRequest) {
    server.route("/hang", ScriptedResponse::hang());
    // The returned handle is not kept and dies at the end of this statement. The service notices
    // at its next poll(), so the request is still counted as pending until then.
    http.get(server.url("/hang"), 30);
    EXPECT_EQ(http.pendingCount(), 1u);
    http.poll();
    EXPECT_EQ(http.pendingCount(), 0u);

    HttpHandle kept = http.get(server.url("/hang"), 30);
    // An explicit cancel ends the handle at once, without a poll, and counts as a network error;
    // the service lets go of the request at the next poll().
    kept->cancel();
    EXPECT_TRUE(kept->done());
    EXPECT_TRUE(kept->cancelled());
    EXPECT_TRUE(kept->networkError());
    http.poll();
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(CurlHttpTest, TheServiceGoingAwayEndsItsRequests) {
    server.route("/hang", ScriptedResponse::hang());
    HttpHandle r;
    {
        // The service is destroyed at the end of this block while the handle lives on. The handle
        // must stay readable and be done, or code waiting for it would wait for ever.
        CurlHttpService shortLived;
        r = shortLived.get(server.url("/hang"), 30);
        shortLived.poll();
    }
    EXPECT_TRUE(r->done());
    EXPECT_TRUE(r->networkError());
}

// A routine awaiting a GET, resumed by the frame loop.
struct RoutineAwaitTest : CurlHttpTest {
    Engine engine{800, 600};
    double clock = 0;
    // Polls before running the engine's frame, so a response that has just arrived can be picked
    // up in that same frame. The engine's clock moves on by 1/60 s each round, whatever time has
    // really passed; the bound is measured in real time.
    void frames(const std::function<bool()>& until) {
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (!until() && std::chrono::steady_clock::now() < end) {
            http.poll();
            clock += 1.0 / 60;
            engine.frame(clock);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// The url is taken by value so that the coroutine keeps its own copy while it is suspended, after
// the caller's temporary has gone. The service, out and finished are references and must outlive
// the routine.
Routine fetchInto(HttpService& http, std::string url, std::string& out, bool& finished) {
    HttpHandle r = co_await http.get(url, 5);
    out = r->failed() ? "failed: " + r->errorText() : r->text();
    finished = true;
}

TEST_F(RoutineAwaitTest, ARoutineResumesWithTheResponse) {
    server.route("/t", ScriptedResponse::text("hello"));
    std::string out;
    bool finished = false;
    engine.routines.start(fetchInto(http, server.url("/t"), out, finished));
    // start() runs the routine as far as its co_await; nothing has polled yet, so it must be
    // waiting there.
    EXPECT_FALSE(finished);
    frames([&] { return finished; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(out, "hello");
}

TEST_F(RoutineAwaitTest, ARefusedUrlDoesNotSuspendTheRoutine) {
    std::string out;
    bool finished = false;
    engine.routines.start(fetchInto(http, "http://203.0.113.1/", out, finished));
    // No frame has been run: a request that is already done when it is awaited lets the routine go
    // straight on to its end inside start().
    EXPECT_TRUE(finished);
    EXPECT_EQ(out.rfind("failed: ", 0), 0u);
}

TEST_F(RoutineAwaitTest, StoppingTheOwnerCancelsItsRequest) {
    server.route("/hang", ScriptedResponse::hang());
    std::string out;
    bool finished = false;
    // Only the address is used, as the key under which the routine is started and stopped.
    int owner = 0;
    engine.routines.start(fetchInto(http, server.url("/hang"), out, finished), &owner);
    // Waits until the server has seen the request, so that the stop hits one that is really under
    // way.
    frames([&] { return server.requestCount("/hang") == 1; });
    ASSERT_EQ(http.pendingCount(), 1u);
    // Stopping destroys the suspended routine together with the handle it holds. That was the last
    // handle, so the next poll() drops the request.
    engine.routines.stopOwnedBy(&owner);
    http.poll();
    EXPECT_EQ(http.pendingCount(), 0u);
    EXPECT_FALSE(finished);
}

TEST(UrlChecks, LoopbackHosts) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"localhost", true},   {"LOCALHOST", true},          {"localhost.", false},
        {"127.0.0.1", true},   {"127.255.3.4", true},        {"::1", true},
        {"[::1]", true},       {"128.0.0.1", false},         {"127.0.0.256", false},
        {"127.0.0", false},    {"127.0.0.1.5", false},       {"1127.0.0.1", false},
        {"127.0.0.1x", false}, {"localhost.example", false}, {"", false},
        {"0.0.0.0", false},    {"203.0.113.1", false},       {"::2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(UrlChecks, SplitUrl) {
    UrlParts p;
    // User, password and port must not end up in the host, and scheme and host come out in lower
    // case. The later cases show that the brackets of an IPv6 address are removed too.
    ASSERT_TRUE(splitUrl("HTTPS://User:pw@GameData.Example:8443/path?q#f", p));
    EXPECT_EQ(p.scheme, "https");
    EXPECT_EQ(p.host, "gamedata.example");
    ASSERT_TRUE(splitUrl("http://[::1]:8080/x", p));
    EXPECT_EQ(p.host, "::1");
    ASSERT_TRUE(splitUrl("http://127.0.0.1", p));
    EXPECT_EQ(p.host, "127.0.0.1");
    for (const char* bad :
         {"", "gamedata.example/x", "://host", "http://", "http://[::1", "http:///path"}) {
        EXPECT_FALSE(splitUrl(bad, p)) << bad;
    }
}

TEST(OfflineHttpTest, EveryRequestFailsAtOnce) {
    OfflineHttpService http;
    std::string out;
    bool finished = false;
    // Routines on their own, with no engine to run frames: this works because the request is
    // already over when it is awaited.
    Routines routines;
    routines.start(fetchInto(http, "https://gamedata.example/doc.json", out, finished));
    EXPECT_TRUE(finished);
    EXPECT_EQ(out, "failed: Offline");
    // A refused request is still counted as made, though it was never pending.
    EXPECT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST(HttpPictureTest, RecognisesPng) {
    // The eight bytes of the PNG signature and four more. The length is given so that all 12 bytes
    // are taken as they are.
    const std::string png("\x89PNG\r\n\x1a\n....", 12);
    EXPECT_TRUE((HttpPicture{png, "image/png"}.isPng()));
    EXPECT_FALSE((HttpPicture{"GIF89a..", "image/gif"}.isPng()));
    EXPECT_FALSE((HttpPicture{"", ""}.isPng()));
}

}  // namespace
}  // namespace tw
