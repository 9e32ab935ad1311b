#pragma once
// Recordings of headless runs: everything a run depends on, so that a replay does exactly what the
// run did. A recording holds the launch choices (mode, level, rifle, scene, seed), the files of the
// data folder as they were at the start (save file, preferences), and for every frame its length,
// the input events applied before it and a hash of the game state after it; a replay checks each
// frame's hash and stops at the first frame that went another way.
//
// The file is text, one item a line, starting with "sniper-recording 1":
//   set KEY VALUE            a launch choice
//   file HEX NAME            a data-folder file's bytes and its name
//   frame SECONDS HASH       one frame: its length (hexadecimal float, exact) and the state hash
//   event AT VERB VALUE NAME an input event applied before the next frame (VALUE a hexadecimal float)
//   end                      events after the last frame belong to no frame (a quit)
// A last line without its newline (a run killed while writing) is left out on load.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/headless/script.h"
#include "engine/world.h"

namespace app {

struct RecordedFrame {
  std::vector<ScriptAction> events;  // applied before the frame, in order
  float seconds = 0;                 // the frame's length
  std::uint64_t stateHash = 0;       // after the frame
  bool ran = true;                   // false: the events that ended the run, with no frame after them
};

class RecordingWriter;

struct Recording {
  std::map<std::string, std::string> settings;  // "mode", "level", "rifle", "scene", "seed"
  std::vector<std::pair<std::string, std::string>> files;  // data-folder file name, bytes
  std::vector<RecordedFrame> frames;  // kept here only without a writer
  RecordingWriter* writer = nullptr;  // set: frames go to its file as they end
};

// A recording's file written as the run goes: the settings and files before the first frame,
// then each frame as it ends, flushed, so that a run that crashes or is killed leaves every frame
// it finished, and a long run keeps no frames in memory.
class RecordingWriter {
 public:
  RecordingWriter() = default;
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;
  ~RecordingWriter();
  bool open(const std::filesystem::path& file, std::string& error);
  void frame(const Recording& recording, const RecordedFrame& frame);
  // Writes the header if no frame came; false (with the reason) when any write failed.
  bool close(const Recording& recording, std::string& error);

 private:
  void header(const Recording& recording);
  std::FILE* out_ = nullptr;
  std::filesystem::path file_;
  bool begun_ = false, failed_ = false;
};

// A frame of the run: to the writer's file when there is one, else into `frames`.
void addFrame(Recording& recording, RecordedFrame frame);

// Recordings bigger than this are refused on load (a run of hours is a few megabytes).
inline constexpr std::uintmax_t kMaxRecordingBytes = 256u << 20;

bool saveRecording(const std::filesystem::path& file, const Recording& recording, std::string& error);
bool loadRecording(const std::filesystem::path& file, Recording& recording, std::string& error);

// The regular files directly in `folder` (each at most 1 MB), for the start of a recording.
void captureDataFolder(const std::filesystem::path& folder, Recording& recording);
// Writes the captured files into `folder` (which should be new and empty).
bool restoreDataFolder(const std::filesystem::path& folder, const Recording& recording, std::string& error);

// A hash of what the report shows of the world: scene, clocks and the state writers' fields.
std::uint64_t stateHash(engine::World& world);

}  // namespace app
