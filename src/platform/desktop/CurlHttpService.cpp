// libcurl multi transfers driven from the frame loop. Redirects are followed
// here rather than inside libcurl so that every hop passes the same URL
// policy as the first one.
#include "platform/desktop/CurlHttpService.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/services/Log.h"

namespace tw {

namespace {
using Clock = std::chrono::steady_clock;

// Past the deadline libcurl should have ended the transfer itself; this is
// the backstop for a transfer stuck where its own clock does not reach.
constexpr auto kDeadlineGrace = std::chrono::milliseconds(250);

// libcurl needs its global set-up before other calls. The flag keeps it to one run per process,
// however many services are built.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sets handshake, certificate and crypto engine failures apart from other network trouble, so
// failTransfer() can give them their own text. Codes not listed count as ordinary failures.
bool isTlsFailure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
            return true;
        default:
            return false;
    }
}

std::string urlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Empty when the URL may be fetched; otherwise why not.
std::string refusal(CURLU* url, PlainHttp plainHttp) {
    // Works as an allow list: https to any host, http to a loopback host or with AllowAnyHost, and
    // no other scheme. The host is tested first, so an https URL without one is refused as well.
    const std::string scheme = urlPart(url, CURLUPART_SCHEME);
    const std::string host = urlPart(url, CURLUPART_HOST);
    if (host.empty()) return "URL without a host";
    if (scheme == "https") return {};
    if (scheme == "http") {
        if (plainHttp == PlainHttp::AllowAnyHost || isLoopbackHost(host)) return {};
        return "Plain http refused for a host that is not this machine (" + host + ")";
    }
    return "Scheme not allowed (" + scheme + ")";
}

// The deadline is set once in get(), so redirects share it: if the first hop used 4 of 10 seconds,
// the next may take about 6000 ms. A deadline already past gives 1 ms.
long timeoutMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // 0 would mean "no time-out" to libcurl.
    return std::max<long>(1, static_cast<long>(left));
}
}  // namespace

struct CurlHttpService::Impl {
    // State of one request across all its redirect hops. libcurl holds raw pointers to this object
    // and its error buffer, so it must not move; the list stores unique_ptrs for that reason.
    struct Transfer {
        HttpHandle request;
        CURL* easy = nullptr;
        CURLU* url = nullptr;
        PlainHttp plainHttp = PlainHttp::LoopbackOnly;
        Clock::time_point deadline;
        int redirects = 0;
        size_t maxBody = 0;
        bool tooLarge = false;
        // True while the easy handle is in the multi handle, which makes a second detach()
        // harmless.
        bool added = false;
        std::string body;
        std::string statusLine;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        // The easy handle must already be detached from the multi handle. It is released before
        // the URL because it was given a pointer to that URL.
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (url) curl_url_cleanup(url);
        }
    };

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // A body of exactly maxBody bytes is accepted. The flag tells failTransfer() the real
        // cause, since libcurl itself reports only a write error.
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // aborts the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        // A response can bring several status lines, for instance an interim one before the final
        // one; each replaces the last. The line ending is cut, so "HTTP/1.1 200 OK" is what
        // remains.
        if (line.substr(0, 5) == "HTTP/") {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            t->statusLine.assign(line);
        }
        return n;
    }

    void detach(Transfer& t) {
        if (t.added) {
            curl_multi_remove_handle(multi, t.easy);
            t.added = false;
        }
    }

    // (Re)starts the transfer on its current URL; false when libcurl refused.
    bool launch(Transfer& t, const CurlHttpConfig& config) {
        if (!t.easy) t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        // The handle is reused from hop to hop. The reset drops every option, so all of them are
        // set again below, and the results of the previous hop are cleared with them.
        curl_easy_reset(e);
        t.body.clear();
        t.statusLine.clear();
        t.tooLarge = false;
        t.errorBuffer[0] = '\0';
        curl_easy_setopt(e, CURLOPT_CURLU, t.url);
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // A second guard inside libcurl, behind the check made by refusal().
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A proxy from the environment would carry loopback requests off the
        // machine and plain ones through a stranger.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        const long ms = timeoutMs(t.deadline);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
        // Stops a response early when its declared size is too large. onBody() covers a body whose
        // size was not announced.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, config.userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        // Lets poll() find the Transfer again from the easy handle in a finished message.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) return false;
        t.added = true;
        return true;
    }

    void failTransfer(Transfer& t, CURLcode code) {
        HttpRequest& r = *t.request;
        // Size comes first because a transfer aborted by onBody() arrives here as a plain write
        // error.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.finishNetworkError("Response body larger than " + std::to_string(t.maxBody) +
                                 " bytes");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.finishNetworkError(std::string(kTimeoutErrorText));
        } else if (isTlsFailure(code)) {
            // The detail goes to the log, while the request gets a fixed text. The buffer may be
            // empty, and then libcurl's general text for the code is used.
            log::info("HTTP: secure connection to " + r.url() + " failed: " +
                      (t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code)));
            r.finishNetworkError(std::string(kTlsErrorText), true);
        } else {
            r.finishNetworkError(t.errorBuffer[0] ? std::string(t.errorBuffer)
                                                  : curl_easy_strerror(code));
        }
    }

    // A transfer libcurl has finished: a response, a redirect to follow, or
    // a failure. Returns true when the request is over.
    bool complete(Transfer& t, CURLcode code, const CurlHttpConfig& config) {
        // Comes first because a redirect resets the same easy handle and adds it again. The
        // response details can still be read from it after removal.
        detach(t);
        if (code != CURLE_OK) {
            failTransfer(t, code);
            return true;
        }
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // A 3xx answer without a redirect target, such as 304, falls through and is delivered as a
        // normal response.
        if (status >= 300 && status < 400 &&
            curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
            // With a limit of 5, five redirects are followed and the sixth fails. A limit of 0
            // makes the first redirect an error.
            if (t.redirects >= config.maxRedirects) {
                t.request->finishNetworkError("Too many redirects (more than " +
                                              std::to_string(config.maxRedirects) + ")");
                return true;
            }
            ++t.redirects;
            const std::string next(location);
            // Overwrites the URL that launch() will fetch. The request keeps the address it was
            // made with, and the log line below names that one.
            if (curl_url_set(t.url, CURLUPART_URL, next.c_str(), 0) != CURLUE_OK) {
                t.request->finishNetworkError("Malformed redirect URL");
                return true;
            }
            if (std::string why = refusal(t.url, t.plainHttp); !why.empty()) {
                log::warning("HTTP: redirect from " + t.request->url() + " refused: " + why);
                t.request->finishNetworkError("Redirect refused: " + why);
                return true;
            }
            // On success the request stays open and the transfer remains in the list, now working
            // on the next hop.
            if (!launch(t, config)) {
                t.request->finishNetworkError("Could not start the request");
                return true;
            }
            return false;
        }
        char* type = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
        // The transfer is over, so its texts can be moved out. The content type is null when the
        // server sent none and is passed on as empty text.
        t.request->finishResponse(status, std::move(t.statusLine), std::move(t.body),
                                  type ? type : "");
        return true;
    }
};

CurlHttpService::CurlHttpService(CurlHttpConfig config)
    : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    // Must come before curl_multi_init(). If that returns null the object stays usable, and get()
    // answers each request with an error.
    initCurlOnce();
    impl_->multi = curl_multi_init();
    if (!impl_->multi) log::error("HTTP: libcurl could not be started; every request will fail");
}

CurlHttpService::~CurlHttpService() {
    for (auto& t : impl_->transfers) {
        // Order matters from here on: handles leave the multi handle, then clearing the list frees
        // them, and the multi handle goes last. Cancelling ends the requests that callers may
        // still hold.
        impl_->detach(*t);
        t->request->cancel();
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// Returns a handle in every case; a request that cannot start comes back already finished with an
// error. Only transfers that launched enter the list, and the others are freed on return.
HttpHandle CurlHttpService::get(const std::string& url, float timeoutSeconds, PlainHttp plainHttp) {
    auto request = std::make_shared<HttpRequest>(url);
    if (!impl_->multi) {
        request->finishNetworkError("HTTP is not available");
        return request;
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->plainHttp = plainHttp;
    t->maxBody = config_.maxBodyBytes;
    t->url = curl_url();
    if (!t->url || curl_url_set(t->url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        log::warning("HTTP: malformed URL refused: " + url);
        request->finishNetworkError("Malformed URL");
        return request;
    }
    if (std::string why = refusal(t->url, plainHttp); !why.empty()) {
        log::warning("HTTP: " + url + " refused: " + why);
        request->finishNetworkError(why);
        return request;
    }
    // NaN and non-positive time-outs end at once rather than never.
    float seconds = std::isfinite(timeoutSeconds) ? timeoutSeconds : 0.f;
    // With the default limit, 1000 seconds becomes 300. Infinity was turned into 0 above, so it
    // does not get the maximum.
    seconds = std::clamp(seconds, 0.f, config_.maxTimeoutSeconds);
    t->deadline = Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6f));
    if (!impl_->launch(*t, config_)) {
        request->finishNetworkError("Could not start the request");
        return request;
    }
    // Moving the pointer leaves the Transfer at the address libcurl was given in launch().
    impl_->transfers.push_back(std::move(t));
    return request;
}

void CurlHttpService::poll() {
    auto& transfers = impl_->transfers;
    if (transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Impl::Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // A request may have ended while its transfer was still running. Its late result is
        // dropped, and the sweep below removes the transfer.
        if (!t || t->request->done()) continue;
        // The message points into libcurl's state, which detaching frees.
        const CURLcode code = msg->data.result;
        // The return value is not needed: the sweep asks each request whether it is done, and a
        // followed redirect is not.
        impl_->complete(*t, code, config_);
    }
    const auto now = Clock::now();
    std::erase_if(transfers, [&](std::unique_ptr<Impl::Transfer>& t) {
        HttpRequest& r = *t->request;
        if (!r.done()) {
            // A count of one means only this transfer still holds the request, so nobody could
            // read the answer.
            if (t->request.use_count() == 1) {
                r.cancel();  // nobody waits for it any more
            } else if (now > t->deadline + kDeadlineGrace) {
                r.finishNetworkError(std::string(kTimeoutErrorText));
            }
        }
        if (!r.done()) return false;
        // Detaching must precede removal from the list, because erasing the entry frees the easy
        // handle.
        impl_->detach(*t);
        return true;
    });
}

// Counts transfers still in the list, so a request that became done between frames is included
// until the next poll() sweeps it out.
size_t CurlHttpService::pendingCount() const { return impl_->transfers.size(); }

}  // namespace tw
