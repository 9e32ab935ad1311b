/*
 * Makes short sounds from noise and sine waves. soundKindFor picks a kind from the clip name, and
 * synthesise fills a float buffer for that kind, which toPcm turns into 16-bit samples. The float
 * stage may go beyond full scale, because layers are simply added and toPcm brings the peak down
 * at the end.
 */
#include "app/window/sound_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace app {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A fixed-seed noise source, so every run makes the same sounds.
struct Noise {
  std::uint32_t state = 0x12345678u;
  float next() {
    // Unsigned arithmetic wraps at 32 bits by design. The top 24 bits become the sample: 0 gives
    // -1 and 16777215 gives just under 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;  // [-1, 1)
  }
};

std::vector<float> silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f); }

// Adds a click: a burst of noise and a ringing tone of `hz` that dies away over `decaySeconds`.
void addClick(std::vector<float>& out, float atSeconds, float hz, float decaySeconds, float gain, Noise& noise) {
  auto start = static_cast<std::size_t>(atSeconds * kSampleRate);
  // After six decay times the envelope is down to about 0.0025, so the cut is not heard. A decay
  // of 0.008 s gives a click of about 0.048 s.
  auto length = static_cast<std::size_t>(decaySeconds * 6 * kSampleRate);
  // The second test drops whatever part of the click would run past the end of the buffer.
  for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    float env = std::exp(-t / decaySeconds);
    out[start + i] += gain * env * (0.6f * noise.next() + 0.4f * std::sin(kTwoPi * hz * t));
  }
}

// Scales down only: a peak of 1.8 halves every sample, while a quiet sound such as the 0.25-gain
// click keeps its level and stays soft beside the others.
std::vector<std::int16_t> toPcm(const std::vector<float>& in) {
  float peak = 0;
  for (float v : in) peak = std::max(peak, std::abs(v));
  float k = peak > 0.9f ? 0.9f / peak : 1.0f;  // never clip
  std::vector<std::int16_t> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(in[i] * k * 32767.0f));
  return out;
}

bool contains(const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; }

}  // namespace

// The first match wins, so the order of the tests matters: "bolt_reload" is a Bolt, and
// "damage_hit" is a Reload because "damage" contains "mag".
SoundKind soundKindFor(std::string_view clipName) {
  std::string s(clipName);
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (contains(s, "shot") || contains(s, "fire") || contains(s, "gun")) return SoundKind::Shot;
  if (contains(s, "bolt")) return SoundKind::Bolt;
  if (contains(s, "reload") || contains(s, "clip") || contains(s, "mag")) return SoundKind::Reload;
  if (contains(s, "hit") || contains(s, "impact") || contains(s, "thud")) return SoundKind::Thud;
  if (contains(s, "alarm") || contains(s, "siren")) return SoundKind::Alarm;
  if (contains(s, "step") || contains(s, "foot")) return SoundKind::Step;
  if (contains(s, "kill") || contains(s, "confirm")) return SoundKind::Kill;
  if (contains(s, "jingle") || contains(s, "fanfare")) return SoundKind::Jingle;
  return SoundKind::Click;
}

std::vector<std::int16_t> synthesise(SoundKind kind) {
  // Starts afresh on each call, so a kind gives the same samples whatever was made before it.
  Noise noise;
  std::vector<float> out;
  switch (kind) {
    case SoundKind::Shot: {
      out = silence(1.2f);
      float low = 0;  // one-pole low-pass for the rolling tail
      for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float n = noise.next();
        // Moves 6% of the way to the new noise value each sample, which leaves only the low
        // rumble. That also makes it weaker, hence the factor of 3 in the tail.
        low += (n - low) * 0.06f;
        float crack = std::exp(-t / 0.012f) * n;
        float tail = std::exp(-t / 0.25f) * low * 3.0f;
        float boom = std::exp(-t / 0.08f) * std::sin(kTwoPi * 70.0f * t);
        out[i] = crack + 0.6f * tail + 0.5f * boom;
      }
      break;
    }
    case SoundKind::Bolt:
      out = silence(0.5f);
      addClick(out, 0.0f, 2400.0f, 0.008f, 0.8f, noise);
      addClick(out, 0.28f, 1900.0f, 0.01f, 0.9f, noise);
      break;
    case SoundKind::Reload: {
      out = silence(0.9f);
      // The slide: filtered noise rising for a fifth of a second.
      float low = 0;
      for (std::size_t i = static_cast<std::size_t>(0.1f * kSampleRate); i < static_cast<std::size_t>(0.35f * kSampleRate); ++i) {
        // The slide and both clicks draw from the same noise, so reordering these steps changes
        // the samples.
        low += (noise.next() - low) * 0.2f;
        out[i] += 0.3f * low;
      }
      addClick(out, 0.05f, 1500.0f, 0.01f, 0.6f, noise);
      addClick(out, 0.6f, 2100.0f, 0.008f, 0.9f, noise);
      break;
    }
    case SoundKind::Thud:
      out = silence(0.35f);
      for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The value falls from 110 to 50 over the first 0.2 s and then holds; at 0.1 s it is 80.
        float hz = 110.0f - 60.0f * std::min(t / 0.2f, 1.0f);
        out[i] = std::exp(-t / 0.06f) * (std::sin(kTwoPi * hz * t) + 0.15f * noise.next());
      }
      break;
    case SoundKind::Alarm:
      out = silence(1.0f);
      for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Each half second has 0.25 s of the high tone and then 0.25 s of the low one.
        float hz = std::fmod(t, 0.5f) < 0.25f ? 660.0f : 520.0f;
        // Fades in over 20 ms and out over the last 50 ms, so the ends meet near silence and a
        // repeat does not click. At 0.01 s the level is half.
        float edge = std::min({1.0f, t / 0.02f, (1.0f - t) / 0.05f});
        out[i] = 0.3f * edge * std::sin(kTwoPi * hz * t);
      }
      break;
    case SoundKind::Step:
      out = silence(0.15f);
      addClick(out, 0.0f, 300.0f, 0.015f, 0.4f, noise);
      break;
    case SoundKind::Kill:
    case SoundKind::Jingle: {
      // Soft bell tones: a fifth for the kill, a rising major arpeggio for the results.
      static const float kChime[] = {880.0f, 1318.5f};
      static const float kTune[] = {523.25f, 659.25f, 783.99f, 1046.5f};
      const bool tune = kind == SoundKind::Jingle;
      const float* notes = tune ? kTune : kChime;
      const int count = tune ? 4 : 2;
      const float gap = tune ? 0.16f : 0.09f;
      // One gap for each note plus 0.6 s for the last to ring: 0.78 s for the kill and 1.24 s for
      // the tune.
      out = silence(gap * static_cast<float>(count) + 0.6f);
      for (int n = 0; n < count; ++n) {
        const float start = gap * static_cast<float>(n);
        // Every note rings on to the end of the buffer, so later notes are added over the earlier
        // ones.
        for (std::size_t i = static_cast<std::size_t>(start * kSampleRate); i < out.size(); ++i) {
          float t = static_cast<float>(i) / kSampleRate - start;
          // The 5 ms rise avoids a click at the start of the note; the tune's notes die away more
          // slowly than the chime's.
          float env = std::min(1.0f, t / 0.005f) * std::exp(-t / (tune ? 0.25f : 0.18f));
          out[i] += 0.22f * env * (std::sin(kTwoPi * notes[n] * t) + 0.3f * std::sin(kTwoPi * 2.0f * notes[n] * t));
        }
      }
      break;
    }
    case SoundKind::Click:
      out = silence(0.08f);
      addClick(out, 0.0f, 1200.0f, 0.004f, 0.25f, noise);
      break;
  }
  return toPcm(out);
}

}  // namespace app
