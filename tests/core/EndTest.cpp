// The end of a game: the auto-completion offer and cascade, the win, the
// popups over the table and the back key.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "core/DealCode.h"
#include "core/GenericPopup.h"

namespace tw::test {
namespace {

AppOptions opts(int draw = 1, const std::string& scoring = "standard") {
    AppOptions o;
    o.dealCode = orderedDealCode();
    o.cardsToDraw = draw;
    o.scoring = scoring;
    return o;
}

std::vector<std::string> run(int suit, int from, int to) {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) out.push_back(Card::elementName(suit, r) + "u");
    return out;
}

bool shown(Table& t, const std::string& path) { return t.engine().canvas().get(path).activeInHierarchy(); }

// Every tableau card face up, ten cards left on the stock.
void openTable(Table& t) {
    t.arrange({{"PileDiamond", run(0, 1, 9)}, {"PileHeart", run(1, 1, 9)}, {"PileSpade", run(2, 1, 9)},
               {"PileTable1", {"0_13u", "3_12u"}}, {"PileTable2", {"1_13u", "2_12u"}},
               {"PileTable3", {"2_13u"}}, {"PileTable4", {"3_13u", "0_12u"}},
               {"PileTable5", {"1_12u"}}, {"PileWaste", {"3_1u"}}});
}

TEST(End, AutoCompletionIsOfferedOnceNoCardIsFaceDown) {
    Table t(opts());
    GameScript& g = t.game();
    openTable(t);
    ASSERT_EQ(g.deckPile->count(), 16);
    // A card leaving the waste runs the check.
    t.play("tap 3_1\nwait 0.5");
    EXPECT_EQ(g.currentPopup, Popup::autocomplete);
    EXPECT_TRUE(shown(t, "panelPortrait/AutoCompleteButton"));
    EXPECT_FALSE(shown(t, "panelPortrait/UndoButton"));
    EXPECT_EQ(t.engine().time.timeScale, 0.f);
    t.play("click AutoCompletePopup/NoButton\nwait 0.2");
    EXPECT_EQ(g.currentPopup, Popup::none);
    EXPECT_TRUE(shown(t, "panelPortrait/AutoCompleteButton"));  // it stays on the panel

    Table three(opts(3));
    openTable(three);
    three.play("tap 3_1\nwait 0.5");
    EXPECT_EQ(three.game().currentPopup, Popup::none);  // 16 cards left on the stock
    EXPECT_FALSE(shown(three, "panelPortrait/AutoCompleteButton"));
}

TEST(End, TheCascadeSendsEveryCardHomeAndTheWinIsBookedOnce) {
    Table t(opts(1, "vegas"));
    GameScript& g = t.game();
    openTable(t);
    t.play("tap 3_1\nwait 0.5");
    ASSERT_EQ(g.currentPopup, Popup::autocomplete);
    const int moves = g.move, vegas = g.vegasScore, standard = g.score;
    const int left = 52 - 28;  // 27 home after the Ace of clubs, 24 to go... counted below
    (void)left;
    int home = 0;
    for (const pileSuit* p : g.suitPile) home += p->count();
    t.play("click AutoCompletePopup/YesButton\nwait 0.1");
    EXPECT_TRUE(g.autoCompleting);
    EXPECT_FALSE(g.cardsAndPileDeckEnabled());
    t.play("wait 6");
    EXPECT_FALSE(g.autoCompleting);
    for (const pileSuit* p : g.suitPile) EXPECT_EQ(p->count(), 13);
    const int sent = 52 - home;
    EXPECT_EQ(g.move, moves + sent);
    EXPECT_EQ(g.vegasScore, vegas + 5 * sent);
    EXPECT_EQ(g.gameState, GameState::gamewon);
    EXPECT_TRUE(g.isGameWon);
    EXPECT_EQ(g.currentPopup, Popup::win);
    EXPECT_EQ(t.analytics->count("WIN_RANDOM"), 1u);
    EXPECT_EQ(t.analytics->count("AUTOCOMPLETE_STARTED"), 1u);
    // Booked once: the counters, the bests of its draw count, the milestone.
    EXPECT_EQ(g.gamesWonTotal, 1);
    EXPECT_EQ(g.gamesWon1, 1);
    EXPECT_EQ(g.gamesWon3, 0);
    EXPECT_EQ(g.bestMoves1, g.move);
    EXPECT_EQ(g.bestTime1, g.actualTime);
    EXPECT_EQ(g.bestVegasScore1, g.vegasScore);
    EXPECT_TRUE(g.newBestMoves);
    EXPECT_EQ(t.analytics->count("games_won_1"), 1u);
    // Standard points count on in the background: +10 a card, and the time bonus.
    EXPECT_GE(g.score, standard + 10 * sent);
    for (const Card* c : g.cardList) EXPECT_TRUE(c->frontVisible) << c->stringId;
    t.play("wait 2");
    EXPECT_EQ(t.analytics->count("WIN_RANDOM"), 1u);
    // Undo is refused after a win.
    const int movesAfter = g.move;
    g.UndoMove();
    EXPECT_EQ(g.move, movesAfter);
}

TEST(End, AnAceOfClubsGoesToItsOwnFoundation) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileTable1", {"3_1u"}}, {"PileTable2", {"0_13d", "2_13u"}}});
    t.play("tap 3_1\nwait 0.4");
    EXPECT_EQ(t.pile("PileClub"), std::vector<std::string>{"40u"});
    EXPECT_TRUE(g.suitPile[0]->cards.empty());
}

TEST(End, AWinWithTheClockAtZeroGetsNoBonus) {
    Table t(opts());
    GameScript& g = t.game();
    t.arrange({{"PileDiamond", run(0, 1, 13)}, {"PileHeart", run(1, 1, 13)}, {"PileSpade", run(2, 1, 13)},
               {"PileClub", run(3, 1, 12)}, {"PileTable1", {"3_13u"}}});
    g.score = 100;
    g.actualTime = 0;
    g.firstMove = false;
    t.play("tap 3_13\nwait 0.5");
    EXPECT_EQ(g.gameState, GameState::gamewon);
    EXPECT_EQ(g.score, 110);  // +10 for the King, no bonus
    Table u(opts());
    u.arrange({{"PileDiamond", run(0, 1, 13)}, {"PileHeart", run(1, 1, 13)}, {"PileSpade", run(2, 1, 13)},
               {"PileClub", run(3, 1, 12)}, {"PileTable1", {"3_13u"}}});
    u.game().score = 90;
    u.game().actualTime = 70;
    u.play("tap 3_13\nwait 0.5");
    EXPECT_EQ(u.game().score, 100 + 10000);
}

TEST(End, QuittingDuringTheCascadeBooksTheWonGame) {
    Table t(opts());
    GameScript& g = t.game();
    openTable(t);
    t.play("tap 3_1\nwait 0.5\nclick AutoCompletePopup/YesButton\nwait 0.2");
    ASSERT_TRUE(g.autoCompleting);
    g.actualTime = 40;
    g.afterAutocompleteTime = 41;
    const int expectedMoves = g.afterAutocompleteMoves;
    const int expectedScore = g.afterAutocompleteScore + 700000 / 41;
    t.app->onQuit();
    EXPECT_EQ(g.gameState, GameState::gamewon);
    EXPECT_EQ(g.move, expectedMoves);
    EXPECT_EQ(g.score, expectedScore);
    EXPECT_EQ(g.gamesWonTotal, 1);
    EXPECT_EQ(g.bestMoves1, expectedMoves);
    EXPECT_EQ(t.analytics->count("QUIT"), 1u);
}

TEST(End, NewGamePopupSlidesInAndDeals) {
    Table t(opts());
    GameScript& g = t.game();
    t.run(2);
    const std::string first = g.gameCode;
    t.play("click NewGameButton\nwait 0.1");
    EXPECT_EQ(g.currentPopup, Popup::newgame);
    EXPECT_EQ(t.engine().time.timeScale, 0.f);
    EXPECT_TRUE(g.orientationLocked());
    t.play("wait 0.5");
    EXPECT_FALSE(g.orientationLocked());
    const Vec2 rest = t.engine().canvas().get("NewGamePopupDefaultPosition").rect()->anchoredPosition;
    EXPECT_EQ(t.engine().canvas().get("NewGamePopup").rect()->anchoredPosition, rest);
    t.play("click NewGamePopup/NewGameButton\nwait 2");
    EXPECT_EQ(g.currentPopup, Popup::none);
    EXPECT_NE(g.gameCode, first);
    EXPECT_EQ(t.analytics->named("NEW_GAME_RANDOM").back().param("FROM"), "menu");
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
    // A popup closed during its scale-in leaves the orientation free.
    t.play("back\nback\nwait 0.1");
    EXPECT_EQ(g.currentPopup, Popup::none);
    EXPECT_FALSE(g.orientationLocked());
    // The back key: the quit question, then closed again with input back on.
    t.play("back\nwait 0.3");
    EXPECT_EQ(g.currentPopup, Popup::quit);
    EXPECT_FALSE(g.cardsAndPileDeckEnabled());
    t.play("back\nwait 0.1");
    EXPECT_EQ(g.currentPopup, Popup::none);
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
}

TEST(End, ToastAnswersRunTheirCallbackAndCloseWhatTheyAsk) {
    Table t(opts());
    GameScript& g = t.game();
    t.run(2);
    g.showInformationPopup();
    int first = 0, second = 0;
    g.showToastPopup("?", [&] { ++first; }, [&] { ++second; }, "A", "B", 0, 1);
    EXPECT_EQ(g.currentPopup, Popup::toast);
    EXPECT_EQ(g.previousPopup, Popup::information);
    // The back key closes the toast alone, running no callback.
    t.play("back\nwait 0.1");
    EXPECT_EQ(g.currentPopup, Popup::information);
    EXPECT_EQ(first + second, 0);
    g.showToastPopup("?", [&] { ++first; }, [&] { ++second; }, "A", "B", 0, 1);
    t.play("click ToastPopup/Options/Option2\nwait 0.1");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(g.currentPopup, Popup::none);  // and the popup beneath it
    EXPECT_EQ(g.previousPopup, Popup::none);
    // With nothing beneath: input back on and the clock running.
    g.showToastPopup("ok?");
    t.play("click ToastPopup/OK\nwait 0.1");
    EXPECT_EQ(t.engine().time.timeScale, 1.f);
    EXPECT_TRUE(g.cardsAndPileDeckEnabled());
}

TEST(End, PopupsFitBelowTheScoreBar) {
    Table t(opts());
    GameScript& g = t.game();
    t.run(2);
    Element& w = t.engine().canvas().get("QuitPopup");
    auto* gp = w.behaviour<GenericPopup>();
    ASSERT_NE(gp, nullptr);
    const Vec2 canvas = t.engine().canvasMetrics().size;
    const float A = canvas.y + g.scoreBarLowerOffset();
    // Exactly as wide as the canvas and as tall as the room below the bar: scale 1.
    w.editRect().sizeDelta = {canvas.x, A};
    gp->needCheckScaleAndPosition = true;
    gp->SetAdaptiveScaleAndPosition();
    EXPECT_FLOAT_EQ(gp->scale.x, 1.f);
    EXPECT_NEAR(w.rect()->anchoredPosition.y, g.scoreBarLowerOffset() - A / 2, 1e-3f);
    // Overflowing both ways by the same amount: the height rule.
    w.editRect().sizeDelta = {canvas.x + 100, A + 100};
    gp->needCheckScaleAndPosition = true;
    gp->SetAdaptiveScaleAndPosition();
    EXPECT_FLOAT_EQ(gp->scale.x, A / (A + 100));
}

}  // namespace
}  // namespace tw::test
