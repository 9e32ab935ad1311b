/*
 * Writes runs as text, reads them back, and supplies the data-folder copies and state hashes that
 * go with them. saveRecording writes a whole Recording at once, while RecordingWriter appends
 * through the same writeHeader and writeFrame, so both give loadRecording one format. A writer
 * must be opened before frames are added, and its header goes out with the first frame or at
 * close, so settings and files must be complete by then. The loader gathers event lines in one
 * pending frame until a `frame` or `end` line closes it.
 */
#include "app/headless/recording.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/state_report.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "sniper-recording 1";

// The loop variable is unsigned so that bytes above 127 still give table indexes from 0 to 15
// after the shift and the mask. Byte 74 becomes "4a".
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes lowercase digits in pairs, as hex() writes them: "4a" gives 4 * 16 + 10 = 74. After a bad
// digit `bytes` may already hold the part decoded so far, so it is meaningful only when the result
// is true.
bool unhex(const std::string& text, std::string& bytes) {
  if (text.size() % 2) return false;
  bytes.clear();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Exact text of a float: "%a" round-trips every bit.
std::string exact(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// `out` is overwritten even on failure, so it may be used only after a true return.
bool parseExact(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

// A name may hold spaces ("Mouse X"); it is the rest of the line.
std::string restOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  return rest;
}

// These names are joined to a folder path. One that is empty, is a dot entry or holds a slash is
// refused, since `folder / name` could then mean something other than a file directly in that
// folder.
bool safeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

namespace {

void writeHeader(std::ostream& out, const Recording& r) {
  out << kMagic << '\n';
  for (const auto& [key, value] : r.settings) out << "set " << key << ' ' << value << '\n';
  // The name goes last because it may hold spaces, while the hex text before it has none.
  for (const auto& [name, bytes] : r.files) out << "file " << hex(bytes) << ' ' << name << '\n';
}

void writeFrame(std::ostream& out, const RecordedFrame& f) {
  // Events come before the line that closes their frame, since the loader gives all the events
  // gathered so far to the next `frame` or `end`.
  for (const auto& e : f.events)
    out << "event " << exact(e.at) << ' ' << e.verb << ' ' << exact(e.value) << ' ' << e.name << '\n';
  if (f.ran) out << "frame " << exact(f.seconds) << ' ' << f.stateHash << '\n';
  else out << "end\n";
}

}  // namespace

bool saveRecording(const fs::path& file, const Recording& r, std::string& error) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "cannot write the recording to " + file.string();
    return false;
  }
  writeHeader(out, r);
  for (const auto& f : r.frames) writeFrame(out, f);
  // Buffered text may not reach the file until this flush, so the stream is tested again after it.
  out.flush();
  if (!out) {
    error = "writing the recording to " + file.string() + " failed";
    return false;
  }
  return true;
}

RecordingWriter::~RecordingWriter() {
  if (out_) std::fclose(out_);
}

bool RecordingWriter::open(const fs::path& file, std::string& error) {
  file_ = file;
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) error = "cannot write the recording to " + file.string();
  return out_ != nullptr;
}

// Needs an open `out_`, which both callers test first. `begun_` is set even when the write fails,
// so the header is tried only once.
void RecordingWriter::header(const Recording& r) {
  std::ostringstream text;
  writeHeader(text, r);
  const std::string s = text.str();
  if (std::fwrite(s.data(), 1, s.size(), out_) != s.size()) failed_ = true;
  begun_ = true;
}

void RecordingWriter::frame(const Recording& r, const RecordedFrame& f) {
  // After a failed write nothing more is appended; the failure is kept in `failed_` and reported
  // by close().
  if (!out_ || failed_) return;
  if (!begun_) header(r);
  std::ostringstream text;
  writeFrame(text, f);
  const std::string s = text.str();
  // Flushed frame by frame: the kernel keeps it however the process ends.
  if (std::fwrite(s.data(), 1, s.size(), out_) != s.size() || std::fflush(out_) != 0) failed_ = true;
}

bool RecordingWriter::close(const Recording& r, std::string& error) {
  if (!out_) return false;
  if (!begun_ && !failed_) header(r);
  // The flush comes first in the test so that it runs even after an earlier failure. fclose then
  // runs whatever the result, and clearing `out_` keeps the destructor from closing the file
  // again.
  const bool ok = std::fflush(out_) == 0 && !failed_;
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (!ok || !closed) error = "writing the recording to " + file_.string() + " failed";
  return ok && closed;
}

void addFrame(Recording& r, RecordedFrame frame) {
  // With a writer the frame is not kept in `frames`, so saveRecording would find none to write;
  // the run has to be loaded from the writer's file.
  if (r.writer) r.writer->frame(r, frame);
  else r.frames.push_back(std::move(frame));
}

bool loadRecording(const fs::path& file, Recording& r, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = file.string() + " is not a recording file";
    return false;
  }
  if (fs::file_size(file, ec) > kMaxRecordingBytes) {
    error = file.string() + " is too large for a recording";
    return false;
  }
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    error = file.string() + " is not a recording (it does not start with \"" + kMagic + "\")";
    return false;
  }
  // Everything is built in a local and moved into `r` after the last line, so a failed load leaves
  // the caller's recording as it was.
  Recording out;
  // Events still waiting here when the input ends, with no `frame` or `end` after them, are
  // dropped.
  RecordedFrame pending;
  int lineNo = 1;
  auto fail = [&](const std::string& why) {
    error = file.string() + " line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (in.eof()) break;  // no newline: a line cut short when the run was killed
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "set") {
      std::string key;
      words >> key;
      out.settings[key] = restOf(words);
    } else if (kind == "file") {
      std::string text, bytes;
      words >> text;
      const std::string name = restOf(words);
      if (!safeFileName(name) || !unhex(text, bytes)) return fail("a damaged file entry");
      out.files.emplace_back(name, bytes);
    } else if (kind == "event") {
      std::string at, verb, value;
      words >> at >> verb >> value;
      ScriptAction a;
      double v = 0;
      if (!parseExact(at, a.at) || !parseExact(value, v) || verb.empty()) return fail("a damaged event");
      a.verb = verb;
      a.value = static_cast<float>(v);
      a.name = restOf(words);
      // The line within the recording, which applyAction names when the event fails.
      a.line = lineNo;
      pending.events.push_back(std::move(a));
    } else if (kind == "frame") {
      std::string seconds;
      std::uint64_t hash = 0;
      words >> seconds >> hash;
      double s = 0;
      // `!words` catches a missing or unreadable hash. A length of zero is accepted, a negative
      // one is not.
      if (!parseExact(seconds, s) || !(s >= 0) || !words) return fail("a damaged frame");
      pending.seconds = static_cast<float>(s);
      pending.stateHash = hash;
      out.frames.push_back(std::move(pending));
      // A moved-from frame has no promised contents, so it is replaced before the next events are
      // gathered.
      pending = RecordedFrame{};
    } else if (kind == "end") {
      pending.ran = false;
      out.frames.push_back(std::move(pending));
      pending = RecordedFrame{};
    } else if (!kind.empty()) {
      return fail("unknown entry '" + kind.substr(0, 40) + "'");
    }
  }
  r = std::move(out);
  return true;
}

void captureDataFolder(const fs::path& folder, Recording& r) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file(ec) && e.file_size(ec) <= (1u << 20)) names.push_back(e.path());
  // Directory iteration has no specified order; sorting lists the same files in the same order
  // each time.
  std::sort(names.begin(), names.end());
  for (const auto& p : names) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    r.files.emplace_back(p.filename().string(), ss.str());
  }
}

bool restoreDataFolder(const fs::path& folder, const Recording& r, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& [name, bytes] : r.files) {
    // A name that fails the check is skipped without an error. loadRecording refuses such names
    // earlier, so this matters for recordings built in memory.
    if (!safeFileName(name)) continue;
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot restore " + name + " into " + folder.string();
      return false;
    }
  }
  return true;
}

std::uint64_t stateHash(engine::World& world) {
  nlohmann::json j;
  j["scene"] = world.activeScene();
  j["time"] = world.time().time;
  j["timeScale"] = world.time().timeScale;
  j["state"] = engine::StateReport::collect(world);
  // JSON object keys are kept sorted, so equal state gives equal text. Adding, removing or
  // renaming a reported field changes the hash, and recordings made before that will no longer
  // match on replay.
  const std::string text = j.dump();
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace app
