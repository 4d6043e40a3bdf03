// Atomic file writes, whole-file reads and the data directory.
#include "platform/services/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/services/Log.h"

namespace tw {

namespace {

// Reads errno, so it has to run before close or unlink can change it.
std::string why() { return std::strerror(errno); }

// write may take only part of the bytes: of 10, a first call that takes 6 leaves 4 to go from p +
// 6. A call broken off by a signal is tried again, and empty input succeeds without a write.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const std::filesystem::path& tmpIn) {
    // rename cannot cross file systems, so the default name sits beside the target, and a caller's
    // own temporary file has to be on the target's file system.
    const std::filesystem::path tmp =
        tmpIn.empty() ? std::filesystem::path(target.string() + ".tmp") : tmpIn;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::error("cannot write " + tmp.string() + ": " + why());
        return false;
    }
    // The bytes must be on the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        log::error("cannot write " + tmp.string() + ": " + why());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        log::error("cannot write " + tmp.string() + ": " + why());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        log::error("cannot replace " + target.string() + ": " + why());
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // The new file is in place by now, so a folder that cannot be opened does not make the result
    // false.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// An empty file gives an empty string, while a missing path or a folder gives nullopt.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buf.str();
}

std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& override) {
    std::filesystem::path dir;
    // An empty override counts as none given.
    if (override && !override->empty()) {
        dir = *override;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        // Relative values are to be ignored, as the base-directory rules say.
        dir = std::filesystem::path(xdg) / "tarnwell";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".local" / "share" / "tarnwell";
    } else {
        std::error_code cwdError;
        dir = std::filesystem::current_path(cwdError) / "tarnwell-data";
        log::warning("no HOME: keeping the game's data in " + dir.string());
    }
    std::error_code ec;
    // A failure is only logged; the path is returned all the same.
    std::filesystem::create_directories(dir, ec);
    if (ec) log::error("cannot create the data directory " + dir.string() + ": " + ec.message());
    return dir;
}

}  // namespace tw
