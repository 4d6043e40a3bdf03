// The driver's snapshot of the table and the game's figures.
#include <nlohmann/json.hpp>

#include "core/GameScript.h"

namespace tw {

std::string GameScript::dumpState() const {
    nlohmann::ordered_json j;
    for (const Pile* p : pileList) {
        auto cards = nlohmann::json::array();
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
    j["landscape"] = landscape;
    return j.dump();
}

}  // namespace tw
