// The request record shared by every HTTP service, and the URL checks.
#include "platform/services/Http.h"

#include <algorithm>
#include <cctype>

namespace tw {

namespace {
// tolower is undefined for most negative values, hence the unsigned char.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Four decimal parts of at most three digits each, every part <= 255.
bool parseIpv4(std::string_view s, int (&parts)[4]) {
    int n = 0;
    size_t i = 0;
    while (n < 4) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        int v = 0, digits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            // The limit also keeps v at 999 or less, so it cannot overflow.
            if (++digits > 3) return false;
            v = v * 10 + (s[i] - '0');
            ++i;
        }
        if (v > 255) return false;
        parts[n++] = v;
        if (n < 4) {
            if (i >= s.size() || s[i] != '.') return false;
            ++i;
        }
    }
    return i == s.size();
}
}  // namespace

bool HttpPicture::isPng() const {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The comparison reads up to eight bytes, so shorter data has to be turned away first.
    if (bytes.size() < sizeof kSignature) return false;
    return std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

void HttpRequest::cancel() {
    if (done_) return;
    cancelled_ = true;
    finishNetworkError("Request cancelled");
}

// The first outcome wins: a late reply or a second failure changes nothing once done_ is set. That
// is also how a cancelled request stays cancelled when its reply arrives.
void HttpRequest::finishNetworkError(std::string message, bool tls) {
    if (done_) return;
    done_ = true;
    networkError_ = true;
    tlsError_ = tls;
    errorText_ = std::move(message);
    body_.clear();
    contentType_.clear();
}

void HttpRequest::finishResponse(long status, std::string statusLine, std::string body,
                                 std::string contentType) {
    if (done_) return;
    done_ = true;
    status_ = status;
    // An HTTP error is still a response, so body and status are kept and networkError_ is not set.
    // A 404 without a status line gets the text HTTP 404.
    if (status >= 400)
        errorText_ = statusLine.empty() ? "HTTP " + std::to_string(status) : std::move(statusLine);
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

// The handle is already finished when the caller gets it, so there is nothing to wait for.
HttpHandle OfflineHttpService::get(const std::string& url, float, PlainHttp) {
    ++requests_;
    auto request = std::make_shared<HttpRequest>(url);
    request->finishNetworkError("Offline");
    return request;
}

// Brackets are cut off first, so [::1] matches as ::1. Any full address starting with 127 counts,
// but short forms such as 127.1 do not.
bool isLoopbackHost(std::string_view hostIn) {
    std::string host = lower(hostIn);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
    int parts[4];
    return parseIpv4(host, parts) && parts[0] == 127;
}

bool splitUrl(std::string_view url, UrlParts& out) {
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return false;
    for (size_t i = 0; i < sep; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    std::string_view rest = url.substr(sep + 3);
    // Cutting at the path first keeps an @ in a path or query from being taken for the end of the
    // user part.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // user:password@ goes before the host.
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string_view host;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return false;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    if (host.empty()) return false;
    out.scheme = lower(url.substr(0, sep));
    out.host = lower(host);
    return true;
}

}  // namespace tw
