// The saved game's record: every field in the order the file lists them,
// with the small records it refers to. Plain data; null lists, strings and
// positions stay distinguishable from empty ones so a file reads and writes
// back to the same graph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "daily/DailyChallengeData.h"
#include "persistence/nrbf/Graph.h"

namespace tw {

struct Vector3Serializer {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3Serializer&) const = default;
};

// A card as it lies: face, resting places, offsets, designs, identity.
struct SerializableCard {
    bool frontVisible = false;
    std::optional<Vector3Serializer> destinationPosition;
    std::optional<Vector3Serializer> previousPosition;
    float yDiff = 0;
    float xDiff = 0;
    int32_t cardSet = 0;
    int32_t backSet = 0;
    int32_t suit = 0;
    int32_t rang = 0;
    bool operator==(const SerializableCard&) const = default;
};

// One record of the undo history, of any kind. `type` is the class name the
// file carries ("MoveFromTo", "MoveMagicFromTo", "MoveDeck", "MoveTurnDeck",
// "MoveTurnCard"); the fields a kind does not have stay at their defaults.
struct SavedMove {
    std::string type;
    std::optional<std::string> fromName, toName;  // MoveFromTo, MoveMagicFromTo
    int32_t nbCards = 0;                          // MoveFromTo, MoveDeck, MoveTurnDeck
    int32_t nbVisibleCards = 0;                   // the same three
    bool needUnflip = false;                      // MoveFromTo
    std::optional<std::string> cardName;          // MoveTurnCard
    int32_t score = 0;
    int32_t vegasScore = 0;
    bool possibleNoMoreMove = false;
    bool noMoreMove = false;
    bool operator==(const SavedMove&) const = default;
};

using CardRecords = std::vector<SerializableCard>;

// The enumerations as stored (32-bit values).
enum : int32_t { kStatePlaying = 0, kStateGamewon = 1, kStateSolving = 2, kStateAfterSolving = 3 };

class GameData {
  public:
    std::optional<CardRecords> deckPile;
    std::optional<CardRecords> wastePile;
    std::optional<std::array<std::optional<CardRecords>, 7>> tablePile{std::in_place};
    std::optional<std::array<std::optional<CardRecords>, 4>> suitPile{std::in_place};
    // Null entries are kept as they are (a damaged list may hold some).
    std::optional<std::vector<std::optional<SavedMove>>> moveList{std::in_place};
    bool isGameWon = false;
    std::optional<std::string> gameCode;
    int32_t score = 0;
    int32_t move = 0;
    int32_t actualTime = 0;
    int32_t scoreTime = 0;
    float timer = 0;
    int32_t undo = 0;
    int32_t undoMoveCount = 0;
    int32_t vegasScore = 0;
    int32_t vegasScoreCumulative = 0;
    int32_t previousVegasScoreCumulative = 0;
    bool vegasScoring = false;
    bool vegasScoringNext = false;
    bool vegasCumulative = false;
    bool vegasCumulativeNext = false;
    int32_t vegasWaste = 0;
    int32_t nbHiddenCards = 0;
    float cardHideYSpacePortrait = 0;   // never filled, never read
    float cardHideYSpaceLandScape = 0;  // never filled, never read
    bool firstMove = false;
    bool needFirstInit = false;
    int32_t gameState = kStatePlaying;
    int32_t nbVisibleCardOnWaste = 0;
    int32_t cardsToDraw = 0;
    int32_t cardsToDrawNext = 0;
    std::optional<std::string> currentLanguage;  // never filled, never read
    bool isRightHand = false;
    bool soundOn = false;
    bool showScoreBar = false;
    int32_t gamesWonTotal = 0;
    int32_t gamesPlayedTotal = 0;
    int32_t gamesWon1 = 0;
    int32_t gamesPlayed1 = 0;
    int32_t bestScore1 = 0;
    int32_t bestVegasScore1 = 0;
    int32_t bestMoves1 = 0;
    int32_t bestTime1 = 0;
    int32_t gamesWon3 = 0;
    int32_t gamesPlayed3 = 0;
    int32_t bestScore3 = 0;
    int32_t bestVegasScore3 = 0;
    int32_t bestMoves3 = 0;
    int32_t bestTime3 = 0;
    int32_t currentVersion = 0;
    bool possibleNoMoreMove = false;
    bool noMoreMove = false;
    int32_t backSet = 0;
    int32_t cardSet = 0;
    int32_t backgroundSet = 0;
    int32_t gameMode = 0;
    std::optional<DailyChallengeData> dailyChallengeData;
    int32_t currentChallengeNumber = 0;
    nrbf::DateTimeValue currentDailyChallengeDate;
    nrbf::DateTimeValue finalStartingDate;
    int32_t gameCodeIndex1Card = 0;
    int32_t gameCodeIndex3Cards = 0;
    int32_t hintCount = 0;
    int32_t magicUsed = 0;
    bool hintLimitActivated = false;
    bool disableMagicForRandom = false;
    bool disableMagicForDaily = false;
    bool dailyNotification = false;
    bool dailyNotificationReminder = false;

    // Card records on all 13 piles (null lists count 0).
    int cardRecordCount() const;

    bool operator==(const GameData&) const = default;
};

}  // namespace tw
