/*
 * Converts the saved game between its bytes, a graph of named nodes and the plain GameData record.
 * Loading runs from decodeGameData through the graph reader to gameDataFromGraph, which copies
 * each member out by name; saving runs the mirror path from encodeGameData through gameDataToGraph
 * to the writer. The small helpers come in pairs, one reading and one writing cards, piles,
 * positions or moves, and a change to one side needs the same change on the other. Null and empty
 * are kept apart in both directions. Unexpected classes and wrong pile counts end in an NrbfError.
 */
#include "persistence/GameDataGraph.h"

#include <string>

#include "daily/DailyGraph.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Schema.h"
#include "persistence/nrbf/Writer.h"

namespace tw {

// An absent pile adds nothing, whether a single list, one slot or a whole array is missing. For
// example 24 cards in the deck, a null waste, table piles of 1 to 7 cards and empty suit piles
// give 24 + 28 = 52.
int GameData::cardRecordCount() const {
    std::size_t n = 0;
    if (deckPile) n += deckPile->size();
    if (wastePile) n += wastePile->size();
    if (tablePile) {
        for (const auto& p : *tablePile) n += p ? p->size() : 0;
    }
    if (suitPile) {
        for (const auto& p : *suitPile) n += p ? p->size() : 0;
    }
    return static_cast<int>(n);
}

namespace {

using nrbf::FieldType;
using nrbf::NrbfError;
using nrbf::ObjectNode;
using nrbf::Value;

// The kinds moveTo accepts. moveFrom has its own chain of the same names, so a new kind has to be
// added here, in that chain and in moveTo's field choices; otherwise it could be saved but not
// loaded, or the reverse.
const char* const kMoveKinds[] = {"MoveFromTo", "MoveMagicFromTo", "MoveDeck", "MoveTurnDeck",
                                  "MoveTurnCard"};

// These three name the stored alternative outright, so the type written is the one the member
// needs and does not depend on implicit conversions between bool, int and float.
Value boolean(bool b) { return Value(std::in_place_type<bool>, b); }
Value int32(int32_t i) { return Value(std::in_place_type<int32_t>, i); }
Value single(float f) { return Value(std::in_place_type<float>, f); }

// ---- Reading ------------------------------------------------------------

const ObjectNode& objectOf(const Value& v, const std::string& cls, const std::string& where) {
    // A value that is no object and an object of the wrong class fail alike, before a caller reads
    // members from it. `where` names the place in the message, such as "tablePile[2]".
    const ObjectNode* o = nrbf::asObject(v);
    if (!o || o->className() != cls) {
        throw NrbfError(where + " holds " + nrbf::describe(v) + ", not a " + cls);
    }
    return *o;
}

// A null position is a legal state and becomes nullopt, not a vector of zeros, which would be a
// real place. The class is checked before x, y and z are read, so another kind of object in this
// member is reported with the member's name.
std::optional<Vector3Serializer> positionFrom(const ObjectNode& card, const char* member) {
    const ObjectNode* p = card.getObject(member);
    if (!p) return std::nullopt;
    if (p->className() != "Vector3Serializer") {
        throw NrbfError(std::string("SerializableCard.") + member + " holds an object of class " +
                        p->className());
    }
    return Vector3Serializer{p->getFloat("x"), p->getFloat("y"), p->getFloat("z")};
}

std::optional<CardRecords> cardsFrom(const Value& list, const std::string& where) {
    // A null list returns nullopt, while a list without elements falls through the loop and
    // returns an empty vector; cardsTo relies on the difference to write back the same thing.
    if (nrbf::isNull(list)) return std::nullopt;
    CardRecords out;
    for (const Value& v : nrbf::listElements(list)) {
        // CardRecords has no slot for a missing card, so each element must be a SerializableCard.
        // One bad element throws and abandons the whole load instead of shortening the pile.
        const ObjectNode& c = objectOf(v, "SerializableCard", where);
        SerializableCard s;
        s.frontVisible = c.getBool("frontVisible");
        s.destinationPosition = positionFrom(c, "destinationPosition");
        s.previousPosition = positionFrom(c, "previousPosition");
        s.yDiff = c.getFloat("yDiff");
        s.xDiff = c.getFloat("xDiff");
        s.cardSet = c.getInt("cardSet");
        s.backSet = c.getInt("backSet");
        s.suit = c.getInt("suit");
        s.rang = c.getInt("rang");
        out.push_back(s);
    }
    return out;
}

// N is the fixed number of piles the game has, 7 for the table and 4 for the suits. A null array
// gives nullopt, but an array of another length throws, since the record could not hold it: six
// table piles report "GameData.tablePile holds 6 piles, not 7".
template <std::size_t N>
std::optional<std::array<std::optional<CardRecords>, N>> pilesFrom(const ObjectNode& root,
                                                                   const char* member) {
    const nrbf::ArrayNode* a = root.getArray(member);
    if (!a) return std::nullopt;
    if (a->elements.size() != N) {
        throw NrbfError(std::string("GameData.") + member + " holds " +
                        std::to_string(a->elements.size()) + " piles, not " + std::to_string(N));
    }
    std::array<std::optional<CardRecords>, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        // Each slot may itself be null, apart from the array being null, and the index goes into
        // the text so an error points at the pile.
        out[i] = cardsFrom(a->elements[i], std::string(member) + "[" + std::to_string(i) + "]");
    }
    return out;
}

// The class name picks which fields are read; the others keep SavedMove's defaults. The name is
// also stored in `type`, which is what moveTo later uses to choose the class to write.
SavedMove moveFrom(const ObjectNode& o) {
    SavedMove m;
    m.type = o.className();
    if (m.type == "MoveFromTo") {
        m.fromName = o.getString("fromName");
        m.toName = o.getString("toName");
        m.nbCards = o.getInt("nbCards");
        m.nbVisibleCards = o.getInt("nbVisibleCards");
        m.needUnflip = o.getBool("needUnflip");
    } else if (m.type == "MoveMagicFromTo") {
        m.fromName = o.getString("fromName");
        m.toName = o.getString("toName");
    } else if (m.type == "MoveDeck" || m.type == "MoveTurnDeck") {
        m.nbCards = o.getInt("nbCards");
        m.nbVisibleCards = o.getInt("nbVisibleCards");
    } else if (m.type == "MoveTurnCard") {
        m.cardName = o.getString("cardName");
    } else {
        throw NrbfError("the undo history holds an object of class " + m.type + ", not a move");
    }
    // These four belong to every kind and are read after the chain, so an unknown class has
    // already thrown by now.
    m.score = o.getInt("score");
    m.vegasScore = o.getInt("vegasScore");
    m.possibleNoMoreMove = o.getBool("possibleNoMoreMove");
    m.noMoreMove = o.getBool("noMoreMove");
    return m;
}

// ---- Writing ------------------------------------------------------------

const FieldType& cardType() {
    // Built on the first call and then shared, so the reference stays valid for the callers and
    // the type does not depend on the order in which globals are initialised.
    static const FieldType t = FieldType::cls("SerializableCard");
    return t;
}

// Each call makes a new object, so two cards at equal positions, or one card whose two positions
// are equal, still get separate nodes.
Value positionTo(const std::optional<Vector3Serializer>& p, nrbf::Builder& b) {
    if (!p) return nrbf::Null{};
    ObjectNode* o = b.object("Vector3Serializer");
    o->set("x", single(p->x));
    o->set("y", single(p->y));
    o->set("z", single(p->z));
    // The pointer is passed as the base Node*, the form used for every object put into a Value in
    // these helpers.
    return static_cast<nrbf::Node*>(o);
}

// The elements keep the vector's order, which is the order cardsFrom restores. Every record
// becomes its own object, and an empty vector still produces a list node instead of a null.
Value cardsTo(const std::optional<CardRecords>& cards, nrbf::Builder& b) {
    if (!cards) return nrbf::Null{};
    std::vector<Value> elements;
    elements.reserve(cards->size());
    for (const SerializableCard& s : *cards) {
        ObjectNode* o = b.object("SerializableCard");
        o->set("frontVisible", boolean(s.frontVisible));
        o->set("destinationPosition", positionTo(s.destinationPosition, b));
        o->set("previousPosition", positionTo(s.previousPosition, b));
        o->set("yDiff", single(s.yDiff));
        o->set("xDiff", single(s.xDiff));
        o->set("cardSet", int32(s.cardSet));
        o->set("backSet", int32(s.backSet));
        o->set("suit", int32(s.suit));
        o->set("rang", int32(s.rang));
        elements.push_back(static_cast<nrbf::Node*>(o));
    }
    return b.list(cardType(), std::move(elements));
}

// N follows from the argument, so the array written has exactly the length pilesFrom asks for. An
// absent pile inside it is written as a null slot and keeps its index; leaving it out would shift
// the later piles.
template <std::size_t N>
Value pilesTo(const std::optional<std::array<std::optional<CardRecords>, N>>& piles,
              nrbf::Builder& b) {
    if (!piles) return nrbf::Null{};
    std::vector<Value> slots;
    for (const auto& p : *piles) slots.push_back(cardsTo(p, b));
    return b.array(FieldType::list(cardType()), std::move(slots));
}

// Null is wrapped in Value so that both arms of the conditional can meet in one type. An empty
// string is still written as a string, distinct from an absent one.
Value optionalString(const std::optional<std::string>& s, nrbf::Builder& b) {
    return s ? b.string(*s) : Value(nrbf::Null{});
}

Value moveTo(const SavedMove& m, nrbf::Builder& b) {
    // The kind is checked before the object is made, so a record with an empty or misspelt type
    // stops the save with an error instead of being written under a class that moveFrom would
    // refuse.
    bool known = false;
    for (const char* k : kMoveKinds) known = known || m.type == k;
    if (!known) throw NrbfError("no move class " + m.type);
    ObjectNode* o = b.object(m.type);
    // The conditions overlap on purpose, as the kinds share fields. MoveFromTo passes three of the
    // four and gets 2 + 2 + 1 members plus the 4 common ones, 9 in all; MoveDeck gets 2 + 4 = 6
    // and MoveTurnCard 1 + 4 = 5.
    if (m.type == "MoveFromTo" || m.type == "MoveMagicFromTo") {
        o->set("fromName", optionalString(m.fromName, b));
        o->set("toName", optionalString(m.toName, b));
    }
    if (m.type == "MoveFromTo" || m.type == "MoveDeck" || m.type == "MoveTurnDeck") {
        o->set("nbCards", int32(m.nbCards));
        o->set("nbVisibleCards", int32(m.nbVisibleCards));
    }
    if (m.type == "MoveFromTo") o->set("needUnflip", boolean(m.needUnflip));
    if (m.type == "MoveTurnCard") o->set("cardName", optionalString(m.cardName, b));
    o->set("score", int32(m.score));
    o->set("vegasScore", int32(m.vegasScore));
    o->set("possibleNoMoreMove", boolean(m.possibleNoMoreMove));
    o->set("noMoreMove", boolean(m.noMoreMove));
    return static_cast<nrbf::Node*>(o);
}

}  // namespace

// Fills a local record and returns it only when every step has succeeded, so an error leaves the
// caller with an exception and no half-read game.
GameData gameDataFromGraph(const nrbf::Graph& graph) {
    const ObjectNode& r = *graph.rootObject();
    if (r.className() != "GameData") {
        throw NrbfError("the root is an object of class " + r.className() + ", not GameData");
    }
    GameData d;
    d.deckPile = cardsFrom(r.get("deckPile"), "deckPile");
    d.wastePile = cardsFrom(r.get("wastePile"), "wastePile");
    d.tablePile = pilesFrom<7>(r, "tablePile");
    d.suitPile = pilesFrom<4>(r, "suitPile");
    if (nrbf::isNull(r.get("moveList"))) {
        // A fresh GameData starts with an empty move list, so a null in the file has to be set
        // explicitly; without the reset it would turn into an empty list on the next save.
        d.moveList.reset();
    } else {
        d.moveList.emplace();
        for (const Value& v : nrbf::listElements(r.get("moveList"))) {
            // Null entries are handled first and keep their place, so the undo history retains its
            // length and order. What fails the test below is then a real value that is not an
            // object.
            if (nrbf::isNull(v)) {
                d.moveList->push_back(std::nullopt);
                continue;
            }
            const ObjectNode* o = nrbf::asObject(v);
            if (!o) throw NrbfError("the undo history holds " + nrbf::describe(v) + ", not a move");
            d.moveList->push_back(moveFrom(*o));
        }
    }
    // From here on members are copied by name without range checks, so the counters arrive as the
    // file has them. The names are plain strings: a swapped pair of the same type would compile,
    // and only a comparison with gameDataToGraph shows it.
    d.isGameWon = r.getBool("isGameWon");
    d.gameCode = r.getString("gameCode");
    d.score = r.getInt("score");
    d.move = r.getInt("move");
    d.actualTime = r.getInt("actualTime");
    d.scoreTime = r.getInt("scoreTime");
    d.timer = r.getFloat("timer");
    d.undo = r.getInt("undo");
    d.undoMoveCount = r.getInt("undoMoveCount");
    d.vegasScore = r.getInt("vegasScore");
    d.vegasScoreCumulative = r.getInt("vegasScoreCumulative");
    d.previousVegasScoreCumulative = r.getInt("previousVegasScoreCumulative");
    d.vegasScoring = r.getBool("vegasScoring");
    d.vegasScoringNext = r.getBool("vegasScoringNext");
    d.vegasCumulative = r.getBool("vegasCumulative");
    d.vegasCumulativeNext = r.getBool("vegasCumulativeNext");
    d.vegasWaste = r.getInt("vegasWaste");
    d.nbHiddenCards = r.getInt("nbHiddenCards");
    // The game does not use this pair, but they are carried through so that saving a loaded game
    // writes back what the file held instead of zeros.
    d.cardHideYSpacePortrait = r.getFloat("cardHideYSpacePortrait");
    d.cardHideYSpaceLandScape = r.getFloat("cardHideYSpaceLandScape");
    d.firstMove = r.getBool("firstMove");
    d.needFirstInit = r.getBool("needFirstInit");
    // Enumerations have their own getter but are kept as raw 32-bit numbers; a value outside the
    // kState constants is not turned away here.
    d.gameState = r.getEnum("gameState");
    d.nbVisibleCardOnWaste = r.getInt("nbVisibleCardOnWaste");
    d.cardsToDraw = r.getInt("cardsToDraw");
    d.cardsToDrawNext = r.getInt("cardsToDrawNext");
    d.currentLanguage = r.getString("currentLanguage");
    d.isRightHand = r.getBool("isRightHand");
    d.soundOn = r.getBool("soundOn");
    d.showScoreBar = r.getBool("showScoreBar");
    d.gamesWonTotal = r.getInt("gamesWonTotal");
    d.gamesPlayedTotal = r.getInt("gamesPlayedTotal");
    // Two parallel groups of six follow, with the suffixes 1 and 3; a counter added to one
    // probably needs its twin, here and in the writer.
    d.gamesWon1 = r.getInt("gamesWon1");
    d.gamesPlayed1 = r.getInt("gamesPlayed1");
    d.bestScore1 = r.getInt("bestScore1");
    d.bestVegasScore1 = r.getInt("bestVegasScore1");
    d.bestMoves1 = r.getInt("bestMoves1");
    d.bestTime1 = r.getInt("bestTime1");
    d.gamesWon3 = r.getInt("gamesWon3");
    d.gamesPlayed3 = r.getInt("gamesPlayed3");
    d.bestScore3 = r.getInt("bestScore3");
    d.bestVegasScore3 = r.getInt("bestVegasScore3");
    d.bestMoves3 = r.getInt("bestMoves3");
    d.bestTime3 = r.getInt("bestTime3");
    d.currentVersion = r.getInt("currentVersion");
    d.possibleNoMoreMove = r.getBool("possibleNoMoreMove");
    d.noMoreMove = r.getBool("noMoreMove");
    d.backSet = r.getInt("backSet");
    d.cardSet = r.getInt("cardSet");
    d.backgroundSet = r.getInt("backgroundSet");
    d.gameMode = r.getEnum("gameMode");
    d.dailyChallengeData = dailyFromGraph(r.get("dailyChallengeData"));
    d.currentChallengeNumber = r.getInt("currentChallengeNumber");
    // Both dates stay in the graph's own DateTimeValue form, so no conversion can alter them
    // between loading and saving.
    d.currentDailyChallengeDate = r.getDateTime("currentDailyChallengeDate");
    d.finalStartingDate = r.getDateTime("finalStartingDate");
    d.gameCodeIndex1Card = r.getInt("gameCodeIndex1Card");
    d.gameCodeIndex3Cards = r.getInt("gameCodeIndex3Cards");
    d.hintCount = r.getInt("hintCount");
    d.magicUsed = r.getInt("magicUsed");
    d.hintLimitActivated = r.getBool("hintLimitActivated");
    d.disableMagicForRandom = r.getBool("disableMagicForRandom");
    d.disableMagicForDaily = r.getBool("disableMagicForDaily");
    d.dailyNotification = r.getBool("dailyNotification");
    d.dailyNotificationReminder = r.getBool("dailyNotificationReminder");
    return d;
}

// One builder serves the whole graph and is passed down to every helper, the daily data included,
// so all nodes are made for the same graph and checked against one schema.
nrbf::Graph gameDataToGraph(const GameData& d) {
    nrbf::Graph g;
    nrbf::Builder b(g, nrbf::savedGameSchema());
    ObjectNode* r = b.object("GameData");
    g.root = r;
    r->set("deckPile", cardsTo(d.deckPile, b));
    r->set("wastePile", cardsTo(d.wastePile, b));
    r->set("tablePile", pilesTo(d.tablePile, b));
    r->set("suitPile", pilesTo(d.suitPile, b));
    if (d.moveList) {
        std::vector<Value> moves;
        moves.reserve(d.moveList->size());
        for (const auto& m : *d.moveList) {
            moves.push_back(m ? moveTo(*m, b) : Value(nrbf::Null{}));
        }
        // The list is declared with the element type Move, while its entries are objects of the
        // concrete classes in kMoveKinds.
        r->set("moveList", b.list(FieldType::cls("Move"), std::move(moves)));
    } else {
        r->set("moveList", nrbf::Null{});
    }
    r->set("isGameWon", boolean(d.isGameWon));
    r->set("gameCode", optionalString(d.gameCode, b));
    r->set("score", int32(d.score));
    r->set("move", int32(d.move));
    r->set("actualTime", int32(d.actualTime));
    r->set("scoreTime", int32(d.scoreTime));
    r->set("timer", single(d.timer));
    r->set("undo", int32(d.undo));
    r->set("undoMoveCount", int32(d.undoMoveCount));
    r->set("vegasScore", int32(d.vegasScore));
    r->set("vegasScoreCumulative", int32(d.vegasScoreCumulative));
    r->set("previousVegasScoreCumulative", int32(d.previousVegasScoreCumulative));
    r->set("vegasScoring", boolean(d.vegasScoring));
    r->set("vegasScoringNext", boolean(d.vegasScoringNext));
    r->set("vegasCumulative", boolean(d.vegasCumulative));
    r->set("vegasCumulativeNext", boolean(d.vegasCumulativeNext));
    r->set("vegasWaste", int32(d.vegasWaste));
    r->set("nbHiddenCards", int32(d.nbHiddenCards));
    r->set("cardHideYSpacePortrait", single(d.cardHideYSpacePortrait));
    r->set("cardHideYSpaceLandScape", single(d.cardHideYSpaceLandScape));
    r->set("firstMove", boolean(d.firstMove));
    r->set("needFirstInit", boolean(d.needFirstInit));
    // The enumeration's type name is given along with the number, because the member is not a
    // plain int32; gameMode below works the same way.
    r->set("gameState", b.enumValue("GameState", d.gameState));
    r->set("nbVisibleCardOnWaste", int32(d.nbVisibleCardOnWaste));
    r->set("cardsToDraw", int32(d.cardsToDraw));
    r->set("cardsToDrawNext", int32(d.cardsToDrawNext));
    r->set("currentLanguage", optionalString(d.currentLanguage, b));
    r->set("isRightHand", boolean(d.isRightHand));
    r->set("soundOn", boolean(d.soundOn));
    r->set("showScoreBar", boolean(d.showScoreBar));
    r->set("gamesWonTotal", int32(d.gamesWonTotal));
    r->set("gamesPlayedTotal", int32(d.gamesPlayedTotal));
    r->set("gamesWon1", int32(d.gamesWon1));
    r->set("gamesPlayed1", int32(d.gamesPlayed1));
    r->set("bestScore1", int32(d.bestScore1));
    r->set("bestVegasScore1", int32(d.bestVegasScore1));
    r->set("bestMoves1", int32(d.bestMoves1));
    r->set("bestTime1", int32(d.bestTime1));
    r->set("gamesWon3", int32(d.gamesWon3));
    r->set("gamesPlayed3", int32(d.gamesPlayed3));
    r->set("bestScore3", int32(d.bestScore3));
    r->set("bestVegasScore3", int32(d.bestVegasScore3));
    r->set("bestMoves3", int32(d.bestMoves3));
    r->set("bestTime3", int32(d.bestTime3));
    r->set("currentVersion", int32(d.currentVersion));
    r->set("possibleNoMoreMove", boolean(d.possibleNoMoreMove));
    r->set("noMoreMove", boolean(d.noMoreMove));
    r->set("backSet", int32(d.backSet));
    r->set("cardSet", int32(d.cardSet));
    r->set("backgroundSet", int32(d.backgroundSet));
    r->set("gameMode", b.enumValue("GameMode", d.gameMode));
    // An absent daily record is written as an explicit null, so the member is set in either case.
    r->set("dailyChallengeData",
           d.dailyChallengeData ? dailyToGraph(*d.dailyChallengeData, b) : Value(nrbf::Null{}));
    r->set("currentChallengeNumber", int32(d.currentChallengeNumber));
    r->set("currentDailyChallengeDate", d.currentDailyChallengeDate);
    r->set("finalStartingDate", d.finalStartingDate);
    r->set("gameCodeIndex1Card", int32(d.gameCodeIndex1Card));
    r->set("gameCodeIndex3Cards", int32(d.gameCodeIndex3Cards));
    r->set("hintCount", int32(d.hintCount));
    r->set("magicUsed", int32(d.magicUsed));
    r->set("hintLimitActivated", boolean(d.hintLimitActivated));
    r->set("disableMagicForRandom", boolean(d.disableMagicForRandom));
    r->set("disableMagicForDaily", boolean(d.disableMagicForDaily));
    r->set("dailyNotification", boolean(d.dailyNotification));
    r->set("dailyNotificationReminder", boolean(d.dailyNotificationReminder));
    return g;
}

// The expected root class is handed to the reader as well as tested in gameDataFromGraph, which
// can also be called with a graph from elsewhere. The graph is a temporary that lives until the
// conversion returns, long enough for the node references used inside it.
GameData decodeGameData(std::span<const std::uint8_t> bytes) {
    nrbf::ReadOptions options;
    options.expectedRootClass = "GameData";
    return gameDataFromGraph(nrbf::read(bytes, options));
}

// The graph exists only for this call. A move of unknown kind throws while it is being built,
// before the writer starts, so no partial bytes come out.
std::vector<std::uint8_t> encodeGameData(const GameData& data) {
    return nrbf::write(gameDataToGraph(data));
}

}  // namespace tw
