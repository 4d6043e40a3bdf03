/*
 * Turns the running game into a GameData record and writes it to disk, and on loading lays such a
 * record out on the controller's piles again. Saving goes from piles and moves to plain records,
 * then to bytes, then to the file. Loading decodes and migrates first, takes over settings and
 * statistics, checks the table, creates the cards, rebuilds the history and sets the score and
 * state of the game last. A failure after the file was found is logged, moves the file aside and
 * returns false. The piles must be empty when loading starts.
 */
#include "persistence/SaveGame.h"

#include <stdexcept>
#include <system_error>

#include "core/DealCode.h"
#include "core/GameScript.h"
#include "persistence/GameDataGraph.h"
#include "persistence/GameDataMigration.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

const char* const kSaveError = "An error occurred during SaveGameData : ";
const char* const kLoadError = "An error occurred during LoadGameData : ";

Vector3Serializer toRecord(const Vec3& v) { return {v.x, v.y, v.z}; }
// An absent position is accepted and becomes a default Vec3, so a record without one does not stop
// the load.
Vec3 toVec(const std::optional<Vector3Serializer>& v) {
    return v ? Vec3{v->x, v->y, v->z} : Vec3{};
}

// Keeps the order of the pile, which is the order LoadGameData adds the cards in again. Every
// pointer in the pile must be non-null, as each is dereferenced unchecked.
CardRecords recordsOf(const Pile& pile) {
    CardRecords out;
    out.reserve(pile.cards.size());
    for (const Card* c : pile.cards) {
        SerializableCard s;
        s.frontVisible = c->frontVisible;
        s.destinationPosition = toRecord(c->destinationPosition);
        s.previousPosition = toRecord(c->previousPosition);
        s.yDiff = c->yDiff;
        s.xDiff = c->xDiff;
        s.cardSet = c->cardSet;
        s.backSet = c->backSet;
        s.suit = c->suit;
        s.rang = c->rang;
        out.push_back(s);
    }
    return out;
}

// The kind decides both the cast and the type string, and fields a kind does not use keep their
// defaults. The strings must stay equal to those compared in moveOf and tableProblem. A new kind
// needs a branch in moveOf too, or it would come back as a MoveTurnCard.
SavedMove recordOf(const Move& m) {
    SavedMove s;
    switch (m.kind()) {
        case MoveKind::fromTo: {
            const auto& f = static_cast<const MoveFromTo&>(m);
            s.type = "MoveFromTo";
            s.fromName = f.fromName;
            s.toName = f.toName;
            s.nbCards = f.nbCards;
            s.nbVisibleCards = f.nbVisibleCards;
            s.needUnflip = f.needUnflip;
            break;
        }
        case MoveKind::magicFromTo: {
            const auto& f = static_cast<const MoveMagicFromTo&>(m);
            s.type = "MoveMagicFromTo";
            s.fromName = f.fromName;
            s.toName = f.toName;
            break;
        }
        case MoveKind::deck: {
            const auto& f = static_cast<const MoveDeck&>(m);
            s.type = "MoveDeck";
            s.nbCards = f.nbCards;
            s.nbVisibleCards = f.nbVisibleCards;
            break;
        }
        case MoveKind::turnDeck: {
            const auto& f = static_cast<const MoveTurnDeck&>(m);
            s.type = "MoveTurnDeck";
            s.nbCards = f.nbCards;
            s.nbVisibleCards = f.nbVisibleCards;
            break;
        }
        case MoveKind::turnCard:
            s.type = "MoveTurnCard";
            s.cardName = static_cast<const MoveTurnCard&>(m).cardName;
            break;
    }
    // These four values belong to the Move base, so they are copied once for every kind. moveOf
    // restores the same four after its own branches.
    s.score = m.score;
    s.vegasScore = m.vegasScore;
    s.possibleNoMoreMove = m.possibleNoMoreMove;
    s.noMoreMove = m.noMoreMove;
    return s;
}

// Records rebuilt from a file make no side effect (the Restored constructors).
std::unique_ptr<Move> moveOf(GameScript& g, const SavedMove& s) {
    // The inverse of recordOf, choosing the class by the type string. The last branch takes
    // whatever the others did not match, so an unknown type has to be refused before this point.
    // Absent names become empty strings here, but tableProblem has already turned down a history
    // whose moves lack a name they need.
    std::unique_ptr<Move> m;
    if (s.type == "MoveFromTo") {
        // The empty braces select the constructor for restored moves. They cannot be passed
        // through std::make_unique, which is why new is written out.
        auto f = std::unique_ptr<MoveFromTo>(new MoveFromTo(g, {}));
        f->fromName = s.fromName.value_or("");
        f->toName = s.toName.value_or("");
        f->nbCards = s.nbCards;
        f->nbVisibleCards = s.nbVisibleCards;
        f->needUnflip = s.needUnflip;
        m = std::move(f);
    } else if (s.type == "MoveMagicFromTo") {
        auto f = std::unique_ptr<MoveMagicFromTo>(new MoveMagicFromTo(g, {}));
        f->fromName = s.fromName.value_or("");
        f->toName = s.toName.value_or("");
        m = std::move(f);
    } else if (s.type == "MoveDeck") {
        auto f = std::unique_ptr<MoveDeck>(new MoveDeck(g, {}));
        f->nbCards = s.nbCards;
        f->nbVisibleCards = s.nbVisibleCards;
        m = std::move(f);
    } else if (s.type == "MoveTurnDeck") {
        auto f = std::unique_ptr<MoveTurnDeck>(new MoveTurnDeck(g, {}));
        f->nbCards = s.nbCards;
        f->nbVisibleCards = s.nbVisibleCards;
        m = std::move(f);
    } else {
        auto f = std::unique_ptr<MoveTurnCard>(new MoveTurnCard(g, {}));
        f->cardName = s.cardName.value_or("");
        m = std::move(f);
    }
    m->score = s.score;
    m->vegasScore = s.vegasScore;
    m->possibleNoMoreMove = s.possibleNoMoreMove;
    m->noMoreMove = s.noMoreMove;
    return m;
}

// Piles of the record in restore order: stock, waste, tableau 0-6, foundations 0-3.
template <typename F>
void forEachPile(const GameData& d, GameScript* g, F&& f) {
    static const CardRecords kNone;
    auto list = [](const std::optional<CardRecords>& l) -> const CardRecords& {
        return l ? *l : kNone;
    };
    // The callback runs 13 times whatever the record holds: 2 + 7 + 4 piles, with an empty list
    // for each one that is absent. With a null g it receives null piles.
    f(list(d.deckPile), g ? static_cast<Pile*>(g->deckPile) : nullptr);
    f(list(d.wastePile), g ? static_cast<Pile*>(g->wastePile) : nullptr);
    for (std::size_t i = 0; i < 7; ++i) {
        f(d.tablePile ? list((*d.tablePile)[i]) : kNone,
          g ? static_cast<Pile*>(g->tablePile[i]) : nullptr);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        f(d.suitPile ? list((*d.suitPile)[i]) : kNone,
          g ? static_cast<Pile*>(g->suitPile[i]) : nullptr);
    }
}

// The file that could not be restored goes aside, replacing an older one.
void keepAside(const fs::path& dataDir) {
    // The error_code form does not throw on a failed rename, which matters because this is also
    // called from catch handlers. Once the file is moved, the next start finds no saved game and
    // deals quietly, unless a save has written a new one meanwhile.
    std::error_code ec;
    fs::rename(dataDir / kGameDataFile, dataDir / kGameDataBad, ec);
    if (ec) {
        log::error(std::string(kLoadError) +
                   "cannot keep the unreadable file aside: " + ec.message());
        return;
    }
    log::warning(std::string("The saved game that could not be restored is kept as ") +
                 kGameDataBad);
}

// Design numbers count from 1 here, so a stored 0 becomes 1 and other values pass unchanged: 0
// gives 1, 4 gives 4. Used for the single cards as well as for the choices of the whole table.
int32_t designOr1(int32_t v) { return v == 0 ? 1 : v; }

// Reasons may quote names read from the file: keep the log line one line.
std::string oneLine(std::string_view why) {
    std::string out;
    for (const char ch : why) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the test below 0x20
        // and give a bad index into kHex. As unsigned it is 195 and is copied as it is, so UTF-8
        // names stay readable. A newline, 10, becomes \x0a: 10 >> 4 is 0 and 10 & 15 is 10, the
        // digit a.
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

GameData buildGameData(GameScript& g, const DailyState& daily) {
    // This has to come before the piles are read, and it means that saving can change the game and
    // not just observe it.
    g.endDragInProgress();
    GameData d;
    d.moveList.emplace();
    d.moveList->reserve(g.moveList.size());
    // Null entries are dropped because tableProblem refuses a history with a missing move, and one
    // gap would then cost the player the whole saved game.
    for (const auto& m : g.moveList) {
        if (m) d.moveList->push_back(recordOf(*m));
    }
    d.deckPile = recordsOf(*g.deckPile);
    d.wastePile = recordsOf(*g.wastePile);
    // The arrays are created first so that all 7 tableau and 4 foundation entries can be filled by
    // index. An empty pile is stored as an empty list, not as an absent one.
    d.tablePile.emplace();
    for (std::size_t i = 0; i < 7; ++i) (*d.tablePile)[i] = recordsOf(*g.tablePile[i]);
    d.suitPile.emplace();
    for (std::size_t i = 0; i < 4; ++i) (*d.suitPile)[i] = recordsOf(*g.suitPile[i]);

    d.isGameWon = g.isGameWon;
    d.gameCode = g.gameCode;
    d.score = g.score;
    d.move = g.move;
    d.actualTime = g.actualTime;
    d.scoreTime = g.scoreTime;
    d.timer = g.timer;
    d.undo = g.undo;
    d.undoMoveCount = g.undoMoveCount;
    d.vegasScore = g.vegasScore;
    d.vegasScoreCumulative = g.vegasScoreCumulative;
    d.previousVegasScoreCumulative = g.previousVegasScoreCumulative;
    d.vegasScoring = g.vegasScoring;
    d.vegasScoringNext = g.vegasScoringNext;
    d.vegasCumulative = g.vegasCumulative;
    d.vegasCumulativeNext = g.vegasCumulativeNext;
    d.vegasWaste = g.vegasWaste;
    d.nbHiddenCards = g.nbHiddenCards;
    d.firstMove = g.firstMove;
    d.needFirstInit = g.needFirstInit;
    // A solution playback cannot be resumed: it comes back as just ended.
    d.gameState =
        g.gameState == GameState::solving ? kStateAfterSolving : static_cast<int32_t>(g.gameState);
    d.nbVisibleCardOnWaste = g.nbVisibleCardOnWaste;
    d.cardsToDraw = g.cardsToDraw;
    d.cardsToDrawNext = g.cardsToDrawNext;
    d.isRightHand = g.isRightHand;
    d.soundOn = g.soundOn;
    d.showScoreBar = g.showScoreBar;
    d.gamesWonTotal = g.gamesWonTotal;
    d.gamesPlayedTotal = g.gamesPlayedTotal;
    d.gamesWon1 = g.gamesWon1;
    d.gamesPlayed1 = g.gamesPlayed1;
    d.bestScore1 = g.bestScore1;
    d.bestVegasScore1 = g.bestVegasScore1;
    d.bestMoves1 = g.bestMoves1;
    d.bestTime1 = g.bestTime1;
    d.gamesWon3 = g.gamesWon3;
    d.gamesPlayed3 = g.gamesPlayed3;
    d.bestScore3 = g.bestScore3;
    d.bestVegasScore3 = g.bestVegasScore3;
    d.bestMoves3 = g.bestMoves3;
    d.bestTime3 = g.bestTime3;
    // Stamps the running version, not the one the game was loaded from. A migrated game is
    // therefore not migrated again after its next save.
    d.currentVersion = g.services().versionCode;
    d.possibleNoMoreMove = g.possibleNoMoreMove;
    d.noMoreMove = g.noMoreMove;
    d.backSet = g.backSet;
    d.cardSet = g.cardSet;
    d.backgroundSet = g.backgroundSet;
    d.gameMode = static_cast<int32_t>(g.gameMode);
    d.dailyChallengeData = daily.dailyChallengeData;
    d.currentChallengeNumber = daily.currentChallengeNumber;
    d.currentDailyChallengeDate = storedDate(daily.currentDailyChallengeDate);
    d.finalStartingDate = storedDate(daily.finalStartingDate);
    d.gameCodeIndex1Card = g.gameCodeIndex1Card;
    d.gameCodeIndex3Cards = g.gameCodeIndex3Cards;
    d.hintCount = g.hintCount;
    d.magicUsed = g.magicUsed;
    d.hintLimitActivated = g.hintLimitActivated;
    d.disableMagicForRandom = g.disableMagicForRandom;
    d.disableMagicForDaily = g.disableMagicForDaily;
    d.dailyNotification = g.dailyNotification;
    d.dailyNotificationReminder = g.dailyNotificationReminderNeeded;
    return d;
}

void SaveGameData(GameScript& game, const fs::path& dataDir, const DailyState& daily) {
    // Both names lie in the same directory, because a rename replaces a file in one step only
    // within one filesystem.
    const fs::path file = dataDir / kGameDataFile;
    const fs::path tmp = dataDir / kGameDataTemp;
    try {
        // The whole record is built and encoded in memory before the disk is touched, so an
        // exception from either step leaves the previous file unchanged.
        const std::vector<std::uint8_t> bytes = encodeGameData(buildGameData(game, daily));
        // Written and flushed under the temporary name, then renamed over the
        // old file: a crash at any moment leaves the old game or the new one.
        if (!writeFileAtomically(
                file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                tmp)) {
            log::error(std::string(kSaveError) + "cannot write " + file.string() +
                       "; the previous saved game is kept");
        }
    } catch (const std::exception& e) {
        log::error(std::string(kSaveError) + e.what());
    }
    // Reached after success, a failed write and an exception alike. After a successful rename
    // there is nothing left to remove, which is no error; otherwise this clears a partial file,
    // including one left by an earlier run.
    std::error_code ec;
    fs::remove(tmp, ec);
}

bool LoadGameData(GameScript& g, const fs::path& dataDir, DailyState& daily, DateTime now) {
    const fs::path file = dataDir / kGameDataFile;
    // On the desktop the data directory is the only place a saved game can be;
    // a leftover "gameData.tmp" is never read (the next save removes it).
    std::error_code ec;
    // No file is the normal first start: nothing is logged and nothing is moved aside. An error
    // while looking also yields false and takes the same way out.
    if (!fs::exists(file, ec)) return false;

    // The version of the running program. It is the limit for the version check in readSavedGame
    // and the value reported with a wrong card count.
    const int32_t running = g.services().versionCode;
    GameData d;
    try {
        const std::optional<std::string> text = readFile(file);
        // An unreadable file is turned into an exception so that it shares the handling of a
        // faulty one: log, move aside, deal afresh.
        if (!text) throw std::runtime_error("cannot read " + file.string());
        d = readSavedGame({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()},
                          running, now);
    } catch (const std::exception& e) {
        log::error(std::string(kLoadError) + oneLine(e.what()) + "; a new game is dealt");
        keepAside(dataDir);
        return false;
    }

    // What stays even when the table cannot be restored.
    g.gameCode = d.gameCode.value_or("");
    // A false return does not always mean that nothing changed. A decoding failure leaves g and
    // daily untouched, but from here on the settings, statistics and daily data of the file are in
    // place even if the cards are refused below.
    g.gameCodeIndex1Card = d.gameCodeIndex1Card;
    g.gameCodeIndex3Cards = d.gameCodeIndex3Cards;
    // Only 1 selects the daily challenge; any other stored number falls back to a random game
    // instead of being cast to an unknown mode.
    g.gameMode = d.gameMode == 1 ? GameMode::dailyChallenge : GameMode::random;
    daily.dailyChallengeData = d.dailyChallengeData.value_or(DailyChallengeData{});
    daily.currentChallengeNumber = d.currentChallengeNumber;
    daily.currentDailyChallengeDate = dateFromStored(d.currentDailyChallengeDate);
    daily.finalStartingDate = dateFromStored(d.finalStartingDate);
    g.disableMagicForRandom = d.disableMagicForRandom;
    g.disableMagicForDaily = d.disableMagicForDaily;
    g.dailyNotification = d.dailyNotification;
    g.dailyNotificationReminderNeeded = d.dailyNotificationReminder;
    g.isRightHand = d.isRightHand;
    g.soundOn = d.soundOn;
    g.showScoreBar = d.showScoreBar;
    g.gamesWonTotal = d.gamesWonTotal;
    g.gamesPlayedTotal = d.gamesPlayedTotal;
    g.gamesWon1 = d.gamesWon1;
    g.gamesPlayed1 = d.gamesPlayed1;
    g.bestScore1 = d.bestScore1;
    g.bestVegasScore1 = d.bestVegasScore1;
    g.bestMoves1 = d.bestMoves1;
    g.bestTime1 = d.bestTime1;
    g.gamesWon3 = d.gamesWon3;
    g.gamesPlayed3 = d.gamesPlayed3;
    g.bestScore3 = d.bestScore3;
    g.bestVegasScore3 = d.bestVegasScore3;
    g.bestMoves3 = d.bestMoves3;
    g.bestTime3 = d.bestTime3;

    // tableProblem does not look at the count, and 51 distinct cards would pass it. Both checks
    // together prove a full deck: 52 cards, all different, out of 4 × 13 possible ones.
    const int count = d.cardRecordCount();
    if (count != kCardCount) {
        g.services().analytics.send("AUTOFIX_CARDS", {{"VERSION", std::to_string(running)},
                                                      {"NBCARD", std::to_string(count)},
                                                      {"DEVICE_ID", ""},
                                                      {"DEVICE_MODEL", "desktop"},
                                                      {"OS", "Linux"}});
        log::error(std::string(kLoadError) + "the saved game holds " + std::to_string(count) +
                   " cards, not 52; a new game is dealt");
        keepAside(dataDir);
        return false;
    }
    // Must run before any card is created, as the code below relies on what it has verified. Its
    // reasons are built from numbers and fixed text, so they need no oneLine.
    if (auto problem = tableProblem(d)) {
        log::error(std::string(kLoadError) + *problem + "; a new game is dealt");
        keepAside(dataDir);
        return false;
    }

    try {
        forEachPile(d, &g, [&](const CardRecords& list, Pile* pile) {
            for (const SerializableCard& s : list) {
                Card& c = g.addRestoredCard(s.suit, s.rang, *pile);
                // The design numbers are in place before setTexture() is called on the card.
                c.cardSet = designOr1(s.cardSet);
                c.backSet = designOr1(s.backSet);
                c.setTexture();
                c.destinationPosition = toVec(s.destinationPosition);
                c.previousPosition = toVec(s.previousPosition);
                c.yDiff = s.yDiff;
                c.xDiff = s.xDiff;
                // The record holds the destination but not where the element stood on screen, so a
                // card saved in mid-movement reappears at its target.
                c.element->setLocalPosition(c.destinationPosition);
                // The flip is applied just to cards saved face up, which counts on addRestoredCard
                // handing them over face down.
                if (s.frontVisible) c.flipWithoutAnimation();
            }
        });
        if (!g.gameCode.empty()) g.arrangeCardListWithGameCode(g.gameCode);

        // Built apart and moved over when complete, so a throw in moveOf leaves no partial
        // history. The dereference of each entry relies on tableProblem having refused missing
        // moves.
        std::vector<std::unique_ptr<Move>> moves;
        if (d.moveList) {
            moves.reserve(d.moveList->size());
            for (const auto& m : *d.moveList) moves.push_back(moveOf(g, *m));
        }
        g.moveList = std::move(moves);
    } catch (const std::exception& e) {
        // Half a table is no table: the fresh deal needs exactly 52 new cards.
        g.discardCards();
        g.moveList.clear();
        log::error(std::string(kLoadError) + e.what() + "; a new game is dealt");
        keepAside(dataDir);
        return false;
    }

    // Nothing below can send the load back to a fresh deal. These values belong to the restored
    // table, so after a refused one they keep what the controller had, including the hint count
    // and the cumulative Vegas score.
    g.isGameWon = d.isGameWon;
    g.score = d.score;
    g.move = d.move;
    g.actualTime = d.actualTime;
    g.scoreTime = d.scoreTime;
    g.timer = d.timer;
    g.hintCount = d.hintCount;
    g.hintLimitActivated = d.hintLimitActivated;
    g.magicUsed = d.magicUsed;
    g.undo = d.undo;
    g.undoMoveCount = d.undoMoveCount;
    g.vegasScore = d.vegasScore;
    g.vegasScoreCumulative = d.vegasScoreCumulative;
    g.previousVegasScoreCumulative = d.previousVegasScoreCumulative;
    g.vegasScoring = d.vegasScoring;
    g.vegasScoringNext = d.vegasScoringNext;
    g.vegasCumulative = d.vegasCumulative;
    g.vegasCumulativeNext = d.vegasCumulativeNext;
    g.vegasWaste = d.vegasWaste;
    g.nbHiddenCards = d.nbHiddenCards;
    g.firstMove = d.firstMove;
    g.needFirstInit = d.needFirstInit;
    // The number was checked against the range of states in tableProblem, which the cast itself
    // would not do. A game saved during solving arrives as kStateAfterSolving.
    g.gameState = static_cast<GameState>(d.gameState);
    g.nbVisibleCardOnWaste = d.nbVisibleCardOnWaste;
    // A draw-count change waiting for the next game does not survive a restart.
    g.cardsToDraw = d.cardsToDraw;
    // Takes cardsToDraw on purpose: a record with 1 now and 3 for the next game comes back as 1
    // and 1. The pending Vegas choices above, in contrast, are restored as saved.
    g.cardsToDrawNext = d.cardsToDraw;
    g.possibleNoMoreMove = d.possibleNoMoreMove;
    g.noMoreMove = d.noMoreMove;
    g.backSet = designOr1(d.backSet);
    g.cardSet = designOr1(d.cardSet);
    g.backgroundSet = designOr1(d.backgroundSet);
    return true;
}

}  // namespace tw
