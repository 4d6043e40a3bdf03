// HTTP over libcurl's multi interface, advanced by poll() once a frame on
// the main thread: nothing blocks a frame and no thread of ours runs.
//
// Every request has a hard time-out, a capped body and a limited number of
// redirects, each redirect checked like the first URL. TLS certificates and
// host names are always verified. Plain http goes only to the machine itself
// unless the caller asks for PlainHttp::AllowAnyHost; anything else is a
// network error before any connection is made.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/Http.h"

namespace tw {

struct CurlHttpConfig {
    size_t maxBodyBytes = 4 * 1024 * 1024;
    int maxRedirects = 5;
    // A longer time-out asked for is cut to this.
    float maxTimeoutSeconds = 300;
    std::string userAgent = "Tarnwell";
};

class CurlHttpService final : public HttpService {
  public:
    explicit CurlHttpService(CurlHttpConfig config = {});
    ~CurlHttpService() override;  // cancels what is still pending
    CurlHttpService(const CurlHttpService&) = delete;
    CurlHttpService& operator=(const CurlHttpService&) = delete;

    HttpHandle get(const std::string& url, float timeoutSeconds,
                   PlainHttp plainHttp = PlainHttp::LoopbackOnly) override;
    void poll() override;
    size_t pendingCount() const override;

    const CurlHttpConfig& config() const { return config_; }

  private:
    struct Impl;
    CurlHttpConfig config_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
