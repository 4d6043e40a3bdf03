// A small HTTP/1.1 server for tests: listens on 127.0.0.1 on a free port,
// answers each path with a scripted response (a body, an error status, a
// hang, bytes that are not HTTP, a huge body, a redirect) and records the
// requests it saw. One thread accepts, one thread serves each connection;
// everything stops and joins in the destructor, a hang included.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tw::test {

struct ScriptedResponse {
    enum class Kind { Normal, Hang, Garbage, Huge };
    Kind kind = Kind::Normal;
    int status = 200;
    std::string reason = "OK";
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    size_t hugeBytes = 0;
    bool hugeWithLength = true;

    static ScriptedResponse text(std::string body, int status = 200, std::string reason = "OK");
    static ScriptedResponse error(int status, std::string reason);
    // Reads the request and then says nothing until the client gives up.
    static ScriptedResponse hang();
    // A reply that is not HTTP at all.
    static ScriptedResponse garbage();
    // `bytes` of body, announced by Content-Length or sent until close.
    static ScriptedResponse huge(size_t bytes, bool withLength);
    static ScriptedResponse redirect(std::string location, int status = 302);
};

class TestHttpServer {
  public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Answers requests for `target` (path and query as sent); anything
    // without a route gets a 404.
    void route(const std::string& target, ScriptedResponse response);

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + target
    std::string url(std::string_view target) const;

    // Request targets in the order they arrived.
    std::vector<std::string> requests() const;
    size_t requestCount(std::string_view target) const;
    // A port nothing listens on (bound, then released).
    static int closedPort();

  private:
    void acceptLoop();
    void serve(int fd);
    ScriptedResponse lookup(const std::string& target) const;

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedResponse> routes_;
    std::vector<std::string> seen_;
    std::vector<std::thread> connections_;
    std::thread acceptThread_;
};

}  // namespace tw::test
