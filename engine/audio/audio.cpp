/*
 * Sounds are kept as records rather than played: AudioSource and the static helpers fill in an
 * AudioPlay, and AudioSystem::record gives it an id, frame and place in a bounded list. A source
 * keeps the id of its current play so that stopping or restarting it can record a matching stop.
 * Whether a source is still playing is worked out from the clock and the registered clip length,
 * not from any device.
 */
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/presentation.h"

namespace engine {

// System ----------------------------------------------------------------------------------------

AudioSystem& AudioSystem::of(World& world) {
  if (auto* s = world.system<AudioSystem>()) return *s;
  installPresentationSystems(world);
  return *world.system<AudioSystem>();
}

void AudioSystem::setMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSystem::setClipLength(std::string clip, float seconds) { lengths_[std::move(clip)] = seconds; }

float AudioSystem::clipLength(std::string_view clip) const {
  // Unregistered clips count as one second long, which decides when a non-looping source stops
  // reporting that it plays.
  auto it = lengths_.find(clip);
  return it == lengths_.end() ? 1.0f : it->second;
}

namespace {

// Drops the oldest quarter of a full record; returns how many went.
template <class T>
std::size_t makeRoom(std::vector<T>& kept) {
  // Dropping a quarter at once means the costly shift of the remaining entries happens only now
  // and then, not on every new record.
  if (kept.size() < AudioSystem::kKeptPlays) return 0;
  const std::size_t drop = AudioSystem::kKeptPlays / 4;
  kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(drop));
  return drop;
}

}  // namespace

std::uint64_t AudioSystem::record(AudioPlay play) {
  // AudioSource takes id 0 to mean no record, so nextId_ must not hand out 0.
  play.id = nextId_++;
  play.frame = world_->time().frameCount;
  droppedPlays_ += static_cast<std::int64_t>(makeRoom(plays_));
  // Counted before the move below empties play.clip. Counts are not reduced when old plays are
  // dropped, so count() still includes those.
  if (auto it = counts_.find(play.clip); it != counts_.end()) ++it->second;
  else counts_.emplace(play.clip, 1);
  plays_.push_back(std::move(play));
  return plays_.back().id;
}

void AudioSystem::recordStop(std::uint64_t id) {
  droppedStops_ += static_cast<std::int64_t>(makeRoom(stops_));
  stops_.push_back(id);
}

int AudioSystem::count(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

void AudioSystem::clear() {
  // nextId_ is left alone, so ids held by sources that are still playing cannot match a later
  // play.
  plays_.clear();
  stops_.clear();
  counts_.clear();
  droppedPlays_ = droppedStops_ = 0;
}

void AudioSystem::playClipAtPoint(World& world, std::string_view clip, Vec3 position, float volume) {
  if (clip.empty()) return;
  auto& sys = of(world);
  AudioPlay p;
  p.clip = std::string(clip);
  p.source = "One shot audio";
  p.position = position;
  // The master volume is baked in at record time: 0.5 under a master of 0.8 is stored as 0.4, and
  // later master changes do not alter it.
  p.volume = std::clamp(volume, 0.0f, 1.0f) * sys.masterVolume();
  p.spatialBlend = 1.0f;
  p.oneShot = true;
  sys.record(std::move(p));
}

void AudioSystem::playFlat(World& world, std::string_view clip, float volume) {
  if (clip.empty()) return;
  auto& sys = of(world);
  AudioPlay p;
  p.clip = std::string(clip);
  p.source = "Flat audio";
  p.volume = std::clamp(volume, 0.0f, 1.0f) * sys.masterVolume();
  p.spatialBlend = 0.0f;
  p.oneShot = true;
  sys.record(std::move(p));
}

// Source ----------------------------------------------------------------------------------------

void AudioSource::awake() {
  // Installing here keeps the systems out of a frame's system loop: sources are usually made
  // before the first sound anyone asks for.
  AudioSystem::of(world());
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || clip.empty()) return;
  auto& sys = AudioSystem::of(world());
  // Must run before voice_ is overwritten, since isPlaying() reads the old start time. A voice
  // that has already run out gets no stop record.
  if (isPlaying() && voice_.id != 0) sys.recordStop(voice_.id);  // restart: the old voice ends
  voice_.playing = true;
  voice_.looping = loop;
  voice_.startedAt = world().time().unscaledTime;
  voice_.id = 0;
  // A muted play has set its start time but keeps id 0, so a later stop() records nothing for it.
  if (mute) return;
  AudioPlay p;
  p.clip = clip;
  p.source = go().name();
  p.position = go().position();
  p.volume = std::clamp(volume, 0.0f, 1.0f) * sys.masterVolume();
  p.pitch = pitch;
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  p.spatialBlend = spatialBlend;
  p.loop = loop;
  voice_.id = sys.record(std::move(p));
}

void AudioSource::stop() {
  if (voice_.id != 0 && isPlaying())
    if (auto* sys = world().system<AudioSystem>()) sys->recordStop(voice_.id);
  voice_.playing = false;
  voice_.id = 0;
}

bool AudioSource::isPlaying() const {
  if (!voice_.playing) return false;
  if (voice_.looping) return true;
  // Zero or negative pitch counts as 1, which avoids dividing by zero. A 2 s clip at pitch 2 lasts
  // 1 s; clip and pitch are read now, so changing them mid-play moves the end.
  const float rate = pitch > 0.0f ? pitch : 1.0f;
  const double length = AudioSystem::of(world()).clipLength(clip) / rate;
  return world().time().unscaledTime - voice_.startedAt < length;
}

void AudioSource::playOneShot(std::string_view oneShotClip, float volumeScale) {
  if (!isActiveAndEnabled() || oneShotClip.empty() || mute) return;
  auto& sys = AudioSystem::of(world());
  AudioPlay p;
  p.clip = std::string(oneShotClip);
  p.source = go().name();
  p.position = go().position();
  // volumeScale has no upper limit, so the result can exceed 1: volume 1, scale 2 and master 0.8
  // give 1.6.
  p.volume = std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale) * sys.masterVolume();
  p.pitch = pitch;
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  p.spatialBlend = spatialBlend;
  p.oneShot = true;
  sys.record(std::move(p));
}

}  // namespace engine
