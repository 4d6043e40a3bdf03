// The daily records in the saved game's object graph: read by class and
// member names from the GameData's dailyChallengeData member, and built back
// in the form the standard formatter writes (dictionaries and lists as if
// filled by adding their entries).
#pragma once

#include <optional>

#include "daily/DailyChallengeData.h"
#include "persistence/nrbf/Schema.h"

namespace tw {

// Nothing for a null value; throws nrbf::NrbfError when the value is not a
// DailyChallengeData of the expected shape.
std::optional<DailyChallengeData> dailyFromGraph(const nrbf::Value& value);

// A DailyChallengeData object in the builder's graph.
nrbf::Value dailyToGraph(const DailyChallengeData& data, nrbf::Builder& builder);

}  // namespace tw
