// The hint search as the controller asks for it: a copy of the table, the
// search, and its answer mapped back onto the table's cards and piles.
#pragma once

#include "core/HintProvider.h"

namespace tw {

class GameHints final : public HintProvider {
public:
    std::vector<HintView> hintMoves(const GameScript& game) override;
    bool isMovePossible(const GameScript& game) override;
};

}  // namespace tw
