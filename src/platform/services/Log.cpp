// The debug log: stderr, the log file, and the captures tests read.
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace tw::log {

namespace {

// Shared by all the functions here, which take the mutex before they touch a field. The captures
// are not owned: each one adds and removes its own address.
struct State {
    std::mutex mutex;
    std::ofstream file;
    bool toStderr = true;
    Level minimum = Level::Debug;
    std::vector<Capture*> captures;
};

// Built on first use, so a message logged while other static objects are still being constructed
// finds a working state.
State& state() {
    static State s;
    return s;
}

const char* tag(Level level) {
    switch (level) {
        case Level::Debug:
            return "[DEBUG] ";
        case Level::Info:
            return "[INFO] ";
        case Level::Warning:
            return "[WARN] ";
        case Level::Error:
            return "[ERROR] ";
    }
    // Reached only by a value cast from outside the enum.
    return "[INFO] ";
}

// One message is one line, whatever it holds.
std::string oneLine(Level level, std::string_view message) {
    std::string line = tag(level);
    // The extra 1 is the final newline; each escaped line break needs one character more and may
    // make the string grow.
    line.reserve(line.size() + message.size() + 1);
    for (const char c : message) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    line += '\n';
    return line;
}

}  // namespace

void setFile(const std::filesystem::path& file) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    // Drops an error state left by the previous file, so that it does not carry over.
    s.file.clear();
    if (file.empty()) return;  // back to stderr only
    s.file.open(file, std::ios::app | std::ios::binary);
    // Goes straight to cerr: write() would lock the mutex this function already holds.
    if (!s.file)
        std::cerr << tag(Level::Warning) << "cannot open the log file " << file.string() << '\n';
}

void setStderr(bool on) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void setMinimumLevel(Level level) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}

void write(Level level, std::string_view message) {
    State& s = state();
    // Formatted before the lock is taken, so other threads wait only for the output itself.
    const std::string line = oneLine(level, message);
    std::lock_guard lock(s.mutex);
    // Captures see every line, so a test does not depend on the level set.
    for (Capture* c : s.captures) c->text_ += line;
    // Relies on the enum running from least to most severe: with the minimum at Warning, Info
    // stops here.
    if (level < s.minimum) return;
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        // Flushed line by line, so the last messages before a crash do not stay in a buffer.
        std::fflush(stderr);
    }
    if (s.file.is_open()) {
        s.file << line;
        s.file.flush();
    }
}

Capture::Capture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Once this has run under the lock, write() can no longer reach the object being destroyed.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

const std::string& Capture::text() const { return text_; }

bool Capture::contains(std::string_view s) const { return text_.find(s) != std::string::npos; }

}  // namespace tw::log
