// The saved game's record classes: names, fields in stream order and types.
#include "persistence/nrbf/Schema.h"

namespace tw::nrbf {

// The schema is built on the first call and the same instance is returned from then on. Because
// the local is static, the language runs the initializer once even if several threads arrive
// together, and the reference stays valid until static objects are destroyed.
const Schema& savedGameSchema() {
    static const Schema schema = [] {
        using T = FieldType;
        // This library name is attached to the classes and enumerations below, and it also becomes
        // part of the generic names built from them, such as that of a list of cards.
        Schema s("Tarnwell, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        // An enumeration needs just its name here, since classInfo gives each one the same single
        // Int32 member.
        s.addEnum("GameState");
        s.addEnum("GameMode");
        s.addEnum("RewardMaterial");
        // The values after the name are valueType, isAbstract and base, then the class's own
        // fields. As a reference class, a member of this type defaults to null.
        s.add({"Vector3Serializer",
               false,
               false,
               {},
               {{"x", T::single()}, {"y", T::single()}, {"z", T::single()}}});
        // The one value type in this schema. Builder writes its objects in place, and the spare
        // slots of a card list are filled with default cards instead of nulls.
        s.add({"SerializableCard",
               true,
               false,
               {},
               {{"frontVisible", T::boolean()},
                {"destinationPosition", T::cls("Vector3Serializer")},
                {"previousPosition", T::cls("Vector3Serializer")},
                {"yDiff", T::single()},
                {"xDiff", T::single()},
                {"cardSet", T::int32()},
                {"backSet", T::int32()},
                {"suit", T::int32()},
                {"rang", T::int32()}}});
        // The abstract base of the five move classes that follow. Its four fields come after the
        // derived class's own in the stream, so a change here alters the layout of all five.
        s.add({"Move",
               false,
               true,
               {},
               {{"score", T::int32()},
                {"vegasScore", T::int32()},
                {"possibleNoMoreMove", T::boolean()},
                {"noMoreMove", T::boolean()}}});
        // An object of this class has nine values: the five listed here, then score, vegasScore,
        // possibleNoMoreMove and noMoreMove from Move.
        s.add({"MoveFromTo",
               false,
               false,
               "Move",
               {{"fromName", T::string()},
                {"toName", T::string()},
                {"nbCards", T::int32()},
                {"nbVisibleCards", T::int32()},
                {"needUnflip", T::boolean()}}});
        s.add({"MoveMagicFromTo",
               false,
               false,
               "Move",
               {{"fromName", T::string()}, {"toName", T::string()}}});
        s.add({"MoveDeck",
               false,
               false,
               "Move",
               {{"nbCards", T::int32()}, {"nbVisibleCards", T::int32()}}});
        // Same fields as MoveDeck, so the class name alone tells the two records apart.
        s.add({"MoveTurnDeck",
               false,
               false,
               "Move",
               {{"nbCards", T::int32()}, {"nbVisibleCards", T::int32()}}});
        s.add({"MoveTurnCard", false, false, "Move", {{"cardName", T::string()}}});
        s.add({"DayData",
               false,
               false,
               {},
               {{"challenge1Done", T::boolean()},
                {"challenge2Done", T::boolean()},
                {"challenge3Done", T::boolean()},
                {"challengesDone", T::int32()},
                {"allChallengesDone", T::boolean()},
                {"doneOnReleasedDay", T::boolean()},
                {"locked", T::boolean()}}});
        // DayData is a reference class, so unused capacity in the days list holds nulls.
        s.add({"MonthData",
               false,
               false,
               {},
               {{"days", T::list(T::cls("DayData"))}, {"crowns", T::int32()}}});
        s.add({"YearData",
               false,
               false,
               {},
               {{"months", T::dictionary(T::int32(), T::cls("MonthData"))}}});
        // Years lead to months and months to days by class name. Names are resolved at lookup and
        // not in add, so the order of these add calls is free, unlike the order of fields inside a
        // class.
        s.add({"DailyChallengeData",
               false,
               false,
               {},
               {{"years", T::dictionary(T::int32(), T::cls("YearData"))},
                {"totalCrowns", T::int32()},
                {"totalJeweledCrowns", T::int32()},
                {"totalTrophies", T::int32()}}});

        const T cards = T::list(T::cls("SerializableCard"));
        // From here to the last append, the position in f is the position in the stream. New or
        // moved fields change the layout even when their names and types stay the same. The two
        // piles typed as arrays hold one card list per element.
        std::vector<std::pair<std::string, T>> f = {{"deckPile", cards},
                                                    {"wastePile", cards},
                                                    {"tablePile", T::array(cards)},
                                                    {"suitPile", T::array(cards)},
                                                    {"moveList", T::list(T::cls("Move"))},
                                                    {"isGameWon", T::boolean()},
                                                    {"gameCode", T::string()}};
        // Each loop appends a run of neighbouring fields that share a type. A field of another
        // type between two runs, such as timer below, is why they can't be merged.
        for (const char* n : {"score", "move", "actualTime", "scoreTime"})
            f.emplace_back(n, T::int32());
        f.emplace_back("timer", T::single());
        for (const char* n : {"undo", "undoMoveCount", "vegasScore", "vegasScoreCumulative",
                              "previousVegasScoreCumulative"}) {
            f.emplace_back(n, T::int32());
        }
        for (const char* n :
             {"vegasScoring", "vegasScoringNext", "vegasCumulative", "vegasCumulativeNext"}) {
            f.emplace_back(n, T::boolean());
        }
        f.emplace_back("vegasWaste", T::int32());
        f.emplace_back("nbHiddenCards", T::int32());
        f.emplace_back("cardHideYSpacePortrait", T::single());
        f.emplace_back("cardHideYSpaceLandScape", T::single());
        f.emplace_back("firstMove", T::boolean());
        f.emplace_back("needFirstInit", T::boolean());
        // Stored as an enumeration object with an Int32 inside, not as a plain Int32 like cardSet.
        f.emplace_back("gameState", T::enumOf("GameState"));
        for (const char* n : {"nbVisibleCardOnWaste", "cardsToDraw", "cardsToDrawNext"})
            f.emplace_back(n, T::int32());
        f.emplace_back("currentLanguage", T::string());
        for (const char* n : {"isRightHand", "soundOn", "showScoreBar"})
            f.emplace_back(n, T::boolean());
        // Fifteen Int32 fields, with currentVersion closing the run after the statistics.
        for (const char* n :
             {"gamesWonTotal", "gamesPlayedTotal", "gamesWon1", "gamesPlayed1", "bestScore1",
              "bestVegasScore1", "bestMoves1", "bestTime1", "gamesWon3", "gamesPlayed3",
              "bestScore3", "bestVegasScore3", "bestMoves3", "bestTime3", "currentVersion"}) {
            f.emplace_back(n, T::int32());
        }
        // These names also occur in Move, but GameData has no base, so they are separate fields.
        f.emplace_back("possibleNoMoreMove", T::boolean());
        f.emplace_back("noMoreMove", T::boolean());
        // backSet precedes cardSet here, the reverse of their order in SerializableCard.
        for (const char* n : {"backSet", "cardSet", "backgroundSet"}) f.emplace_back(n, T::int32());
        f.emplace_back("gameMode", T::enumOf("GameMode"));
        // Defaults to null, so the years dictionary exists once a caller sets this object.
        f.emplace_back("dailyChallengeData", T::cls("DailyChallengeData"));
        f.emplace_back("currentChallengeNumber", T::int32());
        f.emplace_back("currentDailyChallengeDate", T::dateTime());
        f.emplace_back("finalStartingDate", T::dateTime());
        for (const char* n :
             {"gameCodeIndex1Card", "gameCodeIndex3Cards", "hintCount", "magicUsed"}) {
            f.emplace_back(n, T::int32());
        }
        for (const char* n : {"hintLimitActivated", "disableMagicForRandom", "disableMagicForDaily",
                              "dailyNotification", "dailyNotificationReminder"}) {
            f.emplace_back(n, T::boolean());
        }
        // Moving f hands over its 69 fields, so nothing may be appended after this line.
        s.add({"GameData", false, false, {}, std::move(f)});
        return s;
    }();
    return schema;
}

}  // namespace tw::nrbf
