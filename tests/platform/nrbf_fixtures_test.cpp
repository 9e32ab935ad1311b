// The reader against the shared fixtures: what .NET accepts we accept with the same values, what
// it rejects we reject with a reason; and the writer reproduces .NET's bytes.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "nrbf_helpers.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using namespace nrbf_test;

// EXPECTED.txt: "== file" followed by what .NET prints for it.
std::map<std::string, std::string> expectedOutputs() {
  std::istringstream in([] {
    auto bytes = readFile(fixtureDir() / "EXPECTED.txt");
    return std::string(bytes.begin(), bytes.end());
  }());
  std::map<std::string, std::string> expected;
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      current = line.substr(3);
      expected[current];
    } else if (!current.empty()) {
      expected[current] += line + "\n";
    }
  }
  return expected;
}

TEST(NrbfFixtures, ReaderAgreesWithDotnetOnEveryFixture) {
  // What our reason must mention for each file .NET rejects.
  const std::map<std::string, std::string> reasons = {
      {"m_bad_varint.bin", "longer than five bytes"},
      {"m_dangling_ref.bin", "object id 99 is referenced but never defined"},
      {"m_huge_array.bin", "2147483647"},
      {"m_no_message_end.bin", "before the MessageEnd"},
      {"m_truncated.bin", "ends in the middle of a record"},
  };
  const auto expected = expectedOutputs();
  ASSERT_GE(expected.size(), 13u);
  for (const auto& [file, dotnet] : expected) {
    SCOPED_TRACE(file);
    auto graph = nrbf::read(readFile(fixtureDir() / file));
    if (dotnet.rfind("read failed:", 0) == 0) {
      ASSERT_FALSE(graph.ok()) << "accepted a file .NET rejects";
      ASSERT_TRUE(reasons.count(file)) << "no reason listed for " << file;
      EXPECT_NE(graph.error().message.find(reasons.at(file)), std::string::npos) << graph.error().describe();
    } else {
      ASSERT_TRUE(graph.ok()) << graph.error().describe();
      EXPECT_EQ(describeRecord(graph.value()), dotnet);
    }
  }
}

TEST(NrbfFixtures, WriterReproducesDotnetBytes) {
  // Files .NET wrote (or hand-edited copies that stay canonical) come back byte for byte.
  for (const char* file : {"a_default.bin", "b_varied.bin", "c_null_cars.bin", "d_empty_cars.bin",
                           "e_seven_cars.bin", "x_null_entries.bin", "v_short_libname.bin"}) {
    SCOPED_TRACE(file);
    const auto original = readFile(fixtureDir() / file);
    auto graph = nrbf::read(original);
    ASSERT_TRUE(graph.ok()) << graph.error().describe();
    auto written = nrbf::write(graph.value());
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(written.value(), original);
  }
}

TEST(NrbfFixtures, DefaultRecordBuiltFromScratchMatchesDotnet) {
  auto written = nrbf::write(recordGraph(defaultRecord()));
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(written.value(), readFile(fixtureDir() / "a_default.bin"));
}

// Class records repeat from file to file and are recognised by their bytes; the same bytes with
// another library behind the same library id must still yield that other library.
TEST(NrbfFixtures, RepeatedClassRecordsKeepTheirOwnLibraryName) {
  for (int round = 0; round < 2; ++round) {
    for (const auto& [file, library] : {std::pair{"a_default.bin", "GameCode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
                                        std::pair{"v_short_libname.bin", "GameCode"}}) {
      SCOPED_TRACE(file);
      auto graph = nrbf::read(readFile(fixtureDir() / file));
      ASSERT_TRUE(graph.ok());
      const nrbf::ClassObject* root = graph.value().classAt(graph.value().root);
      EXPECT_EQ(root->layout->library, library);
      EXPECT_EQ(root->layout->memberTypes.back().library, library);
      const auto* cars = graph.value().arrayAt(*root->member("carData"));
      EXPECT_EQ(graph.value().classAt(cars->elements[0])->layout->library, library);
    }
  }
}

TEST(NrbfFixtures, NonCanonicalBooleanReadsTrueAndIsWrittenAsOne) {
  const auto original = readFile(fixtureDir() / "v_bool_0x02.bin");
  auto graph = nrbf::read(original);
  ASSERT_TRUE(graph.ok());
  auto written = nrbf::write(graph.value());
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), readFile(fixtureDir() / "a_default.bin"));
}

}  // namespace
