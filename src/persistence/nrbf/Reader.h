// Reads an MS-NRBF stream into a Graph. Any fault of the input (truncation,
// unknown records, impossible lengths, dangling references, malformed
// collections) throws NrbfError naming what and where; memory stays bounded by
// the input's size and the limits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "persistence/nrbf/Graph.h"

namespace tw::nrbf {

struct ReadOptions {
    // When set, the root must be an object of this class.
    std::string expectedRootClass;
    // Nesting of in-place records (value types inside value types).
    int maxDepth = 64;
    // Upper bound on member values plus array elements in one stream.
    std::size_t maxValues = std::size_t{1} << 20;
};

Graph read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});
Graph readFile(const std::string& path, const ReadOptions& options = {});

}  // namespace tw::nrbf
