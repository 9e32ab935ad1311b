#pragma once
// The debug log: recent lines are kept (tests and the headless report read them) and printed to
// stderr. Colour mark-up such as "<color=red>...</color>" passes through as written.
//
// Bounded so that a long run or a hostile file cannot exhaust memory or flood the terminal: at most
// kMaxKeptLines lines are kept (the oldest are dropped, which the log says once), a kept line is cut
// at kMaxKeptLineBytes and a printed one at kMaxEchoBytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// `text` cut to at most about `maxBytes`, ending in "... (N more bytes)" when cut; never splits a
// UTF-8 sequence.
std::string clipText(std::string_view text, std::size_t maxBytes);

class Log {
 public:
  static constexpr std::size_t kMaxKeptLines = 20000;
  static constexpr std::size_t kMaxKeptLineBytes = 16 * 1024;
  static constexpr std::size_t kMaxEchoBytes = 1000;

  void debug(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Oldest first; the latest kMaxKeptLines at most.
  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }
  // Lines dropped so far to keep the bound.
  std::size_t dropped() const { return dropped_; }
  // Printing can be silenced (the lines are still kept).
  void setEcho(bool echo) { echo_ = echo; }

 private:
  void keep(LogLevel level, std::string_view text);

  std::vector<LogLine> lines_;
  std::size_t dropped_ = 0;
  bool echo_ = true;
};

}  // namespace engine
