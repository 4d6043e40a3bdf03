#include <gtest/gtest.h>

#include "TableFixture.h"
#include "core/DealCode.h"

namespace tw::test {
namespace {

TEST(Layout, CameraFitsTheScreen) {
    struct Case { int w, h; float ortho; bool landscape; };
    for (const Case& c : {Case{1920, 1080, 3.46f, true}, Case{1080, 1920, 10.93531f, false},
                          Case{1024, 768, 4.61333f, true}, Case{2400, 1080, 3.46f, true}}) {
        AppOptions o;
        o.width = c.w;
        o.height = c.h;
        Table t(o);
        EXPECT_NEAR(t.engine().camera.orthographicSize, c.ortho, 1e-4f) << c.w << "x" << c.h;
        EXPECT_EQ(t.game().landscape, c.landscape);
    }
}

TEST(Layout, PortraitAndLandscapePilePositions) {
    AppOptions o;
    o.width = 1080;
    o.height = 1920;
    o.dealCode = orderedDealCode();
    Table t(o);
    t.run(2);
    GameScript& g = t.game();
    const float y = g.startY;
    EXPECT_NEAR(g.tablePile[0]->position().x, -5.12f, 1e-5f);
    EXPECT_NEAR(g.tablePile[6]->position().x, 5.08f, 1e-5f);
    EXPECT_NEAR(g.tablePile[0]->position().y, y - 2.8f, 1e-5f);
    EXPECT_NEAR(g.deckPile->position().x, 5.08f, 1e-5f);
    EXPECT_NEAR(g.wastePile->position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(g.suitPile[2]->position().x, -3.42f, 1e-5f);  // spade second from the left
    EXPECT_NEAR(g.tablePile[0]->position().z, -0.01f, 1e-6f);
    // The top row sits below the score bar, inside the screen.
    EXPECT_LT(y + 2.3076f / 2, t.engine().camera.orthographicSize);
    EXPECT_FLOAT_EQ(g.defaultCardVisibleYSpace, 0.78f);
    EXPECT_FLOAT_EQ(g.defaultCardHideYSpace, 0.25f);
    EXPECT_EQ(t.card("3_13").element->localScale(), (Vec3{0.126f, 0.3205f, 0.82f}));

    // Rotating mid-game lays everything out again, cards on their piles.
    t.runner->resize(1920, 1080);
    t.run(0.1);
    EXPECT_TRUE(g.landscape);
    EXPECT_NEAR(t.engine().camera.orthographicSize, 3.46f, 1e-5f);
    EXPECT_NEAR(g.deckPile->position().x, 5.6f, 1e-5f);
    EXPECT_NEAR(g.wastePile->position().x, 4.4f, 1e-5f);
    EXPECT_NEAR(g.tablePile[0]->position().x, -3.2f, 1e-5f);
    EXPECT_NEAR(g.tablePile[6]->position().y, g.startY, 1e-5f);
    EXPECT_NEAR(g.suitPile[1]->position().y, g.startY - 2.64f, 1e-5f);  // hearts third
    EXPECT_LT(g.suitPile[0]->position().x, -3.2f);  // foundations left of the tableau
    EXPECT_FLOAT_EQ(g.defaultCardVisibleYSpace, 0.427f);
    EXPECT_EQ(g.cardsOnTable(), 52);
    for (const Card* c : g.cardList) {
        EXPECT_EQ(c->element->localPosition(), c->destinationPosition) << c->stringId;
        EXPECT_EQ(c->element->localScale(), (Vec3{0.07f, 0.178f, 0.82f}));
    }
}

TEST(Layout, LongColumnIsCompressedToFitAndRestored) {
    AppOptions o;
    o.width = 1080;  // a short portrait screen
    o.height = 1350;
    o.dealCode = orderedDealCode();
    Table t(o);
    t.run(2);
    GameScript& g = t.game();
    pileTable& col = *g.tablePile[6];  // 6 face down, 1 face up
    // Pile twelve more face-up cards on it: it no longer fits above the panel.
    int added = 0;
    while (added < 12) {
        Card* c = g.deckPile->getCard();
        c->flipWithoutAnimation();
        col.addCard(c);
        ++added;
    }
    const float s = t.engine().camera.orthographicSize;
    const float y0 = g.startY - 2.8f;
    ASSERT_LT(y0 - g.defaultCardHideYSpace * 6 - g.defaultCardVisibleYSpace * 12, g.spacePanelPortrait - s)
        << "the column must not fit at the default spacing";
    g.CheckCardYSpace(col, false);
    const float lastCentre = y0 - g.defaultCardHideYSpace * 6 - col.cardVisibleYSpace * 12;
    EXPECT_LT(col.cardVisibleYSpace, g.defaultCardVisibleYSpace);
    EXPECT_NEAR(lastCentre, g.spacePanelPortrait - s, 1e-4f);
    // Back to a short column: the default spacing again.
    for (int i = 0; i < 12; ++i) g.deckPile->addCard(col.getCard());
    g.CheckCardYSpace(col, false);
    EXPECT_FLOAT_EQ(col.cardVisibleYSpace, g.defaultCardVisibleYSpace);
    // One face-up card under many face-down ones is never compressed.
    g.CheckCardYSpace(*g.tablePile[0], false);
    EXPECT_FLOAT_EQ(g.tablePile[0]->cardHideYSpace, 0.25f);
}

}  // namespace
}  // namespace tw::test
