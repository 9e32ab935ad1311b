#pragma once
// Frame times of a run, for the bench summary printed at exit, and the pace frames keep.

#include <string>
#include <vector>

namespace app {

struct FrameStats {
  double medianMs = 0;
  double p99Ms = 0;  // the frame time 99 % of frames stay at or under (nearest rank)
};

FrameStats summarise(std::vector<double> frameMs);
std::string formatBench(const FrameStats& s);  // "median frame ms: X  p99: Y"

// Seconds a shown frame lasts at least: nine tenths of one refresh of the display (`refreshHz` as
// the monitor reports it, a whole number; 0 or nonsense, as a virtual display gives, counts as
// 60 Hz), kept within 30-240 Hz. Where the swap does not wait for the display, the frame loop
// sleeps the rest of it, so that the game does not spin a core and every frame's step stays a real
// fraction of a second. A little under the refresh, so that where the swap does wait (a display a
// little faster than its rounded rate) the sleep never makes a frame miss its refresh.
double framePeriod(int refreshHz);

}  // namespace app
