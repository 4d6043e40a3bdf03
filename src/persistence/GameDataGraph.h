// GameData in the saved game's object graph, and as the file's bytes. Read
// by class and member names, so members in another order read the same;
// written in the form and order the standard formatter uses.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "persistence/GameData.h"
#include "persistence/nrbf/Graph.h"

namespace tw {

// Throws nrbf::NrbfError naming what does not fit (a missing member, a value
// of the wrong type, a move of an unknown class, pile arrays of the wrong size).
GameData gameDataFromGraph(const nrbf::Graph& graph);
nrbf::Graph gameDataToGraph(const GameData& data);

// The file's bytes; decoding throws nrbf::NrbfError for any fault of the input.
GameData decodeGameData(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeGameData(const GameData& data);

}  // namespace tw
