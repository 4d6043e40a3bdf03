// Building saved-game records with the Builder and reading them back by
// member name, the way the game's save and load map their fields.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace tw::nrbf {
namespace {

using T = FieldType;

// Only three members are set here, so the byte comparison also pins what the Builder puts in all
// the others and the order in which the objects are written.
TEST(Builder, ANewGameDataWritesTheFormattersBytes) {
    Graph g;
    Builder b(g, savedGameSchema());
    ObjectNode* data = b.object("GameData");
    const T cards = T::list(T::cls("SerializableCard"));
    // The piles are seven and four null references, not empty lists. An empty list would be an
    // object of its own and change the bytes.
    data->set("tablePile", b.array(cards, std::vector<Value>(7, Null{})));
    data->set("suitPile", b.array(cards, std::vector<Value>(4, Null{})));
    // The move list differs from the piles: it is a real list object with no elements.
    data->set("moveList", b.list(T::cls("Move"), {}));
    g.root = data;
    EXPECT_EQ(write(g), test::readBytes(test::fixtureDir() / "new-gamedata.dat"));
}

// MoveFromTo lists its own five fields, then the four that MoveDeck has too, starting at score.
// The values are set in another order than the class declares them, which is harmless because set
// finds the slot by name.
TEST(Builder, MovesListTheirOwnFieldsFirstAndReadByName) {
    Graph g;
    Builder b(g, savedGameSchema());
    ObjectNode* move = b.object("MoveFromTo");
    EXPECT_EQ(
        move->cls->memberNames,
        (std::vector<std::string>{"fromName", "toName", "nbCards", "nbVisibleCards", "needUnflip",
                                  "score", "vegasScore", "possibleNoMoreMove", "noMoreMove"}));
    move->set("fromName", b.string("PileTable3"));
    move->set("toName", b.string("PileHeart"));
    move->set("nbCards", std::int32_t{1});
    move->set("score", std::int32_t{10});
    // Value is a variant with several arithmetic alternatives, so in_place_type names bool
    // outright instead of leaving the choice to conversion rules.
    move->set("needUnflip", Value(std::in_place_type<bool>, true));
    ObjectNode* data = b.object("GameData");
    // The list is declared to hold Move while its element is a MoveFromTo. The className check
    // below shows that the concrete class survives the round trip.
    data->set("moveList", b.list(T::cls("Move"), {Value(move)}));
    data->set("gameState", b.enumValue("GameState", 3));
    g.root = data;

    const Graph back = read(write(g), ReadOptions{"GameData"});
    const ObjectNode* root = back.rootObject();
    EXPECT_EQ(root->getEnum("gameState"), 3);
    const std::vector<Value> moves = listElements(root->get("moveList"));
    ASSERT_EQ(moves.size(), 1u);
    const ObjectNode* m = asObject(moves[0]);
    EXPECT_EQ(m->className(), "MoveFromTo");
    EXPECT_EQ(m->getString("fromName"), "PileTable3");
    EXPECT_EQ(m->getString("toName"), "PileHeart");
    EXPECT_EQ(m->getInt("score"), 10);
    EXPECT_TRUE(m->getBool("needUnflip"));
    // noMoreMove was never set above, so this reads the value the Builder filled in.
    EXPECT_FALSE(m->getBool("noMoreMove"));
    // Capacity 4, as a list that had one element added.
    EXPECT_EQ(root->getObject("moveList")->getArray("_items")->elements.size(), 4u);
}

TEST(Builder, AMoveWithItsBaseFieldsFirstReadsTheSameByName) {
    Graph g;
    Builder b(g, savedGameSchema());
    // The schema's ClassInfo is copied first, so that the rotation does not change the class for
    // other users of the shared schema.
    auto baseFirst = std::make_shared<ClassInfo>(*savedGameSchema().classInfo("MoveDeck"));
    // MoveDeck has two fields of its own in front. Rotating left by two turns nbCards,
    // nbVisibleCards, score and the rest into score, vegasScore, possibleNoMoreMove, noMoreMove,
    // nbCards, nbVisibleCards.
    std::rotate(baseFirst->memberNames.begin(), baseFirst->memberNames.begin() + 2,
                baseFirst->memberNames.end());
    // Names and types are parallel lists matched by index, so both must turn by the same two
    // places.
    std::rotate(baseFirst->memberTypes->begin(), baseFirst->memberTypes->begin() + 2,
                baseFirst->memberTypes->end());
    ASSERT_EQ(baseFirst->memberNames.front(), "score");
    // The object comes straight from the graph with the rotated class, since b.object would take
    // the schema's order. Its values are then positional: six of them, in exactly the rotated
    // order.
    ObjectNode* move = g.newObject(baseFirst);
    move->values = {std::int32_t{-15},
                    std::int32_t{5},
                    Value(std::in_place_type<bool>, true),
                    Value(std::in_place_type<bool>, false),
                    std::int32_t{3},
                    std::int32_t{1}};
    ObjectNode* data = b.object("GameData");
    data->set("moveList", b.list(T::cls("Move"), {Value(move)}));
    g.root = data;

    const Graph back = read(write(g));
    const ObjectNode* m = asObject(listElements(back.rootObject()->get("moveList"))[0]);
    EXPECT_EQ(m->getInt("score"), -15);
    EXPECT_EQ(m->getInt("vegasScore"), 5);
    EXPECT_TRUE(m->getBool("possibleNoMoreMove"));
    EXPECT_EQ(m->getInt("nbCards"), 3);
    EXPECT_EQ(m->getInt("nbVisibleCards"), 1);
    // The JSON lists the members in the order the stream has them.
    const std::string json = renderJson(back);
    // The position of each member in the text stands for its order, so score must be found before
    // nbCards.
    EXPECT_LT(json.find("\"score\": -15"), json.find("\"nbCards\": 3"));
}

// A getter neither converts nor falls back to a default: a wrong type, an unknown name and a value
// that is no list all throw NrbfError.
TEST(Builder, ReadingTheWrongTypeByNameIsAnError) {
    const Graph g = read(test::readBytes(test::fixtureDir() / "fresh-draw1.dat"));
    const ObjectNode* root = g.rootObject();
    EXPECT_THROW(root->getInt("gameCode"), NrbfError);
    EXPECT_THROW(root->getString("score"), NrbfError);
    EXPECT_THROW(root->get("noSuchMember"), NrbfError);
    EXPECT_THROW(listElements(root->get("score")), NrbfError);
    // A fresh deal puts 1 + 2 + ... + 7 = 28 of the 52 cards on the table, which leaves 24 in the
    // deck.
    EXPECT_EQ(listElements(root->get("deckPile")).size(), 24u);
    EXPECT_EQ(dictionaryEntries(root->getObject("dailyChallengeData")->get("years")).size(), 2u);
}

// The sizes are those reached by adding one element at a time. A list starts at 4 and doubles, so
// 33 elements need 64. A dictionary goes to a prime at or above twice its full size: 3, then 7
// (from 6), 17 (from 14) and 37 (from 34), so 12 entries give 17 and 18 give 37.
TEST(Builder, CollectionsGrowAsTheStandardOnesDo) {
    EXPECT_EQ(Builder::listCapacity(0), 0);
    EXPECT_EQ(Builder::listCapacity(1), 4);
    EXPECT_EQ(Builder::listCapacity(5), 8);
    EXPECT_EQ(Builder::listCapacity(31), 32);
    EXPECT_EQ(Builder::listCapacity(33), 64);
    EXPECT_EQ(Builder::dictionaryHashSize(0), 0);
    EXPECT_EQ(Builder::dictionaryHashSize(2), 3);
    EXPECT_EQ(Builder::dictionaryHashSize(5), 7);
    EXPECT_EQ(Builder::dictionaryHashSize(12), 17);
    EXPECT_EQ(Builder::dictionaryHashSize(18), 37);
}

TEST(Json, FloatsTakeTheShortestFormThatReadsBack) {
    struct Case {
        float f;
        const char* text;
    };
    // The cases cover both zeros, the smallest subnormal, the largest finite float and the change
    // between plain and exponent form. Whole numbers in plain form keep a ".0". The literals
    // -0.35999998f and -0.35999999f name the same float, so the text can differ from the literal
    // and still read back.
    const Case cases[] = {{0.0f, "0.0"},
                          {-0.0f, "-0.0"},
                          {3.42f, "3.42"},
                          {10.0f, "1E+01"},
                          {1e-45f, "1E-45"},
                          {3.4028235e38f, "3.4028235E+38"},
                          {0.0001f, "0.0001"},
                          {0.00001f, "1E-05"},
                          {-0.35999998f, "-0.35999999"},
                          {16777216.0f, "16777216.0"}};
    for (const Case& c : cases) EXPECT_EQ(formatFloat(c.f), c.text) << c.text;
    // JSON has no number for NaN or the infinities, so these come out as quoted strings.
    EXPECT_EQ(formatFloat(std::numeric_limits<float>::quiet_NaN()), "\"NaN\"");
    EXPECT_EQ(formatFloat(-std::numeric_limits<float>::infinity()), "\"-Infinity\"");
}

TEST(Json, WhatDoesNotFitTheRecordsIsRefusedWithItsPath) {
    const std::string text = test::readText(test::fixtureDir() / "new-gamedata.json");
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* says;
    };
    // 4294967296 is 2^32, too big for an int32, and gets the same message as a string. The number
    // 1 is not taken for true. A move without "$type" names no class to build, and GameData is a
    // known class but not derived from Move.
    const Case cases[] = {
        {"/score", "ten", "JSON $.score is not an integer"},
        {"/score", 4294967296, "JSON $.score is not an integer"},
        {"/isGameWon", 1, "JSON $.isGameWon is not a boolean"},
        {"/currentDailyChallengeDate/kind", "Martian", "$.currentDailyChallengeDate.kind"},
        {"/moveList", nlohmann::json::parse(R"([{"score": 0}])"), "concrete class"},
        {"/moveList", nlohmann::json::parse(R"([{"$type": "GameData"}])"), "a kind of Move"},
    };
    for (const Case& c : cases) {
        // The text is parsed afresh for each case, so one case's damage does not carry over into
        // the next.
        nlohmann::json j = nlohmann::json::parse(text);
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            graphFromJson(j, savedGameSchema(), "GameData");
            // ADD_FAILURE notes the failure and goes on, where FAIL would leave the test and skip
            // the remaining cases.
            ADD_FAILURE() << c.pointer << " accepted";
        } catch (const NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The members must match the class exactly: one too few is refused just as one too many is,
    // with no default for the missing one.
    nlohmann::json missing = nlohmann::json::parse(text);
    missing.erase("hintCount");
    EXPECT_THROW(graphFromJson(missing, savedGameSchema(), "GameData"), NrbfError);
    nlohmann::json extra = nlohmann::json::parse(text);
    extra["cheat"] = true;
    EXPECT_THROW(graphFromJson(extra, savedGameSchema(), "GameData"), NrbfError);
}

}  // namespace
}  // namespace tw::nrbf
