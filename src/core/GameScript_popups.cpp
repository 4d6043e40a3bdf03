// The popups of the table built so far: the information popup that explains
// a refused turn-over and the quit question of the back key. Opening one
// dims the table, pauses the clock (time scale 0) and switches card input
// off; its animations run on real time.
#include "core/CardInput.h"
#include "core/GameScript.h"

namespace tw {

namespace {
constexpr float kPopupTime = 0.25f;
}

void GameScript::showPopup(Popup id, Element& popup) {
    currentPopup = id;
    Element& grey = engine_.canvas().get("GrayBackground");
    grey.setActive(true);
    popup.setActive(true);
    popup.setLocalScale({0.6f, 0.6f, 1});
    engine_.tweens.cancel(popup);
    engine_.tweens.scale(popup, {1, 1, 1}, kPopupTime).ease(Ease::easeOutBack).realtime();
    engine_.time.timeScale = 0;
    setCardsAndPileDeckEnable(false);
}

void GameScript::hidePopup(Element& popup) {
    engine_.tweens.cancel(popup);
    popup.setActive(false);
    engine_.canvas().get("GrayBackground").setActive(false);
    currentPopup = Popup::none;
    engine_.time.timeScale = 1;
    if (gameState == GameState::playing) setCardsAndPileDeckEnable(true);
}

void GameScript::showInformationPopup() {
    if (currentPopup != Popup::none) return;
    showPopup(Popup::information, engine_.canvas().get("InformationPopup"));
}

void GameScript::showQuitPopupFromBackButton() {
    if (hintCancelled || !HUDEnable || autoCompleting) return;
    ClickInSound();
    showPopup(Popup::quit, engine_.canvas().get("QuitPopup"));
}

void GameScript::hideCurrentPopup() {
    switch (currentPopup) {
        case Popup::information:
            hidePopup(engine_.canvas().get("InformationPopup"));
            break;
        case Popup::quit:
            hidePopup(engine_.canvas().get("QuitPopup"));
            break;
        default:
            break;
    }
}

void GameScript::Quit() {
    OnApplicationQuit();
    if (services_.quitApplication) services_.quitApplication();
}

void GameScript::wireButtons() {
    auto onClick = [&](Element& root, const char* path, std::function<void()> action) {
        Element& el = root.get(path);
        auto* b = el.behaviour<Button>();
        if (!b) throw SceneError("element '" + el.path() + "' is not a button");
        b->onClick = [this, action = std::move(action)] {
            ClickOutSound();
            action();
        };
    };
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        onClick(engine_.canvas().get(panel), "UndoButton", [this] { UndoMove(); });
    }
    Element& canvas = engine_.canvas();
    onClick(canvas, "InformationPopup/OkButton", [this] { hideCurrentPopup(); });
    onClick(canvas, "QuitPopup/NoButton", [this] { hideCurrentPopup(); });
    onClick(canvas, "QuitPopup/YesButton", [this] { Quit(); });
}

}  // namespace tw
