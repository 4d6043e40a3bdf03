// The saved game: "gameData.dat" in the data directory, written when the
// application goes to the background or quits and read once at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "daily/DailyChallengeData.h"
#include "daily/DateTime.h"
#include "persistence/GameData.h"

namespace tw {

class GameScript;

inline constexpr const char* kGameDataFile = "gameData.dat";
inline constexpr const char* kGameDataTemp = "gameData.tmp";
// A file that could not be restored is kept here (one, the latest) rather
// than overwritten by the next save.
inline constexpr const char* kGameDataBad = "gameData.bad";

// What the daily programme keeps in the saved game. Held by the application
// until the daily controller owns it.
struct DailyState {
    DailyChallengeData dailyChallengeData;
    int32_t currentChallengeNumber = 0;
    DateTime currentDailyChallengeDate;
    DateTime finalStartingDate;
};

// The game on the table as a record; finishes a drag in progress first, so
// every card is on a real pile.
GameData buildGameData(GameScript& game, const DailyState& daily);

// Writes the file through "gameData.tmp", replaced atomically. Never throws;
// a failure is logged and leaves the previous file as it was.
void SaveGameData(GameScript& game, const std::filesystem::path& dataDir, const DailyState& daily);

// Reads the file and restores the game onto the controller's empty piles.
// False when there is no file or it cannot be restored (the controller then
// deals afresh with 52 new cards: nothing of a half-restored table stays).
// A file that cannot be restored is moved aside to "gameData.bad". `now` is
// the daily programme's date, given to records older than that programme.
bool LoadGameData(GameScript& game, const std::filesystem::path& dataDir, DailyState& daily,
                  DateTime now);

// Why a decoded record cannot be laid out as a table (cards that are not 52
// distinct cards, a history naming piles or cards that do not exist), or
// nothing when it can. The card count is checked separately.
std::optional<std::string> tableProblem(const GameData& data);

// Everything of loading that needs no table: decoding, the version check
// and the migration. Throws std::exception with the reason on failure.
GameData readSavedGame(std::span<const std::uint8_t> bytes, int32_t runningVersion, DateTime now);

}  // namespace tw
