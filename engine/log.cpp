/*
 * Keeps a bounded list of lines and echoes them to stderr. write stores a line through keep, which
 * makes room before appending, and then prints it if echo is on. The stored and printed copies are
 * clipped separately, and searches see the stored ones.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

std::string clipText(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t cut = maxBytes;
  // Back up to the start of a UTF-8 sequence (continuation bytes are 10xxxxxx).
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // With maxBytes 2, the 4-byte "aéb" would be cut inside "é", so the cut backs up to 1 and gives
  // "a... (3 more bytes)". The suffix comes on top of maxBytes.
  std::string out(text.substr(0, cut));
  out += "... (" + std::to_string(text.size() - cut) + " more bytes)";
  return out;
}

void Log::keep(LogLevel level, std::string_view text) {
  if (lines_.size() >= kMaxKeptLines) {
    // Drop a quarter at once so that the cost of moving the rest is spread over many lines.
    const std::size_t drop = kMaxKeptLines / 4;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    // clear() leaves dropped_ alone, so the note is not repeated after it.
    const bool first = dropped_ == 0;
    dropped_ += drop;
    if (first) {
      const std::string note = "log: more than " + std::to_string(kMaxKeptLines) +
                               " lines; the oldest are dropped from now on and only the latest are kept";
      lines_.push_back({LogLevel::Warning, note});
      if (echo_) std::fprintf(stderr, "warning: %s\n", note.c_str());
    }
  }
  lines_.push_back({level, clipText(text, kMaxKeptLineBytes)});
}

void Log::write(LogLevel level, std::string_view text) {
  keep(level, text);
  if (echo_) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    const std::string shown = clipText(text, kMaxEchoBytes);
    std::fprintf(stderr, "%s%s\n", prefix, shown.c_str());
  }
}

bool Log::contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// Matches whole lines, unlike contains, so a line clipped when stored no longer equals its full
// text.
int Log::count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text == text) ++n;
  return n;
}

}  // namespace engine
