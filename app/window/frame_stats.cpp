/*
 * Reduces frame times to a median and a 99th percentile, formats them, and derives a minimum frame
 * time from the refresh rate.
 */
#include "app/window/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

FrameStats summarise(std::vector<double> ms) {
  FrameStats s;
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  std::size_t n = ms.size();
  s.medianMs = n % 2 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
  // Nearest rank counts from 1: ten frames give ceil(9.9) = 10, the slowest, at index 9.
  auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
  s.p99Ms = ms[std::clamp<std::size_t>(rank, 1, n) - 1];
  return s;
}

double framePeriod(int refreshHz) {
  const int hz = refreshHz > 0 ? std::clamp(refreshHz, 30, 240) : 60;
  return 0.9 / hz;
}

std::string formatBench(const FrameStats& s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "median frame ms: %.3f  p99: %.3f", s.medianMs, s.p99Ms);
  return buf;
}

}  // namespace app
