// Every saved-game fixture written by the .NET formatter: it reads to exactly
// its JSON sidecar, writes back to the same bytes, and its sidecar builds a
// graph that writes a file reading back to the same JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "TestFiles.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace tw::nrbf {
namespace {

using test::fixtureDir;
using test::fixtureNames;
using test::readBytes;
using test::readText;

class GoodFixture : public ::testing::TestWithParam<std::string> {
  protected:
    std::vector<std::uint8_t> bytes() const {
        return readBytes(fixtureDir() / (GetParam() + ".dat"));
    }
    std::string json() const { return readText(fixtureDir() / (GetParam() + ".json")); }
};

// With a root class named, read refuses a stream whose root is another class, which the bad-root
// case below relies on.
ReadOptions gameData() {
    ReadOptions o;
    o.expectedRootClass = "GameData";
    return o;
}

// The texts are compared whole, so member order, number format and white space must match the
// sidecar too.
TEST_P(GoodFixture, ReadsToItsJson) {
    const Graph g = read(bytes(), gameData());
    EXPECT_EQ(renderJson(g), json());
}

TEST_P(GoodFixture, WritesBackByteForByte) {
    const std::vector<std::uint8_t> in = bytes();
    const std::vector<std::uint8_t> out = write(read(in, gameData()));
    // The sizes must be equal before the comparison goes on: mismatch is given no end for out and
    // would run past a shorter one.
    ASSERT_EQ(out.size(), in.size());
    auto diff = std::mismatch(in.begin(), in.end(), out.begin());
    EXPECT_TRUE(diff.first == in.end())
        << "first difference at offset " << (diff.first - in.begin());
}

// The new file's bytes are not compared with the fixture's. What must hold is that they read back
// to the same JSON.
TEST_P(GoodFixture, JsonBuildsAFileThatReadsBackTheSame) {
    const std::string text = json();
    const Graph built = graphFromJson(nlohmann::json::parse(text), savedGameSchema(), "GameData");
    const std::vector<std::uint8_t> out = write(built);
    EXPECT_EQ(renderJson(read(out, gameData())), text);
}

// Test names may hold letters, digits and underscores, so midgame-undo.bad-cycle becomes
// midgame_undo_bad_cycle. Fixture names that differ just in punctuation would clash, as names
// within a suite must be unique.
std::string name(const ::testing::TestParamInfo<std::string>& info) {
    std::string s = info.param;
    for (char& ch : s) {
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoodFixture, ::testing::ValuesIn(fixtureNames(false)), name);

// If no fixtures were found, the suites above would have no tests and nothing would fail, so the
// counts are checked here. They are lower bounds, so adding a fixture needs no change.
TEST(Fixtures, AreThere) {
    EXPECT_GE(fixtureNames(false).size(), 13u);
    EXPECT_GE(fixtureNames(true).size(), 12u);
}

// The damaged copies: each must be refused with our error, naming a place.
class BadFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(BadFixture, IsRefusedWithAnOffset) {
    const std::vector<std::uint8_t> in = readBytes(fixtureDir() / (GetParam() + ".dat"));
    try {
        read(in, gameData());
        FAIL() << "read a damaged file";
    } catch (const NrbfError& e) {
        EXPECT_NE(e.offset(), NrbfError::kNoOffset) << e.what();
        // An offset equal to the size is allowed, because a cut stream can fail exactly at its
        // end.
        EXPECT_LE(e.offset(), in.size()) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadFixture, ::testing::ValuesIn(fixtureNames(true)), name);

// What each damage is reported as.
TEST(BadFixtures, SayWhatIsWrong) {
    struct Case {
        const char* file;
        const char* says;
    };
    // Each text is a part of the message, not the whole. The lengths and offsets belong to the
    // bytes of these very files, so they must be worked out again if the files are regenerated.
    const Case cases[] = {
        {"midgame-undo.bad-trunc-header", "stream ends inside the stream header"},
        {"midgame-undo.bad-trunc-library", "library name exceeds"},
        {"midgame-undo.bad-trunc-string", "length 104 of a string exceeds the 50 bytes left"},
        {"midgame-undo.bad-trunc-noend", "before its MessageEnd"},
        {"midgame-undo.bad-rectype", "unknown record type 0x13 at offset 2433"},
        {"midgame-undo.bad-strlen-huge", "length 2147483647 of a string"},
        {"midgame-undo.bad-arraylen-huge", "2147483647"},
        {"midgame-undo.bad-arraylen-negative", "negative array length -1 at offset 3907"},
        {"midgame-undo.bad-cycle", "where a Move[] belongs at offset 2932"},
        {"midgame-undo.bad-dangling", "object 999999, which no record defines at offset 2196"},
        {"midgame-undo.bad-root", "DailyChallengeData, not GameData"},
    };
    for (const Case& c : cases) {
        try {
            // The same options as for the good files are needed here, or the bad-root stream would
            // have no expected class to fail against.
            read(readBytes(fixtureDir() / (std::string(c.file) + ".dat")), gameData());
            ADD_FAILURE() << c.file << " was read";
        } catch (const NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << c.file << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace tw::nrbf
