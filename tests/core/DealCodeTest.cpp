/*
 * Checks the text form of a deal: 52 two-digit card identities in a row, 104 characters in all.
 * The tests go from single identities through validation and list splitting to the seeded shuffle,
 * whose output must pass the same validation.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/DealCode.h"

namespace tw {
namespace {

TEST(DealCode, IdentitiesFollowRankPlusThirteenTimesSuit) {
    EXPECT_EQ(identityString(identityNumber(0, 1)), "01");   // Ace of diamonds
    EXPECT_EQ(identityString(identityNumber(0, 13)), "13");  // King of diamonds
    EXPECT_EQ(identityString(identityNumber(1, 1)), "14");   // Ace of hearts
    EXPECT_EQ(identityString(identityNumber(3, 10)), "49");  // Ten of clubs
    EXPECT_EQ(identityString(identityNumber(3, 13)), "52");  // King of clubs
    // Card numbers run from 1 to 52, which leaves 0 free to mean that the text names no card.
    EXPECT_EQ(parseIdentity("00"), 0);
    EXPECT_EQ(parseIdentity("53"), 0);
    EXPECT_EQ(parseIdentity("a1"), 0);
}

TEST(DealCode, RefusesWhatIsNotAnOrderingOfTheCards) {
    const std::string good = orderedDealCode();
    EXPECT_EQ(good.size(), 104u);
    EXPECT_FALSE(dealCodeError(good));
    struct Case { std::string code; std::string fault; };
    std::string twice = good;
    // Overwrites the second entry, "02", so the length stays 104 and only the repeated "01" can be
    // at fault.
    twice.replace(2, 2, "01");
    std::string unknown = good;
    unknown.replace(10, 2, "77");
    const std::vector<Case> cases = {
        {"", "length 0"},
        {good.substr(0, 102), "length 102"},
        {good + "01", "length 106"},
        {twice, "\"01\" appears twice"},
        {unknown, "\"77\" names no card"},
    };
    for (const auto& c : cases) {
        auto err = dealCodeError(c.code);
        ASSERT_TRUE(err) << c.code;
        EXPECT_NE(err->find(c.fault), std::string::npos) << *err;
        // The parser must agree with the checker and return nothing, not a partial deal.
        EXPECT_TRUE(parseDealCode(c.code).empty());
    }
}

TEST(DealCode, ListsSplitAtLineFeedsKeepingEmptyEntries) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitDealList(""), V{""});
    // Each line feed separates two entries, so two of them give three. The outer parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(splitDealList("a\n\nb"), (V{"a", "", "b"}));
    EXPECT_EQ(splitDealList("a\nb\n"), (V{"a", "b", ""}));
    EXPECT_EQ(splitDealList("a\r\nb"), (V{"a\r", "b"}));  // a CR stays: that line cannot be dealt
}

TEST(DealCode, SeededShuffleIsAReproduciblePermutation) {
    SeededRandom a(42), b(42), c(43);
    const std::string ca = shuffledDealCode(a);
    EXPECT_EQ(ca, shuffledDealCode(b));
    EXPECT_NE(ca, shuffledDealCode(c));
    EXPECT_FALSE(dealCodeError(ca));
    // Pinned: a change of the shuffle or the random source shows here.
    SeededRandom pinned(1);
    EXPECT_EQ(shuffledDealCode(pinned).substr(0, 8), "44200124");
}

}  // namespace
}  // namespace tw
