// The codec against .NET itself, run under Mono: graphs of every record kind that .NET writes
// must read and come back byte for byte, and records we write must read back in .NET with the
// values we wrote. Skipped where Mono is not installed.

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "nrbf_helpers.h"
#include "support/required_group.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using namespace nrbf_test;
namespace fs = std::filesystem;

// Declares peerDir in the scope of the test itself, so it has to stand once, before the first use
// of peerDir, and cannot be wrapped in a block of its own.
#define REQUIRE_PEER()                                            \
  auto peerDir = dotnetPeer();                                    \
  if (!peerDir) SNIPER_SKIP_GROUP("dotnet", "mono and mcs are not installed (Debian: mono-mcs mono-runtime)")

// Each sample is a pair, name.bin and name.untyped.bin. Listing by the untyped file names each
// pair once: "list.untyped.bin" gives "list".
std::vector<std::string> sampleNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".untyped.bin";
    // The size check comes first because the subtraction is unsigned and would wrap on a shorter
    // name. Being strict, it also rules out a file that is nothing but the suffix.
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(file.substr(0, file.size() - suffix.size()));
    }
  }
  // Directory order is unspecified; sorting keeps the order of the runs the same everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NrbfDotnet, EverySampleGraphReadsAndRewritesByteForByte) {
  REQUIRE_PEER();
  const auto names = sampleNames(*peerDir / "samples");
  // Without a minimum, an empty samples directory would let the loop pass with nothing checked.
  ASSERT_GE(names.size(), 20u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto original = readFile(*peerDir / "samples" / (name + ".bin"));
    auto graph = nrbf::read(original);
    ASSERT_TRUE(graph.ok()) << graph.error().describe();
    auto written = nrbf::write(graph.value());
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(written.value(), original);
  }
}

// Records written without member types read with the types the program knows (here taken from
// the typed copy of the same graph), and then match the typed copy exactly.
TEST(NrbfDotnet, RecordsWithoutMemberTypesReadWithKnownTypes) {
  REQUIRE_PEER();
  for (const auto& name : sampleNames(*peerDir / "samples")) {
    SCOPED_TRACE(name);
    const auto typedBytes = readFile(*peerDir / "samples" / (name + ".bin"));
    auto typed = nrbf::read(typedBytes);
    ASSERT_TRUE(typed.ok());
    // Keyed by class name and member name together, since two classes may use the same member name
    // for different types.
    std::map<std::pair<std::string, std::string>, nrbf::TypeRef> known;
    for (const auto& node : typed.value().nodes) {
      // Only class objects have a layout with member names; the other kinds of node are passed
      // over.
      if (const auto* c = std::get_if<nrbf::ClassObject>(&node)) {
        for (std::size_t i = 0; i < c->layout->memberNames.size(); ++i) {
          known[{c->layout->name, c->layout->memberNames[i]}] = c->layout->memberTypes[i];
        }
      }
    }
    nrbf::ReaderOptions options;
    options.memberType = [&](std::string_view cls, std::string_view member, nrbf::TypeRef& type) {
      auto it = known.find({std::string(cls), std::string(member)});
      // False tells the reader that the type is not known here, and `type` is left as it was.
      if (it == known.end()) return false;
      type = it->second;
      return true;
    };
    const auto untypedBytes = readFile(*peerDir / "samples" / (name + ".untyped.bin"));
    // The two files are equal only where leaving out the types changed nothing. In that case
    // reading needs no help; otherwise it must fail without the callback.
    EXPECT_EQ(nrbf::read(untypedBytes).ok(), untypedBytes == typedBytes) << "needs no types only if typed";
    auto untyped = nrbf::read(untypedBytes, options);
    ASSERT_TRUE(untyped.ok()) << untyped.error().describe();
    auto written = nrbf::write(untyped.value());
    ASSERT_TRUE(written.ok());
    // The types supplied while reading become part of the graph, so writing it gives the typed
    // bytes and not the untyped input.
    EXPECT_EQ(written.value(), typedBytes);
  }
}

TEST(NrbfDotnet, PeerFilesWithSharedEntriesOrWithoutMemberTypesRead) {
  REQUIRE_PEER();
  const fs::path out = scratchDir("nrbf-peer-write");
  // The single quotes keep paths with spaces in one piece. A status other than 0 stops the test
  // before it reads files that may not exist.
  ASSERT_EQ(run("mono '" + (*peerDir / "nrbftool.exe").string() + "' write '" + out.string() + "'").status, 0);
  // The peer's own files equal the shared fixtures, so the fixtures are what .NET writes today.
  for (const char* file : {"a_default.bin", "b_varied.bin", "x_null_entries.bin"}) {
    EXPECT_EQ(readFile(out / file), readFile(fixtureDir() / file)) << file;
  }
  const auto shared = readFile(out / "x_shared_entry.bin");
  auto graph = nrbf::read(shared);
  ASSERT_TRUE(graph.ok()) << graph.error().describe();
  // Two list entries point to one object. The reader has to keep that identity, because two equal
  // copies would be written differently and fail the byte comparison below.
  EXPECT_NE(describeRecord(graph.value()).find("note: carData[2] is the same object as carData[0]"),
            std::string::npos);
  auto written = nrbf::write(graph.value());
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), shared);

  // Written without member types: readable once the reader knows the two classes.
  const auto untypedBytes = readFile(out / "x_types_when_needed.bin");
  EXPECT_FALSE(nrbf::read(untypedBytes).ok());
  // The member types come from a graph built by our own code, so this also checks that its layouts
  // agree with what .NET wrote.
  const nrbf::Graph known = recordGraph(defaultRecord());
  nrbf::ReaderOptions options;
  options.memberType = [&](std::string_view cls, std::string_view member, nrbf::TypeRef& type) {
    for (const auto& node : known.nodes) {
      const auto* c = std::get_if<nrbf::ClassObject>(&node);
      // Nodes of other kinds or classes are skipped, and the first node of the class that has the
      // member decides its type.
      if (!c || c->layout->name != cls) continue;
      for (std::size_t i = 0; i < c->layout->memberNames.size(); ++i) {
        if (c->layout->memberNames[i] == member) {
          type = c->layout->memberTypes[i];
          return true;
        }
      }
    }
    return false;
  };
  auto untyped = nrbf::read(untypedBytes, options);
  ASSERT_TRUE(untyped.ok()) << untyped.error().describe();
  // Compares content and not bytes: the file must hold the values of the default record.
  EXPECT_EQ(describeRecord(untyped.value()), describeRecord(known));
}

TEST(NrbfDotnet, RecordsWeWriteReadBackInDotnetWithTheSameValues) {
  REQUIRE_PEER();
  TestRecord varied = defaultRecord();
  // The extremes of the 32-bit range show that sign and width survive; the limits below add values
  // on both sides of the one-byte boundary.
  varied.head = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), -1, 31, 4};
  varied.survivalRecord = 95.5f;
  varied.huntingRecord = 0.001f;
  varied.limits = {-123456, 0, 255, 256, 65536, -256, 1000000, std::numeric_limits<std::int32_t>::max()};
  for (std::size_t i = 0; i < varied.cars->size(); ++i) {
    auto& car = *(*varied.cars)[i];
    // Gives neighbouring counts different values, so a swapped car or index shows: car 0 starts at
    // -3, and count 1 of car 2 is 18. Every car of the default record must be present, as the
    // entries are dereferenced unchecked.
    for (std::size_t k = 0; k < car.counts.size(); ++k) car.counts[k] = static_cast<std::int32_t>(i * 10 + k) - 3;
    car.unlocked = i % 2 == 1;
  }
  TestRecord nullCars = defaultRecord();
  // No list at all, as opposed to the empty list below; the two must stay distinct in .NET.
  nullCars.cars.reset();
  TestRecord emptyCars = defaultRecord();
  emptyCars.cars->clear();
  TestRecord holes = defaultRecord();
  holes.cars->resize(300);
  (*holes.cars)[1].reset();
  // Entries 3 to 298 are 296 nulls in a row, more than a run count of one byte can hold.
  for (std::size_t i = 3; i < 299; ++i) (*holes.cars)[i].reset();  // a run longer than 255

  const fs::path dir = scratchDir("nrbf-to-dotnet");
  const std::pair<const char*, TestRecord> cases[] = {
      {"default", defaultRecord()}, {"varied", varied}, {"null_cars", nullCars},
      {"empty_cars", emptyCars}, {"holes", holes}};
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    const nrbf::Graph graph = recordGraph(record);
    auto bytes = nrbf::write(graph);
    ASSERT_TRUE(bytes.ok());
    const fs::path file = dir / (std::string(name) + ".bin");
    writeFile(file, bytes.value());
    const CommandResult dotnet = run("mono '" + (*peerDir / "nrbftool.exe").string() + "' read '" + file.string() + "'");
    ASSERT_EQ(dotnet.status, 0) << dotnet.out;
    // The peer tool prints a record in the same text form as describeRecord, so a change to that
    // format has to be made on both sides.
    EXPECT_EQ(dotnet.out, describeRecord(graph));
  }
}

}  // namespace
