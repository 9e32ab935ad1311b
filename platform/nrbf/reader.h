#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/nrbf/graph.h"
#include "platform/nrbf/result.h"

namespace nrbf {

struct ReaderOptions {
  // Member types for class records stored without them (ClassWithMembers and
  // SystemClassWithMembers): their writer left the types out because the reading program knows
  // the class. Fills `type` and returns true for a known member; without it such records fail.
  std::function<bool(std::string_view className, std::string_view memberName, TypeRef& type)>
      memberType;

  // Array slots across the whole stream. A null run claims up to 2^31 slots in five bytes, so the
  // stream's size alone cannot bound them. [Limit: > 0]
  std::size_t maxElements = std::size_t{1} << 20;

  // Records nested inline inside one another (each level is a stack frame). [Limit: > 0]
  int maxDepth = 64;
};

// Decodes one serialization stream: the header, records up to MessageEnd; bytes after it are
// ignored, as .NET does. References are resolved after the last record, so forward references
// work and a reference to an id that never appears is an error.
Result<Graph> read(std::span<const std::uint8_t> bytes, const ReaderOptions& options = {});

}  // namespace nrbf
