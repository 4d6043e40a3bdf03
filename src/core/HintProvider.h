// What the controller asks of the hint search. The search lives above the
// table (it works on a copy of it); the application hands it in.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Math.h"

namespace tw {

class Card;
class GameScript;
class Pile;

// One useful move as hint mode shows it.
struct HintView {
    std::vector<Card*> cards;  // bottom first
    Vec3 offset;               // where the first card lands
    Pile* to = nullptr;
    Pile* from = nullptr;
    float cardVisibleYSpace = 0;
    std::string type;  // "A" .. "G"
};

class HintProvider {
public:
    virtual ~HintProvider() = default;
    // The moves a pass shows now, in display order; the table is not changed.
    virtual std::vector<HintView> hintMoves(const GameScript& game) = 0;
    // Whether any useful move is left (the no-more-moves check).
    virtual bool isMovePossible(const GameScript& game) = 0;
};

}  // namespace tw
