/*
 * Brings an older saved record up to date by resetting fields according to the range its version
 * code falls in, and converts dates between DateTime and the tick value kept in the file.
 */
#include "persistence/GameDataMigration.h"

namespace tw {

namespace {
constexpr int kLocal = 2;
}

nrbf::DateTimeValue storedDate(DateTime d) {
    if (d.isUnset()) return {};
    return nrbf::DateTimeValue::make(d.ticks(), kLocal);
}

DateTime dateFromStored(nrbf::DateTimeValue v) { return DateTime::fromTicks(v.ticks()); }

void migrateGameData(GameData& d, DateTime now) {
    // The code is read once and the ranges overlap: 150 runs the first, second and last blocks,
    // while 162 runs the reset of the totals and the last block. currentVersion itself keeps its
    // old value.
    const int32_t v = d.currentVersion;
    if (v <= 159) {
        d.isRightHand = true;
        d.undoMoveCount = 0;
        d.gameCode = "";
    }
    if (v <= 161) {
        d.possibleNoMoreMove = false;
        d.noMoreMove = false;
        d.backSet = d.cardSet = d.backgroundSet = 1;
        d.gamesWonTotal = d.gamesPlayedTotal = 0;
    }
    // Totals of these versions were counted wrongly.
    if (v >= 162 && v < 16564) d.gamesWonTotal = d.gamesPlayedTotal = 0;
    // Older than the daily programme.
    if (v <= 17463) {
        d.gameMode = 0;
        d.dailyChallengeData = DailyChallengeData{};
        d.currentChallengeNumber = 0;
        d.currentDailyChallengeDate = storedDate(now);
        d.showScoreBar = true;
        d.finalStartingDate = {};
        d.gameCodeIndex1Card = 0;
        d.gameCodeIndex3Cards = 0;
        d.hintCount = 3;
        d.magicUsed = 0;
        d.hintLimitActivated = true;
        d.disableMagicForRandom = false;
        d.disableMagicForDaily = false;
        d.dailyNotification = false;
        d.dailyNotificationReminder = false;
    }
}

}  // namespace tw
