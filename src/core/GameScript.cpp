// The controller's creation, start, frame and application lifecycle.
#include "core/GameScript.h"

#include <cstdlib>
#include <sstream>

#include "core/CardInput.h"
#include "core/DealCode.h"
#include "core/GenericPopup.h"
#include "platform/services/Log.h"

namespace tw {

GameScript* GameScript::instance_ = nullptr;

// Ends the process when no controller exists, so code that may run without one has to ask
// hasInstance() first.
GameScript& GameScript::instance() {
    if (!instance_) {
        log::error("GameScript not in hierarchy ");
        std::abort();
    }
    return *instance_;
}

bool GameScript::hasInstance() { return instance_ != nullptr; }

GameScript::GameScript(Engine& engine, GameServices services)
    : engine_(engine), services_(std::move(services)) {
    // Registered before the remaining steps, so whatever they run can already reach the controller
    // through instance().
    instance_ = this;
    table = &engine_.world().get("Cards");
    pilesRoot = &engine_.world().get("Table");
    backgroundTable = &engine_.world().get("backgroundTable");
    infoPortrait = &engine_.canvas().get("infoPortrait");
    infoLandscape = &engine_.canvas().get("infoLandscape");
    backgroundTable->addBehaviour<TableInput>(*this);
    wireButtons();
    localizeScene();
    UpdateNoMoreMovePopup();

    // Creation, in order.
    robotMode = false;
    robotStopBeforeAutoComplete = false;
    density = services_.density;
    // True for screens wider than about 973 pixels (7.604 * 128): 1080 gives 142 and HD, 720 gives
    // about 95 and SD.
    HDCards = static_cast<float>(engine_.screenWidth()) / 7.604f > 128.f;

    Preferences& prefs = services_.prefs;
    // Defaults are written only when the key is absent, so counts from earlier runs survive a
    // restart.
    if (!prefs.hasKey("videoAdsDecount")) prefs.setInt("videoAdsDecount", 5);
    if (!prefs.hasKey("freeMagic")) prefs.setInt("freeMagic", 3);

    // Integer division drops the last two digits: 17520 becomes 175.
    currentVersion = services_.versionCode / 100;
    store = "G";

    // The key has to be read before it is set below, or no launch would ever be reported as the
    // first.
    const bool firstLaunch = !prefs.hasKey("initFirstLaunch");
    if (firstLaunch) prefs.setInt("initFirstLaunch", 1);
    // No advertising identifier exists on desktop: the parameter stays empty.
    sendEvent(firstLaunch ? "INIT_APPLICATION_FIRST_LAUNCH" : "INIT_APPLICATION",
              {{"GAID", ""},
               {"VERSION", std::to_string(services_.versionCode)},
               {"STORE", store},
               {"OS", "Linux"},
               {"DEVICE_MODEL", "desktop"}});

    // The threshold is 10 dp expressed in pixels, for example 20 at density 2.
    engine_.input.dragThreshold = 10 * density;
    std::ostringstream detail;
    detail << "X=" << engine_.screenWidth() << "_Y=" << engine_.screenHeight() << "_D=" << density
           << "_DPI=" << 160 * density << "_REALDPI=" << 160 * density;
    sendEvent("SCREEN_DETAIL", {{"DETAILS", detail.str()}});

    UpdateResolution();
    previousPopup = Popup::none;
    currentPopup = Popup::none;
    HUDEnable = true;
}

GameScript::~GameScript() {
    // Routines go first, so none owned by this controller can resume while its cards and piles are
    // being taken down.
    engine_.routines.stopOwnedBy(this);
    // The scene outlives the controller: take out what holds references to it.
    for (GenericPopup* p : popupListeners) p->orphan();
    popupListeners.clear();
    hintCardList.clear();
    // Walks the whole canvas with an explicit stack and clears each button's handler, since a
    // later click must not call into a destroyed controller.
    std::vector<Element*> stack = {&engine_.canvas()};
    while (!stack.empty()) {
        Element* e = stack.back();
        stack.pop_back();
        if (auto* b = e->behaviour<Button>()) b->onClick = nullptr;
        for (const auto& c : e->children()) stack.push_back(c.get());
    }
    // Tweens are cancelled while the cards still exist; the loop reads each card through a raw
    // pointer, so it must come before ownedCards_ is cleared.
    for (Card* c : cardList) engine_.tweens.cancel(*c->element);
    cardList.clear();
    ownedCards_.clear();
    // The pile objects are still alive here, because ownedPiles_ and dragPiles_ are released only
    // after this body ends.
    for (Pile* p : pileList) p->element->destroy();
    for (auto& d : dragPiles_) d->element->destroy();
    // Leaves the registration alone if another controller has taken it over in the meantime.
    if (instance_ == this) instance_ = nullptr;
}

void GameScript::sendEvent(const std::string& name, const EventParams& params) {
    services_.analytics.send(name, params);
}

std::unique_ptr<Element> GameScript::instantiate(const std::string& templateName) const {
    return services_.templates.get(templateName).clone();
}

// The piles come first because both ways on need them: a saved game is restored onto the empty
// piles, and a fresh deal fills the stock. A successful restore returns early and skips the deal
// entirely.
void GameScript::Start() {
    generatePiles();

    gameCodes_1card = splitDealList(services_.gamecodeFile_1card);
    gameCodes_3cards = splitDealList(services_.gamecodeFile_3cards);
    gameCodeReplacement1Card.clear();
    gameCodeReplacement3Cards.clear();

    gameDataLoaded = services_.loadGameData ? services_.loadGameData() : false;
    if (gameDataLoaded) {
        resumeRestoredGame();
        return;
    }
    // Whatever a failed restore left behind goes: the deal needs exactly 52 new cards.
    if (!cardList.empty()) discardCards();

    // No saved game: a fresh shuffled deal.
    generateCards();
    // A code that is not an ordering of the 52 cards leaves the list untouched and returns false,
    // so the start falls back to a shuffle.
    if (services_.firstDealCode.empty() || !arrangeCardListWithGameCode(services_.firstDealCode)) {
        shuffleCards();
    }
    if (cardList.size() != kCardCount) {
        sendEvent("BUG_MISSING_CARD_FIRST_LOAD",
                  {{"VERSION", std::to_string(services_.versionCode)},
                   {"NBCARD", std::to_string(cardList.size())},
                   {"DEVICE_ID", ""},
                   {"DEVICE_MODEL", "desktop"},
                   {"OS", "Linux"}});
    }
    // Rebuilt from the final card order, so gameCode matches the cards put on the stock whether
    // they came from a given code or from the shuffle.
    gameCode.clear();
    for (Card* c : cardList) {
        gameCode += c->stringId;
        deckPile->addCard(c);
    }
    gameMode = GameMode::random;
    UpdateGameModeDisplay();
    layoutForOrientation();
    UpdateAllDisplays();
    UpdateHintCountDisplay();
    setCardsAndPileDeckEnable(true);
    initGame();
}

void GameScript::layoutForOrientation() {
    // A square window counts as landscape.
    if (engine_.screenWidth() < engine_.screenHeight()) {
        setOrientationToPortrait();
    } else {
        setOrientationToLandscape();
    }
}

// Runs layout, timers, the game state's own work and then the pointer flags, in that order. The
// clock and the win check run only while playing, and the back key is not consumed while solving.
// The window size is compared every frame, so a change made under an orientation lock can still be
// picked up after the lock ends.
void GameScript::Update() {
    // A popup animation holds the layout until it ends.
    if (!orientationLocked() &&
        (engine_.screenWidth() != screenWidth || engine_.screenHeight() != screenHeight)) {
        UpdateResolution();
        layoutForOrientation();
    }
    timerForInternetCheck += engine_.time.unscaledDeltaTime();
    if (timerForInternetCheck > timerIntervalForInternetCheck) {
        // Subtracting the interval instead of zeroing keeps the overshoot: 30.2 becomes 0.2.
        timerForInternetCheck -= timerIntervalForInternetCheck;
    }
    switch (gameState) {
        case GameState::playing:
            handleBackKey();
            clockTick();
            if (checkIfGameWon()) Won();
            break;
        case GameState::gamewon:
        case GameState::afterSolving:
            handleBackKey();
            break;
        case GameState::solving:
            break;
    }
    // Cleared after the state's work, so both flags still hold during the switch in the frame
    // where the pointer is released.
    if (engine_.input.pointerReleasedThisFrame()) {
        hintCancelled = false;
        vegasWarningActivated = false;
    }
}

void GameScript::OnApplicationPause(bool paused) {
    if (paused) {
        QuitHintMode();
        // Carried cards belong to no pile, so they must be back on their source pile before the
        // game is saved.
        endDragInProgress();
        if (services_.saveGameData) services_.saveGameData();
        // Flushed after the save, so preferences changed while saving are included.
        services_.prefs.flush();
        sendEvent("PAUSE");
    } else {
        sendEvent("UNPAUSE");
        // A finished game waits for the next deal.
        const bool finished = gameState == GameState::gamewon || gameState == GameState::afterSolving;
        if (finished && currentPopup == Popup::none) showNewGame();
    }
}

void GameScript::OnApplicationQuit() {
    if (autoCompleting) {
        // The cascade cannot finish after quitting: book the won game it leads to.
        score = afterAutocompleteScore;
        move = afterAutocompleteMoves;
        actualTime = afterAutocompleteTime;
        if (vegasScoring) vegasScore = afterAutocompleteVegasScore;
        gameState = GameState::gamewon;
        // The time bonus uses the final time set just above, in integer division: 120 seconds adds
        // 5833 points. A time of 0 gets no bonus, which also avoids dividing by zero.
        if (actualTime != 0) score += 700000 / actualTime;
        bookWinStatistics();
        autoCompleting = false;
    }
    // Like the pause path, this returns carried cards before saving, and here the save follows the
    // booked win so it contains the final values.
    endDragInProgress();
    if (services_.saveGameData) services_.saveGameData();
    services_.prefs.flush();
    sendEvent("QUIT");
}

void GameScript::localizeScene() {
    // The scan runs only while the list is empty. Setting the strings overwrites the "@KEY"
    // markers, so later calls must work from the remembered elements and keys.
    if (localizedTexts_.empty()) {
        std::vector<Element*> stack = {&engine_.canvas()};
        while (!stack.empty()) {
            Element* e = stack.back();
            stack.pop_back();
            if (e->text() && e->text()->text.starts_with("@")) localizedTexts_.emplace_back(e, e->text()->text.substr(1));
            for (const auto& c : e->children()) stack.push_back(c.get());
        }
    }
    for (auto& [e, key] : localizedTexts_) e->setString(LocalizedString(key));
}

void GameScript::handleBackKey() {
    // One press does exactly one thing: it leaves hint mode, else closes the open popup, else
    // offers to quit.
    if (!engine_.input.consumeBack()) return;
    if (hintModeOn) {
        QuitHintMode();  // the pass ends; nothing else happens
    } else if (currentPopup != Popup::none) {
        hideCurrentPopup();
    } else {
        showQuitPopupFromBackButton();
    }
}

// While dealing, a request is dropped and not remembered, whether it switches input on or off.
void GameScript::setCardsAndPileDeckEnable(bool enable) {
    // The deal switches input on itself when it ends.
    if (distributing) return;
    // Cards carried in a drag pile belong to no pile: never leave them there.
    if (!enable) endDragInProgress();
    cardsInputEnabled_ = enable;
    for (Card* c : cardList) c->setTouchEnable(enable);
    // The stock may not exist yet when this runs before generatePiles().
    if (deckPile) deckPile->setTouchEnable(enable);
}

void GameScript::UpdateGameModeDisplay() {
    const bool daily = gameMode == GameMode::dailyChallenge;
    UpdateHintDisplay();
    // Both orientations' panels are updated, so the hidden one is already right when the screen
    // turns.
    for (const char* panel : {"gameModePortrait", "gameModeLandscape"}) {
        Element& p = engine_.canvas().get(panel);
        p.get("RandomText").setActive(!daily);
        p.get("DailyText").setActive(daily);
        p.get("DailyInformation").setActive(daily);
    }
}

// Cards held in a drag pile are on none of these piles, so the sum is below 52 during a drag.
int GameScript::cardsOnTable() const {
    int n = 0;
    for (const Pile* p : pileList) n += p->count();
    return n;
}

}  // namespace tw
