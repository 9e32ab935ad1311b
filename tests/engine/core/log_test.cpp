// The debug log under a flood: it keeps the latest lines within its bound and says once that it
// dropped older ones; a huge line is cut, both where it is kept and where it is printed.

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"

namespace {

using engine::Log;

TEST(Log, KeepsTheLatestLinesWithinItsBoundAndSaysSoOnce) {
  Log log;
  log.setEcho(false);
  const std::size_t total = Log::kMaxKeptLines * 3 + 7;
  for (std::size_t i = 0; i < total; ++i) log.debug("line " + std::to_string(i));
  EXPECT_LE(log.lines().size(), Log::kMaxKeptLines);
  EXPECT_EQ(log.lines().back().text, "line " + std::to_string(total - 1)) << "the newest line is kept";
  EXPECT_GT(log.dropped(), 0u);
  EXPECT_EQ(log.lines().size() + log.dropped(), total + 1) << "every line is kept or counted as dropped";
  int notes = 0;
  for (const auto& l : log.lines()) notes += l.text.find("the oldest are dropped") != std::string::npos;
  EXPECT_LE(notes, 1);
  EXPECT_NE(log.lines().front().text, "line 0") << "the oldest are gone";
}

TEST(Log, AHugeLineIsCutWherePrintedAndWhereKept) {
  Log log;
  log.setEcho(false);
  log.error("bad entry: " + std::string(10u << 20, 'x'));
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& kept = log.lines()[0].text;
  EXPECT_LE(kept.size(), Log::kMaxKeptLineBytes + 64);
  EXPECT_EQ(kept.rfind("bad entry: xxx", 0), 0u);
  EXPECT_NE(kept.find("more bytes)"), std::string::npos);

  const struct {
    std::string text;
    std::size_t max;
    std::string want;
  } cases[] = {
      {"short", 10, "short"},
      {"0123456789abc", 10, "0123456789... (3 more bytes)"},
      {"ab\xC3\xA9" "cd", 3, "ab... (4 more bytes)"},  // never splits the two bytes of 'é'
  };
  for (const auto& c : cases) EXPECT_EQ(engine::clipText(c.text, c.max), c.want) << c.text;
}

}  // namespace
