// The save codec: encoding and decoding the save record, against .NET's own serializer doing
// the same under Mono in this run (goal: at least 20 times faster), and the cost of one safe
// save on local disk (temporary file, flush, rename, folder flush), median and 99th percentile.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/progression/save_load_manager.h"

namespace {

namespace fs = std::filesystem;

// Change both builders together, or the speed ratio compares different work.
GameData benchRecord() {  // the same record as save_codec_dotnet.cs builds
  GameData d;
  d.balance = 2147483647;
  d.Diamonds = -1;
  // The smallest int, written as a subtraction because 2147483648 does not fit in an int before
  // the minus sign applies.
  d.TotalScore = -2147483647 - 1;
  d.levelsUnlocked = 31;
  d.selectedCar = 2;
  d.survivalRecord = 95.5f;
  d.huntingRecord = 0.001f;
  d.maxZoomupgrade = 256;
  // Gives neighbouring cars different values: i = 1 gets gun 11, zoom 1, reload 3 and stays
  // locked, while i = 0 gets gun 1, zoom 0, reload 4 and is unlocked.
  for (int i = 0; i < GameData::kCarCount; ++i) {
    d.carData[i].GunId = i * 10 + 1;
    d.carData[i].ZoomupgradeCount = i;
    d.carData[i].Reloadtimeupgradecount = 4 - i;
    d.carData[i].unlocked = i % 2 == 0;
  }
  return d;
}

// The two times count only when available is true; otherwise note holds the reason, which becomes
// the benchmark's label.
struct DotnetFigures {
  bool available = false;
  double encodeNs = 0;
  double decodeNs = 0;
  std::string note;
};

// Runs a shell command and returns what it printed. status becomes the exit code, or -1 if the
// pipe could not be opened or the command did not exit normally.
std::string runCommand(const std::string& command, int& status) {
  std::string out;
  // pclose as the deleter closes the pipe even if appending to the string throws.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  // Reached once the output has been read to its end. release() gives up ownership first, so the
  // pipe is closed only once and its wait status can be kept.
  const int raw = pclose(pipe.release());
  // The exit code is meaningful only after a normal exit; a command ended by a signal gives -1.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// Builds the peer's GameCode.dll and the C# timing program, then runs it once.
const DotnetFigures& dotnet() {
  // Runs on the first call and is kept for the process, so both codec benchmarks share one Mono
  // run. A failure is kept too and is not retried.
  static const DotnetFigures figures = [] {
    DotnetFigures f;
    int status = 0;
    runCommand("command -v mono && command -v mcs", status);
    if (status != 0) {
      f.note = "mono/mcs not installed";
      return f;
    }
    const fs::path dir = fs::path(SNIPER_BUILD_DIR) / "nrbf-peer";
    const fs::path source = fs::path(__FILE__).parent_path() / "save_codec_dotnet.cs";
    // The folder must exist before flock can create its lock file there. The lock makes another
    // process running build.sh on the same folder wait. Each && stops the chain at the first
    // failure, and mcs needs the GameCode.dll it references.
    const std::string build = "mkdir -p '" + dir.string() + "' && flock '" + (dir / "build.lock").string() +
                              "' sh '" + SNIPER_SOURCE_DIR + "/tools/nrbf-peer/build.sh' '" + dir.string() +
                              "' && mcs -nologo -r:'" + (dir / "GameCode.dll").string() + "' -out:'" +
                              (dir / "save_codec_dotnet.exe").string() + "' '" + source.string() + "'";
    std::string out = runCommand(build, status);
    if (status != 0) {
      f.note = "building the .NET side failed: " + out;
      return f;
    }
    out = runCommand("mono '" + (dir / "save_codec_dotnet.exe").string() + "' 20000", status);
    // Both numbers must be read, and the output must begin with encode_ns=, since sscanf matches
    // from the first character; a line printed before it counts as failure.
    if (status != 0 || std::sscanf(out.c_str(), "encode_ns=%lf decode_ns=%lf", &f.encodeNs, &f.decodeNs) != 2) {
      f.note = "the .NET side failed: " + out;
      return f;
    }
    f.available = true;
    return f;
  }();
  return figures;
}

void reportAgainstDotnet(benchmark::State& state, double ourNs, double dotnetNs) {
  if (!dotnet().available) {
    state.SetLabel(dotnet().note);
    return;
  }
  state.counters["dotnet_ns"] = dotnetNs;
  // Above 1 means ours is faster: 5000 ns against our 200 ns gives 25.
  state.counters["x_faster"] = dotnetNs / ourNs;
}

void BM_EncodeSaveRecord(benchmark::State& state) {
  const GameData record = benchRecord();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto bytes = SaveLoadManager::Encode(record);
    benchmark::DoNotOptimize(bytes.data());
  }
  // Taken before dotnet() is first called below, so building and running the Mono side does not
  // enter our time. The result is the mean per iteration, loop overhead included.
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  reportAgainstDotnet(state, ns, dotnet().encodeNs);
}

void BM_DecodeSaveRecord(benchmark::State& state) {
  // Encoded once outside the loop, so only decoding is timed.
  const auto bytes = SaveLoadManager::Encode(benchRecord());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    GameData data = SaveLoadManager::Decode(bytes);
    benchmark::DoNotOptimize(data.balance);
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  reportAgainstDotnet(state, ns, dotnet().decodeNs);
}

// One whole SaveData on local disk; the figures that matter are the median and the tail.
void BM_SafeSave(benchmark::State& state) {
  // The process id in the path keeps two runs at the same time from saving over each other's file
  // and from deleting each other's folder at the end.
  const fs::path dir = fs::path(SNIPER_BUILD_DIR) / "bench-save" / std::to_string(getpid());
  fs::create_directories(dir);
  const fs::path file = dir / SaveLoadManager::fileName;
  const GameData record = benchRecord();
  std::vector<double> samplesUs;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SaveLoadManager::SaveDataTo(file, record);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    // The library wants seconds, so 250 us is passed as 0.00025. Only the save lies between the
    // two clock reads; storing the sample does not count.
    state.SetIterationTime(us * 1e-6);
    samplesUs.push_back(us);
  }
  std::sort(samplesUs.begin(), samplesUs.end());
  // Needs sorted, non-empty samples. The index is q times the count, rounded down: with 500
  // samples the median is index 250 and the 99th percentile index 495. The cap keeps q = 1 on the
  // last sample.
  auto at = [&](double q) { return samplesUs[std::min(samplesUs.size() - 1, static_cast<std::size_t>(q * samplesUs.size()))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_EncodeSaveRecord);
BENCHMARK(BM_DecodeSaveRecord);
// Manual time makes the library use the times set in the loop. The fixed 500 iterations give the
// percentile a known sample count, with four samples above it.
BENCHMARK(BM_SafeSave)->UseManualTime()->Iterations(500);

BENCHMARK_MAIN();
