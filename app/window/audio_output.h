#pragma once
// Sound through OpenAL: plays synthesised clips by name. Without a device, or when anything in
// OpenAL fails, it stays silent and every call does nothing; the game never waits on it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace app {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // False when there is no sound; the reason goes to `why`.
  bool open(std::string* why = nullptr);
  bool active() const { return context_ != nullptr; }

  struct Voice {
    float volume = 1.0f;  // [0, 1]
    float pitch = 1.0f;   // > 0; 1 is as made
    std::optional<engine::Vec3> position;  // world units; none: heard at the listener
    float minDistance = 1.0f;    // units at full volume
    float maxDistance = 500.0f;  // units where the fall-off stops
    bool loop = false;
  };
  // `tag` names the play for stop(); the oldest sound is cut when every voice is busy.
  void play(const std::string& clip, const Voice& voice, std::uint64_t tag = 0);
  void stop(std::uint64_t tag);
  void setListener(engine::Vec3 position, engine::Vec3 forward, engine::Vec3 up);
  void setMasterVolume(float volume);  // [0, 1]
  int playsStarted() const { return playsStarted_; }

 private:
  unsigned buffer(const std::string& clip);

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::vector<unsigned> sources_;
  std::vector<std::uint64_t> tags_;  // per source, the play it sounds
  std::map<int, unsigned> buffers_;  // by sound kind
  std::size_t nextSource_ = 0;
  int playsStarted_ = 0;
};

}  // namespace app
