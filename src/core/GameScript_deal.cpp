// Piles, cards and deals: building the table, ordering the cards by a deal
// code, shuffling, and dealing onto the seven tableau piles.
#include <algorithm>

#include "core/DealCode.h"
#include "core/GameScript.h"
#include "platform/services/Log.h"

namespace tw {

namespace {

// Creates the pile and card objects, then turns an ordered cardList into a dealt table. resetGame
// carries the main flow: it resets the counters, halts card movement, empties the piles, settles
// the order of cardList, loads the stock from it and calls distributeCards. That order is also
// written back to gameCode, so list and code describe the same deal. Input is switched off before
// dealing, and WaitBeforeEnableCards may switch it on again after the stagger. The new-game and
// replay entry points send their event before resetting, because the reset wipes values the event
// reports.
struct FoundationSpec {
    const char* name;
    const char* picture;
};
constexpr FoundationSpec kFoundations[4] = {
    {"PileDiamond", "Textures/Piles/emptyPileCarreau"},
    {"PileHeart", "Textures/Piles/emptyPileCoeur"},
    {"PileSpade", "Textures/Piles/emptyPilePique"},
    {"PileClub", "Textures/Piles/emptyPileTrefle"},
};

}  // namespace

// ownedPiles_ keeps the piles alive, while deckPile, wastePile, tablePile, suitPile and pileList
// hold plain pointers to the same objects.
void GameScript::generatePiles() {
    auto make = [&](const char* templ, const std::string& name) {
        auto el = instantiate(templ);
        el->setName(name);
        el->setLocalPosition({0, 0, 0});
        return pilesRoot->addChild(std::move(el));
    };
    auto own = [&](auto pile) {
        auto* raw = pile.get();
        ownedPiles_.push_back(std::move(pile));
        return raw;
    };
    deckPile = own(std::make_unique<pileDeck>(make("Stock", "PileDeck"), *this));
    deckPile->UpdateTexture("Textures/Piles/emptyPileDeck");
    wastePile = own(std::make_unique<pileWaste>(make("Pile", "PileWaste"), *this));
    wastePile->UpdateTexture("Textures/frame1");
    // Names count from 1 and indexes from 0: index 6 becomes PileTable7, index 0 PileTable1.
    for (int i = 6; i >= 0; --i) {
        tablePile[i] = own(
            std::make_unique<pileTable>(make("Pile", "PileTable" + std::to_string(i + 1)), *this));
        tablePile[i]->UpdateTexture("Textures/Piles/emptyPile");
    }
    for (int s = 0; s < 4; ++s) {
        suitPile[s] = own(std::make_unique<pileSuit>(make("Pile", kFoundations[s].name), *this, s));
        suitPile[s]->UpdateTexture(kFoundations[s].picture);
    }
    // Name lookup and the state dump both walk this list, so its order (stock, waste, columns 7 to
    // 1, foundations) is also the order of the dump.
    pileList.clear();
    pileList.push_back(deckPile);
    pileList.push_back(wastePile);
    for (int i = 6; i >= 0; --i) pileList.push_back(tablePile[i]);
    for (int s = 0; s < 4; ++s) pileList.push_back(suitPile[s]);
    pileGenerated = true;
}

// Appends 4 x 13 = 52 cards, suit by suit, and clears neither list first, so a second call would
// leave 104 entries. The plain pointers stay valid while ownedCards_ grows, because the vector
// moves its unique_ptrs and not the cards.
void GameScript::generateCards() {
    for (int s = 0; s < 4; ++s) {
        for (int r = 1; r <= 13; ++r) {
            ownedCards_.push_back(std::make_unique<Card>(s, r, *this));
            cardList.push_back(ownedCards_.back().get());
        }
    }
}

Pile* GameScript::getPile(const std::string& name) const {
    for (Pile* p : pileList) {
        if (p->getPileName() == name) return p;
    }
    return nullptr;
}

Card* GameScript::getCard(const std::string& cardName) const {
    for (Card* c : cardList) {
        if (c->element->name() == cardName) return c;
    }
    return nullptr;
}

// At most one output is set, and both start as null. The names given in generatePiles all contain
// "Pile", and that substring alone picks the lookup, so a card name must not contain it.
void GameScript::getTargetPile(const Element& element, Pile*& destinationPile,
                               Card*& destinationCard) const {
    destinationPile = nullptr;
    destinationCard = nullptr;
    if (element.name().find("Pile") != std::string::npos) {
        destinationPile = getPile(element);
    } else {
        destinationCard = getCard(element.name());
    }
}

void GameScript::shuffleCards() { shuffleLikeTheGame(cardList, services_.random); }

// Builds the new order in a separate vector and moves it in only when every pair has found its
// card. After a false return cardList is therefore untouched, and the caller can still shuffle it.
bool GameScript::arrangeCardListWithGameCode(const std::string& gc) {
    if (auto err = dealCodeError(gc)) {
        log::error("Cannot deal the code \"" + gc + "\": " + *err);
        return false;
    }
    std::vector<Card*> arranged;
    arranged.reserve(cardList.size());
    for (int k = 0; k < kCardCount; ++k) {
        // Each card takes two characters: k = 0 reads positions 0 and 1, k = 3 reads positions 6
        // and 7.
        const std::string piece = gc.substr(static_cast<size_t>(2 * k), 2);
        auto it = std::find_if(cardList.begin(), cardList.end(),
                               [&](const Card* c) { return c->stringId == piece; });
        if (it == cardList.end()) {
            log::error("Cannot deal the code \"" + gc + "\": no card " + piece + " on the table");
            return false;
        }
        arranged.push_back(*it);
    }
    cardList = std::move(arranged);
    return true;
}

// Unlike resetGame, this neither clears the piles nor reorders the cards. It also restarts the
// count of consecutive games at 1, to which later games and replays add.
void GameScript::initGame() {
    gameState = GameState::playing;
    services_.prefs.setInt("consecutiveRandomGame", 1);
    SetExclusiveInGameHUDEnable(true);
    deckPile->initDraw();
    setCardsAndPileDeckEnable(false);
    distributeCards(0);
    resetGameValues();
}

void GameScript::resetGameValues() {
    gameState = GameState::playing;
    vegasWarningActivated = false;
    possibleNoMoreMove = false;
    noMoreMove = false;
    noMoreMovePopupShown = false;
    noMoreMovePopupShowActivated = false;
    // Column i hides i cards under its face-up one: 0 + 1 + 2 + 3 + 4 + 5 + 6 = 21.
    nbHiddenCards = 21;
    nbVisibleCardOnWaste = 0;
    // A draw setting chosen during the last game takes effect here. This must come before the
    // Vegas setup and countGamePlayed, which both read cardsToDraw.
    cardsToDraw = cardsToDrawNext;

    SetExclusiveInGameHUDEnable(true);
    isGameWon = false;
    undoMoveCount = 0;
    actualTime = 0;
    scoreTime = 0;
    score = 0;
    move = 0;

    if (gameMode == GameMode::random) {
        vegasScoring = vegasScoringNext;
        vegasCumulative = vegasCumulativeNext;
        if (vegasScoring) {
            previousVegasScoreCumulative = vegasScoreCumulative;
            // A cumulative game carries the old vegasScore on; otherwise it restarts at 0. The
            // zeroing has to come before the 52 is booked, or the booking would be lost.
            if (!vegasCumulative) vegasScore = 0;
            alterScoreVegas(-52);
            vegasWaste = cardsToDraw;
            alterVegasWaste(-1);
        } else {
            deckPile->UpdateTexture("Textures/Piles/emptyPileDeck");
        }
    } else {
        vegasScoring = false;
        vegasCumulative = false;
        deckPile->UpdateTexture("Textures/Piles/emptyPileDeck");
    }
    firstMove = false;
    countGamePlayed();
}

void GameScript::resetGame(bool newGame) { resetGame(newGame, false); }

// newGame asks for a new order, from the daily code or a shuffle. needCardArrangement counts only
// when newGame is false, and rebuilds the order from gameCode. With both false cardList keeps its
// order, which is how a replay gets the same deal.
void GameScript::resetGame(bool newGame, bool needCardArrangement) {
    resetGameValues();
    stopCardsITweens();
    stopAutoCompletePulse();
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        Element& p = engine_.canvas().get(panel);
        p.get("AutoCompleteButton").setActive(false);
        p.get("UndoButton").setActive(true);
    }
    setCardsAndPileDeckEnable(false);

    wastePile->Clear();
    deckPile->Clear();
    for (pileTable* p : tablePile) {
        p->Clear();
        p->cardVisibleYSpace = defaultCardVisibleYSpace;
        p->cardHideYSpace = defaultCardHideYSpace;
    }
    for (pileSuit* p : suitPile) p->Clear();

    if (newGame) {
        if (gameMode == GameMode::dailyChallenge) {
            // A broken list entry must not deal a broken table: shuffle instead.
            if (!arrangeCardListWithGameCode(gameCode)) shuffleCards();
        } else {
            shuffleCards();
        }
    } else if (needCardArrangement) {
        if (!arrangeCardListWithGameCode(gameCode)) shuffleCards();
    }

    // The old code can go only now, since the branches above may still read it. Rebuilding it from
    // cardList makes it match after a shuffle as well.
    gameCode.clear();
    for (Card* c : cardList) {
        gameCode += c->stringId;
        // Cards have to enter the stock face down, because distributeCards turns just the last
        // card of each column.
        if (c->frontVisible) c->flipWithoutAnimation();
        deckPile->addCard(c);
    }
    deckPile->initDraw();
    distributeCards(0);
    moveList.clear();
    UpdateAllDisplays();
    UpdateHintCountDisplay();
    UpdateHintDisplay();

    if (currentPopup == Popup::win) hideWinPopup();
    if (currentPopup == Popup::nomoremove) hideNoMoreMovePopup();
    if (currentPopup == Popup::newgame) hideNewGame(false);
    engine_.time.timeScale = 1;
    gameDataLoaded = false;
    if (skipAd) skipAd = false;
}

// Fills one column after the other, 1 + 2 + ... + 7 = 28 cards from a full stock. The piles change
// at once; initDelay grows by dealStagger per card and only spaces out the movement.
void GameScript::distributeCards(float initDelay) {
    distributing = true;
    DistributeSound();
    int dealt = 0;
    for (int i = 0; i < 7; ++i) {
        pileTable& pile = *tablePile[i];
        Card* last = nullptr;
        for (int c = 0; c <= i; ++c) {
            Card* card = deckPile->getCard();
            // An empty stock ends the column early, and last stays null if the column got no card.
            if (!card) break;
            ++dealt;
            const Vec3 now = card->element->localPosition();
            // Later cards get a larger z: the first 0.01 - 0.6 = -0.59, the 28th 0.28 - 0.6 =
            // -0.32.
            card->destinationPosition = {now.x, now.y, dealt * 0.01f - 0.6f};
            card->moveToPile(pile, initDelay);
            pile.addCard(card);
            initDelay += dealStagger;
            last = card;
        }
        if (last) last->flip(flipTime / 2, initDelay + 0.1f);
    }
    // A deal started during another one ends only when its own cards land.
    engine_.routines.stop(enableRoutine_);
    enableRoutine_ = engine_.routines.start(WaitBeforeEnableCards(initDelay), this);
}

// Waits in real time, so a changed timeScale does not stretch it. distributing drops in any case,
// but input stays off while a popup is open or the game is in one of the two solving states.
Routine GameScript::WaitBeforeEnableCards(float seconds) {
    co_await waitRealtime(seconds);
    enableRoutine_ = kNoRoutine;
    distributing = false;
    if (currentPopup == Popup::none && gameState != GameState::solving &&
        gameState != GameState::afterSolving) {
        setCardsAndPileDeckEnable(true);
    }
}

// Must be built before the reset: isGameWon and gameMode still describe the game being left, while
// the Next options describe the coming one.
EventParams GameScript::newGameParams(bool withScoring) const {
    EventParams p = {{"FROM", std::string(name(currentGameStartedFrom))},
                     {"PREVIOUS_GAME_WON", boolParam(isGameWon)},
                     {"PREVIOUS_GAMEMODE", std::string(name(gameMode))},
                     {"CARDS_TO_DRAW", std::to_string(cardsToDrawNext)}};
    if (withScoring) {
        p.emplace_back("VEGAS_SCORING", boolParam(vegasScoringNext));
        p.emplace_back("VEGAS_CUMULATIVE", boolParam(vegasCumulativeNext));
    }
    // The daily totals: no daily record is kept yet, so they are all zero.
    p.emplace_back("CROWNS", "0");
    p.emplace_back("JEWELED_CROWNS", "0");
    p.emplace_back("TROPHIES", "0");
    return p;
}

void GameScript::StartNewRandomGame() {
    sendEvent("NEW_GAME_RANDOM", newGameParams(true));
    gameMode = GameMode::random;
    gameCode.clear();
    Preferences& prefs = services_.prefs;
    prefs.setInt("consecutiveRandomGame", prefs.getInt("consecutiveRandomGame", 0) + 1);
    resetGame(true);
}

void GameScript::newGameFromNoMoreMove() {
    currentGameStartedFrom = GameStartedFrom::noMoreMoves;
    StartNewRandomGame();
}

void GameScript::newGameFromWin() {
    currentGameStartedFrom = GameStartedFrom::win;
    StartNewRandomGame();
}

void GameScript::newGameFromHint() {
    currentGameStartedFrom = GameStartedFrom::hint;
    StartNewRandomGame();
}

void GameScript::ReplayCurrentGame() {
    // Daily games are replayed by the daily programme, which owns their codes.
    sendEvent("REPLAY_GAME_RANDOM", newGameParams(true));
    Preferences& prefs = services_.prefs;
    prefs.setInt("consecutiveRandomGame", prefs.getInt("consecutiveRandomGame", 0) + 1);
    resetGame(false, false);
}

void GameScript::ReplayFromNoMoreMoves() {
    currentGameStartedFrom = GameStartedFrom::noMoreMoves;
    hideNoMoreMovePopup();
    ReplayCurrentGame();
}

// A cancelled card stays where its movement stopped, so callers that need it elsewhere must place
// it afterwards. Only the turn is finished, to the side that frontVisible names.
void GameScript::stopCardsITweens() {
    for (Card* c : cardList) {
        engine_.tweens.cancel(*c->element);
        c->currentMove = c->currentRotate = kNoTween;
        c->wrongMove1 = c->wrongMove2 = c->wrongMove3 = kNoTween;
        // A turn cut short must not leave the card edge-on with both sides shown.
        c->element->setLocalRotation({0, c->frontVisible ? -180.f : 0.f, 0});
        c->element->child(0)->setActive(!c->frontVisible);
        c->element->child(1)->setActive(c->frontVisible);
    }
}

void GameScript::MoveCardsAway() {
    // Tweens go first, or one still running could pull its card back from y = -20.
    stopCardsITweens();
    for (Card* c : cardList) c->element->setLocalPosition({0, -20, 0});
}

}  // namespace tw
