// Writes a Graph as an MS-NRBF stream in the order and form the standard .NET
// formatter uses: ids in order of first encounter, objects after the record
// that first refers to them, strings in place the first time, value-type
// objects in place with negative ids, one metadata record per class, null runs
// in arrays. A graph read from a formatter's stream writes back byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/nrbf/Graph.h"

namespace tw::nrbf {

// Throws NrbfError when the graph cannot be written (no root, a value that
// does not match its member's declared type, an array whose lengths disagree
// with its elements).
std::vector<std::uint8_t> write(const Graph& graph);

// Writes through a temporary file beside `path`, then renames it over `path`.
void writeFile(const Graph& graph, const std::string& path);

}  // namespace tw::nrbf
