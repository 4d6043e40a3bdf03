// The popup manager: opening and closing over the grey layer with the clock
// paused, the central close of the back key, the toast, the new-game slide,
// and the table's control buttons. Popup windows animate on real time.
#include <algorithm>

#include "core/CardInput.h"
#include "core/GameScript.h"
#include "core/GenericPopup.h"

namespace tw {

namespace {

Element& canvasGet(Engine& e, const char* path) { return e.canvas().get(path); }

}  // namespace

Element& GameScript::currentPanel() {
    return engine_.canvas().get(landscape ? "panelLandscape" : "panelPortrait");
}

Element& GameScript::panelButton(const std::string& name) { return currentPanel().get(name); }

// The result is in canvas units, negative downwards. An anchored y of -108 with height 80 and
// pivot 1 gives -188; with pivot 0.5 it gives -148. Without a bar or its rect the answer is 0.
float GameScript::scoreBarLowerOffset() const {
    const Element* bar = landscape ? infoLandscape : infoPortrait;
    if (!bar || !bar->rect()) return 0;
    const CanvasRect& r = *bar->rect();
    // Top-anchored: the bar's lower edge below the canvas's top.
    return r.anchoredPosition.y - r.sizeDelta.y * r.pivot.y;
}

void GameScript::raisePopupNeedCheckScaleAndPosition() {
    // Walks a copy, so a popup that joins or leaves popupListeners during the call cannot
    // invalidate the iteration.
    for (GenericPopup* p : std::vector<GenericPopup*>(popupListeners)) p->NeedCheckScaleAndPosition();
}

// Decides whether the cards take input again when a popup closes. A holds back after a win and
// during auto-completion, B enables them only while playing, C does so without a condition, and D
// leaves them as they are for callers that go on to something else.
void GameScript::applyCardRule(CardRule rule) {
    switch (rule) {
        case CardRule::A:
            if (gameState != GameState::gamewon && gameState != GameState::afterSolving && !autoCompleting) {
                setCardsAndPileDeckEnable(true);
            }
            break;
        case CardRule::B:
            if (gameState == GameState::playing) setCardsAndPileDeckEnable(true);
            break;
        case CardRule::C:
            setCardsAndPileDeckEnable(true);
            break;
        case CardRule::D:
            break;
    }
}

// Shows the window, disables the cards, raises the grey layer and stops the clock. closePopup
// takes these back, with the cards left to the rule it is given.
void GameScript::openPopup(Popup id, Element& window, bool animated) {
    currentPopup = id;
    if (auto* g = window.behaviour<GenericPopup>()) {
        animated ? g->Show() : g->ShowWithoutAnimation();
    } else {
        window.setActive(true);
    }
    setCardsAndPileDeckEnable(false);
    canvasGet(engine_, "GrayBackground").setActive(true);
    engine_.time.timeScale = 0;
}

void GameScript::closePopup(Element& window, CardRule rule) {
    currentPopup = Popup::none;
    // A scale-in cut short never reaches the end that unlocks the orientation.
    if (engine_.tweens.isTweening(window)) unlockOrientation();
    // Has to follow the check above: once cancelled, the tween would no longer be seen as running
    // and the orientation would stay locked.
    engine_.tweens.cancel(window);
    window.setActive(false);
    applyCardRule(rule);
    canvasGet(engine_, "GrayBackground").setActive(false);
    engine_.time.timeScale = 1;
}

void GameScript::SetGrayBackgroundTouchable(bool touchable) {
    grayBackgroundTouchable = touchable;
    if (auto* b = canvasGet(engine_, "GrayBackground").behaviour<Button>()) b->interactable = touchable;
}

Routine GameScript::SetGrayBackgroundTouchableAfterDelay(float seconds) {
    // Real time, because the popup that starts this wait has set timeScale to 0.
    co_await waitRealtime(seconds);
    SetGrayBackgroundTouchable(true);
}

// ---- New game: slides up from below the canvas to its resting marker ----

void GameScript::showNewGame() {
    if (hintCancelled || !HUDEnable || autoCompleting) return;
    currentGameStartedFrom = GameStartedFrom::menu;
    Element& popup = canvasGet(engine_, "NewGamePopup");
    Element& marker = canvasGet(engine_, "NewGamePopupDefaultPosition");
    if (engine_.tweens.isTweening(popup)) unlockOrientation();  // a slide cut short
    engine_.tweens.cancel(popup);
    Vec2 target = marker.rect()->anchoredPosition;
    if (landscape) target.y -= 100;
    const float height = popup.rect()->sizeDelta.y;
    const float canvasHeight = engine_.canvasMetrics().size.y;
    // With a centred anchor and pivot, the popup's top edge touches the canvas's lower edge:
    // height 600 on a canvas of 1920 starts at -1260, and -1260 + 300 = -960.
    popup.editRect().anchoredPosition = {target.x, -(height + canvasHeight) / 2};
    currentPopup = Popup::newgame;
    popup.setActive(true);
    setCardsAndPileDeckEnable(false);
    canvasGet(engine_, "GrayBackground").setActive(true);
    engine_.time.timeScale = 0;
    // The orientation is locked for the slide, whose target was worked out for the present layout.
    // onComplete unlocks it; for a slide cut short, closePopup or the check at the top of this
    // method does.
    lockOrientation();
    engine_.tweens.moveAnchored(popup, target, popupAnimationSlideTime)
        .ease(popupAnimationSlideType)
        .realtime()
        .onComplete([this, &popup, target] {
            popup.editRect().anchoredPosition = target;
            unlockOrientation();
        });
}

// enableCard is false when a new or replayed game follows at once: rule D then leaves the cards
// disabled here.
void GameScript::hideNewGame(bool enableCard) {
    Element& popup = canvasGet(engine_, "NewGamePopup");
    Vec2 target = canvasGet(engine_, "NewGamePopupDefaultPosition").rect()->anchoredPosition;
    if (landscape) target.y -= 100;
    closePopup(popup, enableCard ? CardRule::A : CardRule::D);
    // A close in mid-slide would otherwise leave the popup part of the way up.
    popup.editRect().anchoredPosition = target;
}

// ---- Auto-complete offer, no more moves, win ----

void GameScript::showAutoCompletePopup() {
    openPopup(Popup::autocomplete, canvasGet(engine_, "AutoCompletePopup"));
    AutocompleteSound();
    // For the first 0.6 s the grey layer's button takes no press, so a tap begun during play does
    // not act on the popup that has just appeared.
    SetGrayBackgroundTouchable(false);
    engine_.routines.start(SetGrayBackgroundTouchableAfterDelay(0.6f), this);
}

void GameScript::hideAutoCompletePopup() {
    closePopup(canvasGet(engine_, "AutoCompletePopup"), CardRule::C);
    // Closing within the 0.6 s would leave the layer locked until the routine ran, so it is
    // unlocked here as well.
    SetGrayBackgroundTouchable(true);
}

void GameScript::UpdateNoMoreMovePopup() {
    // The magic action is not part of the game yet: the variant without it.
    const bool magic = false;
    Element& random = canvasGet(engine_, "NoMoreMoveRandomPopup");
    for (const char* n : {"Body", "MagicButton", "NewGame"}) random.get(n).setActive(magic);
    for (const char* n : {"BodyWithoutMagic", "NewGameButton", "Replay"}) random.get(n).setActive(!magic);
}

void GameScript::showNoMoreMovePopup() {
    noMoreMovePopupShown = true;
    sendEvent("NO_MORE_MOVE_RANDOM_POPUP");
    openPopup(Popup::nomoremove, canvasGet(engine_, "NoMoreMoveRandomPopup"));
    SetGrayBackgroundTouchable(false);
    engine_.routines.start(SetGrayBackgroundTouchableAfterDelay(0.6f), this);
}

void GameScript::hideNoMoreMovePopup() {
    closePopup(canvasGet(engine_, "NoMoreMoveRandomPopup"), CardRule::C);
    SetGrayBackgroundTouchable(true);
}

void GameScript::showWinPopup(bool /*confetti*/, bool /*dailyCrownAnimation*/) {
    // The texts go only into the variant for the present orientation;
    // UpdatePopupsAfterOrientationChange copies them when the screen turns. Vegas games show
    // vegasScore with "$" instead of score.
    Element& popup = canvasGet(engine_, landscape ? "WinPopupLandscape" : "WinPopupPortrait");
    popup.get("ScoreText").setString(LocalizedString("SCORE") + ": " +
                                     (vegasScoring ? std::to_string(vegasScore) + "$" : std::to_string(score)));
    popup.get("MovesText").setString(LocalizedString("MOVE") + ": " + std::to_string(move));
    popup.get("TimeText").setString(LocalizedString("TIME") + ": " + secondsToString(actualTime));
    WinSound();
    openPopup(Popup::win, popup);
}

void GameScript::hideWinPopup() {
    // Both variants are tried, as the screen may have turned since the win. Rule D leaves the
    // cards disabled, because Home and the new-game button go on to something else.
    for (const char* n : {"WinPopupPortrait", "WinPopupLandscape"}) {
        Element& p = canvasGet(engine_, n);
        if (p.activeSelf()) closePopup(p, CardRule::D);
    }
    currentPopup = Popup::none;
}

void GameScript::Home() {
    // The order matters: hiding sets currentPopup to none and restarts the clock, which would undo
    // what showNewGame sets.
    hideWinPopup();
    showNewGame();
}

// ---- Information, quit, hint allowance ----

void GameScript::showInformationPopup() {
    sendEvent("INFORMATION_POPUP");
    openPopup(Popup::information, canvasGet(engine_, "InformationPopup"));
}

void GameScript::hideInformationPopup() { closePopup(canvasGet(engine_, "InformationPopup"), CardRule::C); }

void GameScript::showQuitPopupFromBackButton() {
    // The same refusals as in showNewGame: a cancelled hint pass, a disabled HUD or a running
    // auto-completion.
    if (hintCancelled || !HUDEnable || autoCompleting) return;
    ClickInSound();
    openPopup(Popup::quit, canvasGet(engine_, "QuitPopup"));
}

void GameScript::hideQuitPopup() { closePopup(canvasGet(engine_, "QuitPopup"), CardRule::A); }

void GameScript::showHintPopup() {
    sendEvent("HINT_POPUP");
    Element& popup = canvasGet(engine_, "HintPopup");
    popup.get("HintButton/Text/Text").setString("x " + std::to_string(hintLimitReward));
    openPopup(Popup::hint, popup);
}

void GameScript::hideHintPopup() { closePopup(canvasGet(engine_, "HintPopup"), CardRule::B); }

// ---- Toast: a question over any popup ----

void GameScript::showToastPopup(const std::string& message) {
    Element& toast = canvasGet(engine_, "ToastPopup");
    toast.get("OK").setActive(true);
    toast.get("Options").setActive(false);
    showToastPopup(message, nullptr, nullptr, "", "", 0, 0);
    // The full version just called swaps OK for the two options, so the single button is put back
    // afterwards.
    toast.get("OK").setActive(true);
    toast.get("Options").setActive(false);
}

void GameScript::showToastPopup(const std::string& message, std::function<void()> action1,
                                std::function<void()> action2) {
    // Option 1 is the "no" answer and option 2 the "yes"; the zeros leave a popup beneath the
    // toast open.
    showToastPopup(message, std::move(action1), std::move(action2), LocalizedString("NO"),
                   LocalizedString("YES"), 0, 0);
}

// Shows the toast with two answers over whatever is open. ncpp1 and ncpp2 say how many times
// hideToastPopup calls hideCurrentPopup after the matching answer when a popup lies beneath, and
// previousPopup keeps the id to return to.
void GameScript::showToastPopup(const std::string& message, std::function<void()> action1,
                                std::function<void()> action2, const std::string& action1Text,
                                const std::string& action2Text, int ncpp1, int ncpp2) {
    Element& toast = canvasGet(engine_, "ToastPopup");
    toast.get("OK").setActive(false);
    toast.get("Options").setActive(true);
    toast.get("Options/Option1/Text").setString(action1Text);
    toast.get("Options/Option2/Text").setString(action2Text);
    needClosePreviousPopupOnToastAction1 = ncpp1;
    needClosePreviousPopupOnToastAction2 = ncpp2;
    previousPopup = currentPopup;
    currentPopup = Popup::toast;
    OnToastAction1 = std::move(action1);
    OnToastAction2 = std::move(action2);
    toast.get("Message").setString(message);
    if (auto* g = toast.behaviour<GenericPopup>()) g->Show();
    // A layer of its own, so hiding the toast leaves GrayBackground up for the popup beneath.
    canvasGet(engine_, "GrayBackgroundForToast").setActive(true);
    setCardsAndPileDeckEnable(false);
    engine_.time.timeScale = 0;
}

// 1 and 2 choose an answer, while 0, from OK or hideCurrentPopup, closes without an action. An
// answer whose action is null is treated like 0, and its close count is ignored too.
void GameScript::hideToastPopup(int returnValue) {
    int n = 0;
    std::function<void()> action;
    if (returnValue == 2 && OnToastAction2) {
        // A copy, so the callable stays alive even if running it replaces the member.
        action = OnToastAction2;
        n = needClosePreviousPopupOnToastAction2;
    } else if (returnValue == 1 && OnToastAction1) {
        action = OnToastAction1;
        n = needClosePreviousPopupOnToastAction1;
    }
    if (action) action();
    OnToastAction1 = nullptr;
    OnToastAction2 = nullptr;
    // Must precede the loop below, since hideCurrentPopup closes whatever currentPopup names and
    // would otherwise meet the toast again.
    currentPopup = previousPopup;
    Element& toast = canvasGet(engine_, "ToastPopup");
    if (engine_.tweens.isTweening(toast)) unlockOrientation();
    engine_.tweens.cancel(toast);
    toast.setActive(false);
    canvasGet(engine_, "GrayBackgroundForToast").setActive(false);
    // A popup still open beneath keeps the clock stopped and the cards disabled until its own
    // close. With nothing beneath, the toast restarts the clock itself, and enables the cards only
    // while a game is being played.
    if (previousPopup != Popup::none) {
        for (int i = 0; i < n; ++i) hideCurrentPopup(true);
    } else {
        if (gameState == GameState::playing) setCardsAndPileDeckEnable(true);
        engine_.time.timeScale = 1;
    }
    previousPopup = Popup::none;
    needClosePreviousPopupOnToastAction1 = needClosePreviousPopupOnToastAction2 = 0;
}

// ---- The central close of the back key and of flows that clear the screen ----

void GameScript::hideCurrentPopup(bool /*withoutAnimation*/) {
    switch (currentPopup) {
        case Popup::newgame: hideNewGame(true); break;
        case Popup::autocomplete: hideAutoCompletePopup(); break;
        case Popup::win: hideWinPopup(); break;
        case Popup::information: hideInformationPopup(); break;
        case Popup::toast: hideToastPopup(0); break;
        case Popup::nomoremove: hideNoMoreMovePopup(); break;
        case Popup::quit: hideQuitPopup(); break;
        case Popup::hint: hideHintPopup(); break;
        default: break;  // none, and popups the game does not have yet
    }
}

// ---- Control buttons ----

void GameScript::SetHUDEnable(bool value) {
    HUDEnable = value;
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        for (const char* b : {"HintButton", "UndoButton", "AutoCompleteButton", "NewGameButton"}) {
            if (auto* button = engine_.canvas().get(panel).get(b).behaviour<Button>()) button->interactable = value;
        }
    }
}

// Switches the play buttons but not NewGameButton, and leaves HUDEnable alone, so showNewGame is
// not blocked by it. Disabled buttons turn to grey 100/255; enabled ones return to 236/255, the
// normal button grey of setGUIColors.
void GameScript::SetExclusiveInGameHUDEnable(bool enable) {
    const float grey = enable ? 236.f / 255 : 100.f / 255;
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        Element& p = engine_.canvas().get(panel);
        for (const char* b : {"HintButton", "UndoButton", "AutoCompleteButton"}) {
            if (auto* button = p.get(b).behaviour<Button>()) button->interactable = enable;
        }
        for (const char* img : {"AutoCompleteButton", "UndoButton", "HintButton", "HintButton/Counter"}) {
            p.get(img).setTint({grey, grey, grey, 1});
        }
        for (const char* txt : {"AutoCompleteButton/Text", "UndoButton/Text", "HintButton/Text",
                                "HintButton/Counter/Number"}) {
            p.get(txt).setTextColor({grey, grey, grey, 1});
        }
    }
}

void GameScript::wireButtons() {
    auto onClick = [&](Element& root, const char* path, std::function<void()> action) {
        Element& el = root.get(path);
        auto* b = el.behaviour<Button>();
        // An element without a Button stops the wiring with its path in the error, rather than
        // leaving a button that does nothing.
        if (!b) throw SceneError("element '" + el.path() + "' is not a button");
        // The action is moved into the closure, which outlives this call. The path is used only
        // during the call, so the temporary strings passed for the win popups are enough.
        b->onClick = [this, action = std::move(action)] {
            ClickOutSound();
            action();
        };
    };
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        Element& p = engine_.canvas().get(panel);
        onClick(p, "UndoButton", [this] { UndoMove(); });
        onClick(p, "NewGameButton", [this] { showNewGame(); });
        onClick(p, "HintButton", [this] { EnterHintMode(); });
        onClick(p, "AutoCompleteButton", [this] { autoComplete(); });
    }
    Element& c = engine_.canvas();
    onClick(c, "NewGamePopup/NewGameButton", [this] {
        hideNewGame(false);
        StartNewRandomGame();
    });
    onClick(c, "NewGamePopup/ReplayButton", [this] {
        hideNewGame(false);
        ReplayCurrentGame();
    });
    onClick(c, "NewGamePopup/CloseButton", [this] { hideNewGame(true); });
    onClick(c, "AutoCompletePopup/YesButton", [this] { autoComplete(); });
    onClick(c, "AutoCompletePopup/NoButton", [this] { hideAutoCompletePopup(); });
    onClick(c, "NoMoreMoveRandomPopup/NewGameButton", [this] {
        hideNoMoreMovePopup();
        newGameFromNoMoreMove();
    });
    onClick(c, "NoMoreMoveRandomPopup/Replay", [this] { ReplayFromNoMoreMoves(); });
    onClick(c, "NoMoreMoveRandomPopup/CloseButton", [this] { hideNoMoreMovePopup(); });
    for (const char* win : {"WinPopupPortrait", "WinPopupLandscape"}) {
        onClick(c, (std::string(win) + "/NewGameButton").c_str(), [this] {
            hideWinPopup();
            newGameFromWin();
        });
        onClick(c, (std::string(win) + "/HomeButton").c_str(), [this] { Home(); });
    }
    onClick(c, "InformationPopup/OkButton", [this] { hideInformationPopup(); });
    onClick(c, "QuitPopup/NoButton", [this] { hideQuitPopup(); });
    onClick(c, "QuitPopup/YesButton", [this] { Quit(); });
    // OK sends 0 and runs no action; the options send 1 and 2, which hideToastPopup matches to
    // OnToastAction1 and OnToastAction2.
    onClick(c, "ToastPopup/OK", [this] { hideToastPopup(0); });
    onClick(c, "ToastPopup/Options/Option1", [this] { hideToastPopup(1); });
    onClick(c, "ToastPopup/Options/Option2", [this] { hideToastPopup(2); });
    onClick(c, "HintPopup/CloseButton", [this] { hideHintPopup(); });
    wirePopups();
}

void GameScript::wirePopups() {
    for (const char* name : {"NewGamePopup", "AutoCompletePopup", "NoMoreMoveRandomPopup",
                             "WinPopupPortrait", "WinPopupLandscape", "InformationPopup",
                             "QuitPopup", "ToastPopup", "HintPopup"}) {
        Element& w = engine_.canvas().get(name);
        // The check lets this run again without adding a second behaviour. Both win variants get
        // bigPopup, since both names start with WinPopup.
        if (!w.behaviour<GenericPopup>()) {
            auto* g = w.addBehaviour<GenericPopup>(*this);
            g->bigPopup = std::string(name).starts_with("WinPopup");
        }
    }
    // The new-game popup slides to its marker rather than being fitted.
    engine_.canvas().get("NewGamePopup").behaviour<GenericPopup>()->listenToNeedCheckScaleAndPosition = false;
    // Rewarded videos are not part of the game yet: no button to ask for one.
    engine_.canvas().get("HintPopup/HintButton").setActive(false);
}

void GameScript::Quit() {
    // Comes before the quit callback, after which there may be no chance to run it. The callback
    // is optional; without it this method simply returns.
    OnApplicationQuit();
    if (services_.quitApplication) services_.quitApplication();
}

}  // namespace tw
