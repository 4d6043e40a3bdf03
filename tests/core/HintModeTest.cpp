// Hint passes: ghost cards over a darkened table that never changes it.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "core/DealCode.h"

namespace tw::test {
namespace {

AppOptions opts() {
    AppOptions o;
    o.dealCode = orderedDealCode();
    return o;
}

TEST(HintMode, APassShowsGhostsAndLeavesTheTableAsItWas) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"0_13d", "2_7u"}}, {"PileTable2", {"1_8u"}}, {"PileTable3", {"3_8u"}},
               {"PileTable4", {"0_1u"}}});
    const std::string before = t.app->dump();
    t.play("click HintButton\nwait 0.5");
    EXPECT_TRUE(g.hintModeOn);
    EXPECT_EQ(t.engine().time.timeScale, 0.f);
    EXPECT_TRUE(t.engine().world().get("HintOverlay").activeSelf());
    // A (the Ace home), then B (the black Seven onto the red Eight), then the stock.
    ASSERT_EQ(g.currentHintMoves().size(), 2u);
    EXPECT_EQ(g.currentHintMoves()[0].type, "A");
    EXPECT_EQ(g.currentHintMoves()[1].type, "B");
    EXPECT_EQ(g.hintCardList.size(), 3u);
    EXPECT_EQ(g.cardsOnTable(), 52);
    t.play("wait 8");  // 3 moves x 1.8 s + the stock hint + the fade
    EXPECT_FALSE(g.hintModeOn);
    EXPECT_TRUE(g.hintCardList.empty());
    EXPECT_FALSE(t.engine().world().get("HintOverlay").activeSelf());
    EXPECT_EQ(t.engine().time.timeScale, 1.f);
    // Nothing of the table changed, nor the score, the moves or the clock.
    EXPECT_EQ(t.app->dump(), before);
    EXPECT_EQ(g.hintCount, 3);  // random games do not count hints
}

TEST(HintMode, ATapEndsThePassAndPressesNothingBeneath) {
    Table t(opts());
    GameScript& g = t.game();
    // A face-down card elsewhere keeps the auto-complete offer away.
    t.arrange({{"PileTable1", {"0_13d", "2_7u"}}, {"PileTable2", {"1_8u"}}, {"PileTable7", {"1_13d", "3_13u"}}});
    t.play("tap 2_7\nwait 0.5");
    ASSERT_EQ(g.moveList.size(), 1u);
    t.play("click HintButton\nwait 0.8");
    ASSERT_TRUE(g.hintModeOn);
    t.play("click UndoButton\nwait 0.3");  // lands on the pass, not on undo
    EXPECT_FALSE(g.hintModeOn);
    EXPECT_EQ(g.moveList.size(), 1u);
    EXPECT_EQ(t.engine().time.timeScale, 1.f);
    EXPECT_FALSE(g.hintCancelled);  // cleared by the release
    t.play("click UndoButton\nwait 0.3");
    EXPECT_TRUE(g.moveList.empty());
    // The back key and going to the background end a pass too.
    t.play("click HintButton\nwait 0.5\nback\nwait 0.1");
    EXPECT_FALSE(g.hintModeOn);
    EXPECT_EQ(g.currentPopup, Popup::none);
    t.play("click HintButton\nwait 0.5\nbackground\nforeground\nwait 0.1");
    EXPECT_FALSE(g.hintModeOn);
}

TEST(HintMode, DailyGamesCountHintsAndOfferMoreWhenNoneAreLeft) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"0_13d", "2_7u"}}, {"PileTable2", {"1_8u"}}});
    g.gameMode = GameMode::dailyChallenge;
    g.hintCount = 1;
    g.UpdateHintDisplay();
    EXPECT_TRUE(t.engine().canvas().get("panelPortrait/HintButton/Counter").activeSelf());
    t.play("click HintButton\nwait 8");
    EXPECT_EQ(t.analytics->count("ENTER_HINT_MODE_DAILY"), 1u);
    EXPECT_EQ(g.hintCount, 0);
    EXPECT_EQ(t.engine().canvas().get("panelPortrait/HintButton/Counter/Number").text()->text, "+");
    t.play("click HintButton\nwait 0.3");
    EXPECT_FALSE(g.hintModeOn);
    EXPECT_EQ(g.currentPopup, Popup::hint);
    EXPECT_EQ(t.engine().time.timeScale, 0.f);
}

}  // namespace
}  // namespace tw::test
