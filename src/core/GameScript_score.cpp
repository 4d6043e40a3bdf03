// Scores, the move counter and the play clock, and their texts.
#include <algorithm>

#include "core/GameScript.h"

namespace tw {

// The score stops at 0: with 10 points, a change of -15 leaves 0. Nothing counts while the solver
// plays.
void GameScript::alterScore(int32_t value) {
    if (gameState == GameState::solving) return;
    score = std::max(0, score + value);
    UpdateScoreDisplay();
}

// Unlike the standard score this one has no floor and may go negative. In cumulative mode the
// running total is changed first and then copied, so with a total of 20 a change of +5 leaves both
// fields at 25.
void GameScript::alterScoreVegas(int32_t value) {
    if (gameState == GameState::solving || !vegasScoring) return;
    if (vegasCumulative) {
        vegasScoreCumulative += value;
        vegasScore = vegasScoreCumulative;
    } else {
        vegasScore += value;
    }
    UpdateScoreDisplay();
}

// Passing 0 changes no count and just sets the picture again from the current one.
void GameScript::alterVegasWaste(int32_t value) {
    vegasWaste += value;
    deckPile->UpdateTexture(vegasWaste <= 0 ? "Textures/Piles/emptyPileDeckCross"
                                            : "Textures/Piles/emptyPileDeck");
}

void GameScript::alterMove(int32_t value) {
    if (gameState == GameState::solving) return;
    move += value;
    UpdateMoveDisplay();
}

void GameScript::clockTick() {
    timer += engine_.time.deltaTime();
    if (timer <= timerInterval) return;
    // Subtracting the interval, not zeroing the timer, carries the excess into the next tick so
    // the clock does not drift.
    timer -= timerInterval;  // at most one tick a frame
    // Until the first move the text is refreshed but no time is counted.
    if (firstMove) {
        actualTime += 1;
        scoreTime += 1;
        // Thirty counted ticks cost 5 points, again with a floor of 0.
        if (scoreTime >= 30) {
            scoreTime = 0;
            score = std::max(0, score - 5);
            UpdateScoreDisplay();
        }
    }
    UpdateTimeDisplay();
}

// Minutes get a leading zero below 600 seconds and are not split into hours: 75 gives "01:15" and
// 3600 gives "60:00".
std::string GameScript::secondsToString(int32_t seconds) {
    const int32_t m = seconds / 60, r = seconds % 60;
    std::string minutes = std::to_string(m);
    if (seconds < 600) minutes = "0" + minutes;
    return minutes + ":" + (r < 10 ? "0" : "") + std::to_string(r);
}

void GameScript::UpdateScoreDisplay() {
    if (!scoreDisplay) return;
    std::string text = LocalizedString("SCORE") + ": ";
    text += vegasScoring ? std::to_string(vegasScore) + "$" : std::to_string(score);
    scoreDisplay->setString(text);
}

void GameScript::UpdateMoveDisplay() {
    if (moveDisplay) moveDisplay->setString(LocalizedString("MOVE") + ": " + std::to_string(move));
}

void GameScript::UpdateTimeDisplay() {
    if (timeDisplay) timeDisplay->setString(LocalizedString("TIME") + ": " + secondsToString(actualTime));
}

void GameScript::UpdateAllDisplays() {
    UpdateScoreDisplay();
    UpdateMoveDisplay();
    UpdateTimeDisplay();
}

}  // namespace tw
