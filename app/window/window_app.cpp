#include "app/window/window_app.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/runner.h"
#include "app/window/audio_output.h"
#include "app/window/device_input.h"
#include "app/window/frame_stats.h"
#include "app/window/gl_renderer.h"
#include "app/window/gl_thread.h"
#include "app/headless/scope_steering.h"
#include "app/window/offscreen_target.h"
#include "app/window/screenshot.h"
#include "app/window/sound_bridge.h"
#include "app/window/pointer_router.h"
#include "app/window/process_memory.h"
#include "engine/camera.h"
#include "engine/world.h"
#include "platform/http/http_get.h"

namespace app {

namespace {

struct GlfwSession {
  bool ok = false;
  GlfwSession() { ok = glfwInit() == GLFW_TRUE; }
  ~GlfwSession() {
    if (ok) glfwTerminate();
  }
};

void quietErrors(int, const char*) {}

}  // namespace

int runWindow(WindowOptions& options, engine::World& world) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return kWindowNoDisplay;
  glfwSetErrorCallback(quietErrors);
  // Before GLFW opens the display: the driver may read its settings then.
  preferGlCommandThread();
  GlfwSession glfw;
  if (!glfw.ok) return kWindowNoDisplay;

  const bool offscreen = !options.screenshotPath.empty();
  // A screenshot needs a last frame: without a count it is the first (a replay's is its own last).
  const int frames = offscreen && options.frames <= 0 && !options.replay ? 1 : options.frames;
  const int width = options.width > 0 ? options.width : 1280;
  const int height = options.height > 0 ? options.height : 720;
  hintGameContext(!offscreen);
  glfwWindowHint(GLFW_SAMPLES, offscreen ? 0 : 4);
  GLFWmonitor* monitor = options.fullscreen && !offscreen ? glfwGetPrimaryMonitor() : nullptr;
  int windowW = width, windowH = height;
  if (monitor) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    windowW = mode->width;
    windowH = mode->height;
  }
  GLFWwindow* window = glfwCreateWindow(windowW, windowH, "Sniper", monitor, nullptr);
  if (!window) return kWindowNoGl;
  glfwMakeContextCurrent(window);
  // Multisampling on a software rasteriser costs about as much as the scene itself: such a
  // context is made again without it.
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      !offscreen && name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"))) {
    glfwDestroyWindow(window);
    glfwWindowHint(GLFW_SAMPLES, 0);
    window = glfwCreateWindow(windowW, windowH, "Sniper", monitor, nullptr);
    if (!window) return kWindowNoGl;
    glfwMakeContextCurrent(window);
  }
  glfwSwapInterval(offscreen || options.bench ? 0 : 1);
  // A bench measures frames unpaced; a replay keeps its recorded lengths itself.
  const bool paced = !offscreen && !options.bench && !options.replay;
  GLFWmonitor* shownOn = monitor ? monitor : glfwGetPrimaryMonitor();
  const GLFWvidmode* shownMode = shownOn ? glfwGetVideoMode(shownOn) : nullptr;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(framePeriod(shownMode ? shownMode->refreshRate : 0)));

  int code = 0;
  {
    GlRenderer renderer;
    // Beside the save and settings, in a folder of its own (a recording takes only the files there).
    renderer.keepProgramsIn(world.paths().persistentData / "programs");
    std::string error;
    if (!renderer.init(&error)) {
      std::fprintf(stderr, "sniper: the renderer did not start: %s\n", error.c_str());
      glfwDestroyWindow(window);
      return kWindowNoGl;
    }
    OffscreenTarget target;
    if (offscreen && !target.make(width, height)) {
      std::fprintf(stderr, "sniper: no off-screen target for the screenshot\n");
      glfwDestroyWindow(window);
      return kWindowNoGl;
    }

    DeviceInput devices;
    const Recording* replay = options.replay;
    options.replayStatus = 0;
    // A replay keeps the input kind and screen its recording set; the devices only close the window.
    if (!replay) world.input().mouseAndKeyboard = true;
    devices.attach(window);
    if (options.record) {
      platform::HttpGet::waitWhenPolled = true;
      recordSettings(world, *options.record);
      options.record->settings["screen"] = std::to_string(width) + " " + std::to_string(height);
    }
    if (replay) platform::HttpGet::waitWhenPolled = true;
    std::size_t nextRecorded = 0;
    engine::Vec2 lastScreen{-1, -1};
    AudioOutput audio;
    std::string why;
    if (!offscreen && !audio.open(&why)) world.log().debug("sound off: " + why);
    SoundBridge sounds;
    PointerRouter pointer;

    // A few frames after each scene load, when its meshes are on the GPU, the heap's free pages go
    // back to the system (see process_memory.h).
    constexpr int kTrimAfterLoad = 3;
    int loadsSeen = -1, trimAtFrame = 0;
    std::vector<double> frameMs;
    auto last = std::chrono::steady_clock::now();
    const auto began = last;
    for (int frame = 1;; ++frame) {
      auto start = std::chrono::steady_clock::now();
      glfwPollEvents();
      int fbW = width, fbH = height;
      if (!offscreen) glfwGetFramebufferSize(window, &fbW, &fbH);
      bool keepGoing = true;
      float dt = 0;
      RecordedFrame recorded;
      if (replay) {
        // The recording's frame instead of the devices; a quit among its events is followed by
        // the recording itself, which ends where the run did.
        if (nextRecorded >= replay->frames.size() || !replay->frames[nextRecorded].ran) break;
        const RecordedFrame& f = replay->frames[nextRecorded++];
        bool quit = false;
        for (const auto& e : f.events)
          if (std::string err = ScriptPlayer::applyAction(world, e, quit); !err.empty()) {
            world.log().error("replay: " + err);
            options.replayStatus = 2;
            keepGoing = false;
          }
        if (options.beforeFrame) keepGoing = options.beforeFrame(world, world.time().unscaledTime, nullptr) && keepGoing;
        dt = f.seconds;
        // Shown at the pace it was played, unless only its picture is wanted.
        if (!offscreen) {
          const auto due = last + std::chrono::duration<double>(dt);
          std::this_thread::sleep_until(due);
          start = std::chrono::steady_clock::now();
        }
      } else {
        DeviceEventLog log{options.record ? &recorded.events : nullptr, world.time().unscaledTime};
        const engine::Vec2 screen{static_cast<float>(fbW), static_cast<float>(fbH)};
        if (!(screen == lastScreen)) log.screen(screen);
        lastScreen = screen;
        world.gui().screenSize = screen;
        pointer.route(world, devices, log);
        devices.apply(world.input(), log);
        devices.takeScopePresses();  // the right button is "Fire2", which raises and lowers the scope
        if (const float notches = devices.takeZoomNotches(); notches != 0.0f) {
          steerScope(world, 0, notches);
          log.zoom(notches);
        }
        if (devices.takeEscapePresses() % 2 == 1) {
          escapePressed(world);
          log.escape();
        }
        keepGoing = !options.beforeFrame ||
                    options.beforeFrame(world, world.time().unscaledTime, options.record ? &recorded.events : nullptr);
        dt = offscreen ? 1.0f / 60.0f : std::chrono::duration<float>(start - last).count();
      }
      last = start;
      world.frame(dt);
      if (world.sceneLoadCount() != loadsSeen) {
        loadsSeen = world.sceneLoadCount();
        trimAtFrame = frame + kTrimAfterLoad;
      }
      if (options.record) {
        recorded.seconds = dt;
        recorded.stateHash = stateHash(world);
        addFrame(*options.record, std::move(recorded));
      }
      if (replay && options.replayStatus == 0 && stateHash(world) != replay->frames[nextRecorded - 1].stateHash) {
        world.log().error(replayDivergedText(nextRecorded));
        options.replayStatus = kReplayDiverged;
        keepGoing = false;
      }
      if (replay) {
        // Events after the run's last frame (its quit) belong to no frame; they still count.
        while (nextRecorded < replay->frames.size() && !replay->frames[nextRecorded].ran) {
          bool quit = false;
          for (const auto& e : replay->frames[nextRecorded].events) ScriptPlayer::applyAction(world, e, quit);
          ++nextRecorded;
        }
        // The recording's own end: its last frame has run.
        if (nextRecorded >= replay->frames.size()) keepGoing = false;
      }

      const bool outOfTime = options.realSeconds > 0 &&
                             std::chrono::duration<double>(start - began).count() >= options.realSeconds;
      bool last_frame = (frames > 0 && frame >= frames) || outOfTime || !keepGoing;
      const std::vector<std::string> shots = options.screenshotsDue ? options.screenshotsDue() : std::vector<std::string>{};
      // Off screen only the pictures written are drawn: a scripted run of many frames stays cheap.
      const bool draw = !offscreen || last_frame || !shots.empty();
      if (offscreen) glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
      if (draw && fbW > 0 && fbH > 0) renderer.render(world, fbW, fbH);  // nothing to draw while minimised
      if (audio.active()) sounds.play(world, audio);
      else sounds.skip(world);
      if (frame == trimAtFrame) returnFreeHeap();
      if (draw && !shots.empty()) {
        if (offscreen) glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
        for (const auto& file : shots)
          if (!writeScreenshot(file, fbW, fbH, &error)) {
            std::fprintf(stderr, "sniper: %s\n", error.c_str());
            code = 1;
          }
      }

      if (offscreen && last_frame) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
        if (!writeScreenshot(options.screenshotPath, width, height, &error)) {
          std::fprintf(stderr, "sniper: %s\n", error.c_str());
          code = 1;
        }
      }
      if (offscreen) glFinish();
      else glfwSwapBuffers(window);
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (last_frame || glfwWindowShouldClose(window) || world.device().quitRequested()) break;
      if (paced) std::this_thread::sleep_until(start + period);
    }
    if (options.bench) std::printf("%s\n", formatBench(summarise(frameMs)).c_str());
  }
  glfwDestroyWindow(window);
  return code;
}

}  // namespace app
