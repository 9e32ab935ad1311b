// Length prefixes of strings: seven bits a byte, so the prefix grows from one byte to two at 128
// bytes and to three at 16384. Each width boundary is written, checked on the wire and read back.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes sevenBitPrefix(std::size_t n) {
  Bytes out;
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out.push_back(b);
  } while (n);
  return out;
}

TEST(NrbfStringPrefix, RoundTripsAtEveryWidthBoundary) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 1}, {1, 1}, {127, 1}, {128, 2}, {129, 2}, {16383, 2}, {16384, 3}, {2097151, 3}, {2097152, 4}};
  for (const auto& [length, width] : cases) {
    SCOPED_TRACE("string of " + std::to_string(length) + " bytes");
    ASSERT_EQ(sevenBitPrefix(length).size(), width);
    // A string of 'é' halves in UTF-8 would not do: the prefix counts bytes, so use one-byte text.
    const std::string text(length, 'q');
    nrbf::Graph g;
    g.root = g.add(nrbf::StringObject{text});
    auto bytes = nrbf::write(g);
    ASSERT_TRUE(bytes) << bytes.error().message;
    const Bytes& out = bytes.value();

    // On the wire: the record type, the object id 1, then the prefix and the bytes, then the end.
    Bytes expected{static_cast<std::uint8_t>(nrbf::RecordType::BinaryObjectString), 1, 0, 0, 0};
    const Bytes prefix = sevenBitPrefix(length);
    expected.insert(expected.end(), prefix.begin(), prefix.end());
    expected.insert(expected.end(), text.begin(), text.end());
    expected.push_back(static_cast<std::uint8_t>(nrbf::RecordType::MessageEnd));
    ASSERT_GE(out.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.end() - static_cast<std::ptrdiff_t>(expected.size())))
        << "the string record does not end the stream with a " << width << "-byte prefix";

    auto back = nrbf::read(out);
    ASSERT_TRUE(back) << back.error().describe();
    const nrbf::StringObject* s = back.value().stringAt(back.value().root);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text.size(), length);
    EXPECT_TRUE(s->text == text);
  }
}

}  // namespace
