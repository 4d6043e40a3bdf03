// Table layout: the camera fit, where the thirteen piles stand in portrait
// and landscape, and the spacing of the cards in a column.
#include <cmath>

#include "core/CardInput.h"
#include "core/GameScript.h"

namespace tw {

namespace {

constexpr float kRatioModel = 16.f / 9.f;
constexpr float kOrthoLandscapeModel = 3.46f;
constexpr float kCardHeightPortrait = 2.3076f;
constexpr float kCardHeightLandscape = 1.2816f;
constexpr Vec3 kScalePortrait{0.126f, 0.3205f, 0.82f};
constexpr Vec3 kScaleLandscape{0.07f, 0.178f, 0.82f};
constexpr float kPileZ = -0.01f;
constexpr float kDiffY = 2.8f;

float rectHeight(const Element& e) { return e.rect() ? e.rect()->sizeDelta.y : 0.f; }
float rectWidth(const Element& e) { return e.rect() ? e.rect()->sizeDelta.x : 0.f; }

}  // namespace

void GameScript::UpdateResolution() {
    screenWidth = engine_.screenWidth();
    screenHeight = engine_.screenHeight();
    const float a = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    Camera& cam = engine_.camera;
    cam.screenWidth = screenWidth;
    cam.screenHeight = screenHeight;
    const bool wideLandscape = screenHeight < screenWidth && a >= kRatioModel;
    const float s = wideLandscape ? kOrthoLandscapeModel : kOrthoLandscapeModel * kRatioModel / a;
    cam.orthographicSize = s;
    Vec3 pos = backgroundTable->localPosition();
    Element& overlay = engine_.world().get("HintOverlay");
    if (wideLandscape) {
        // Keep the 16:9 picture's shape, cover the width, top edge on the screen's top.
        backgroundTable->setLocalScale({a * 2 * s + 0.1f, a * 2 * s / kRatioModel + 0.1f, 1});
        // At a = 2 the picture is about 13.84 by 7.785 while the view is 6.92 high; moving it down
        // by half the excess, about 0.43, puts the surplus below the screen.
        backgroundTable->setLocalPosition({0, -(a * 2 * s / kRatioModel - 2 * s) / 2, pos.z});
        overlay.setLocalScale(backgroundTable->localScale());
    } else if (screenHeight < screenWidth) {
        backgroundTable->setLocalScale({2 * s * kRatioModel + 0.1f, 2 * s + 0.1f, 1});
        backgroundTable->setLocalPosition({0, 0, pos.z});
        overlay.setLocalScale(backgroundTable->localScale());
    } else {
        backgroundTable->setLocalScale({2 * s * kRatioModel, 2 * s + 0.1f, 1});
        backgroundTable->setLocalPosition({0, 0, pos.z});
        overlay.setLocalScale(backgroundTable->localScale());
    }
}

// Turns the banner, margin and bar heights into world positions. It reads screenHeight and the
// camera size, so UpdateResolution has to come first, and the piles are then placed from the
// startY it leaves.
void GameScript::setTopSpacesInPixelAndLeaderboardPossible(bool landscapeLayout) {
    Element& info = landscapeLayout ? *infoLandscape : *infoPortrait;
    const float H = static_cast<float>(screenHeight);
    const float W = static_cast<float>(screenWidth);
    const float C = engine_.canvasMetrics().size.y;
    const float s = engine_.camera.orthographicSize;
    // The tall banner needs 728 dp of width and may take at most 15% of the height. 1080 x 1920 at
    // density 3 fails, as 2184 > 1080, and gets 50 dp.
    leaderboardPossible = 728 * density <= W && 90 * density <= 0.15f * H;
    const float P = leaderboardPossible ? 90.f : 50.f;  // banner height, dp
    const float k = H / C;                              // pixels per canvas unit
    const float m = 8 * k / density;                    // the 8-unit margin, dp
    const float g = rectHeight(info);
    const float h = landscapeLayout ? kCardHeightLandscape : kCardHeightPortrait;
    info.editRect().anchoredPosition.y = -density * C * (m + P) / H;
    bannerLimitY = 0;
    // A depth of d pixels from the top lies at s - 2 * s * d / H. Here d spans banner, margin, bar
    // and margin, and h / 2 puts the card's upper edge there. With k = 1, density 3, P = 50, a bar
    // of 80 and H = 1920, d is 246; s = 10.94 then gives about 6.98.
    startY = s - 2 * s * ((2 * m + P) * density + k * g) / H - h / 2;
    bannerLimitY = s - 2 * s * (m + P) * density / H - h / 2;
    if (!landscapeLayout) {
        Element& logo = engine_.canvas().get("logo");
        logo.setActive(true);
        logo.editRect().anchoredPosition.y = -P * density * C / (2 * H);
        logo.editRect().sizeDelta.y = P * density * C / H;
        // The panel's canvas height in world units; CheckCardYSpace keeps portrait columns above
        // this strip.
        spacePanelPortrait = k * rectHeight(engine_.canvas().get("panelPortrait")) * 2 * s / H;
    }
}

void GameScript::setOrientationToLandscape() {
    sendEvent("SET_ORIENTATION_LANDSCAPE");
    // Ghosts glide towards positions of the old layout, so the pass ends before the piles move.
    QuitHintMode();
    // Set before the spacing is looked up, because cardVisibleYSpaceForCurrentCardSet and
    // CheckCardYSpace read this flag.
    landscape = true;
    setTopSpacesInPixelAndLeaderboardPossible(true);
    const float s = engine_.camera.orthographicSize;

    defaultCardHideYSpace = 0.13f;
    defaultCardVisibleYSpace = cardVisibleYSpaceForCurrentCardSet();
    cardWasteXSpace = 0.29f;

    const float r = 2 * s * engine_.camera.aspect();
    Element& panel = engine_.canvas().get("panelLandscape");
    const float p = r * (rectWidth(panel) / engine_.canvasMetrics().size.x);
    // u is the middle of the gap between the side panel and the first column, where the
    // foundations stand. In a 16:9 view 12.3 wide with a panel taking a tenth of it, the gap runs
    // from about -4.92 to -3.648 and u is about -4.28.
    const float u0 = -3.2f - 0.896f / 2;
    const float u = (u0 + (-r / 2 + p)) / 2;

    const float hand = isRightHand ? 1.f : -1.f;
    deckPile->element->setLocalPosition({5.6f * hand, startY, kPileZ});
    float wasteX = 4.4f * hand;
    // updateCardsAndPiles starts the fan two steps to the left, 2 * 0.29 = 0.58, so a pile at
    // -3.82 puts the leftmost card at -4.4, clear of the stock at -5.6.
    if (!isRightHand && cardsToDraw == 3) wasteX = -3.82f;
    wastePile->element->setLocalPosition({wasteX, startY, kPileZ});
    static constexpr float kTableX[7] = {-3.2f, -2.25f, -1.3f, -0.35f, 0.6f, 1.55f, 2.5f};
    for (int i = 0; i < 7; ++i) {
        // The shift of 0.7 turns the range -3.2 to 2.5 into -2.5 to 3.2, its mirror image.
        const float x = isRightHand ? kTableX[i] : kTableX[i] + 0.7f;
        tablePile[i]->element->setLocalPosition({x, startY, kPileZ});
    }
    // Diamond, heart, spade, club stand top to bottom as diamond, spade, heart, club.
    static constexpr float kSuitDy[4] = {0, 2.64f, 1.32f, 3.96f};
    for (int i = 0; i < 4; ++i) {
        suitPile[i]->element->setLocalPosition({u * hand, startY - kSuitDy[i], kPileZ});
    }
    // Cards are placed from their piles' positions, so the piles must stand first.
    updateCardsAndPiles(true);

    engine_.canvas().get("panelPortrait").setActive(false);
    engine_.canvas().get("gameModePortrait").setActive(false);
    engine_.canvas().get("logo").setActive(false);  // the logo sits in the portrait banner space
    panel.setActive(true);
    engine_.canvas().get("gameModeLandscape").setActive(true);
    infoPortrait->setActive(false);
    infoLandscape->setActive(showScoreBar && !hideScoreBarForPopup);
    pointDisplaysAt(*infoLandscape);
    UpdatePopupsAfterOrientationChange();
}

void GameScript::setOrientationToPortrait() {
    sendEvent("SET_ORIENTATION_PORTRAIT");
    QuitHintMode();
    landscape = false;
    defaultCardHideYSpace = 0.25f;
    defaultCardVisibleYSpace = cardVisibleYSpaceForCurrentCardSet();
    cardWasteXSpace = 0.52f;

    setTopSpacesInPixelAndLeaderboardPossible(false);

    static constexpr float kTableX[7] = {-5.12f, -3.42f, -1.72f, -0.02f, 1.68f, 3.38f, 5.08f};
    for (int i = 0; i < 7; ++i) {
        tablePile[i]->element->setLocalPosition({kTableX[i], startY - kDiffY, kPileZ});
    }
    const float hand = isRightHand ? 1.f : -1.f;
    deckPile->element->setLocalPosition({5.08f * hand, startY, kPileZ});
    float wasteX = 3.0f * hand;
    if (!isRightHand && cardsToDraw == 3) wasteX = -2.06f;
    wastePile->element->setLocalPosition({wasteX, startY, kPileZ});
    static constexpr float kSuitRight[4] = {-5.12f, -1.72f, -3.42f, -0.02f};  // D, H, S, C
    static constexpr float kSuitLeft[4] = {0.02f, 3.42f, 1.72f, 5.12f};
    for (int i = 0; i < 4; ++i) {
        // The left-handed row is the right-handed one moved 5.14 to the right, so the suits keep
        // their order from left to right.
        const float x = isRightHand ? kSuitRight[i] : kSuitLeft[i];
        suitPile[i]->element->setLocalPosition({x, startY, kPileZ});
    }
    updateCardsAndPiles(false);

    engine_.canvas().get("panelLandscape").setActive(false);
    engine_.canvas().get("gameModeLandscape").setActive(false);
    engine_.canvas().get("panelPortrait").setActive(true);
    engine_.canvas().get("gameModePortrait").setActive(true);
    infoLandscape->setActive(false);
    infoPortrait->setActive(showScoreBar && !hideScoreBarForPopup);
    pointDisplaysAt(*infoPortrait);
    UpdatePopupsAfterOrientationChange();
}

void GameScript::UpdatePopupsAfterOrientationChange() {
    // The win popup exists twice: the shown variant follows the orientation.
    Element& from = engine_.canvas().get(landscape ? "WinPopupPortrait" : "WinPopupLandscape");
    Element& to = engine_.canvas().get(landscape ? "WinPopupLandscape" : "WinPopupPortrait");
    if (from.activeSelf()) {
        engine_.tweens.cancel(from);
        from.setActive(false);
        // showWinPopup fills only the variant for the orientation at that moment, so the texts are
        // carried over before the other one is shown.
        for (const char* t : {"ScoreText", "MovesText", "TimeText"}) to.get(t).setString(from.get(t).text()->text);
        to.setActive(true);
    }
    if (currentPopup == Popup::newgame) {
        Element& popup = engine_.canvas().get("NewGamePopup");
        engine_.tweens.cancel(popup);
        Vec2 target = engine_.canvas().get("NewGamePopupDefaultPosition").rect()->anchoredPosition;
        if (landscape) target.y -= 100;
        popup.editRect().anchoredPosition = target;
    }
    raisePopupNeedCheckScaleAndPosition();
}

void GameScript::pointDisplaysAt(Element& info) {
    scoreDisplay = &info.get("ScoreText");
    moveDisplay = &info.get("MoveText");
    timeDisplay = &info.get("TimeText");
    UpdateAllDisplays();
}

void GameScript::updateCardsAndPiles(bool landscapeLayout) {
    // A drag in progress ends before the cards are placed.
    for (DragCard* h : dragHandlers) {
        if (h->carrying()) h->release();
    }
    const Vec3 scale = landscapeLayout ? kScaleLandscape : kScalePortrait;
    const bool offTable = gameState == GameState::gamewon || gameState == GameState::afterSolving;
    for (Pile* pile : pileList) {
        pile->element->setLocalScale(scale);
        pile->cardVisibleYSpace = defaultCardVisibleYSpace;
        pile->cardHideYSpace = defaultCardHideYSpace;
        CheckCardYSpace(*pile, false, false);
        const Vec3 p = pile->position();
        float offset = 0;
        for (Card* card : pile->cards) {
            card->cancelAllMoves();
            float x = p.x;
            // Waste cards start at the leftmost fan position: 0.58 left of the pile when drawing
            // three in landscape, and no shift at all when drawing one.
            if (pile->kind == PileKind::waste) x -= cardWasteXSpace * static_cast<float>(cardsToDraw - 1);
            const float y = pile->kind == PileKind::table ? p.y - offset : p.y;
            const float z = card->destinationPosition.z;
            if (offTable) {
                engine_.tweens.cancel(*card->element);
                // Once the game is won the cards are parked far off the view, but
                // destinationPosition below still receives their place on the table.
                card->element->setLocalPosition({50, 50, 0});
            } else {
                card->element->setLocalPosition({x, y, z});
            }
            card->destinationPosition = card->previousPosition = {x, y, z};
            card->element->setLocalScale(scale);
            offset += card->frontVisible ? pile->cardVisibleYSpace : pile->cardHideYSpace;
        }
    }
    // Drawing three: the top cards of the waste fan out to the left of its top card.
    if (cardsToDraw == 3 && wastePile->count() > 0 && nbVisibleCardOnWaste > 1 && !offTable) {
        // With three visible, the top card moves two steps right to the pile's own x, the next one
        // step, and the third stays. With two visible the top card moves one step, so a short draw
        // keeps to the left.
        const int n = nbVisibleCardOnWaste - 1;
        const int top = wastePile->count() - 1;
        for (int i = 0; i < n && top - i >= 0; ++i) {
            Card* c = wastePile->cards[static_cast<size_t>(top - i)];
            Vec3 d = c->destinationPosition;
            d.x += static_cast<float>(n - i) * cardWasteXSpace;
            c->destinationPosition = d;
            c->element->setLocalPosition(d);
        }
    }
}

// Tightens the face-up spacing when a column would run past the lower limit, and restores the
// default once it fits again. Face-down cards keep their spacing.
void GameScript::CheckCardYSpace(Pile& pile, bool withAnimation, bool forceAnimation) {
    if (pile.count() == 0) return;
    int V = 0, D = 0;
    pile.getVisibleCard(V, D);
    const float s = engine_.camera.orthographicSize;
    const float B = landscape ? 0.f : spacePanelPortrait;
    const float y0 = landscape ? startY : startY - kDiffY;
    const float hv = defaultCardVisibleYSpace, hd = defaultCardHideYSpace;
    // In landscape with startY 2, s 3.46, hv 0.5045, hd 0.13, D = 6 and V = 13, the last card
    // would stand at 2 - 0.78 - 6.054 = -4.834, below -3.46, so the step becomes (2 + 3.46 - 0.78)
    // / 12 = 0.39.
    const bool fits = y0 - hd * static_cast<float>(D) - hv * static_cast<float>(V - 1) >= B - s;
    if (fits) {
        if (pile.cardVisibleYSpace != hv) {
            pile.cardVisibleYSpace = hv;
        } else if (!(withAnimation && forceAnimation)) {
            return;
        }
    } else if (V != 1) {
        // V - 1 is the divisor, so a single face-up card skips this and keeps the spacing it had.
        pile.cardVisibleYSpace = (y0 + s - B - hd * static_cast<float>(D)) / static_cast<float>(V - 1);
    }
    if (!withAnimation) return;
    const Vec3 p = pile.position();
    float offset = 0;
    for (Card* card : pile.cards) {
        card->cancelAllMoves();
        card->destinationPosition = {p.x, p.y - offset, card->destinationPosition.z};
        card->currentMove = engine_.tweens.move(*card->element, card->destinationPosition, moveTime)
                                .ease(Ease::easeOutQuint)
                                .realtime()
                                .onComplete([card] { card->moveDone(); });
        offset += card->frontVisible ? pile.cardVisibleYSpace : pile.cardHideYSpace;
    }
}

// Accepts 1 to 8, doubled digits such as 33 and tripled ones such as 444, with a wider step for
// each group. Other numbers give 0, which would stack face-up cards exactly on each other.
float GameScript::cardVisibleYSpaceForCurrentCardSet() const {
    const int c = cardSet;
    if (c >= 1 && c <= 8) return landscape ? 0.34f : 0.62f;
    if (c >= 11 && c <= 88 && c % 11 == 0) return landscape ? 0.427f : 0.78f;
    if (c >= 111 && c <= 888 && c % 111 == 0) return landscape ? 0.5045f : 0.92f;
    return 0;
}

}  // namespace tw
