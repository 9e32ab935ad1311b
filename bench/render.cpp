// The window frame on the real renderer, off screen at 1280x720: Campaign levels 1 and 30 against
// an empty frame of the same size in the same run (sky and level 1's ground, seen from the same
// eye, no props, people or HUD). One frame is the world's step, the draw and glFinish, so the
// software rasteriser's threads are waited for. Reports wall time (the "Time" column), the main
// thread's CPU time ("CPU"), draw calls per frame and each level's time over the empty frame's.
// `render_ms` is the wall time of the renderer's call alone: with the GL driver's command thread
// (the game's default; `mesa_glthread=false` turns it off) it only queues commands, so a value well
// above the CPU column means some call in the frame waited for that thread. `process_ms` is the CPU
// time of the whole process per frame, the driver's threads included. `fragments` counts the pixels
// written in one frame (overdraw included; a full 1280x720 screen is 0.92 million).
//
//   xvfb-run -a build/release/bench/bench_render
//   xvfb-run -a taskset -c 0,1 build/release/bench/bench_render     on two cores
//   xvfb-run -a build/release/bench/bench_render --benchmark_filter=InTurn   the ratio in turns

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/window/gl_renderer.h"
#include "app/window/gl_thread.h"
#include "app/window/offscreen_target.h"
#include "bench/support/mission.h"
#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

// A hidden window's context drawing into an off-screen target of the bench's size.
struct Context {
  GLFWwindow* window = nullptr;
  app::OffscreenTarget target;
  std::unique_ptr<app::GlRenderer> renderer;

  bool open() {
    app::preferGlCommandThread();  // as the game does; mesa_glthread=false measures without
    if (!glfwInit()) return false;
    app::hintGameContext(false);
    window = glfwCreateWindow(kWidth, kHeight, "bench", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    if (!target.make(kWidth, kHeight)) return false;
    renderer = std::make_unique<app::GlRenderer>();
    std::string error;
    return renderer->init(&error);
  }
};

Context& context() {
  static Context c;
  static bool ok = c.open();
  if (!ok) {
    std::fprintf(stderr, "bench_render: no OpenGL 3.3 display (run under xvfb-run)\n");
    std::exit(1);
  }
  return c;
}

// Sky and ground only: level 1's ground pieces and look, from its camera.
std::unique_ptr<engine::World> emptyFrame() {
  auto level = bench_support::startMission("campaign", 1);
  level->advanceFrames(30, kFrame);
  auto world = std::make_unique<engine::World>(bench_support::quietConfig());
  engine::RenderSettings::of(*world) = engine::RenderSettings::of(*level);
  auto source = level->mainCamera();
  auto eye = world->createObject("Eye");
  eye->setPositionAndRotation(source->go().position(), source->go().rotation());
  eye->setTag("MainCamera");
  auto camera = eye->addComponent<engine::Camera>();
  camera->fieldOfView = source->fieldOfView;
  camera->nearClip = source->nearClip;
  camera->farClip = source->farClip;
  for (const auto& r : level->findObjectsOfType<engine::MeshRenderer>()) {
    if (r->go().name() != "GroundPiece") continue;
    auto piece = world->createObject("GroundPiece");
    piece->setPositionAndRotation(r->go().position(), r->go().rotation());
    auto look = piece->addComponent<engine::MeshRenderer>();
    look->customMesh = r->customMesh;
    look->lods = r->lods;
    look->groundParts = r->groundParts;
  }
  return world;
}

// CPU time of every thread of the process: the game's and the driver's (its command thread and
// its rasteriser threads).
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double gEmptySeconds = 0;  // wall time per frame of the last empty run

void drawFrames(benchmark::State& state, engine::World& world, bool isEmpty) {
  Context& c = context();
  double renderWall = 0;
  auto frame = [&] {
    world.frame(kFrame);
    glBindFramebuffer(GL_FRAMEBUFFER, c.target.fbo);
    const auto t0 = std::chrono::steady_clock::now();
    c.renderer->render(world, kWidth, kHeight);
    renderWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    glFinish();
  };
  for (int i = 0; i < 30; ++i) frame();  // meshes uploaded, lists grown
  long frames = 0, draws = 0;
  renderWall = 0;
  const double processStart = processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frame();
    ++frames;
    draws += c.renderer->lastDrawCalls();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  const double processEnd = processCpuSeconds();
  // One more frame, counted: the fragments that passed the depth test (all of the HUD's), against
  // the frame's pixels. Read after glFinish, so the count costs no wait; not timed.
  unsigned query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  frame();
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint passed = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
  glDeleteQueries(1, &query);
  state.counters["fragments"] = static_cast<double>(passed);
  state.counters["process_ms"] = (processEnd - processStart) * 1000 / static_cast<double>(frames);
  state.counters["render_ms"] = renderWall * 1000 / static_cast<double>(frames);
  state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(frames);
  state.counters["meshes"] = c.renderer->lastMeshDraws();
  state.counters["triangles"] = static_cast<double>(c.renderer->lastMeshTriangles());
  if (isEmpty) gEmptySeconds = wall;
  else if (gEmptySeconds > 0) state.counters["x_empty"] = wall / gEmptySeconds;
}

void BM_EmptyFrame(benchmark::State& state) {
  auto world = emptyFrame();
  drawFrames(state, *world, true);
}
void BM_Campaign1(benchmark::State& state) {
  auto world = bench_support::startMission("campaign", 1);
  drawFrames(state, *world, false);
}
void BM_Campaign30(benchmark::State& state) {
  auto world = bench_support::startMission("campaign", 30);
  drawFrames(state, *world, false);
}
// CPU seconds so far of the driver's command thread and of its rasteriser threads together, from
// each thread's own clock (Linux: a thread's CPU clock id is made from its id).
struct DriverCpu {
  double commands = 0, raster = 0;
};
DriverCpu driverCpu() {
  DriverCpu cpu;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream commFile(entry.path() / "comm");
    std::string comm;
    std::getline(commFile, comm);
    const bool raster = comm.find("llvmpipe") != std::string::npos;
    if (!raster && comm.find(":gl") == std::string::npos) continue;
    const auto tid = static_cast<unsigned>(std::stoul(entry.path().filename().string()));
    timespec t{};
    if (clock_gettime(static_cast<clockid_t>((~tid << 3) | 6u), &t) != 0) continue;
    (raster ? cpu.raster : cpu.commands) += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  return cpu;
}

// Level 30 and the empty frame in turn in one run: 15 frames of the empty frame, 15 of the level,
// 15 of the empty frame again, 15 times over. Each turn's ratio is the level's wall time over the
// two empty turns around it, and the counters are medians over the turns, so the load of other
// work on the machine, which drifts over seconds, falls on both alike. `driver_ms` and
// `raster_ms` are the CPU time per frame of the driver's command thread and of its rasteriser
// threads together (0 on a driver without them).
void BM_Campaign30InTurn(benchmark::State& state) {
  Context& c = context();
  auto empty = emptyFrame();
  auto level = bench_support::startMission("campaign", 30);
  struct Turn {
    double wall, commands, raster;
  };
  auto turn = [&](engine::World& world, int frames) {
    const DriverCpu cpu0 = driverCpu();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      world.frame(kFrame);
      glBindFramebuffer(GL_FRAMEBUFFER, c.target.fbo);
      c.renderer->render(world, kWidth, kHeight);
      glFinish();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const DriverCpu cpu1 = driverCpu();
    return Turn{wall * 1000 / frames, (cpu1.commands - cpu0.commands) * 1000 / frames,
                (cpu1.raster - cpu0.raster) * 1000 / frames};
  };
  turn(*empty, 30);
  turn(*level, 30);
  for (auto _ : state) {
    std::vector<double> ratio, levelMs, emptyMs, commands, raster, emptyCommands, emptyRaster;
    for (int round = 0; round < 15; ++round) {
      const Turn before = turn(*empty, 15), l = turn(*level, 15), after = turn(*empty, 15);
      const double e = (before.wall + after.wall) / 2;
      ratio.push_back(l.wall / e);
      levelMs.push_back(l.wall);
      emptyMs.push_back(e);
      commands.push_back(l.commands);
      raster.push_back(l.raster);
      emptyCommands.push_back((before.commands + after.commands) / 2);
      emptyRaster.push_back((before.raster + after.raster) / 2);
    }
    state.counters["x_empty"] = bench_support::median(ratio);
    state.counters["level_ms"] = bench_support::median(levelMs);
    state.counters["empty_ms"] = bench_support::median(emptyMs);
    state.counters["driver_ms"] = bench_support::median(commands);
    state.counters["raster_ms"] = bench_support::median(raster);
    state.counters["empty_driver_ms"] = bench_support::median(emptyCommands);
    state.counters["empty_raster_ms"] = bench_support::median(emptyRaster);
  }
}

// Resident memory of the whole process over 100 loads of level 1, each drawn for a few frames:
// what the renderer caches for a scene must go with the scene.
long residentKb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_SceneLoads(benchmark::State& state) {
  auto world = bench_support::startMission("campaign", 1);
  Context& c = context();
  auto frame = [&] {
    world->frame(kFrame);
    glBindFramebuffer(GL_FRAMEBUFFER, c.target.fbo);
    c.renderer->render(*world, kWidth, kHeight);
    glFinish();
  };
  long afterTen = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      world->loadScene("GameplayScene");
      for (int f = 0; f < 3; ++f) frame();
      if (i == 9) afterTen = residentKb();
    }
  }
  state.counters["rss_MB_after_10"] = static_cast<double>(afterTen) / 1024.0;
  state.counters["rss_MB_after_100"] = static_cast<double>(residentKb()) / 1024.0;
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Campaign1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Campaign30)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Campaign30InTurn)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SceneLoads)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
