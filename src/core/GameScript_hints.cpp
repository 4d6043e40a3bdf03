// Hint mode: the useful moves played back as ghost cards gliding over the
// darkened table while the game stands still, then the stock hint. The
// table itself never changes; any press ends the pass.
#include "core/GameScript.h"

namespace tw {

namespace {

constexpr float kOverlayAlpha = 114.f / 255;
constexpr Ease kHintEase = Ease::easeInOutQuad;

// The catcher over everything while a pass runs: a press anywhere ends it,
// and the same tap reaches no button beneath.
class HintCatcher : public PointerHandler {
public:
    explicit HintCatcher(GameScript& g) : game_(g) {}
    void onPointerDown(const PointerEvent&) override {
        // Outside a pass the press is ignored and hintCancelled stays as it was. During one, the
        // flag goes up after QuitHintMode; while it is set, EnterHintMode, UndoMove, showNewGame
        // and showQuitPopupFromBackButton return at once, so the tap that ended the pass starts
        // none of them.
        if (!game_.hintModeOn) return;
        game_.QuitHintMode();
        game_.hintCancelled = true;
    }

private:
    GameScript& game_;
};

}  // namespace

void GameScript::UpdateHintCountDisplay() {
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        engine_.canvas().get(panel).get("HintButton/Counter/Number")
            .setString(hintCount <= 0 ? "+" : std::to_string(hintCount));
    }
}

void GameScript::UpdateHintDisplay() {
    const bool shown = hintLimitActivated && gameMode == GameMode::dailyChallenge;
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        engine_.canvas().get(panel).get("HintButton/Counter").setActive(shown);
    }
}

void GameScript::EnterHintMode() {
    if (!HUDEnable || hintModeOn) return;
    if (hintCancelled || gameState != GameState::playing) return;
    // Any running animation refuses the pass, but the auto-complete button's pulse.
    const size_t running = engine_.tweens.activeCount();
    const bool pulsing = engine_.tweens.isRunning(autoCompletePulse_);
    // The pulse alone counts 1, and 1 > 1 is false, so the pass goes on; with a card still moving
    // as well the count is 2 and the pass is refused.
    if (running > (pulsing ? 1u : 0u)) return;
    if (pulsing) {
        stopAutoCompletePulse();
        autoCompleteButtonWasAnimated = true;
    }
    if (noMoreMove) {
        showNoMoreMovePopup();
        return;
    }
    const bool daily = gameMode == GameMode::dailyChallenge;
    if (daily && hintCount < 1 && hintLimitActivated) {
        showHintPopup();
        return;
    }
    // With game time at 0 the tweens of the pass have to run on real time; one without realtime()
    // would stand still.
    engine_.time.timeScale = 0;
    sendEvent(daily ? "ENTER_HINT_MODE_DAILY" : "ENTER_HINT_MODE_RANDOM");
    hintModeOn = true;

    Element& overlay = engine_.world().get("HintOverlay");
    overlay.setTint({0, 0, 0, 0});
    overlay.setActive(true);
    engine_.tweens.cancel(overlay);
    overlayFade_ = engine_.tweens.color(overlay, {0, 0, 0, kOverlayAlpha}, 0.4f).ease(kHintEase).realtime().id();
    Element& catcher = engine_.canvas().get("HintCatcher");
    // Added on the first pass and reused later, so one press is handled once.
    if (!catcher.behaviour<HintCatcher>()) catcher.addBehaviour<HintCatcher>(*this);
    catcher.setActive(true);
    switchGUIToDarkColorMode(true, 0);

    emptySpaceBeforeReverseFoundationCheck = 0;
    kingSpaceBeforeReverseFoundationCheck = 0;
    for (const pileTable* p : tablePile) {
        if (p->count() == 0) ++emptySpaceBeforeReverseFoundationCheck;
        else if (p->firstCard()->rang == Card::King) ++kingSpaceBeforeReverseFoundationCheck;
    }
    const std::vector<HintView> moves = currentHintMoves();
    presentHints(moves);
    // A hint is charged only when there were card moves to show. A pass with nothing but the stock
    // hint leaves hintCount alone.
    if (!moves.empty() && daily && hintLimitActivated) {
        hintCount -= 1;
        UpdateHintCountDisplay();
    }
}

// The whole pass is queued up front, with delay as the running start time. It begins at 0.42 s,
// just after the 0.4 s darkening. Within a move's 1.8 s slot the ghosts fade in until 0.3, glide
// from 0.5 to 1.1 and are gone at 1.6.
void GameScript::presentHints(const std::vector<HintView>& moves) {
    Tweens& tw = engine_.tweens;
    float delay = 0.42f;
    auto ghostOf = [&](const Card& c) -> Card& {
        // hintCardList owns the ghosts through unique_ptr, so references to them stay valid while
        // the vector grows. Alpha 0 hides a ghost until its delayed fade-in.
        hintCardList.push_back(std::make_unique<Card>(c, *this, true));
        Card& g = *hintCardList.back();
        g.element->setAlpha(0);
        return g;
    };
    for (const HintView& m : moves) {
        float s = 0;
        for (const Card* c : m.cards) {
            Card& g = ghostOf(*c);
            const float z = g.element->localPosition().z;
            tw.alpha(*g.element, 1, 0.3f).ease(kHintEase).delay(delay).realtime();
            // s lowers each following card of a run by one step: at a step of 0.34 the third lands
            // 0.68 below m.offset. The ghost keeps its own z, so gliding does not change its
            // depth.
            tw.move(*g.element, {m.offset.x, m.offset.y - s, z}, 0.6f).ease(kHintEase).delay(delay + 0.5f).realtime();
            tw.alpha(*g.element, 0, 0.3f).ease(kHintEase).delay(delay + 1.3f).realtime();
            s += m.cardVisibleYSpace;
        }
        delay += 1.8f;
    }
    const int stock = currentStockHint();
    // Answer 2 is given only with cards on the waste, so lastCard has one to return. Its ghost
    // stands on the empty stock and wears the hint picture in place of a card face.
    if (stock == 2) {
        Card& g = ghostOf(*wastePile->lastCard());
        const Vec3 at = deckPile->position();
        g.element->setLocalPosition({at.x, at.y, g.element->localPosition().z});
        g.changeFrontTexture("Textures/Piles/emptyPileDeckHint");
        tw.alpha(*g.element, 0.85f, 0.35f).ease(kHintEase).delay(delay).pingPong(3).realtime();
        delay += 2.3f;
    } else if (stock == 1) {
        Card& g = ghostOf(*deckPile->lastCard());
        const Vec3 to = wastePile->position();
        tw.alpha(*g.element, 1, 0.3f).ease(kHintEase).delay(delay).realtime();
        tw.move(*g.element, {to.x, to.y, g.element->localPosition().z}, 0.6f).ease(kHintEase).delay(delay + 0.3f).realtime();
        tw.alpha(*g.element, 0, 0.3f).ease(kHintEase).delay(delay + 1.1f).realtime();
        // This reaches only the start of the ghost's fade-out, so the table brightens while the
        // ghost disappears.
        delay += 1.1f;
    }
    Element& overlay = engine_.world().get("HintOverlay");
    // The end of this fade ends the pass through QuitHintMode. With two moves and a stock draw it
    // starts at 0.42 + 3.6 + 1.1 = 5.12 s; with nothing to show, at 0.42 s.
    overlayFade_ = tw.color(overlay, {0, 0, 0, 0}, 0.4f)
                       .ease(kHintEase)
                       .delay(delay)
                       .realtime()
                       .onComplete([this] { QuitHintMode(); })
                       .id();
    switchGUIToNormalColorMode(true, delay);
}

// 0 means no stock hint, 1 a draw, 2 turning the waste over. In Vegas scoring, 2 needs a
// vegasWaste of at least 1, matching turnDeck, which refuses at 0 or below.
int GameScript::currentStockHint() {
    if (deckPile->count() == 0 && wastePile->count() > 0) {
        return (!vegasScoring || vegasWaste >= 1) ? 2 : 0;
    }
    return deckPile->count() > 0 ? 1 : 0;
}

void GameScript::QuitHintMode() {
    if (!hintModeOn) return;
    // Cancelled before the list is cleared, so no tween is left holding an element that its ghost
    // has destroyed.
    for (auto& g : hintCardList) engine_.tweens.cancel(*g->element);
    hintCardList.clear();  // each ghost destroys its element
    Element& overlay = engine_.world().get("HintOverlay");
    engine_.tweens.cancel(overlay);
    overlayFade_ = kNoTween;
    overlay.setActive(false);
    engine_.canvas().get("HintCatcher").setActive(false);
    cancelGUIColorChange();
    // Cancelling leaves the colours wherever the fades had got to, so the normal ones are set at
    // once.
    setGUIColors(false, false, 0);
    if (autoCompleteButtonWasAnimated) {
        autoCompleteButtonWasAnimated = false;
        startAutoCompletePulse();
    }
    hintModeOn = false;
    engine_.time.timeScale = 1;
}

void GameScript::switchGUIToDarkColorMode(bool animated, float delay) { setGUIColors(true, animated, delay); }
void GameScript::switchGUIToNormalColorMode(bool animated, float delay) { setGUIColors(false, animated, delay); }

void GameScript::cancelGUIColorChange() {
    for (TweenId id : colourTweens_) engine_.tweens.cancel(id);
    colourTweens_.clear();
}

void GameScript::setGUIColors(bool dark, bool animated, float delay) {
    // Animated changes keep their tween ids so that cancelGUIColorChange can stop them, those
    // still waiting out their delay included. Without animation a sprite is tinted, and only an
    // element with no sprite gets a text colour.
    auto apply = [&](Element& e, float grey, float alpha) {
        const Color c{grey, grey, grey, alpha};
        if (animated) {
            colourTweens_.push_back(
                engine_.tweens.color(e, c, 0.4f).ease(kHintEase).delay(delay).realtime().id());
        } else if (e.sprite()) {
            e.setTint(c);
        } else if (e.text()) {
            e.setTextColor(c);
        }
    };
    const float bar = dark ? 140.f / 255 : 236.f / 255;
    for (Element* info : {infoPortrait, infoLandscape}) {
        for (const char* t : {"TimeText", "ScoreText", "MoveText"}) apply(info->get(t), bar, 1);
    }
    for (const char* panel : {"gameModePortrait", "gameModeLandscape"}) {
        Element& p = engine_.canvas().get(panel);
        for (const char* t : {"RandomText", "DailyText"}) apply(p.get(t), bar, 164.f / 255);
    }
    const float button = dark ? 130.f / 255 : 236.f / 255;
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        Element& p = engine_.canvas().get(panel);
        for (const char* b : {"AutoCompleteButton", "NewGameButton", "UndoButton", "HintButton"}) {
            apply(p.get(b), button, 1);
            apply(p.get(b).get("Text"), button, 1);
        }
    }
}

}  // namespace tw
