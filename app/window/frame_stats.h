#pragma once
// Frame times of a run, for the bench summary printed at exit.

#include <string>
#include <vector>

namespace app {

struct FrameStats {
  double medianMs = 0;
  double p99Ms = 0;  // the frame time 99 % of frames stay at or under (nearest rank)
};

FrameStats summarise(std::vector<double> frameMs);
std::string formatBench(const FrameStats& s);  // "median frame ms: X  p99: Y"

}  // namespace app
