// Coming back to a saved game: the cards rebuilt from their records, and the
// table shown as it was left.
#include "core/DealCode.h"
#include "core/GameScript.h"

namespace tw {

Card& GameScript::addRestoredCard(int suit, int rang, Pile& pile) {
    ownedCards_.push_back(std::make_unique<Card>(suit, rang, *this));
    Card* card = ownedCards_.back().get();
    pile.addCard(card);
    cardList.push_back(card);
    return *card;
}

void GameScript::discardCards() {
    for (Pile* p : pileList) p->Clear();
    for (auto& d : dragPiles_) d->Clear();
    cardList.clear();
    ownedCards_.clear();
}

void GameScript::resumeRestoredGame() {
    if (cardList.size() != kCardCount) {
        sendEvent("BUG_MISSING_CARD_GAMELOAD_DATA",
                  {{"VERSION", std::to_string(services_.versionCode)},
                   {"NBCARD", std::to_string(cardList.size())},
                   {"DEVICE_ID", ""},
                   {"DEVICE_MODEL", "desktop"},
                   {"OS", "Linux"}});
    }
    layoutForOrientation();
    UpdateAllDisplays();
    UpdateHintCountDisplay();
    UpdateGameModeDisplay();
    if (vegasScoring) alterVegasWaste(0);  // the stock's picture
    setCardsAndPileDeckEnable(gameState == GameState::playing);
    checkForAutoCompleteWithoutPopup();
    gameCode.clear();
    for (const Card* c : cardList) gameCode += c->stringId;
    // A finished game waits for the next deal.
    if (gameState == GameState::gamewon || gameState == GameState::afterSolving) {
        SetExclusiveInGameHUDEnable(false);
        if (currentPopup == Popup::none) showNewGame();
    }
}

}  // namespace tw
