// File helpers every writer of the game's files goes through.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Writes `tmp`, flushes it to the disk, then renames it over `target`: a
// crash at any moment leaves the old file or the new one, never a torn one.
// Returns false (and logs why) on failure; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const std::filesystem::path& tmp = {});

std::optional<std::string> readFile(const std::filesystem::path& file);

// The persistent data directory: `override` when given, else
// $XDG_DATA_HOME/tarnwell, else ~/.local/share/tarnwell. Created if missing.
std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& override);

}  // namespace tw
