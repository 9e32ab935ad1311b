/*
 * Plays synthesised sounds through a fixed pool of OpenAL sources. open() must succeed first;
 * until then context_ is null and the other calls return without touching OpenAL. play() asks
 * buffer() for the samples, made on first use and kept by sound kind, then picks a source and
 * records the caller's tag at the same index in tags_, which is how stop() finds it again.
 */
#include "app/window/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "app/window/sound_synth.h"

namespace app {

namespace {
constexpr int kVoices = 16;  // sounds at once; the oldest is cut when all are busy

// OpenAL is right-handed; the world is left-handed (Z forward), so Z flips.
void toAl(engine::Vec3 v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}
}  // namespace

// The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources go
// first, and both need the context, which is released before it is destroyed.
AudioOutput::~AudioOutput() {
  if (!context_) return;
  for (unsigned s : sources_) alSourceStop(s);
  if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  for (auto& [k, b] : buffers_) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AudioOutput::open(std::string* why) {
  auto* dev = alcOpenDevice(nullptr);
  if (!dev) {
    if (why) *why = "no sound device";
    return false;
  }
  auto* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    if (why) *why = "cannot start sound on the device";
    return false;
  }
  device_ = dev;
  context_ = ctx;
  // Clears any older error, so the check below concerns only the making of the sources.
  alGetError();
  sources_.resize(kVoices);
  tags_.assign(kVoices, 0);
  alGenSources(kVoices, sources_.data());
  if (alGetError() != AL_NO_ERROR) {
    sources_.clear();
    if (why) *why = "cannot make sound sources";
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
    alcCloseDevice(dev);
    device_ = context_ = nullptr;
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return true;
}

// Clips of the same kind share one buffer. A failure returns 0 and is not stored, so the next play
// of that kind tries again.
unsigned AudioOutput::buffer(const std::string& clip) {
  SoundKind kind = soundKindFor(clip);
  auto it = buffers_.find(static_cast<int>(kind));
  if (it != buffers_.end()) return it->second;
  auto pcm = synthesise(kind);
  unsigned b = 0;
  alGetError();
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), kSampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  buffers_[static_cast<int>(kind)] = b;
  return b;
}

void AudioOutput::play(const std::string& clip, const Voice& voice, std::uint64_t tag) {
  if (!context_ || sources_.empty()) return;
  unsigned b = buffer(clip);
  if (!b) return;
  // A free voice if there is one, else the next in turn.
  unsigned source = sources_[nextSource_];
  // With nextSource_ at 14 and only 14 and 15 playing, k = 2 gives (14 + 2) % 16 = 0, so source 0
  // is used and the next search starts at 1. If all are playing, nextSource_ stays put and that
  // source is cut.
  for (std::size_t k = 0; k < sources_.size(); ++k) {
    std::size_t i = (nextSource_ + k) % sources_.size();
    ALint state = 0;
    alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      source = sources_[i];
      nextSource_ = i;
      break;
    }
  }
  tags_[nextSource_] = tag;
  nextSource_ = (nextSource_ + 1) % sources_.size();
  // OpenAL rejects a new buffer on a source that is playing, so it is stopped first.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(b));
  alSourcef(source, AL_GAIN, std::clamp(voice.volume, 0.0f, 1.0f));
  alSourcef(source, AL_PITCH, std::clamp(voice.pitch, 0.1f, 4.0f));
  float p[3] = {0, 0, 0};
  if (voice.position) toAl(*voice.position, p);
  // Without a position the source sits at the origin relative to the listener, so it follows the
  // listener around.
  alSourcei(source, AL_SOURCE_RELATIVE, voice.position ? AL_FALSE : AL_TRUE);
  alSourcefv(source, AL_POSITION, p);
  alSourcef(source, AL_REFERENCE_DISTANCE, std::max(voice.minDistance, 0.01f));
  alSourcef(source, AL_MAX_DISTANCE, std::max(voice.maxDistance, voice.minDistance));
  alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(source);
  ++playsStarted_;
}

void AudioOutput::stop(std::uint64_t tag) {
  // Tag 0 is the default for plays nobody needs to stop, and it also marks a source with no tag.
  if (!context_ || tag == 0) return;
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if (tags_[i] == tag) {
      alSourceStop(sources_[i]);
      tags_[i] = 0;
    }
}

void AudioOutput::setListener(engine::Vec3 position, engine::Vec3 forward, engine::Vec3 up) {
  if (!context_) return;
  float p[3], o[6];
  toAl(position, p);
  toAl(forward, o);
  // OpenAL takes the orientation as six floats, forward and then up.
  toAl(up, o + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, o);
}

void AudioOutput::setMasterVolume(float volume) {
  if (context_) alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace app
