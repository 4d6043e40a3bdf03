// The checks of a saved game that need no table: decoding with the version
// gate and migration, and whether the records make a table at all.
#include <set>
#include <stdexcept>

#include "persistence/GameDataGraph.h"
#include "persistence/GameDataMigration.h"
#include "persistence/SaveGame.h"

namespace tw {

namespace {

// The history refers to piles by these names and the comparison is exact, including case. Renaming
// a pile without changing this table makes every history that mentions it fail the check.
const char* const kPileNames[] = {"PileDeck",   "PileWaste",   "PileTable1", "PileTable2",
                                  "PileTable3", "PileTable4",  "PileTable5", "PileTable6",
                                  "PileTable7", "PileDiamond", "PileHeart",  "PileSpade",
                                  "PileClub"};

bool isPileName(const std::optional<std::string>& name) {
    if (!name) return false;
    for (const char* p : kPileNames) {
        if (*name == p) return true;
    }
    return false;
}

// Suit 2 with rang 11 gives "2_11". A MoveTurnCard in the history must carry its card name in
// exactly this form.
std::string cardName(int32_t suit, int32_t rang) {
    return std::to_string(suit) + "_" + std::to_string(rang);
}

// Absent lists are skipped and are no fault in themselves; cards missing because of them show up
// in the separate count.
template <typename F>
void forEachList(const GameData& d, F&& f) {
    if (d.deckPile) f(*d.deckPile);
    if (d.wastePile) f(*d.wastePile);
    if (d.tablePile) {
        for (const auto& p : *d.tablePile) {
            if (p) f(*p);
        }
    }
    if (d.suitPile) {
        for (const auto& p : *d.suitPile) {
            if (p) f(*p);
        }
    }
}

}  // namespace

std::optional<std::string> tableProblem(const GameData& d) {
    // Serves twice: it detects duplicates while the cards are read, and afterwards is the set of
    // cards a history may name.
    std::set<std::pair<int32_t, int32_t>> seen;
    std::optional<std::string> problem;
    forEachList(d, [&](const CardRecords& list) {
        for (const SerializableCard& c : list) {
            // The return leaves just the lambda, and forEachList still goes on to the remaining
            // piles. This test keeps the first problem from being overwritten by a later one.
            if (problem) return;
            if (c.suit < 0 || c.suit > 3 || c.rang < 1 || c.rang > 13) {
                problem = "a card of suit " + std::to_string(c.suit) + " and rank " +
                          std::to_string(c.rang) + " does not exist";
            } else if (!seen.insert({c.suit, c.rang}).second) {
                problem = "the card " + cardName(c.suit, c.rang) + " lies twice";
            }
        }
    });
    if (problem) return problem;
    // Both ends are allowed. LoadGameData casts this number to GameState without a further check.
    if (d.gameState < kStatePlaying || d.gameState > kStateAfterSolving) {
        return "the game state " + std::to_string(d.gameState) + " does not exist";
    }
    // A record without a history is valid and is restored with an empty one.
    if (!d.moveList) return std::nullopt;
    for (std::size_t i = 0; i < d.moveList->size(); ++i) {
        const auto& m = (*d.moveList)[i];
        const std::string at = "move " + std::to_string(i + 1) + " of the history";
        if (!m) return at + " is missing";
        // Deck moves hold counts but no names, so they pass without a lookup. An absent pile name
        // is refused like an unknown one.
        if (m->type == "MoveFromTo" || m->type == "MoveMagicFromTo") {
            if (!isPileName(m->fromName) || !isPileName(m->toName)) {
                return at + " names a pile that does not exist";
            }
        } else if (m->type == "MoveTurnCard") {
            // Stays false when the move has no card name at all, so that case is refused too.
            bool found = false;
            for (const auto& [s, r] : seen) {
                found = found || (m->cardName && *m->cardName == cardName(s, r));
            }
            if (!found) return at + " names a card that does not exist";
        }
    }
    return std::nullopt;
}

GameData readSavedGame(std::span<const std::uint8_t> bytes, int32_t runningVersion, DateTime now) {
    GameData d = decodeGameData(bytes);
    // The gate comes before the migration, which only leads forward. With 17500 running, a record
    // of 17501 is refused, 17500 is taken as it is, and 17400 is migrated.
    if (d.currentVersion > runningVersion) {
        throw std::runtime_error("the saved game was written by a newer version (" +
                                 std::to_string(d.currentVersion) + ", this is " +
                                 std::to_string(runningVersion) + ")");
    }
    if (d.currentVersion != runningVersion) migrateGameData(d, now);
    return d;
}

}  // namespace tw
