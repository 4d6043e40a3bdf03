// The game controller: owns the table (52 cards, 13 piles, undo history), the
// state of the game on it, the settings that shape a deal and the two deal
// lists. Every other part of the game reaches it through instance().
// Implemented across GameScript_*.cpp, one file per concern.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Card.h"
#include "core/GameTypes.h"
#include "core/HintProvider.h"
#include "core/Move.h"
#include "core/Pile.h"
#include "platform/engine/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/services/Analytics.h"
#include "platform/services/Localization.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"
#include "platform/services/Sound.h"

namespace tw {

// What the controller needs from the application around it.
struct GameServices {
    Preferences& prefs;
    AnalyticsSink& analytics;
    Random& random;
    SoundPlayer& sound;
    const Localization& texts;
    const Element& templates;      // "Card", "GhostCard", "Pile", "Stock"
    std::string gamecodeFile_1card;   // the deal lists as text
    std::string gamecodeFile_3cards;
    float density = 1;             // pixels per dp
    int versionCode = 17520;
    // Ends the application (the front end's loop); set by the application.
    std::function<void()> quitApplication;
    // When set, the first start deals this code instead of a shuffle (the
    // caller has checked it is an ordering of the 52 cards).
    std::string firstDealCode;
    // The saved game: read once at start (true when a game was restored onto
    // the empty piles), written at pause and quit. Unset: nothing is kept.
    std::function<bool()> loadGameData;
    std::function<void()> saveGameData;
    // The hint search; without it no hint is offered and every table counts
    // as having a move left.
    HintProvider* hints = nullptr;
};

class GameScript {
public:
    // Shared animation constants.
    static constexpr float moveTime = 0.25f;
    static constexpr Ease moveEaseType = Ease::easeOutQuint;
    static constexpr float flipTime = 0.4f;
    static constexpr Ease flipEaseType = Ease::easeOutQuint;
    static constexpr float wrongTime = 0.035f;
    static constexpr float overTheTop = -0.6f;
    static constexpr float dealStagger = 0.04f;

    // Creation: the scene `scene` must hold "World/Table", "World/Cards" and
    // the interface elements the controller references (a missing one is a
    // SceneError naming it).
    GameScript(Engine& engine, GameServices services);
    ~GameScript();
    GameScript(const GameScript&) = delete;
    GameScript& operator=(const GameScript&) = delete;

    static GameScript& instance();
    static bool hasInstance();

    // Lifecycle, driven by the application.
    void Start();
    void Update();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // Cards and piles.
    void generatePiles();
    void generateCards();
    Pile* getPile(const std::string& name) const;
    Pile* getPile(const Element& element) const { return getPile(element.name()); }
    pileWaste* getPileWaste() const { return wastePile; }
    pileDeck* getPileDeck() const { return deckPile; }
    Card* getCard(const std::string& cardName) const;
    void getTargetPile(const Element& element, Pile*& destinationPile, Card*& destinationCard) const;

    // Deals.
    void shuffleCards();
    // False (and nothing changed) when `gc` is not an ordering of the 52 cards.
    bool arrangeCardListWithGameCode(const std::string& gc);
    void initGame();
    void resetGameValues();
    void resetGame(bool newGame);
    void resetGame(bool newGame, bool needCardArrangement);
    void distributeCards(float initDelay);
    void StartNewRandomGame();
    void newGameFromNoMoreMove();
    void newGameFromWin();
    void newGameFromHint();
    void ReplayCurrentGame();
    void ReplayFromNoMoreMoves();
    void stopCardsITweens();
    void MoveCardsAway();

    // ---- End of a game ----
    bool checkIfGameWon() const;
    void Won();
    void checkForAutoComplete();
    void checkForAutoCompleteWithoutPopup();
    void autoComplete();
    bool isMovePossible();
    void checkNoMoreMoveAfterDrawCard();
    void checkNoMoreMoveAfterCardMoved();
    bool autoCompleteButtonShown() const;
    // The statistics of a game started and of a game won, with their milestone events.
    void countGamePlayed();
    void bookWinStatistics();
    bool newBestScore = false, newBestMoves = false, newBestTime = false;

    // ---- Hints ----
    void EnterHintMode();
    void QuitHintMode();
    bool hintModeOn = false;
    bool autoCompleteButtonWasAnimated = false;
    int32_t emptySpaceBeforeReverseFoundationCheck = 0;
    int32_t kingSpaceBeforeReverseFoundationCheck = 0;
    void UpdateHintCountDisplay();
    void UpdateHintDisplay();
    // What the hint search offers on the table now, in display order.
    std::vector<HintView> currentHintMoves();
    // The stock hint after the moves: 0 none, 1 draw, 2 turn the waste over.
    int currentStockHint();
    void switchGUIToDarkColorMode(bool animated, float delay);
    void switchGUIToNormalColorMode(bool animated, float delay);
    void cancelGUIColorChange();
    std::vector<std::unique_ptr<Card>> hintCardList;

    // Moves and undo.
    void UndoMove();
    void recordMove(std::unique_ptr<Move> move);
    // Stock and waste.
    void drawCard(int n);
    void turnDeck();
    void checkAndUpdateNbVisibleCardOnWaste(const Pile& from, const Pile& to);
    // Fans the waste's top `visible` cards out from the leftmost position.
    void fanWaste(int visible);
    // Input: the first pile a tap sends the cards to, or none.
    Pile* findPileFor(const pileDrag& pileIn) const;
    void WrongMove();

    // Scores, counters and clock.
    void alterScore(int32_t value);
    void alterScoreVegas(int32_t value);
    void alterVegasWaste(int32_t value);
    void alterMove(int32_t value);
    void FirstMove() { firstMove = true; }
    static std::string secondsToString(int32_t seconds);
    void UpdateScoreDisplay();
    void UpdateMoveDisplay();
    void UpdateTimeDisplay();
    void UpdateAllDisplays();

    // Sound effects, each silent while the sound is off.
    void CardSlideSound() { playSound("cardSlide.wav"); }
    void CardTurnSound() { playSound("cardTurn.wav"); }
    void ClickInSound() { playSound("clickIn.wav"); }
    void ClickOutSound() { playSound("clickOut.wav"); }
    void DistributeSound() { playSound("distribute.wav"); }
    void BonusSound() { if (gameState != GameState::solving) playSound("bonus.wav"); }
    void WrongMoveSound() { playSound("wrongMove.wav"); }
    void WinSound() { playSound("win.wav"); }
    void AutocompleteSound() { playSound("autocomplete.wav"); }
    void CrownOnCalendarSound() { playSound("crownOnCalendar.wav"); }
    std::string LocalizedString(const std::string& key) const { return services_.texts.get(key); }

    // Card input on or off (ignored while dealing).
    void setCardsAndPileDeckEnable(bool enable);
    bool cardsAndPileDeckEnabled() const { return cardsInputEnabled_; }

    void UpdateGameModeDisplay();

    // Layout.
    void UpdateResolution();
    void setOrientationToPortrait();
    void setOrientationToLandscape();
    void setTopSpacesInPixelAndLeaderboardPossible(bool landscapeLayout);
    void updateCardsAndPiles(bool landscapeLayout);
    void CheckCardYSpace(Pile& pile, bool withAnimation, bool forceAnimation = false);
    float cardVisibleYSpaceForCurrentCardSet() const;
    std::string cardQuality() const { return HDCards ? "HD" : "SD"; }

    // Hierarchy access.
    Engine& engine() { return engine_; }
    Tweens& tweens() { return engine_.tweens; }
    Element& tableElement() { return *table; }
    const GameServices& services() const { return services_; }
    std::unique_ptr<Element> instantiate(const std::string& templateName) const;

    // The driver's snapshot: one JSON object on one line.
    std::string dumpState();
    // Total cards on the 13 piles (52 unless something went wrong).
    int cardsOnTable() const;

    // ---- Restoring a saved game ----
    // A card rebuilt from its record, put on top of `pile` and at the end of the card list.
    Card& addRestoredCard(int suit, int rang, Pile& pile);
    // Drops every card (a restore that failed half-way): empty piles, no cards.
    void discardCards();
    // Shows the restored table as it was left.
    void resumeRestoredGame();

    // ---- Game-core fields ----
    pileDeck* deckPile = nullptr;
    pileWaste* wastePile = nullptr;
    std::array<pileTable*, 7> tablePile{};
    std::array<pileSuit*, 4> suitPile{};
    std::vector<Card*> cardList;
    std::vector<Pile*> pileList;
    std::vector<std::unique_ptr<Move>> moveList;
    GameState gameState = GameState::playing;
    GameMode gameMode = GameMode::random;
    bool isGameWon = false;
    int32_t score = 0, move = 0, actualTime = 0, scoreTime = 0;
    float timer = 0;
    float timerInterval = 1;
    float timerForInternetCheck = 0, timerIntervalForInternetCheck = 30;
    int32_t undo = 5;
    int32_t undoMoveCount = 0;
    int32_t vegasScore = 0, vegasScoreCumulative = 0, previousVegasScoreCumulative = 0;
    bool vegasScoring = false, vegasCumulative = false;
    bool vegasScoringNext = false, vegasCumulativeNext = false;
    int32_t vegasWaste = 0;
    bool vegasWarningActivated = false;
    bool possibleNoMoreMove = false, noMoreMove = false, noMoreMovePopupShown = false,
         noMoreMovePopupShowActivated = false;
    int32_t nbHiddenCards = 0;
    bool firstMove = false;
    int32_t nbVisibleCardOnWaste = 0;
    int32_t cardsToDraw = 1;
    int32_t cardsToDrawNext = 1;
    bool redrawAllowed = true;
    std::string gameCode;
    int32_t gameCodeIndex1Card = 0, gameCodeIndex3Cards = 0;
    std::string dailyGameCode1card, dailyGameCode3cards;
    std::vector<std::string> gameCodes_1card, gameCodes_3cards;
    std::map<int32_t, int32_t> gameCodeReplacement1Card, gameCodeReplacement3Cards;
    bool autoCompleting = false, autoCompletingUsed = false;
    int32_t afterAutocompleteTime = 0, afterAutocompleteMoves = 0, afterAutocompleteScore = 0,
            afterAutocompleteVegasScore = 0;
    bool distributing = false;
    GameStartedFrom currentGameStartedFrom = GameStartedFrom::menu;
    bool challengeAlreadyDone = false;
    bool gameDataLoaded = false;
    bool soundOn = true, showScoreBar = true;
    int32_t cardSet = 77, backSet = 1, backgroundSet = 1;
    bool HDCards = true;
    bool robotMode = false, robotStopBeforeAutoComplete = false, willStopRobotMode = false;
    int32_t robotGamePlayed = 0;
    int32_t hintCount = 3;  // hints left for daily games
    bool hintLimitActivated = true;
    int32_t hintLimitReward = 3;
    bool pileGenerated = false;
    bool HUDEnable = true;
    bool hintCancelled = false;
    Popup currentPopup = Popup::none;
    Popup previousPopup = Popup::none;
    bool cardsUnderMagicButton = false;
    bool cardsUnderDailyInformationButton = false;
    bool skipAd = false;
    int currentVersion = 0;
    std::string store = "G";

    // ---- Kept with the saved game; used by features still to come ----
    bool needFirstInit = true;
    int32_t gamesWonTotal = 0, gamesPlayedTotal = 0;
    int32_t gamesWon1 = 0, gamesPlayed1 = 0, bestScore1 = 0, bestVegasScore1 = 0, bestMoves1 = 0,
            bestTime1 = 0;
    int32_t gamesWon3 = 0, gamesPlayed3 = 0, bestScore3 = 0, bestVegasScore3 = 0, bestMoves3 = 0,
            bestTime3 = 0;
    int32_t magicUsed = 0;
    bool disableMagicForRandom = false, disableMagicForDaily = false;
    bool dailyNotification = false;
    bool dailyNotificationReminderNeeded = false;

    // ---- Layout ----
    int screenWidth = 0, screenHeight = 0;
    bool landscape = false;
    bool isRightHand = true;
    float density = 1;
    float startY = 0;
    float bannerLimitY = 0;
    float spacePanelPortrait = 0;
    float defaultCardHideYSpace = 0.25f, defaultCardVisibleYSpace = 0.78f;
    float cardWasteXSpace = 0.52f;
    bool leaderboardPossible = false;

    pileDrag* createDragPile(const std::string& name);

    // ---- Popups (the grey layer, the paused clock, card input off) ----
    void showNewGame();
    void hideNewGame(bool enableCard = true);
    void showAutoCompletePopup();
    void hideAutoCompletePopup();
    void showNoMoreMovePopup();
    void hideNoMoreMovePopup();
    void UpdateNoMoreMovePopup();
    void showWinPopup(bool confetti = true, bool dailyCrownAnimation = true);
    void hideWinPopup();
    void showInformationPopup();
    void hideInformationPopup();
    void showQuitPopupFromBackButton();
    void hideQuitPopup();
    void showHintPopup();
    void hideHintPopup();
    void showToastPopup(const std::string& message);
    void showToastPopup(const std::string& message, std::function<void()> action1,
                        std::function<void()> action2);
    void showToastPopup(const std::string& message, std::function<void()> action1,
                        std::function<void()> action2, const std::string& action1Text,
                        const std::string& action2Text, int ncpp1 = 0, int ncpp2 = 0);
    void hideToastPopup(int returnValue);
    void hideCurrentPopup(bool withoutAnimation = false);
    void Home();
    void SetHUDEnable(bool value);
    void SetExclusiveInGameHUDEnable(bool enable);
    void lockOrientation() { ++orientationLocks_; }
    void unlockOrientation() { if (orientationLocks_ > 0) --orientationLocks_; }
    bool orientationLocked() const { return orientationLocks_ > 0; }
    void raisePopupNeedCheckScaleAndPosition();
    void UpdatePopupsAfterOrientationChange();
    // The lower edge of the current score bar, from the canvas's top (<= 0).
    float scoreBarLowerOffset() const;
    std::vector<class GenericPopup*> popupListeners;
    std::function<void()> OnToastAction1, OnToastAction2;
    int needClosePreviousPopupOnToastAction1 = 0, needClosePreviousPopupOnToastAction2 = 0;
    bool hideScoreBarForPopup = false;
    bool grayBackgroundTouchable = true;
    static constexpr float popupAnimationSlideTime = 0.4f;
    static constexpr Ease popupAnimationSlideType = Ease::easeOutExpo;
    static constexpr float alphaGrisDefault = 0.5f;
    static constexpr float alphaGrisIntense = 0.88f;
    // The panel of the current orientation and one of its buttons.
    Element& currentPanel();
    Element& panelButton(const std::string& name);

    // Saves what exists and ends the application.
    void Quit();

    // The card handlers: every card's, and the one pressed now, if any.
    std::vector<class DragCard*> dragHandlers;
    // Ends a drag in progress: the cards go back to their source pile.
    void endDragInProgress();

private:
    enum class CardRule { A, B, C, D };
    // Opening: current popup, the window shown (scale-in unless told not),
    // card input off, the grey layer, the clock paused.
    void openPopup(Popup id, Element& window, bool animated = true);
    // Closing: back to `none`, the window hidden, card input by rule.
    void closePopup(Element& window, CardRule rule);
    void applyCardRule(CardRule rule);
    Routine SetGrayBackgroundTouchableAfterDelay(float seconds);
    void SetGrayBackgroundTouchable(bool touchable);
    void wirePopups();
    // Texts written "@KEY" in the scene show the localised KEY.
    void localizeScene();
    std::vector<std::pair<Element*, std::string>> localizedTexts_;
    int orientationLocks_ = 0;
    void playSound(const std::string& file) { if (soundOn) services_.sound.play(file); }
    void clockTick();
    bool offerStands(bool withFoundations) const;
    void stopAutoCompletePulse();
    void startAutoCompletePulse();
    bool SearchAndMoveCardTo(Card& card, Pile& pile, float d);
    Routine endOfAutoComplete(float seconds);
    Routine endAnimation();
    TweenId autoCompletePulse_ = kNoTween;
    void presentHints(const std::vector<HintView>& moves);
    void setGUIColors(bool dark, bool animated, float delay);
    std::vector<TweenId> colourTweens_;
    TweenId overlayFade_ = kNoTween;
    void handleBackKey();
    void pointDisplaysAt(Element& info);
    void wireButtons();
    Routine WaitBeforeEnableCards(float seconds);
    void createCardAndPileFromScene();
    void sendEvent(const std::string& name, const EventParams& params = {});
    EventParams newGameParams(bool withScoring) const;
    void layoutForOrientation();

    Engine& engine_;
    GameServices services_;
    Element* table = nullptr;      // parent of the cards
    Element* pilesRoot = nullptr;  // "Table": parent of the piles
    Element* backgroundTable = nullptr;
    Element* infoPortrait = nullptr;
    Element* infoLandscape = nullptr;
    Element* scoreDisplay = nullptr;
    Element* moveDisplay = nullptr;
    Element* timeDisplay = nullptr;
    std::vector<std::unique_ptr<Card>> ownedCards_;
    std::vector<std::unique_ptr<Pile>> ownedPiles_;
    std::vector<std::unique_ptr<pileDrag>> dragPiles_;
    bool cardsInputEnabled_ = false;
    RoutineId enableRoutine_ = kNoRoutine;
    static GameScript* instance_;
};

}  // namespace tw
