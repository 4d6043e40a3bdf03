// The enumerations the controller and the saved game share. Their integer
// values are stored in saved games and compared as integers: never renumber.
#pragma once

#include <cstdint>
#include <string_view>

namespace tw {

enum class GameState : int32_t { playing = 0, gamewon = 1, solving = 2, afterSolving = 3 };
enum class GameMode : int32_t { random = 0, dailyChallenge = 1 };
enum class GameStartedFrom : int32_t { menu = 0, noMoreMoves = 1, solving = 2, win = 3, hint = 4 };

enum class Popup : int32_t {
    none = 0, newgame, newgameInfo, autocomplete, settings, stats, rules, scoringMode, rate,
    rateFromSettings, share, win, update, information, toast, nomoremove, customization, quit,
    consent, withdrawConsent, whatsNew, daily, dailyInfo, dailyWallOfFame, afterSolving, error,
    solution, magic, hint, tutorial, notificationSetting, notificationReminder, language,
};

std::string_view name(GameState s);
std::string_view name(GameMode m);
std::string_view name(GameStartedFrom f);
std::string_view name(Popup p);

}  // namespace tw
