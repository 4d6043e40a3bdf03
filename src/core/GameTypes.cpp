/*
 * Turns the shared enumerations into text by using the stored integer as an index into a table of
 * names. A value outside the table gives "unknown" in place of a read past its end. The returned
 * views point at string literals, so they stay valid for the whole run.
 */
#include "core/GameTypes.h"

#include <array>

namespace tw {

std::string_view name(GameState s) {
    static constexpr std::array<std::string_view, 4> names = {"playing", "gamewon", "solving",
                                                              "afterSolving"};
    // The cast to an unsigned type makes a negative value huge, so the one comparison below
    // rejects both ends of the range.
    const auto i = static_cast<size_t>(s);
    return i < names.size() ? names[i] : "unknown";
}

std::string_view name(GameMode m) {
    return m == GameMode::random ? "random" : m == GameMode::dailyChallenge ? "dailyChallenge" : "unknown";
}

std::string_view name(GameStartedFrom f) {
    static constexpr std::array<std::string_view, 5> names = {"menu", "noMoreMoves", "solving",
                                                              "win", "hint"};
    const auto i = static_cast<size_t>(f);
    return i < names.size() ? names[i] : "unknown";
}

std::string_view name(Popup p) {
    // The position in this list is the enumerator's value, so a new popup's name must go in at the
    // same place as in the enum, and the array size must grow with it.
    static constexpr std::array<std::string_view, 33> names = {
        "none", "newgame", "newgameInfo", "autocomplete", "settings", "stats", "rules",
        "scoringMode", "rate", "rateFromSettings", "share", "win", "update", "information",
        "toast", "nomoremove", "customization", "quit", "consent", "withdrawConsent", "whatsNew",
        "daily", "dailyInfo", "dailyWallOfFame", "afterSolving", "error", "solution", "magic",
        "hint", "tutorial", "notificationSetting", "notificationReminder", "language"};
    const auto i = static_cast<size_t>(p);
    return i < names.size() ? names[i] : "unknown";
}

}  // namespace tw
