#pragma once
// Sound through OpenAL: plays synthesised clips by name. Without a device, or when anything in
// OpenAL fails, it stays silent and every call does nothing; the game never waits on it.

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

  // `volume` [0, 1]; `pitch` > 0, 1 is as made. With a position the sound comes from there,
  // else it plays at the listener.
  void play(const std::string& clip, float volume, float pitch, std::optional<engine::Vec3> position = {});
  void setListener(engine::Vec3 position, engine::Vec3 forward, engine::Vec3 up);
  void setMasterVolume(float volume);  // [0, 1]
  int playsStarted() const { return playsStarted_; }

 private:
  unsigned buffer(const std::string& clip);

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::vector<unsigned> sources_;
  std::map<int, unsigned> buffers_;  // by sound kind
  std::size_t nextSource_ = 0;
  int playsStarted_ = 0;
};

}  // namespace app
