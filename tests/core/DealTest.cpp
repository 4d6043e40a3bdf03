/*
 * Checks how a game is dealt: the layout for a known code, shuffles by seed, the timing of slides
 * and turns, replays and new games, and codes that can't be dealt. The piles and card faces are
 * set as soon as a deal starts, while pictures and input follow on the table's clock, so the tests
 * step that clock with run() and look between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TableFixture.h"
#include "core/DealCode.h"

namespace tw::test {
namespace {

AppOptions dealing(const std::string& code) {
    AppOptions o;
    o.dealCode = code;
    return o;
}

TEST(Deal, OrderedCodeLaysOutTheKnownTable) {
    Table t(dealing(orderedDealCode()));
    t.run(2);
    GameScript& g = t.game();
    // Cards are taken from the end of the code and each column is filled before the next: 52 to
    // the first, 51 and 50 to the second, and so on. Six columns use 21 cards, so the seventh
    // starts at 31 and ends at 25.
    EXPECT_EQ(t.pile("PileTable1"), std::vector<std::string>{"52u"});
    EXPECT_EQ(t.pile("PileTable7"),
              (std::vector<std::string>{"31d", "30d", "29d", "28d", "27d", "26d", "25u"}));
    const auto stock = t.pile("PileDeck");
    ASSERT_EQ(stock.size(), 24u);
    EXPECT_EQ(stock.front(), "01d");
    EXPECT_EQ(stock.back(), "24d");  // Jack of hearts, drawn first
    int faceDown = 0, faceUp = 0;
    for (const pileTable* p : g.tablePile) {
        for (const Card* c : p->cards) (c->frontVisible ? faceUp : faceDown)++;
    }
    // The columns hide 0 + 1 + ... + 6 = 21 cards and show one each; the other 24 are the stock.
    EXPECT_EQ(faceDown, 21);
    EXPECT_EQ(faceUp, 7);
    EXPECT_TRUE(g.wastePile->cards.empty());
    for (const pileSuit* p : g.suitPile) EXPECT_TRUE(p->cards.empty());
    EXPECT_EQ(g.gameCode, orderedDealCode());
    EXPECT_EQ(g.nbHiddenCards, 21);
    EXPECT_EQ(g.nbVisibleCardOnWaste, 0);
    EXPECT_EQ(g.gameState, GameState::playing);
    EXPECT_EQ(g.cardsOnTable(), 52);
}

TEST(Deal, SeededShuffleIsAPermutationAndRepeats) {
    auto codeFor = [](uint64_t seed) {
        // No deal code is given, so the seed decides the order. Each call builds a fresh table, so
        // nothing carries over between runs.
        AppOptions o;
        o.seed = seed;
        Table t(o);
        return t.game().gameCode;
    };
    const std::string a = codeFor(11);
    EXPECT_FALSE(dealCodeError(a)) << a;
    EXPECT_EQ(a, codeFor(11));
    EXPECT_NE(a, codeFor(12));
    EXPECT_NE(a, orderedDealCode());
}

TEST(Deal, TimelineStaggersSlidesTurnsAndEnablesInputAfterTheDeal) {
    Table t(dealing(orderedDealCode()));
    GameScript& g = t.game();
    Card& first = t.card("3_13");  // King of clubs, dealt first onto PileTable1
    // The model is turned at once; the picture follows.
    EXPECT_TRUE(first.frontVisible);
    EXPECT_TRUE(g.distributing);
    EXPECT_FALSE(g.cardsAndPileDeckEnabled());

    t.run(0.1);  // the turn of the first card starts at 0.14 s
    EXPECT_FLOAT_EQ(first.element->localRotation().y, 0.f);
    EXPECT_TRUE(t.engine().tweens.isRunning(first.currentMove));
    t.run(0.3);  // slide over (0.25 s) and turn over (0.14 + 0.2 s)
    EXPECT_FALSE(t.engine().tweens.isRunning(first.currentMove));
    EXPECT_EQ(first.element->localPosition(), first.destinationPosition);
    EXPECT_FLOAT_EQ(first.element->localRotation().y, -180.f);
    EXPECT_FALSE(first.element->child(0)->activeSelf());
    EXPECT_TRUE(first.element->child(1)->activeSelf());

    // Input stays off until 28 x 0.04 = 1.12 s of real time.
    t.run(1.05 - 0.4);
    EXPECT_TRUE(g.distributing);
    EXPECT_FALSE(g.cardsAndPileDeckEnabled());
    t.run(0.1);
    EXPECT_FALSE(g.distributing);
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
    EXPECT_TRUE(g.deckPile->touchEnabled());
    EXPECT_TRUE(first.touchEnabled());
}

TEST(Deal, CardsRestOneHundredthNearerThanTheCardBelow) {
    Table t(dealing(orderedDealCode()));
    t.run(2);
    const pileTable& p = *t.game().tablePile[6];
    // Both values start at the pile's anchor, so the bottom card too lies 0.01 in front of it.
    float z = p.position().z;
    float y = p.position().y;
    for (const Card* c : p.cards) {
        EXPECT_NEAR(c->destinationPosition.z, z - 0.01f, 1e-5f);
        EXPECT_NEAR(c->destinationPosition.y, y, 1e-5f);
        EXPECT_EQ(c->element->localPosition(), c->destinationPosition);
        z = c->destinationPosition.z;
        // The step down depends on the face of the card just passed, not of the next one: a
        // face-down card leaves the smaller hidden spacing below it.
        y -= c->frontVisible ? p.cardVisibleYSpace : p.cardHideYSpace;
    }
}

TEST(Deal, NewGameReplayAndTheConsecutivePreference) {
    Table t;
    t.run(2);
    GameScript& g = t.game();
    Preferences& prefs = t.app->prefs();
    // The deal at start-up already counts as one.
    EXPECT_EQ(prefs.getInt("consecutiveRandomGame"), 1);
    const std::string first = g.gameCode;

    g.ReplayCurrentGame();
    EXPECT_EQ(g.gameCode, first);
    t.run(2);
    EXPECT_EQ(g.gameCode, first);
    // A replay keeps the code but still raises the counter.
    EXPECT_EQ(prefs.getInt("consecutiveRandomGame"), 2);

    g.newGameFromWin();
    t.run(2);
    EXPECT_NE(g.gameCode, first);
    EXPECT_FALSE(dealCodeError(g.gameCode));
    EXPECT_EQ(g.cardsOnTable(), 52);
    EXPECT_EQ(prefs.getInt("consecutiveRandomGame"), 3);
    const auto events = t.analytics->named("NEW_GAME_RANDOM");
    // Neither the start-up deal nor the replay may send this event, so the one found belongs to
    // newGameFromWin.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].param("FROM"), "win");
    EXPECT_EQ(events[0].param("PREVIOUS_GAMEMODE"), "random");
    EXPECT_EQ(events[0].param("CARDS_TO_DRAW"), "1");
    EXPECT_EQ(t.analytics->count("REPLAY_GAME_RANDOM"), 1u);
    // The start-up deal, the replay and the new game each count as a game played.
    EXPECT_EQ(g.gamesPlayedTotal, 3);
    EXPECT_EQ(g.gamesPlayed1, 3);
    EXPECT_EQ(t.analytics->count("games_played_3"), 1u);
    EXPECT_EQ(t.analytics->count("INIT_APPLICATION_FIRST_LAUNCH"), 1u);
}

TEST(Deal, ANewDealDuringADealWaitsForItsOwnCards) {
    Table t;
    GameScript& g = t.game();
    // Still inside the first deal, which ends at 1.12 s. The second starts at 0.9 s and ends at
    // about 2.02 s, so input must be off at 1.4 s and on at 2.4 s.
    t.run(0.9);
    g.StartNewRandomGame();
    t.run(0.5);  // the first deal's end has passed, the second's not
    EXPECT_TRUE(g.distributing);
    EXPECT_FALSE(g.cardsAndPileDeckEnabled());
    t.run(1.0);
    EXPECT_FALSE(g.distributing);
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
    EXPECT_EQ(g.cardsOnTable(), 52);
    // Slides cut short by the second deal must not leave a card astray.
    for (const Card* c : g.cardList) {
        EXPECT_EQ(c->element->localPosition(), c->destinationPosition) << c->stringId;
    }
}

TEST(Deal, CodesThatCannotBeDealtLeaveTheTableWhole) {
    Table t(dealing(orderedDealCode()));
    t.run(2);
    GameScript& g = t.game();
    const std::vector<Card*> before = g.cardList;
    std::string twice = orderedDealCode();
    // The first entry becomes "02", which then appears twice while "01" is missing. The other
    // codes fail by length or, in the row of x, by naming no card.
    twice.replace(0, 2, "02");
    for (const std::string& bad : {std::string(), orderedDealCode().substr(0, 100), twice,
                                   std::string(104, 'x')}) {
        EXPECT_FALSE(g.arrangeCardListWithGameCode(bad)) << bad;
        // The refusal must come before any reordering, so the card pointers are compared in order.
        EXPECT_EQ(g.cardList, before);
    }
    // A daily entry that cannot be dealt falls back to a shuffle, never a broken table.
    g.gameMode = GameMode::dailyChallenge;
    // Put in place directly, so resetGame itself meets the bad code; afterwards gameCode must hold
    // the code of the deal really made.
    g.gameCode = twice;
    g.resetGame(true);
    t.run(2);
    EXPECT_EQ(g.cardsOnTable(), 52);
    EXPECT_FALSE(dealCodeError(g.gameCode));
}

}  // namespace
}  // namespace tw::test
