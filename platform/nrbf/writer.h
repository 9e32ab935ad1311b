#pragma once

#include <cstdint>
#include <vector>

#include "platform/nrbf/graph.h"
#include "platform/nrbf/result.h"

namespace nrbf {

// Encodes a graph as .NET's binary serializer encodes the same objects: ids in order of first
// encounter (root 1, libraries from the same counter), objects in breadth-first order after
// the one that refers to them, strings in place, the first object of each class with its member
// names and types and the later ones pointing back at it, runs of nulls collapsed.
// Fails only when the graph contradicts itself (a value that does not match its declared type,
// a reference to a missing node).
Result<std::vector<std::uint8_t>> write(const Graph& graph);

// Same, appending to `out`; on failure `out` is left as it was.
Result<bool> writeTo(const Graph& graph, std::vector<std::uint8_t>& out);

}  // namespace nrbf
