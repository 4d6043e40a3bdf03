// The controller's questions to the hint search it was handed.
#include "core/GameScript.h"

namespace tw {

std::vector<HintView> GameScript::currentHintMoves() {
    return services_.hints ? services_.hints->hintMoves(*this) : std::vector<HintView>{};
}

bool GameScript::isMovePossible() { return !services_.hints || services_.hints->isMovePossible(*this); }

}  // namespace tw
