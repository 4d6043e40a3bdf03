// GameData against the files the .NET formatter wrote: each good fixture maps
// to our record and back to a graph that renders to the fixture's JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "persistence/GameDataGraph.h"
#include "persistence/GameDataMigration.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Decodes saved games into GameData and encodes them again, checking that nothing is lost on the
// way. The good fixtures become parameters of one round-trip test, while the plain tests look at
// chosen fields, at a move whose members were reordered, and at input that must be refused. Graphs
// are compared through their rendered JSON, records with their own equality.
fs::path fixtureDir() { return fs::path(TW_SHARED_FIXTURES) / "nrbf"; }

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> goodFixtures() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fixtureDir())) {
        const std::string f = e.path().filename().string();
        // Damaged files share the .dat extension and differ only by ".bad-" in the name, so both
        // conditions are needed. The stem drops the extension, and the test adds it again.
        if (e.path().extension() == ".dat" && f.find(".bad-") == std::string::npos) {
            out.push_back(e.path().stem().string());
        }
    }
    // Directory order is unspecified; sorting keeps the parameter order the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, MapsToGameDataAndBackToTheSameGraph) {
    const std::vector<std::uint8_t> in = bytesOf(fixtureDir() / (GetParam() + ".dat"));
    nrbf::ReadOptions o;
    o.expectedRootClass = "GameData";
    const nrbf::Graph read = nrbf::read(in, o);
    // Two paths start from this record: straight back to a graph, and through encoded bytes that
    // are read again. A mismatch in the second check alone points to the byte encoding rather than
    // to the mapping.
    const GameData data = gameDataFromGraph(read);
    const nrbf::Graph back = gameDataToGraph(data);
    EXPECT_EQ(nrbf::renderJson(back), nrbf::renderJson(read));
    // And through our own bytes (compared as JSON: NaN is not equal to itself).
    EXPECT_EQ(nrbf::renderJson(nrbf::read(encodeGameData(data))), nrbf::renderJson(read));
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "midgame-undo"
// becomes "midgame_undo". Names must also stay unique after this change.
std::string name(const ::testing::TestParamInfo<std::string>& info) {
    std::string s = info.param;
    for (char& ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Fixture, ::testing::ValuesIn(goodFixtures()), name);

// Guards against a fixture folder that lost files: the suite above would simply run fewer cases.
TEST(GameDataGraph, ThereAreFixtures) { EXPECT_GE(goodFixtures().size(), 13u); }

// What a few fixtures hold, read by name.
TEST(GameDataGraph, ReadsFieldsByName) {
    const GameData mid = decodeGameData(bytesOf(fixtureDir() / "midgame-undo.dat"));
    EXPECT_EQ(mid.cardRecordCount(), 52);
    ASSERT_TRUE(mid.moveList);
    EXPECT_EQ(mid.moveList->size(), 224u);
    EXPECT_EQ(mid.currentVersion, 17512);
    EXPECT_EQ(mid.cardsToDraw, 1);

    const GameData fresh = decodeGameData(bytesOf(fixtureDir() / "new-gamedata.dat"));
    EXPECT_FALSE(fresh.deckPile);
    EXPECT_FALSE(fresh.gameCode);
    EXPECT_FALSE(fresh.dailyChallengeData);
    ASSERT_TRUE(fresh.tablePile);
    // The array of table piles is present although its entries are null, unlike deckPile, which is
    // itself absent.
    for (const auto& p : *fresh.tablePile) EXPECT_FALSE(p);
    EXPECT_EQ(fresh, GameData{});

    const GameData kinds = decodeGameData(bytesOf(fixtureDir() / "all-move-kinds.dat"));
    std::set<std::string> types;
    for (const auto& m : *kinds.moveList) types.insert(m->type);
    EXPECT_EQ(types, (std::set<std::string>{"MoveFromTo", "MoveMagicFromTo", "MoveDeck",
                                            "MoveTurnDeck", "MoveTurnCard"}));
}

// A move record whose base fields come first reads the same (members by name).
TEST(GameDataGraph, MoveMembersReadInEitherOrder) {
    GameData d;
    SavedMove m;
    m.type = "MoveFromTo";
    m.fromName = "PileWaste";
    m.toName = "PileTable3";
    m.nbCards = 1;
    m.nbVisibleCards = 2;
    m.needUnflip = true;
    m.score = 5;
    m.vegasScore = -3;
    m.noMoreMove = true;
    d.moveList->push_back(m);
    nrbf::Graph g = gameDataToGraph(d);
    // Rebuild the move object with Move's four members first.
    auto* root = static_cast<nrbf::ObjectNode*>(g.root);
    nrbf::Value& list = root->get("moveList");
    auto* items = nrbf::asArray(nrbf::asObject(list)->get("_items"));
    auto* move = nrbf::asObject(items->elements[0]);
    nrbf::ClassInfo info = *move->cls;
    // order[k] is the old position of the member that moves to position k. Old member 5, "score",
    // comes to 0, and old member 0 goes to 4, behind the four base members.
    std::vector<std::size_t> order = {5, 6, 7, 8, 0, 1, 2, 3, 4};
    nrbf::ClassInfo swapped = info;
    std::vector<nrbf::Value> values;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Names, types and values must be permuted together, since a value belongs to the name at
        // the same index.
        swapped.memberNames[k] = info.memberNames[order[k]];
        (*swapped.memberTypes)[k] = (*info.memberTypes)[order[k]];
        values.push_back(move->values[order[k]]);
    }
    // The indices above rely on the order gameDataToGraph emits; if that changes, this stops the
    // test before it compares a wrong permutation.
    ASSERT_EQ(swapped.memberNames[0], "score");
    move->cls = std::make_shared<const nrbf::ClassInfo>(swapped);
    move->values = values;
    EXPECT_EQ(gameDataFromGraph(g), d);
}

TEST(GameDataGraph, RefusesWhatIsNotAGameData) {
    GameData d;
    // A move of a class the game does not know.
    SavedMove odd;
    odd.type = "MoveSideways";
    d.moveList->push_back(odd);
    // The refusal comes while writing, so an unknown move type cannot reach a file through
    // encodeGameData.
    EXPECT_THROW(encodeGameData(d), nrbf::NrbfError);
    EXPECT_THROW(decodeGameData(bytesOf(fixtureDir() / "midgame-undo.bad-trunc-half.dat")),
                 nrbf::NrbfError);
}

}  // namespace
}  // namespace tw
