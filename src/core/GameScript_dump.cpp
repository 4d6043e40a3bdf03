// The driver's snapshot of the table and the game's figures.
#include <nlohmann/json.hpp>

#include "core/GameScript.h"

namespace tw {

// Writes the piles, the main counters and flags, and the current hints into one JSON object and
// returns it as text, without changing the game's own fields here.
std::string GameScript::dumpState() {
    // The ordered variant keeps keys in insertion order, so piles appear as in pileList.
    nlohmann::ordered_json j;
    for (const Pile* p : pileList) {
        auto cards = nlohmann::json::array();
        // The suffix tells the side: u for face up, d for face down.
        for (const Card* c : p->cards) cards.push_back(c->stringId + (c->frontVisible ? "u" : "d"));
        j[p->getPileName()] = std::move(cards);
    }
    j["gameState"] = name(gameState);
    j["gameMode"] = name(gameMode);
    j["currentPopup"] = name(currentPopup);
    j["score"] = score;
    j["vegasScore"] = vegasScore;
    j["move"] = move;
    j["actualTime"] = actualTime;
    j["cardsToDraw"] = cardsToDraw;
    j["gameCode"] = gameCode;
    j["hintCount"] = hintCount;
    j["undoMoveCount"] = undoMoveCount;
    j["nbVisibleCardOnWaste"] = nbVisibleCardOnWaste;
    j["timeScale"] = engine_.time.timeScale;
    j["distributing"] = distributing;
    j["autoCompleting"] = autoCompleting;
    j["hintModeOn"] = hintModeOn;
    j["noMoreMove"] = noMoreMove;
    // What a hint pass would show now, computed on a copy of the table.
    auto hints = nlohmann::json::array();
    for (const HintView& h : currentHintMoves()) {
        // A hint needs at least one card and a target pile; only its source may be null, which
        // gives an empty name.
        hints.push_back({{"card", h.cards.front()->element->name()},
                         {"from", h.from ? h.from->getPileName() : std::string()},
                         {"to", h.to->getPileName()},
                         {"type", h.type}});
    }
    j["hints"] = std::move(hints);
    j["landscape"] = landscape;
    return j.dump();
}

}  // namespace tw
