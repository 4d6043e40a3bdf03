// The plain JSON rendering of a graph (the form of the saved-game fixtures'
// sidecars) and its reverse, which needs the record shapes of a Schema since
// the JSON carries no types.
//
// Rendering: objects list their members in stream order; List<T> and arrays
// as JSON arrays of their live elements; Dictionary<K,V> as [{"key","value"}]
// in stream order; enumerations as their integer; DateTime as
// {"ticks","kind"}; float32 as the shortest decimal that reads back the same;
// "$type" first in an object whose class is not its place's declared type. A
// shared object is written in full at each place; a cycle is an error.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "persistence/nrbf/Graph.h"
#include "persistence/nrbf/Schema.h"

namespace tw::nrbf {

struct RenderOptions {
    // Shared objects repeat in the output, so a small hostile graph can stand
    // for an enormous text: rendering stops with an error past this size.
    std::size_t maxBytes = std::size_t{256} << 20;
    int maxDepth = 200;
};

// The rendering as text, two-space indented, ending with a newline.
std::string renderJson(const Graph& graph, const RenderOptions& options = {});

// The shortest decimal of a float32 that reads back to it, in the form
// "0.0", "-0.0", "3.42", "1E-45", "3.4028235E+38"; NaN and the infinities
// as "\"NaN\"", "\"Infinity\"", "\"-Infinity\"".
std::string formatFloat(float f);
std::string formatDouble(double d);

// Builds a graph from JSON in the rendering's form, rooted at an object of
// `rootClass`. List capacities, versions and hash sizes are those of
// collections built by adding their elements one by one; every empty list of
// one element type shares one empty array and every dictionary of one key
// type shares one comparer, as the standard library does. Throws NrbfError
// naming the JSON path of what does not fit the schema.
Graph graphFromJson(const nlohmann::json& json, const Schema& schema, const std::string& rootClass);

}  // namespace tw::nrbf
