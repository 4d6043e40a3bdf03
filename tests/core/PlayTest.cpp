// Playing through the input: taps, drags, the stock, undo and the scores.
#include <gtest/gtest.h>

#include <map>

#include "TableFixture.h"
#include "core/CardInput.h"
#include "core/DealCode.h"

namespace tw::test {
namespace {

AppOptions opts(int draw = 1, const std::string& scoring = "standard", int w = 1080, int h = 1920) {
    AppOptions o;
    o.dealCode = orderedDealCode();
    o.cardsToDraw = draw;
    o.scoring = scoring;
    o.width = w;
    o.height = h;
    return o;
}

std::vector<std::string> suitRun(int suit, int from, int to, char face = 'u') {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) out.push_back(Card::elementName(suit, r) + face);
    return out;
}

// Everything a player sees of the table: piles, faces and resting places.
struct Snapshot {
    std::map<std::string, std::vector<std::string>> piles;
    std::map<std::string, Vec3> places;
    int visibleOnWaste = 0;
    explicit Snapshot(GameScript& g) {
        for (const Pile* p : g.pileList) {
            for (const Card* c : p->cards) {
                piles[p->getPileName()].push_back(c->stringId + (c->frontVisible ? "u" : "d"));
                places[c->stringId] = c->destinationPosition;
            }
        }
        visibleOnWaste = g.nbVisibleCardOnWaste;
    }
};

void expectSameTable(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.piles, b.piles);
    EXPECT_EQ(a.visibleOnWaste, b.visibleOnWaste);
    for (const auto& [id, p] : a.places) {
        const Vec3 q = b.places.at(id);
        EXPECT_NEAR(p.x, q.x, 1e-4f) << id;
        EXPECT_NEAR(p.y, q.y, 1e-4f) << id;
        EXPECT_NEAR(p.z, q.z, 1e-4f) << id;
    }
}

void expectAtRest(GameScript& g) {
    EXPECT_EQ(g.cardsOnTable(), 52);
    // Columns step down by the spacing of the card above each step.
    for (const pileTable* p : g.tablePile) {
        for (size_t i = 1; i < p->cards.size(); ++i) {
            const Card* below = p->cards[i - 1];
            const float step = below->frontVisible ? p->cardVisibleYSpace : p->cardHideYSpace;
            EXPECT_NEAR(below->destinationPosition.y - p->cards[i]->destinationPosition.y, step, 1e-4f)
                << p->getPileName() << " card " << p->cards[i]->stringId;
        }
    }
    for (const Card* c : g.cardList) {
        EXPECT_EQ(c->element->localPosition(), c->destinationPosition) << c->stringId;
        EXPECT_NE(c->pile, nullptr);
        EXPECT_NE(c->pile->kind, PileKind::drag) << c->stringId;
    }
}

TEST(Play, DrawThenUndoCountsTwoMovesAndRestoresStockAndWaste) {
    Table t(opts());
    t.run(2);
    const Snapshot dealt(t.game());
    t.play("tap PileDeck\nwait 0.5");
    EXPECT_EQ(t.pile("PileWaste"), std::vector<std::string>{"24u"});
    EXPECT_EQ(t.game().move, 1);
    t.play("click UndoButton\nwait 0.5");
    EXPECT_EQ(t.game().move, 2);
    EXPECT_EQ(t.game().undoMoveCount, 1);
    expectSameTable(dealt, Snapshot(t.game()));
    expectAtRest(t.game());
    EXPECT_GE(t.sound().count("cardTurn.wav"), 2u);
}

TEST(Play, DrawThreeFanAndItsUndo) {
    Table t(opts(3));
    GameScript& g = t.game();
    // Two cards left on the stock, a long waste, the rest home.
    std::vector<std::string> waste;
    for (int r = 1; r <= 13; ++r) waste.push_back(Card::elementName(2, r) + "u");
    for (int r = 1; r <= 11; ++r) waste.push_back(Card::elementName(3, r) + "u");
    t.arrange({{"PileDiamond", suitRun(0, 1, 13)}, {"PileHeart", suitRun(1, 1, 13)}, {"PileWaste", waste}});
    ASSERT_EQ(g.deckPile->count(), 2);
    const Snapshot before(g);
    const float x = g.wastePile->position().x, s = g.cardWasteXSpace;
    t.play("tap PileDeck\nwait 0.6");
    ASSERT_EQ(g.wastePile->count(), 26);
    EXPECT_EQ(g.nbVisibleCardOnWaste, 2);
    EXPECT_NEAR(g.wastePile->cards[24]->destinationPosition.x, x - 2 * s, 1e-4f);
    EXPECT_NEAR(g.wastePile->cards[25]->destinationPosition.x, x - s, 1e-4f);
    EXPECT_NEAR(g.wastePile->cards[23]->destinationPosition.x, x - 2 * s, 1e-4f);  // grouped
    t.play("click UndoButton\nwait 0.6");
    expectSameTable(before, Snapshot(g));
    expectAtRest(g);

    // The top of a full fan goes to a column and comes back to the rightmost place.
    t.arrange({{"PileWaste", {"0_5u", "0_6u", "1_7u"}}, {"PileTable1", {"2_8u"}}});
    ASSERT_EQ(g.nbVisibleCardOnWaste, 3);
    const Snapshot fan(g);
    EXPECT_NEAR(t.card("1_7").destinationPosition.x, x, 1e-4f);
    t.play("tap 1_7\nwait 0.5");
    EXPECT_EQ(t.pile("PileTable1"), (std::vector<std::string>{"34u", "20u"}));
    EXPECT_EQ(g.nbVisibleCardOnWaste, 2);
    t.play("click UndoButton\nwait 0.5");
    expectSameTable(fan, Snapshot(g));
}

TEST(Play, UndoOfATurnUpAndTheScoreFloor) {
    Table t(opts());
    GameScript& g = t.game();
    // A face-down card elsewhere keeps the auto-complete offer away.
    const std::pair<std::string, std::vector<std::string>> hidden = {"PileTable7", {"0_13d", "3_13u"}};
    t.arrange({{"PileTable1", {"2_5d", "1_9u"}}, {"PileTable2", {"3_10u"}}, hidden});
    ASSERT_EQ(g.nbHiddenCards, 2);
    t.play("tap 1_9\nwait 0.5");
    EXPECT_EQ(t.pile("PileTable2"), (std::vector<std::string>{"49u", "22u"}));
    EXPECT_EQ(t.pile("PileTable1"), std::vector<std::string>{"31u"});  // turned up
    EXPECT_EQ(g.nbHiddenCards, 1);
    EXPECT_EQ(g.score, 5);
    t.play("click UndoButton\nwait 0.5");
    EXPECT_EQ(t.pile("PileTable1"), (std::vector<std::string>{"31d", "22u"}));
    EXPECT_EQ(g.nbHiddenCards, 2);
    EXPECT_EQ(g.score, 0);
    expectAtRest(g);

    // From a foundation at a score of 0: the score stays 0, the record keeps -15.
    t.arrange({{"PileDiamond", suitRun(0, 1, 3)}, {"PileTable1", {"3_4u"}}, hidden});
    g.score = 0;
    t.play("tap 0_3\nwait 0.5");
    EXPECT_EQ(t.pile("PileTable1"), (std::vector<std::string>{"43u", "03u"}));
    EXPECT_EQ(g.score, 0);
    ASSERT_FALSE(g.moveList.empty());
    EXPECT_EQ(g.moveList.back()->score, -15);
    t.play("click UndoButton\nwait 0.5");
    EXPECT_EQ(g.score, 15);
}

TEST(Play, TapTargetsFoundationsFirstInSuitOrder) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileDiamond", suitRun(0, 1, 4)}, {"PileTable1", {"0_5u"}}, {"PileTable2", {"3_9u"}},
               {"PileTable3", {"1_1u"}}, {"PileTable4", {"2_12u", "1_8u", "3_7u"}},
               {"PileTable5", {"3_6u"}}, {"PileTable6", {"0_10u"}}});
    t.play("tap 0_5\nwait 0.4\ntap 1_1\nwait 0.4");
    EXPECT_EQ(g.suitPile[0]->count(), 5);  // the Five went home, not onto the Six
    EXPECT_EQ(t.pile("PileHeart"), std::vector<std::string>{"14u"});
    EXPECT_EQ(g.score, 20);
    // A sequence goes to the first column that takes it, never to a foundation.
    t.play("tap 1_8\nwait 0.4");
    EXPECT_EQ(t.pile("PileTable4"), std::vector<std::string>{"38u"});
    EXPECT_EQ(t.pile("PileTable2"), (std::vector<std::string>{"48u", "21u", "46u"}));
    // Nowhere to go: it shakes in place with the wrong-move sound.
    const size_t wrong = t.sound().count("wrongMove.wav");
    t.play("tap 0_10\nwait 0.4");
    EXPECT_EQ(t.pile("PileTable6"), std::vector<std::string>{"10u"});
    EXPECT_EQ(t.sound().count("wrongMove.wav"), wrong + 1);
    expectAtRest(g);
    // A face-down card does nothing.
    t.arrange({{"PileTable1", {"2_5d", "1_9u"}}});
    t.play("tap 2_5\nwait 0.4");
    EXPECT_TRUE(g.moveList.empty());
    expectAtRest(g);
}

TEST(Play, LandscapeShortDragIsATapAndALongOneOverNothingGoesBack) {
    Table t(opts(1, "standard", 1920, 1080));
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"1_1u"}}, {"PileTable3", {"3_6u"}}});
    const Vec2 p = *t.app->targetPoint("1_1");
    const float ppu = t.engine().camera.pixelsPerUnit();
    // 0.15 units: the card follows (above 0.11) but it is a tap (below 0.56).
    std::ostringstream s;
    s << "drag 1_1 " << p.x + 0.15f * ppu << "," << p.y << "\nwait 0.4";
    t.play(s.str());
    EXPECT_EQ(t.pile("PileHeart"), std::vector<std::string>{"14u"});

    t.arrange({{"PileTable1", {"1_5u"}}, {"PileTable3", {"3_6u"}}});
    const size_t wrong = t.sound().count("wrongMove.wav");
    const Vec2 q = *t.app->targetPoint("1_5");
    std::ostringstream far;  // well below every pile: nothing under the card
    far << "drag 1_5 " << q.x << "," << q.y + 6 * ppu << "\nwait 0.5";
    t.play(far.str());
    EXPECT_EQ(t.pile("PileTable1"), std::vector<std::string>{"18u"});
    EXPECT_EQ(t.sound().count("wrongMove.wav"), wrong);
    EXPECT_EQ(g.move, 1);
    expectAtRest(g);
}

TEST(Play, DropStraddlingTwoColumnsTakesTheNearerAnchor) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"1_7u"}}, {"PileTable3", {"2_8u"}}, {"PileTable4", {"3_8u"}}});
    const Vec3 a = g.tablePile[2]->position(), b = g.tablePile[3]->position();
    const float ppu = t.engine().camera.pixelsPerUnit();
    const Card& eight = t.card("3_8");
    // Drop 60 % of the way from column 3 to column 4, at the height of the Eights.
    const Vec2 grab = *t.app->targetPoint("1_7");
    const Vec2 to = t.engine().camera.worldToScreen(
        {a.x + 0.6f * (b.x - a.x), eight.destinationPosition.y - 0.4f, 0});
    std::ostringstream s;
    s << "drag 1_7 " << to.x << "," << to.y - (grab.y - t.engine().camera.worldToScreen(t.card("1_7").destinationPosition).y) << "\nwait 0.5";
    (void)ppu;
    t.play(s.str());
    EXPECT_EQ(t.pile("PileTable4"), (std::vector<std::string>{"47u", "20u"}));
    EXPECT_EQ(g.move, 1);
    expectAtRest(g);
}

TEST(Play, ACardInFlightCannotBeTakenAndTheTableStaysWhole) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"1_1u"}}, {"PileTable2", {"3_2u"}}});
    t.play("tap 1_1");  // the Ace starts its slide home
    ASSERT_EQ(t.pile("PileHeart"), std::vector<std::string>{"14u"});
    const auto* heart = g.suitPile[1];
    t.play("tap 1_1\ntap PileDeck\ntap PileDeck\nwait 0.5");  // taps during the slides
    EXPECT_EQ(heart->count(), 1);
    // The second stock tap lands on the card still flying off the stock.
    EXPECT_EQ(g.wastePile->count(), 1);
    EXPECT_EQ(g.moveList.size(), 2u);
    expectAtRest(g);
}

TEST(Play, FoundationCardsComeBackToTheTableau) {
    Table t(opts());
    t.arrange({{"PileSpade", suitRun(2, 1, 5)}, {"PileTable2", {"0_6u"}}});
    t.play("drag 2_5 PileTable2\nwait 0.5");
    EXPECT_EQ(t.pile("PileTable2"), (std::vector<std::string>{"06u", "31u"}));
    EXPECT_EQ(t.game().suitPile[2]->count(), 4);
}

TEST(Play, BackKeyDuringADragReturnsTheCardsAndOpensTheQuitQuestion) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"2_5d", "1_9u", "2_8u"}}, {"PileTable2", {"3_10u"}}});
    const Vec2 p = *t.app->targetPoint("1_9");
    std::ostringstream s;
    s << "press 1_9\n";
    // Carry the cards halfway across the table, then the back key.
    t.play(s.str());
    t.engine().input.queuePointerMove({p.x + 80, p.y + 200});
    t.runner->step();
    ASSERT_TRUE(g.getCard("1_9")->pile->kind == PileKind::drag);
    t.play("back\nwait 0.3");
    EXPECT_EQ(g.currentPopup, Popup::quit);
    EXPECT_EQ(t.engine().time.timeScale, 0.f);
    EXPECT_EQ(t.pile("PileTable1"), (std::vector<std::string>{"31d", "22u", "34u"}));
    t.play("release\nwait 0.5");
    EXPECT_EQ(g.move, 0);
    expectAtRest(g);
    // The back key closes the popup in front.
    t.play("back\nwait 0.1");
    EXPECT_EQ(g.currentPopup, Popup::none);
    EXPECT_EQ(t.engine().time.timeScale, 1.f);
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
}

TEST(Play, VegasTurnOversAreLimitedAndUndoGivesThemBack) {
    Table t(opts(3, "vegas"));
    GameScript& g = t.game();
    EXPECT_EQ(g.vegasScore, -52);
    EXPECT_EQ(g.vegasWaste, 2);
    // Three cards on the stock; everything else on the table.
    t.arrange({{"PileDiamond", suitRun(0, 1, 13)}, {"PileHeart", suitRun(1, 1, 13)},
               {"PileSpade", suitRun(2, 1, 13)}, {"PileTable1", suitRun(3, 4, 7, 'u')},
               {"PileTable2", {"3_8u"}}, {"PileTable3", {"3_9u"}}, {"PileTable4", {"3_10u"}},
               {"PileTable5", {"3_11u"}}, {"PileTable6", {"3_12u"}}, {"PileTable7", {"3_13u"}}});
    ASSERT_EQ(g.deckPile->count(), 3);
    t.play("tap PileDeck\nwait 0.6\ntap PileDeck\nwait 0.6");  // draw, first turn-over
    EXPECT_EQ(g.vegasWaste, 1);
    t.play("tap PileDeck\nwait 0.6\ntap PileDeck\nwait 0.6");  // draw, second turn-over
    EXPECT_EQ(g.vegasWaste, 0);
    EXPECT_EQ(g.deckPile->texture, "Textures/Piles/emptyPileDeckCross");
    t.play("tap PileDeck\nwait 0.6");  // draw
    const int moves = g.move;
    t.play("tap PileDeck\nwait 0.3");  // refused; the release explains it
    EXPECT_EQ(g.move, moves);
    EXPECT_EQ(g.wastePile->count(), 3);
    EXPECT_EQ(g.currentPopup, Popup::information);
    t.play("click InformationPopup/OkButton\nwait 0.3");
    EXPECT_EQ(g.currentPopup, Popup::none);
    // Undo the draw, then the second turn-over: one is given back.
    t.play("click UndoButton\nwait 0.6\nclick UndoButton\nwait 0.6");
    EXPECT_EQ(g.vegasWaste, 1);
    EXPECT_EQ(g.deckPile->texture, "Textures/Piles/emptyPileDeck");
    EXPECT_EQ(g.vegasScore, -52);
    expectAtRest(g);
}

TEST(Play, VegasScoresAndCumulativeTotals) {
    Table t(opts(1, "cumulative"));
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"0_1u"}}, {"PileTable2", {"1_1u"}}, {"PileTable3", {"2_1u"}}});
    t.play("tap 0_1\nwait 0.3\ntap 1_1\nwait 0.3\ntap 2_1\nwait 0.3");
    EXPECT_EQ(g.vegasScore, -37);
    EXPECT_EQ(g.score, 0);  // no standard points for foundations in Vegas
    EXPECT_EQ(g.engine().canvas().get("infoPortrait/ScoreText").text()->text, "Score: -37$");
    g.StartNewRandomGame();
    t.run(2);
    EXPECT_EQ(g.vegasScore, -89);  // the next game starts from the total minus 52
    EXPECT_EQ(g.previousVegasScoreCumulative, -37);
}

TEST(Play, ClockPenaltyAndTexts) {
    EXPECT_EQ(GameScript::secondsToString(0), "00:00");
    EXPECT_EQ(GameScript::secondsToString(75), "01:15");
    EXPECT_EQ(GameScript::secondsToString(599), "09:59");
    EXPECT_EQ(GameScript::secondsToString(600), "10:00");
    EXPECT_EQ(GameScript::secondsToString(6000), "100:00");
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"1_5u"}}, {"PileTable2", {"3_6u"}}, {"PileWaste", {"2_5u"}},
               {"PileTable3", {"1_6u"}}, {"PileTable7", {"0_13d", "3_13u"}}});
    t.play("wait 3");
    EXPECT_EQ(g.actualTime, 0);  // nothing moved yet
    EXPECT_EQ(g.engine().canvas().get("infoPortrait/TimeText").text()->text, "Time: 00:00");
    t.play("tap 2_5\nwait 20");  // waste to tableau: +5
    EXPECT_NEAR(g.actualTime, 20, 1);
    EXPECT_EQ(g.score, 5);
    t.play("wait 11");  // the penalty at 30 s
    EXPECT_EQ(g.score, 0);
    t.play("wait 30");
    EXPECT_EQ(g.score, 0);  // never below 0
    // The clock stops while a popup holds the time scale at 0.
    const int at = g.actualTime;
    t.play("back\nwait 5");
    EXPECT_EQ(g.currentPopup, Popup::quit);
    EXPECT_EQ(g.actualTime, at);
    EXPECT_EQ(g.engine().canvas().get("infoPortrait/TimeText").text()->text, "Time: " + GameScript::secondsToString(at));
}

// Random play by taps on seeded deals, then undo to the start: the dealt
// table again, and every card on one of the 13 piles at every step.
TEST(Play, RandomPlayThenUndoEverythingRestoresTheDeal) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        AppOptions o;
        o.seed = seed;
        o.cardsToDraw = seed % 2 ? 1 : 3;
        o.scoring = seed % 3 == 0 ? "vegas" : "standard";
        Table t(o);
        GameScript& g = t.game();
        t.run(2);
        const Snapshot dealt(g);
        SeededRandom pick(seed * 977);
        int recorded = 0;
        for (int step = 0; step < 80; ++step) {
            std::vector<std::string> targets = {"PileDeck", "PileDeck"};
            for (const Pile* p : g.pileList) {
                for (const Card* c : p->cards) {
                    if (c->frontVisible && p->kind != PileKind::deck) targets.push_back(c->element->name());
                }
            }
            const std::string target = targets[static_cast<size_t>(pick.range(0, static_cast<int>(targets.size())))];
            const size_t before = g.moveList.size();
            t.play("tap " + target + "\nwait 0.45");
            if (g.currentPopup != Popup::none) g.hideCurrentPopup();
            recorded += static_cast<int>(g.moveList.size() - before);
            ASSERT_EQ(g.cardsOnTable(), 52) << "seed " << seed << " step " << step;
        }
        ASSERT_GT(recorded, 5) << "seed " << seed;
        const int movesBefore = g.move;
        while (!g.moveList.empty()) {
            t.play("click UndoButton\nwait 0.45");
            ASSERT_EQ(g.cardsOnTable(), 52);
        }
        EXPECT_EQ(g.move, movesBefore + recorded);
        expectSameTable(dealt, Snapshot(g));
        expectAtRest(g);
        EXPECT_EQ(g.nbHiddenCards, 21);
        if (g.vegasScoring) {
            EXPECT_EQ(g.vegasScore, -52) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace tw::test
