// Bringing a GameData written by an older version of the game up to date.
#pragma once

#include <cstdint>

#include "daily/DateTime.h"
#include "persistence/GameData.h"

namespace tw {

// The changes for the record's stored version code, applied cumulatively
// (full version codes, not divided by 100). `now` is the daily programme's
// current date-time, given to records older than the programme.
void migrateGameData(GameData& data, DateTime now);

// DateTime as the file stores it: unset as 0, anything else as local time.
nrbf::DateTimeValue storedDate(DateTime d);
DateTime dateFromStored(nrbf::DateTimeValue v);

}  // namespace tw
