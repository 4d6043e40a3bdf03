// The end of a game: the win and what it books and shows, the offer and the
// cascade of auto-completion, and the detection of a game with no useful
// move left.
#include <algorithm>
#include <optional>

#include "core/GameScript.h"
#include "platform/services/Log.h"

namespace tw {

// Recognises the end of a game and carries out what follows from it. A win means 13 cards on each
// foundation, but autoComplete fills the foundations at once while the cards are still flying, so
// the answer stays false until endOfAutoComplete lowers autoCompleting. Won then adds the time
// bonus, books the records and starts the closing animation. The offer of auto-completion depends
// on offerStands, which the two check methods turn into button states. The last two methods look
// for a stuck game and only raise flags for the popup.
bool GameScript::checkIfGameWon() const {
    if (autoCompleting) return false;
    return std::all_of(suitPile.begin(), suitPile.end(), [](const pileSuit* p) { return p->count() == 13; });
}

namespace {
// Totals rise by one per game, so a test for equality reports each milestone on exactly that game:
// the 3rd and the 5th send an event, the 4th does not.
constexpr int kGamesPlayedMilestones[] = {3, 5, 10, 15, 20, 25, 35, 50, 75, 90, 100, 250, 500, 750, 1000};
constexpr int kGamesWonMilestones[] = {1, 3, 5, 7, 10, 15, 20, 25, 35, 50, 75, 90, 100, 250, 500, 750, 1000};
}  // namespace

// Reached through resetGameValues, so a replay counts as a game played too. Any draw setting other
// than 1 goes to the second counter.
void GameScript::countGamePlayed() {
    gamesPlayedTotal += 1;
    for (int m : kGamesPlayedMilestones) {
        if (gamesPlayedTotal == m) {
            sendEvent("games_played_" + std::to_string(m));
            break;
        }
    }
    (cardsToDraw == 1 ? gamesPlayed1 : gamesPlayed3) += 1;
}

void GameScript::bookWinStatistics() {
    isGameWon = true;
    gamesWonTotal += 1;
    for (int m : kGamesWonMilestones) {
        if (gamesWonTotal == m) {
            sendEvent("games_won_" + std::to_string(m));
            break;
        }
    }
    const bool one = cardsToDraw == 1;
    (one ? gamesWon1 : gamesWon3) += 1;
    // Records are kept apart for draw one and the other setting. Binding references here lets the
    // comparisons below write straight into the right set.
    int32_t& bestVegas = one ? bestVegasScore1 : bestVegasScore3;
    int32_t& bestScore = one ? bestScore1 : bestScore3;
    int32_t& bestMoves = one ? bestMoves1 : bestMoves3;
    int32_t& bestTime = one ? bestTime1 : bestTime3;
    newBestScore = newBestMoves = newBestTime = false;
    if (vegasScoring) {
        if (vegasScore > bestVegas) {
            bestVegas = vegasScore;
            newBestScore = true;
        }
    } else if (score > bestScore) {
        bestScore = score;
        newBestScore = true;
    }
    // Zero stands for no record yet, so the first win is taken whatever its figure. After that
    // only a lower count wins: with 120 stored, 119 replaces it and 120 does not.
    if (bestMoves == 0 || move < bestMoves) {
        bestMoves = move;
        newBestMoves = true;
    }
    if (bestTime == 0 || actualTime < bestTime) {
        bestTime = actualTime;
        newBestTime = true;
    }
}

void GameScript::Won() {
    setCardsAndPileDeckEnable(false);
    stopAutoCompletePulse();
    // A faster win earns more: 140 seconds adds 700000 / 140 = 5000. The test avoids a division by
    // zero, and the bonus must be in before bookWinStatistics compares the score.
    if (actualTime != 0) score += 700000 / actualTime;
    UpdateScoreDisplay();
    // A full code is 52 cards of two characters, sent as two halves of 26 cards each. With any
    // other length both halves are sent empty.
    const bool full = gameCode.size() == 104;
    sendEvent("WIN_RANDOM", {{"GAMECODE_PART1", full ? gameCode.substr(0, 52) : ""},
                             {"GAMECODE_PART2", full ? gameCode.substr(52) : ""},
                             {"MAGIC_USED", "0"},
                             {"TIME", std::to_string(actualTime)},
                             {"MOVES", std::to_string(move)},
                             {"UNDO", std::to_string(undoMoveCount)},
                             {"SCORE", std::to_string(score)},
                             {"CARDS_TO_DRAW", std::to_string(cardsToDraw)},
                             {"VEGAS_SCORE", std::to_string(vegasScore)},
                             {"VEGAS_SCORING", boolParam(vegasScoring)},
                             {"VEGAS_CUMULATIVE", boolParam(vegasCumulative)}});
    gameState = GameState::gamewon;
    SetExclusiveInGameHUDEnable(false);
    bookWinStatistics();
    challengeAlreadyDone = false;
    showWinPopup(true, !challengeAlreadyDone);
    engine_.routines.start(endAnimation(), this);
    autoCompletingUsed = false;
}

// Queues all the tweens in one go and ends without waiting for them; the delays alone space the
// cards out.
Routine GameScript::endAnimation() {
    // The foundations fly off the table, the Kings first, one card every 2 s.
    static constexpr int kOrder[4] = {3, 2, 1, 0};  // club, spade, heart, diamond
    for (int k = 0; k < 4; ++k) {
        pileSuit& p = *suitPile[kOrder[k]];
        // This turns the pile's own list round, so afterwards the King is first and the Ace last.
        std::reverse(p.cards.begin(), p.cards.end());
        const float start = 0.5f * static_cast<float>(k);
        for (size_t i = 0; i < p.cards.size(); ++i) {
            Card* c = p.cards[i];
            Vec3 to{0, 0, c->element->localPosition().z - 1};
            if (landscape) {
                to.x = isRightHand ? 15.f : -15.f;
                to.y = static_cast<float>(services_.random.range(-15, 15));
            } else {
                to.x = static_cast<float>(services_.random.range(-20, 20));
                to.y = -20;
            }
            c->cancelAllMoves();
            // The suits interleave: Kings leave at 0, 0.5, 1 and 1.5 s, then the first Queen at 2
            // s. The last Ace starts at 1.5 + 2 x 12 = 25.5 s and flies for 3 s.
            c->currentMove = engine_.tweens.move(*c->element, to, 3)
                                 .ease(Ease::easeInQuad)
                                 .delay(start + 2.f * static_cast<float>(i))
                                 .realtime()
                                 .id();
        }
    }
    co_return;
}

// ---- Auto-completion ----

bool GameScript::autoCompleteButtonShown() const {
    return engine_.canvas().get(landscape ? "panelLandscape/AutoCompleteButton" : "panelPortrait/AutoCompleteButton")
        .activeSelf();
}

// Tells whether the rest of the game can be offered as automatic. withFoundations also rules out a
// table whose foundations are already complete.
bool GameScript::offerStands(bool withFoundations) const {
    if (gameState != GameState::playing) return false;
    if (withFoundations && std::all_of(suitPile.begin(), suitPile.end(),
                                       [](const pileSuit* p) { return p->count() == 13; })) {
        return false;
    }
    if (cardsToDraw == 1) return nbHiddenCards == 0;
    // Draw three also wants stock and waste nearly used up: one card in the stock and none in the
    // waste passes, one in each does not.
    if (cardsToDraw == 3) return nbHiddenCards == 0 && deckPile->count() + wastePile->count() <= 1;
    return false;
}

// Cancelling can leave the button at a size between 1 and 1.1, so the scale is put back, in both
// panels because the layout may have changed since the pulse began.
void GameScript::stopAutoCompletePulse() {
    engine_.tweens.cancel(autoCompletePulse_);
    autoCompletePulse_ = kNoTween;
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        engine_.canvas().get(panel).get("AutoCompleteButton").setLocalScale({1, 1, 1});
    }
}

void GameScript::startAutoCompletePulse() {
    // Stop the old pulse first: its handle is overwritten below, and it could not be cancelled
    // afterwards.
    stopAutoCompletePulse();
    autoCompletePulse_ = engine_.tweens.scale(panelButton("AutoCompleteButton"), {1.1f, 1.1f, 1}, 0.3f)
                             .ease(Ease::easeInOutQuad)
                             .pingPong(-1)
                             .realtime()
                             .id();
}

static void showUndoOrAutoComplete(Engine& engine, bool autoComplete) {
    for (const char* panel : {"panelPortrait", "panelLandscape"}) {
        Element& p = engine.canvas().get(panel);
        p.get("UndoButton").setActive(!autoComplete);
        p.get("AutoCompleteButton").setActive(autoComplete);
    }
}

void GameScript::checkForAutoComplete() {
    if (!offerStands(true)) {
        stopAutoCompletePulse();
        showUndoOrAutoComplete(engine_, false);
        return;
    }
    // The visible button doubles as the mark that the offer was made, so the popup does not return
    // after each further move. resetGame hides the button, which allows a new offer.
    if (autoCompleteButtonShown()) return;
    showAutoCompletePopup();
    showUndoOrAutoComplete(engine_, true);
    startAutoCompletePulse();
}

void GameScript::checkForAutoCompleteWithoutPopup() {
    const bool stands = offerStands(false);
    if (!stands) stopAutoCompletePulse();
    showUndoOrAutoComplete(engine_, stands);
    if (stands) startAutoCompletePulse();
}

// An Ace goes only to the empty foundation of its suit; another card needs the same suit one rank
// lower on top, such as a 7 on a 6. The piles change at once, while movement, sound and score wait
// d seconds. Returns false, with nothing changed, if no foundation fits.
bool GameScript::SearchAndMoveCardTo(Card& card, Pile& from, float d) {
    pileSuit* target = nullptr;
    if (card.rang == Card::As) {
        if (suitPile[card.suit]->count() == 0) target = suitPile[card.suit];
    } else {
        for (pileSuit* p : suitPile) {
            const Card* top = p->lastCard();
            if (top && top->suit == card.suit && top->rang == card.rang - 1) target = p;
        }
    }
    if (!target) return false;
    // Game and delay are passed as arguments and not captured: the lambda object is gone after
    // this statement, but the coroutine frame keeps its parameters.
    engine_.routines.start(
        [](GameScript& g, float delay) -> Routine {
            co_await wait(delay);
            g.BonusSound();
            g.alterScore(+10);
            g.alterScoreVegas(+5);
            g.alterMove(+1);
        }(*this, d),
        this);
    card.moveToPile(*target, d, true);
    from.removeCard(&card);
    target->addCard(&card);
    // These totals run ahead of the delayed score and move updates above, so they hold the final
    // figures as soon as autoComplete returns.
    afterAutocompleteMoves += 1;
    afterAutocompleteScore += 10;
    afterAutocompleteVegasScore += 5;
    return true;
}

void GameScript::autoComplete() {
    if (hintCancelled || !HUDEnable || gameState != GameState::playing || autoCompleting) return;
    sendEvent("AUTOCOMPLETE_STARTED");
    stopAutoCompletePulse();
    if (currentPopup == Popup::autocomplete) hideAutoCompletePopup();
    setCardsAndPileDeckEnable(false);
    autoCompleting = true;
    afterAutocompleteMoves = move;
    afterAutocompleteScore = score;
    afterAutocompleteVegasScore = vegasScore;
    float d = 0;
    auto allEmpty = [&] {
        return deckPile->count() == 0 && wastePile->count() == 0 &&
               std::all_of(tablePile.begin(), tablePile.end(), [](const pileTable* p) { return p->count() == 0; });
    };
    // Every sweep sends at least the lowest card left home; the cap only
    // guards against a table that breaks that rule.
    for (int sweep = 0; sweep < 200 && !allEmpty(); ++sweep) {
        bool movedTable = false, movedAny = false;
        for (pileTable* p : tablePile) {
            if (Card* top = p->lastCard(); top && SearchAndMoveCardTo(*top, *p, d)) {
                d += 0.06f;
                movedTable = movedAny = true;
            }
        }
        // Waste and stock are tried only in a sweep that moved no column card, and give one card
        // at most. Any card in them may go, not just the top one.
        if (!movedTable && (deckPile->count() > 0 || wastePile->count() > 0)) {
            bool sent = false;
            // Walks a copy, because a successful send takes the card out of the waste's own list.
            for (Card* c : std::vector<Card*>(wastePile->cards)) {
                if (SearchAndMoveCardTo(*c, *wastePile, d)) {
                    d += 0.06f;
                    sent = true;
                    break;
                }
            }
            if (!sent) {
                for (Card* c : std::vector<Card*>(deckPile->cards)) {
                    if (SearchAndMoveCardTo(*c, *deckPile, d)) {
                        // A stock card can still be face down, so it is turned as it leaves.
                        if (!c->frontVisible) c->flip(0.03f, d);
                        d += 0.06f;
                        sent = true;
                        break;
                    }
                }
            }
            movedAny = movedAny || sent;
        }
        if (!movedAny) {
            log::error("Auto-completion stopped: no card could go home");
            break;
        }
    }
    // d has moved one step past the last departure: 40 cards give 2.40, but the last one left at
    // 2.34. The lower bound covers a run that moved nothing.
    d = std::max(0.f, d - 0.06f);
    afterAutocompleteTime = actualTime + static_cast<int32_t>(d);
    // Adding moveTime lets the last card land before the flag drops.
    engine_.routines.start(endOfAutoComplete(d + moveTime), this);
}

Routine GameScript::endOfAutoComplete(float seconds) {
    co_await wait(seconds);
    autoCompleting = false;
    autoCompletingUsed = true;
}

// ---- No more moves ----

void GameScript::checkNoMoreMoveAfterDrawCard() {
    // The answer is worked out on first need and kept, so isMovePossible runs at most once per
    // call.
    std::optional<bool> possible;
    auto movePossible = [&] {
        if (!possible) possible = isMovePossible();
        return *possible;
    };
    // An empty stock without a move raises only a suspicion at first. A move found on a later draw
    // clears it; if it still stands at a later check with the stock empty, the game counts as
    // stuck.
    if (possibleNoMoreMove && movePossible()) possibleNoMoreMove = false;
    if (deckPile->count() == 0) {
        if (possibleNoMoreMove) {
            noMoreMove = true;
        } else {
            possibleNoMoreMove = !movePossible();
        }
    }
    // With vegasWaste used up there is no further pass to wait for, so the empty stock decides at
    // once, and can also take noMoreMove back.
    if (vegasScoring && vegasWaste <= 0 && deckPile->count() == 0) noMoreMove = !movePossible();
    if (noMoreMove && !noMoreMovePopupShown) noMoreMovePopupShowActivated = true;
}

// After a move no suspicion stage is needed: with stock and waste both empty, no new card can turn
// up from them. A won table is left out, since it has no useful move either.
void GameScript::checkNoMoreMoveAfterCardMoved() {
    std::optional<bool> possible;
    auto movePossible = [&] {
        if (!possible) possible = isMovePossible();
        return *possible;
    };
    const bool won = checkIfGameWon();
    if (deckPile->count() == 0 && wastePile->count() == 0 && !movePossible() && !won) noMoreMove = true;
    if (vegasScoring && vegasWaste <= 0 && deckPile->count() == 0 && !won) noMoreMove = !movePossible();
    // The popup is only requested here, and not again once it has been shown in this game.
    if (noMoreMove && !noMoreMovePopupShown) noMoreMovePopupShowActivated = true;
}

}  // namespace tw
