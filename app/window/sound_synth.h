#pragma once
// The game's sounds, made in code from the clip name: mono 16-bit samples at kSampleRate.
// Names are matched by the word they contain, without regard to case:
//   shot / fire / gun    a sharp crack with a falling tail
//   bolt                 two mechanical clicks
//   reload / clip / mag  a slide and a latch
//   hit / impact / thud  a low thud
//   alarm / siren        a soft two-tone alarm
//   step / foot          a short scuff
//   kill / confirm       a bright two-note chime
//   jingle / fanfare     a rising four-note tune
//   anything else        a soft click

#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

inline constexpr int kSampleRate = 44100;

enum class SoundKind { Shot, Bolt, Reload, Thud, Alarm, Step, Kill, Jingle, Click };

SoundKind soundKindFor(std::string_view clipName);
std::vector<std::int16_t> synthesise(SoundKind kind);

}  // namespace app
