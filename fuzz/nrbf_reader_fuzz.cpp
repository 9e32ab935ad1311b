// libFuzzer target for the save-file reader. Besides "never crash, never leak", it checks that
// whatever the reader accepts and the writer writes reads back and writes to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

// Stands in for the classes a program knows, so that records stored without member types get
// exercised too: names of even length are Int32, the others are object references.
bool guessMemberType(std::string_view, std::string_view member, nrbf::TypeRef& type) {
  type = member.size() % 2 == 0 ? nrbf::TypeRef::ofPrimitive(nrbf::PrimitiveType::Int32)
                                : nrbf::TypeRef::ofKind(nrbf::BinaryType::Object);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nrbf::ReaderOptions options;
  options.memberType = guessMemberType;
  options.maxElements = 1 << 16;
  auto graph = nrbf::read(std::span(data, size), options);
  if (!graph.ok()) return 0;

  auto first = nrbf::write(graph.value());
  if (!first.ok()) return 0;  // a graph the writer refuses (e.g. value types in a cycle)
  auto again = nrbf::read(first.value(), options);
  if (!again.ok()) {
    std::fprintf(stderr, "our own output does not read: %s\n", again.error().describe().c_str());
    std::abort();
  }
  auto second = nrbf::write(again.value());
  if (!second.ok() || second.value() != first.value()) {
    std::fprintf(stderr, "writing what we read back changes the bytes\n");
    std::abort();
  }
  return 0;
}
