#pragma once
// Reads and writes the save record, "Saved GameData" directly under the persistent-data folder,
// in the .NET binary object-graph format. A save never damages the previous file: it is written
// beside it under a name no other writer uses, flushed to disk, and renamed over it; a failed save
// leaves the old file as it was. A save file that is a symbolic link is written through to its
// target, which stays where the player put it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/progression/game_data.h"

// A save that did not reach the disk, or a file that is not a readable save record. what() says
// why, in words fit for a notice to the player or a log line.
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system calls a save goes through. Tests derive from it to fail, or to stop as a crash
// would, at any chosen call; the defaults call the operating system.
class SaveFileOps {
 public:
  virtual ~SaveFileOps() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
};

class SaveLoadManager {
 public:
  static constexpr const char* fileName = "Saved GameData";

  // The library name written into new files; any name is accepted when reading.
  static std::string libraryName;

  // Writes `data` as the whole save file. Throws SaveFileError; the previous file is then intact.
  static void SaveData(const GameData& data);
  // The record in the save file; nullptr (and the log line "No Data File Saved") when there is
  // no file. Throws SaveFileError when the file cannot be read as a save record.
  static std::shared_ptr<GameData> LoadData();
  // When there is no save file yet: resets `data`'s rifles and writes it. Throws SaveFileError.
  static void SaveDefualtData(GameData& data);

  // A new best Survival time, from the gameplay controller: raises the file's record to
  // `survivalRecord` if it is lower and writes that record back, and raises the live record's
  // the same way (before writing, so a failed write still keeps it), so that a later save of the
  // live record cannot put back an older best time. Returns false when there was no file.
  // Throws SaveFileError from the read or the write.
  static bool SaveSurvivalRecord(float survivalRecord);

  // Moves an unreadable save file aside as "Saved GameData.unreadable-<n>" (n from 1, the first
  // free) and logs why, so that the next save does not destroy what might still be recovered.
  // Returns the new path, or empty when it could not be moved (also logged).
  static std::filesystem::path SetAsideUnreadable(const std::string& reason);

  // The save file's path: the persistent-data folder of the current world, then fileName.
  static std::filesystem::path SavePath();

  // The same operations on any path (the save tool, tests).
  static void SaveDataTo(const std::filesystem::path& file, const GameData& data);
  static std::shared_ptr<GameData> LoadDataFrom(const std::filesystem::path& file);

  // Encoding and decoding alone, without files.
  static std::vector<std::uint8_t> Encode(const GameData& data);
  static GameData Decode(const std::vector<std::uint8_t>& bytes);  // throws SaveFileError

  // Saves of this process that did not reach the disk, and the last one's reason (empty if none).
  // The headless runner turns them into its exit status.
  static int FailedSaves();
  static std::string LastSaveError();

  // Replaces the system calls (nullptr: back to the real ones).
  static void SetFileOps(std::shared_ptr<SaveFileOps> ops);
};
