// The debug log: every line to stderr and, once a file is set, to the log
// file in the data directory. Never log a secret or an advertising identifier.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tw::log {

enum class Level { Debug, Info, Warning, Error };

void setFile(const std::filesystem::path& file);
void setStderr(bool on);
void setMinimumLevel(Level level);
void write(Level level, std::string_view message);

inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warning(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

// Tests read back what was logged.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& text() const;
    bool contains(std::string_view s) const;

private:
    friend void write(Level level, std::string_view message);
    std::string text_;
};

}  // namespace tw::log
