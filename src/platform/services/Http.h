// HTTP GET for the game: a request is started by the service, finishes on
// the main thread while the frame loop calls poll(), and tells a network
// failure (no connection, DNS, TLS, time-out, refused URL) from an HTTP error
// status. A routine waits on it directly:
//
//     Routine fetch(HttpService& http) {
//         HttpHandle r = co_await http.get("https://host/doc.json", 15);
//         if (r->failed()) { log::warning("fetch failed: " + r->errorText()); co_return; }
//         use(r->text());
//     }
//
// Dropping every handle of a pending request cancels it (at the next poll):
// a routine that is stopped takes its request with it.
#pragma once

#include <coroutine>
#include <memory>
#include <string>
#include <string_view>

#include "platform/routine/Routine.h"

namespace tw {

// The error text of a failed secure connection, compared by the callers
// that keep a record of TLS trouble.
inline constexpr std::string_view kTlsErrorText = "Unable to complete SSL connection";
inline constexpr std::string_view kTimeoutErrorText = "Request timeout";

// A downloaded picture, still encoded ("image/png" and so on).
struct HttpPicture {
    std::string bytes;
    std::string contentType;
    bool isPng() const;
};

class HttpRequest {
  public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool done() const { return done_; }

    // Exactly one of these holds once done() (or neither: a success).
    bool networkError() const { return networkError_; }
    bool httpError() const { return status_ >= 400 && !networkError_; }
    bool failed() const { return networkError() || httpError(); }
    // A network error that came from the TLS layer (handshake, certificate).
    bool tlsError() const { return tlsError_; }

    // The last HTTP status received; 0 when none arrived.
    long status() const { return status_; }
    // Network error: what went wrong. HTTP error: the status line
    // ("HTTP/1.1 500 Internal Server Error"). Empty on success.
    const std::string& errorText() const { return errorText_; }
    const std::string& text() const { return body_; }
    const std::string& contentType() const { return contentType_; }
    HttpPicture picture() const { return {body_, contentType_}; }

    // Ends the request as a network error; a no-op once done.
    void cancel();
    bool cancelled() const { return cancelled_; }

    // For services: how a request ends.
    void finishNetworkError(std::string message, bool tls = false);
    void finishResponse(long status, std::string statusLine, std::string body,
                        std::string contentType);

  private:
    std::string url_;
    bool done_ = false;
    bool networkError_ = false;
    bool tlsError_ = false;
    bool cancelled_ = false;
    long status_ = 0;
    std::string errorText_;
    std::string body_;
    std::string contentType_;
};

using HttpHandle = std::shared_ptr<HttpRequest>;

// Plain http is for the machine itself (local servers, tests). The one
// exception must be asked for by name at the call site.
enum class PlainHttp { LoopbackOnly, AllowAnyHost };

class HttpService {
  public:
    virtual ~HttpService() = default;
    // Never blocks. A refused URL gives a request that is already done.
    virtual HttpHandle get(const std::string& url, float timeoutSeconds,
                           PlainHttp plainHttp = PlainHttp::LoopbackOnly) = 0;
    // Advances the transfers and finishes the requests that ended; the frame
    // loop calls it once a frame, before the routines run.
    virtual void poll() = 0;
    // Requests started and not yet finished.
    virtual size_t pendingCount() const = 0;
};

// Every request fails at once as a network error ("Offline"): the game with
// networking switched off, and runs that must never touch the network.
class OfflineHttpService final : public HttpService {
  public:
    HttpHandle get(const std::string& url, float timeoutSeconds,
                   PlainHttp plainHttp = PlainHttp::LoopbackOnly) override;
    void poll() override {}
    size_t pendingCount() const override { return 0; }
    // Requests asked for so far.
    size_t requestCount() const { return requests_; }

  private:
    size_t requests_ = 0;
};

// Host names and addresses that never leave the machine: localhost,
// 127.0.0.0/8 and ::1 (with or without brackets). Case-insensitive. No
// other spelling counts ("127.0.0.1." would go to the name resolver).
bool isLoopbackHost(std::string_view host);

// The pieces of an absolute URL that the checks need; false when the text
// is not of the form scheme://host[:port][/...].
struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // lower case, IPv6 without brackets
};
bool splitUrl(std::string_view url, UrlParts& out);

// The awaitable behind `co_await http.get(...)`: resumes the routine in the
// first frame the request is done and gives the handle back.
struct HttpAwaiter {
    HttpHandle request;
    bool await_ready() const noexcept { return !request || request->done(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait.kind = WaitCondition::Kind::Until;
        // The wait owns a reference while the routine is suspended; a stopped
        // routine releases it and the service cancels the orphan.
        h.promise().wait.until = [r = request] { return r->done(); };
    }
    HttpHandle await_resume() noexcept { return std::move(request); }
};

inline HttpAwaiter operator co_await(HttpHandle request) { return HttpAwaiter{std::move(request)}; }

}  // namespace tw
