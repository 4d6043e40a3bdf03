// The scripted loopback HTTP server used by the network tests.
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace tw::test {

namespace {
// Longest single wait in poll, in milliseconds, and so about how long a waiting thread takes to
// notice that the server is stopping.
constexpr int kPollMs = 20;
constexpr size_t kMaxRequestHead = 64 * 1024;

// Waits for `events` on fd, giving up when `stop` is set. Returns the
// poll result flags, 0 when stopped.
short waitFor(int fd, short events, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, kPollMs);
        if (n > 0) return p.revents;
        // A signal interrupting poll is no failure and the wait goes on. Other errors come back as
        // POLLERR, which lacks the flag the callers ask for.
        if (n < 0 && errno != EINTR) return POLLERR;
    }
    return 0;
}

// send may take only part of the data, so what was sent is cut off the front and the rest is tried
// again. Returns false when the server stops or the client is gone.
bool sendAll(int fd, std::string_view data, const std::atomic<bool>& stop) {
    while (!data.empty()) {
        const short ev = waitFor(fd, POLLOUT, stop);
        if (!(ev & POLLOUT)) return false;
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and end the whole test process.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

ScriptedResponse ScriptedResponse::text(std::string body, int status, std::string reason) {
    ScriptedResponse r;
    r.status = status;
    r.reason = std::move(reason);
    r.body = std::move(body);
    return r;
}

ScriptedResponse ScriptedResponse::error(int status, std::string reason) {
    return text("error " + std::to_string(status), status, std::move(reason));
}

// The request is read and recorded but gets no answer, which lets a test run into the client's
// timeout.
ScriptedResponse ScriptedResponse::hang() {
    ScriptedResponse r;
    r.kind = Kind::Hang;
    return r;
}

ScriptedResponse ScriptedResponse::garbage() {
    ScriptedResponse r;
    r.kind = Kind::Garbage;
    return r;
}

// Stores only the size; the body is produced in chunks while sending. Without a length header the
// client learns where the body ends only when the connection closes.
ScriptedResponse ScriptedResponse::huge(size_t bytes, bool withLength) {
    ScriptedResponse r;
    r.kind = Kind::Huge;
    r.hugeBytes = bytes;
    r.hugeWithLength = withLength;
    return r;
}

ScriptedResponse ScriptedResponse::redirect(std::string location, int status) {
    ScriptedResponse r = text("moved", status, "Found");
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket failed");
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below. Test processes
    // running side by side thus do not compete for a fixed one.
    addr.sin_port = 0;
    // The destructor does not run when a constructor throws, so the socket is closed here before
    // the exception leaves.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket is listening and the port is known. A client may connect as
    // soon as the constructor returns.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    // The order matters: stop_ ends the waits, and joining the accept thread first makes sure that
    // no connection is added while the others are collected.
    stop_ = true;
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // The threads are taken out under the lock but joined without it. serve() locks the same
        // mutex, so joining while holding it could deadlock.
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
}

// Binds to a free port and gives it up again without ever listening. A connection to it is refused
// as long as nothing else takes the port in the meantime.
int TestHttpServer::closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A second call for the same target replaces the first answer. The target is compared as a whole,
// including any query string.
void TestHttpServer::route(const std::string& target, ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(response);
}

std::string TestHttpServer::url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<std::string> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

size_t TestHttpServer::requestCount(std::string_view target) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count(seen_.begin(), seen_.end(), target));
}

// Returns a copy, so the mutex is free again while a slow or hanging answer is being served.
// Targets without a route get a 404.
ScriptedResponse TestHttpServer::lookup(const std::string& target) const {
    std::lock_guard lock(mutex_);
    if (auto it = routes_.find(target); it != routes_.end()) return it->second;
    return ScriptedResponse::error(404, "Not Found");
}

void TestHttpServer::acceptLoop() {
    while (true) {
        const short ev = waitFor(listenFd_, POLLIN, stop_);
        // waitFor also returns when the server stops, so this has to be checked before its flags
        // are used.
        if (stop_) return;
        if (!(ev & POLLIN)) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // Every connection gets a thread of its own, so a hanging one does not hold up the rest.
        // Finished threads stay in the list until the destructor joins them.
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

// Answers one request per connection; the caller closes the socket on return. Only the head is
// interpreted, and a request body is ignored.
void TestHttpServer::serve(int fd) {
    std::string head;
    char buf[4096];
    // Searches everything received so far, so an end marker split between two reads is still
    // found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const short ev = waitFor(fd, POLLIN, stop_);
        if (!(ev & POLLIN)) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
        // A TLS handshake (record type 22): answer in plain text and close,
        // as a plain server does, so the client's handshake fails at once.
        if (head[0] == '\x16') {
            sendAll(fd, "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n", stop_);
            return;
        }
        if (head.size() > kMaxRequestHead) return;
    }
    // "GET /target HTTP/1.1"
    const size_t a = head.find(' ');
    // Without a first space, npos is passed on; adding 1 to it would wrap round to 0.
    const size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
    if (b == std::string::npos) return;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the two characters from 4,
    // "/a".
    const std::string target = head.substr(a + 1, b - a - 1);
    {
        std::lock_guard lock(mutex_);
        // Recorded before anything is sent, so a test that has received its reply will find the
        // request in requests().
        seen_.push_back(target);
    }
    const ScriptedResponse r = lookup(target);
    switch (r.kind) {
        case ScriptedResponse::Kind::Hang:
            // Until the client hangs up or the server stops.
            while (!stop_) {
                const short ev = waitFor(fd, POLLIN, stop_);
                if (ev & (POLLHUP | POLLERR)) return;
                if (ev & POLLIN) {
                    // Data from the client is read and dropped; a result of 0 means that it closed
                    // the connection.
                    if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
                }
            }
            return;
        case ScriptedResponse::Kind::Garbage:
            sendAll(fd, "\x01\x02 this is not a reply at all \xff\xfe\r\n\r\n", stop_);
            return;
        case ScriptedResponse::Kind::Huge: {
            std::string h =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: "
                "close\r\n";
            if (r.hugeWithLength) h += "Content-Length: " + std::to_string(r.hugeBytes) + "\r\n";
            h += "\r\n";
            if (!sendAll(fd, h, stop_)) return;
            const std::string chunk(64 * 1024, 'x');
            size_t left = r.hugeBytes;
            while (left > 0) {
                // The last piece may be shorter: 100000 bytes go out as 65536 and then 34464.
                const size_t n = std::min(left, chunk.size());
                if (!sendAll(fd, std::string_view(chunk).substr(0, n), stop_)) return;
                left -= n;
            }
            return;
        }
        case ScriptedResponse::Kind::Normal: {
            std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
            out += "Content-Type: " + r.contentType + "\r\n";
            out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
            out += "Connection: close\r\n";
            // Scripted headers are added after the standard ones and do not replace them, so
            // repeating one of those names sends it twice.
            for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
            out += "\r\n";
            out += r.body;
            sendAll(fd, out, stop_);
            return;
        }
    }
}

}  // namespace tw::test
