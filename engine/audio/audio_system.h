#pragma once
// What the world plays: a record of the sounds started and stopped, the master volume and the
// clip lengths. The front end drains the record each frame into real sound; tests read it. A run
// without a front end never drains it, so the record keeps only the newest kKeptPlays plays and
// stops and counts the rest: its memory stays flat however long the run.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace engine {

struct AudioPlay {
  std::uint64_t id = 0;      // stop() of a looping source names this id
  std::string clip;
  std::string source;        // name of the playing object
  Vec3 position;             // world position when started
  float volume = 1.0f;       // source volume × one-shot scale × master volume
  float pitch = 1.0f;
  float minDistance = 1.0f;  // units
  float maxDistance = 500.0f;
  float spatialBlend = 0.0f;
  bool loop = false;
  bool oneShot = false;
  std::int64_t frame = 0;    // the world's frame count when started
};

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world) : world_(&world) {}
  // The world's audio system, installed on first use (with the other presentation systems).
  static AudioSystem& of(World& world);

  // [0, 1]; scales every play from now on (the menu's sound switch sets 0 or 1). Plays already
  // recorded keep their volume; the front end also applies this value to sounds still sounding.
  float masterVolume() const { return master_; }
  void setMasterVolume(float volume);

  // Clip lengths in seconds, from content. Unknown clips count as 1 second long.
  void setClipLength(std::string clip, float seconds);
  float clipLength(std::string_view clip) const;

  // A sound at a point with no source of its own, heard in full 3D (as a thrown-away emitter would).
  static void playClipAtPoint(World& world, std::string_view clip, Vec3 position, float volume = 1.0f);
  // A sound heard the same everywhere (a click, a jingle, a notice): no position, no source.
  static void playFlat(World& world, std::string_view clip, float volume = 1.0f);

  // At most this many plays (and stops) are kept; past it the oldest quarter is dropped at once,
  // so the kept ones are always the newest (at least three quarters of this many).
  static constexpr std::size_t kKeptPlays = 4096;

  // The newest plays and stops since the last clear(), oldest first.
  const std::vector<AudioPlay>& plays() const { return plays_; }
  const std::vector<std::uint64_t>& stops() const { return stops_; }
  // Plays of `clip` since the last clear(), dropped ones included.
  int count(std::string_view clip) const;
  // Plays and stops since the last clear() that are no longer kept.
  std::int64_t droppedPlays() const { return droppedPlays_; }
  std::int64_t droppedStops() const { return droppedStops_; }
  void clear();

  std::uint64_t record(AudioPlay play);
  void recordStop(std::uint64_t id);

 private:
  World* world_;
  float master_ = 1.0f;
  std::map<std::string, float, std::less<>> lengths_;
  std::vector<AudioPlay> plays_;
  std::vector<std::uint64_t> stops_;
  std::map<std::string, int, std::less<>> counts_;  // per clip, since the last clear()
  std::int64_t droppedPlays_ = 0, droppedStops_ = 0;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
