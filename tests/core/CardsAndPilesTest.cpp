/*
 * Checks single cards and piles on a real table: names and lookups, face pictures, placement
 * rules, list operations, and the turn, shake and slide animations. The fixture deals the ordered
 * deck and lets the deal finish, and tests that need a special layout clear the piles and lay
 * named cards by hand. A card's face and destination change at once while its picture follows as
 * time runs, so the animation tests compare the two at chosen moments.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "core/DealCode.h"

namespace tw::test {
namespace {

class CardsAndPiles : public ::testing::Test {
protected:
    // The ordered deal puts each card in a known place, and two seconds outlast the deal's 1.12 s,
    // so no slide is still running when a test starts.
    CardsAndPiles() {
        AppOptions o;
        o.dealCode = orderedDealCode();
        t = std::make_unique<Table>(o);
        t->run(2);
    }
    // Empties every pile and puts the named cards, bottom first, on `pile`.
    void lay(Pile& pile, std::initializer_list<std::pair<const char*, bool>> cards) {
        // Each card leaves its current pile before it joins the new one, so it isn't held twice.
        // Cards already on `pile` stay beneath the new ones. The card's pile pointer is read even
        // after a test has called Clear(), so it must still point to a pile then.
        for (auto& [name, faceUp] : cards) {
            Card& c = t->card(name);
            c.pile->removeCard(&c);
            // The flip toggles the face, so it is called only when the card shows the wrong side.
            if (c.frontVisible != faceUp) c.flipWithoutAnimation();
            pile.addCard(&c);
        }
    }
    std::unique_ptr<Table> t;
};

TEST_F(CardsAndPiles, IdentitiesAndElementNames) {
    GameScript& g = t->game();
    // The element name is suit and rank, while stringId is rank + 13 x suit in two digits: 10 + 13
    // x 3 = 49, and the Ace of diamonds is padded to "01".
    EXPECT_EQ(t->card("3_10").stringId, "49");
    EXPECT_EQ(t->card("0_1").stringId, "01");
    EXPECT_EQ(t->card("3_13").stringId, "52");
    EXPECT_EQ(g.getCard("4_1"), nullptr);
    EXPECT_EQ(g.getPile("PileTable8"), nullptr);
    ASSERT_EQ(g.pileList.size(), 13u);
    // The columns stand in this list from 7 down to 1, so an index into pileList is not a column
    // number.
    const std::vector<std::string> order = {"PileDeck", "PileWaste", "PileTable7", "PileTable6",
        "PileTable5", "PileTable4", "PileTable3", "PileTable2", "PileTable1", "PileDiamond",
        "PileHeart", "PileSpade", "PileClub"};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(g.pileList[i]->getPileName(), order[i]);
    Pile* p = nullptr;
    Card* c = nullptr;
    g.getTargetPile(*g.tablePile[2]->element, p, c);
    EXPECT_EQ(p, g.tablePile[2]);
    EXPECT_EQ(c, nullptr);
    // p still holds the column from the call before, so this also shows that the lookup resets the
    // output that doesn't apply.
    g.getTargetPile(*t->card("2_12").element, p, c);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(c, &t->card("2_12"));
}

TEST_F(CardsAndPiles, FacePicturesFollowTheDesignFamily) {
    Card& seven = t->card("1_7");
    Card& queen = t->card("1_12");
    EXPECT_EQ(seven.frontCardPath(), "Textures/Cards/HD/Set00/1_7");
    EXPECT_EQ(queen.frontCardPath(), "Textures/Cards/HD/Set77/1_12");
    EXPECT_EQ(seven.back, "Textures/Backs/HD/back1");
    struct Case { int set; const char* seven; const char* queen; };
    // A Seven may use a plainer set than a Queen. For 5 and 111 it takes a folder of zeros with as
    // many digits as the set number, Set0 and Set000, while 3 and 666 use their own folder for
    // both cards.
    for (const Case& c : {Case{3, "Set3", "Set3"}, Case{111, "Set000", "Set111"},
                          Case{5, "Set0", "Set5"}, Case{666, "Set666", "Set666"}}) {
        seven.setCardSet(c.set);
        queen.setCardSet(c.set);
        EXPECT_EQ(seven.frontCardPath(), std::string("Textures/Cards/HD/") + c.seven + "/1_7");
        EXPECT_EQ(queen.frontCardPath(), std::string("Textures/Cards/HD/") + c.queen + "/1_12");
        EXPECT_EQ(seven.element->child(1)->sprite()->texture, seven.frontCardPath());
    }
}

// This builds its own table because the fixture's is made with the default size before a test body
// runs.
TEST(CardPictures, NarrowScreensGetStandardDefinition) {
    AppOptions o;
    o.width = 900;  // 900 / 7.604 is below 128 pixels a card
    o.height = 1600;
    Table t(o);
    EXPECT_FALSE(t.game().HDCards);
    EXPECT_EQ(t.card("1_12").frontCardPath(), "Textures/Cards/SD/Set77/1_12");
}

TEST_F(CardsAndPiles, PlacementRules) {
    GameScript& g = t->game();
    Pile& col = *g.tablePile[0];
    Pile& other = *g.tablePile[1];
    Pile& diamonds = *g.suitPile[0];
    Pile& hearts = *g.suitPile[1];
    // With all piles empty, the only cards that can affect a rule are those laid below. accepts()
    // is only asked here and the cards stay where they are, so one card can be tried several
    // times.
    for (Pile* p : g.pileList) p->Clear();

    lay(col, {{"2_7", true}});  // a face-up black Seven
    EXPECT_TRUE(col.accepts({&t->card("1_6")}));    // red Six
    EXPECT_FALSE(col.accepts({&t->card("3_6")}));   // black Six
    EXPECT_FALSE(col.accepts({&t->card("1_5")}));   // wrong rank
    col.Clear();
    lay(col, {{"2_7", false}});
    EXPECT_FALSE(col.accepts({&t->card("1_6")}));   // face-down Seven takes nothing
    EXPECT_FALSE(other.accepts({&t->card("2_12")}));  // empty column: Kings only
    // The list is bottom first, so the King is the card that meets the empty column and the Queen
    // rides on it.
    EXPECT_TRUE(other.accepts({&t->card("2_13"), &t->card("1_12")}));

    lay(diamonds, {{"0_1", true}});
    EXPECT_FALSE(diamonds.accepts({&t->card("1_2")}));  // Two of hearts on the Ace of diamonds
    EXPECT_TRUE(diamonds.accepts({&t->card("0_2")}));
    // The Two alone was accepted just above, so it is the second card that causes the refusal.
    EXPECT_FALSE(diamonds.accepts({&t->card("0_2"), &t->card("3_1")}));  // one card at a time
    EXPECT_FALSE(hearts.accepts({&t->card("3_1")}));  // Ace of clubs on the heart foundation
    EXPECT_TRUE(hearts.accepts({&t->card("1_1")}));
}

TEST_F(CardsAndPiles, PileListOperations) {
    GameScript& g = t->game();
    for (Pile* p : g.pileList) p->Clear();
    Pile& p = *g.tablePile[3];
    lay(p, {{"0_1", true}, {"0_2", true}, {"0_3", true}, {"0_4", false}});
    Card* a = &t->card("0_1");
    Card* b = &t->card("0_2");
    EXPECT_EQ(p.getCardBefore(a), nullptr);
    EXPECT_EQ(p.getCardBefore(b), a);
    // A card that isn't in the pile gives null, just like the bottom card, so null alone doesn't
    // tell the two apart.
    EXPECT_EQ(p.getCardBefore(&t->card("3_3")), nullptr);
    // getToEndAfter leaves out the given card and returns the Three and Four; getToEnd starts with
    // the card itself.
    EXPECT_EQ(p.getToEndAfter(b).size(), 2u);
    EXPECT_EQ(p.getToEnd(b).front(), b);
    int up = 0, down = 0;
    p.getVisibleCard(up, down);
    EXPECT_EQ(up, 3);
    EXPECT_EQ(down, 1);
    auto top2 = p.removeToEnd(2);
    ASSERT_EQ(top2.size(), 2u);
    EXPECT_EQ(top2.front()->stringId, "03");  // bottom first
    p.addCards(top2);
    EXPECT_EQ(p.getTopCard(), a);  // the bottom card
    // Adding a card the pile already holds moves it to the end: 1 2 3 4 becomes 2 3 4 1. Taking
    // all from the Two then yields four cards and leaves none; a second entry for the Ace would
    // have left one behind.
    p.addCard(a);
    auto all = p.removeToEnd(b);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.getCard(), nullptr);
    EXPECT_EQ(p.removeToEnd(5).size(), 0u);
}

TEST_F(CardsAndPiles, TurnModelBeforeAnimationAndShakeReturnsHome) {
    Engine& e = t->engine();
    Card& c = t->card("0_1");  // face down in the stock
    ASSERT_FALSE(c.isVisible());
    c.flip();
    EXPECT_TRUE(c.isVisible());  // before any frame has run
    // Both sides stay active during the turn, and the back is switched off only when it ends,
    // within the 0.25 s run below.
    EXPECT_TRUE(c.element->child(0)->activeSelf());
    EXPECT_TRUE(c.element->child(1)->activeSelf());
    t->run(0.25);
    EXPECT_FALSE(c.element->child(0)->activeSelf());
    EXPECT_FLOAT_EQ(c.element->localRotation().y, -180.f);

    const Vec3 home = c.destinationPosition;
    c.WrongMove();
    t->run(GameScript::wrongTime * 1.5);
    // Halfway through the shake the card must be visibly off its place, or the return home below
    // would prove nothing.
    EXPECT_GT(std::abs(c.element->localPosition().x - home.x), 0.01f);
    t->run(GameScript::wrongTime * 3);
    EXPECT_EQ(c.element->localPosition(), home);
    EXPECT_EQ(e.tweens.isTweening(*c.element), false);
}

TEST_F(CardsAndPiles, MoveToPileLandsOnTheColumnStep) {
    GameScript& g = t->game();
    Pile& col = *g.tablePile[6];
    Card& c = t->card("1_1");  // in the stock
    // Taken before the card joins the column, since lastCard() would then be the moved card
    // itself.
    const Card* last = col.lastCard();
    c.pile->removeCard(&c);
    // The destination is worked out from the column's last card, so this comes before addCard.
    // That card is face up, hence the full visible step.
    c.moveToPile(col);
    col.addCard(&c);
    EXPECT_NEAR(c.destinationPosition.y, last->destinationPosition.y - col.cardVisibleYSpace, 1e-5f);
    EXPECT_NEAR(c.destinationPosition.z, last->destinationPosition.z - 0.01f, 1e-5f);
    // While it slides it stays in front of the others.
    t->run(0.1);
    EXPECT_LT(c.element->localPosition().z, last->destinationPosition.z - 0.5f);
    // 0.3 s in all, past the 0.25 s slide, so the card must now rest exactly on its destination.
    t->run(0.2);
    EXPECT_EQ(c.element->localPosition(), c.destinationPosition);
}

}  // namespace
}  // namespace tw::test
