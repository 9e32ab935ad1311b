// Damaged and hostile streams: each is rejected with a reason, nothing crashes, nothing
// allocates more than the stream can justify.

#include <gtest/gtest.h>

#include <initializer_list>

#include "nrbf_helpers.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using namespace nrbf_test;
using Bytes = std::vector<std::uint8_t>;

// Little builders for hand-made streams.
void put32(Bytes& b, std::int32_t v) {
  // Lowest byte first: 65536 becomes 00 00 01 00. Going through unsigned makes the shift well
  // defined for negative values, and -1 becomes four FF bytes.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
// The length is written as a single byte, which suits text of up to 127 bytes. From 128 on the top
// bit would announce a further length byte.
void putString(Bytes& b, const std::string& s) {
  b.push_back(static_cast<std::uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
// Seventeen bytes: record type 0, the id of the root object, a header id of -1, then major version
// 1 and minor version 0. The object with id rootId has to follow in the stream.
Bytes header(std::int32_t rootId = 1) {
  Bytes b{0};
  put32(b, rootId);
  put32(b, -1);
  put32(b, 1);
  put32(b, 0);
  return b;
}
// Joins the parts in order. A braced part such as {16} is one byte with that value, not sixteen
// bytes, and {8, 8} is two bytes.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes i32(std::int32_t v) {
  Bytes b;
  put32(b, v);
  return b;
}
Bytes str(const std::string& s) {
  Bytes b;
  putString(b, s);
  return b;
}
// Record type 11, MessageEnd, which closes a stream.
const Bytes kEnd{11};
// Writes only the start of an object array, namely its type, id and length. The caller appends a
// record for each slot, or a null run that covers several.
Bytes objectArray(std::int32_t id, std::int32_t length) { return cat({{16}, i32(id), i32(length)}); }

TEST(NrbfMalformed, HandMadeStreamsAreRejectedWithTheirReason) {
  // Two hundred arrays of length one, each opened inside the slot of the one before. The innermost
  // slot is never filled, so the expected reason shows that the depth limit is hit before the
  // missing value is noticed.
  Bytes nested = header();
  for (int i = 1; i <= 200; ++i) nested = cat({nested, objectArray(i, 1)});  // each array holds the next

  // The reason is a fragment that must occur in the error message, so a stream rejected on other
  // grounds fails the test. Some numbers are picked for their edge: 65536 by 65536 is 2^32
  // elements, which would wrap to 0 in 32 bits, and a run of 4 nulls is one more than the 2 or 3
  // slots could take in an array of three.
  const struct {
    const char* what;
    Bytes stream;
    const char* reason;
  } cases[] = {
      {"empty", {}, "empty"},
      {"no header", cat({{11}}), "serialization header"},
      {"version 2.0", cat({{0}, i32(1), i32(-1), i32(2), i32(0), kEnd}), "version 2.0"},
      {"reference at top level", cat({header(), {9}, i32(1), kEnd}), "not allowed between objects"},
      {"remote call record", cat({header(), {21}, kEnd}), "remote call"},
      {"unknown record", cat({header(), objectArray(1, 1), {0x63}, kEnd}), "cannot be a value"},
      {"end inside object", cat({header(), objectArray(1, 2), {10}, kEnd}), "inside an object"},
      {"root never defined", cat({header(5), objectArray(1, 0), kEnd}), "root object id 5"},
      {"duplicate id", cat({header(), objectArray(1, 0), objectArray(1, 0), kEnd}), "defined twice"},
      {"null run overruns", cat({header(), objectArray(1, 3), {13, 4}, kEnd}), "overruns"},
      {"null run as member", cat({header(), {12}, i32(2), str("L"), {5}, i32(1), str("C"), i32(1), str("m"),
                                  {2}, i32(2), {13, 2}, kEnd}), "single member value"},
      {"negative length", cat({header(), objectArray(1, -1), kEnd}), "negative length"},
      {"primitive array beyond end", cat({header(), {15}, i32(1), i32(1000), {8}, i32(0), kEnd}), "needs at least"},
      {"bad primitive type", cat({header(), {15}, i32(1), i32(1), {18}, kEnd}), "cannot hold a value"},
      {"unknown library", cat({header(), {5}, i32(1), str("C"), i32(0), i32(7), kEnd}), "library id 7"},
      {"unknown metadata", cat({header(), {1}, i32(1), i32(9), kEnd}), "metadata id 9"},
      {"member count beyond end", cat({header(), {4}, i32(1), str("C"), i32(100000), kEnd}), "claims 100000 members"},
      {"untyped class, no types known", cat({header(), {2}, i32(1), str("C"), i32(1), str("m"), kEnd}), "unknown to this reader"},
      {"bad type kind", cat({header(), {4}, i32(1), str("C"), i32(1), str("m"), {9}, kEnd}), "type kind 9"},
      {"bad array shape", cat({header(), {7}, i32(1), {6}, i32(1), i32(1), {2}, kEnd}), "shape 6"},
      {"jagged with two ranks", cat({header(), {7}, i32(1), {1}, i32(2), i32(1), i32(1), {2}, kEnd}), "2 dimensions"},
      {"rectangular product too big", cat({header(), {7}, i32(1), {2}, i32(2), i32(65536), i32(65536), {2}, kEnd}), "claims"},
      {"string slot holds a number", cat({header(), {17}, i32(1), i32(1), {8, 8}, i32(5), kEnd}), "primitive value"},
      {"string slot refers to an array", cat({header(), {17}, i32(1), i32(1), {9}, i32(2), objectArray(2, 0), kEnd}), "not a string"},
      {"string beyond end", cat({header(), {6}, i32(1), {0x7F}, kEnd}), "runs past the end"},
      {"nested too deep", cat({nested, kEnd}), "nested more than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto graph = nrbf::read(c.stream);
    // Has to be an ASSERT, since the next line reads the error, which exists only when reading
    // failed.
    ASSERT_FALSE(graph.ok());
    EXPECT_NE(graph.error().message.find(c.reason), std::string::npos) << graph.error().message;
  }
}

TEST(NrbfMalformed, ANullRunCannotClaimMoreSlotsThanTheLimit) {
  // Five bytes may claim two billion nulls; the reader refuses before allocating them.
  const Bytes stream = cat({header(), objectArray(1, 0x7FFFFFFF), {14}, i32(0x7FFFFFFF), kEnd});
  auto graph = nrbf::read(stream);
  ASSERT_FALSE(graph.ok());
  // The run is exactly as long as the array, so it does not overrun; the message must show that
  // the element limit was the ground for refusal.
  EXPECT_NE(graph.error().message.find("the reader allows"), std::string::npos);

  // The counterpart: the same kind of record within an explicit limit of 5000 is accepted, and its
  // one run of 4000 nulls is expanded into 4000 elements.
  nrbf::ReaderOptions roomy;
  roomy.maxElements = 5000;
  auto fits = nrbf::read(cat({header(), objectArray(1, 4000), {14}, i32(4000), kEnd}), roomy);
  ASSERT_TRUE(fits.ok()) << fits.error().describe();
  EXPECT_EQ(fits.value().arrayAt(fits.value().root)->elements.size(), 4000u);
}

TEST(NrbfMalformed, ForwardReferencesAndCyclesResolve) {
  // Element 0 refers to an object defined after the array; element 1 to the array itself.
  const Bytes stream = cat({header(), objectArray(1, 2), {9}, i32(2), {9}, i32(1), {6}, i32(2), str("later"), kEnd});
  auto graph = nrbf::read(stream);
  ASSERT_TRUE(graph.ok()) << graph.error().describe();
  const auto& g = graph.value();
  const auto* array = g.arrayAt(g.root);
  ASSERT_NE(array, nullptr);
  // Both lookups return pointers, so null is ruled out before the text is read.
  ASSERT_NE(g.stringAt(array->elements[0]), nullptr);
  EXPECT_EQ(g.stringAt(array->elements[0])->text, "later");
  // Compares addresses: the cycle must lead back to the very same node, not to a copy of the
  // array.
  EXPECT_EQ(g.arrayAt(array->elements[1]), array);
}

TEST(NrbfMalformed, TrailingBytesAfterTheEndAreIgnored) {
  Bytes stream = readFile(fixtureDir() / "a_default.bin");
  stream.insert(stream.end(), {1, 2, 3});
  EXPECT_TRUE(nrbf::read(stream).ok());
}

// Every cut and every single-byte change of a real file either reads or fails cleanly (the
// sanitizers in the debug build catch anything worse), and whatever reads can be written again.
TEST(NrbfMalformed, EveryTruncationAndByteFlipOfTheDefaultFileIsHandled) {
  const Bytes original = readFile(fixtureDir() / "a_default.bin");
  // Starts with an empty stream and stops one byte short of the whole file, so each cut loses at
  // least the closing record and none may be accepted.
  for (std::size_t n = 0; n < original.size(); ++n) {
    auto graph = nrbf::read(std::span(original.data(), n));
    EXPECT_FALSE(graph.ok()) << "a cut at " << n << " was accepted";
  }
  int accepted = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    // Changes the lowest bit, the top bit and then all eight bits. A byte of 5 turns into 4, 0x85
    // and 0xFA, which covers a length off by one, a set continuation bit and a wholly different
    // value.
    for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      // Starts from a fresh copy each time, so exactly one byte differs from the real file.
      Bytes damaged = original;
      damaged[i] ^= flip;
      auto graph = nrbf::read(damaged);
      if (graph.ok()) {
        ++accepted;
        (void)nrbf::write(graph.value());
      } else {
        EXPECT_FALSE(graph.error().message.empty());
      }
    }
  }
  // Without this, a reader that turned down every changed file would pass the loop above.
  EXPECT_GT(accepted, 0);  // value bytes may change freely
}

}  // namespace
