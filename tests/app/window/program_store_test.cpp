// The renderer's programs kept as the driver's binaries: a later renderer takes them back instead
// of compiling and draws the same picture; a damaged or foreign file is never used, the programs
// are compiled again and the file is made good.

#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <vector>

#include "app/window/gl_renderer.h"
#include "app/window/offscreen_target.h"
#include "app/window/program_store.h"
#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_builders.h"
#include "renderer_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test builds one scene, then draws it with a string of short-lived renderers that share
// nothing but the folder on disk. The count of programs taken from that folder tells whether a
// renderer compiled or reused, and the pixels tell whether the result is the same. The scene has
// to be built before the first draw, and a GL context must be current throughout.
class ProgramStoreTest : public testing_support::HiddenWindowFixture {
 protected:
  static constexpr int kWidth = 96, kHeight = 64;
  ProgramStoreTest() : HiddenWindowFixture(kWidth, kHeight) {}

  void SetUp() override {
    HiddenWindowFixture::SetUp();
    // Without a window there is no GL context, so the driver cannot be asked about binaries below.
    if (!windowReady()) return;
    folder_ = dataDir() / "programs";
    if (!app::ProgramStore(folder_).usable()) GTEST_SKIP() << "the driver gives no program binaries";
  }

  // A lit box, the sky and a tinted picture: all three programs draw.
  void buildScene() {
    w().registerScene("Box", [](engine::World& wd) {
      auto eye = wd.createObject("Eye");
      eye->setTag("MainCamera");
      eye->setPosition({0, 0.5f, -4});
      eye->addComponent<engine::Camera>();
      wd.createObject("Box")->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box,
                                                                 engine::Color{0.8f, 0.3f, 0.2f, 1});
      auto canvas = engine::ui::createCanvas(wd, "Hud");
      engine::ui::createPanel(wd, "Bar", canvas->gameObject(), {4, 4, 40, 10}, engine::Color{0.1f, 0.9f, 0.3f, 1});
    });
    // An ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(w().loadSceneNow("Box"));
    frames(1);
  }

  // The frame a fresh renderer on the folder draws, and how many programs it took from there.
  std::vector<unsigned char> drawWithNewRenderer(int* fromStore) {
    app::GlRenderer renderer;
    // The folder has to be set before init, as the count read right after init already includes
    // what came from it.
    renderer.keepProgramsIn(folder_);
    std::string error;
    // ASSERT macros need a void function, so failures in here are recorded and the drawing goes
    // on.
    EXPECT_TRUE(renderer.init(&error)) << error;
    *fromStore = renderer.programsFromStore();
    app::OffscreenTarget target;
    EXPECT_TRUE(target.make(kWidth, kHeight));
    renderer.render(w(), kWidth, kHeight);
    std::vector<unsigned char> pixels(kWidth * kHeight * 4);
    // A row is 96 * 4 = 384 bytes, a multiple of GL's default pack alignment of 4, so rows arrive
    // without padding.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return pixels;
  }

  std::vector<char> readFile(const fs::path& p) {
    // A file that cannot be opened gives an empty vector, not an error; callers check the size.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writeFile(const fs::path& p, const std::vector<char>& bytes) {
    // Truncating matters for the shortened variants: no tail of the old file may remain. The
    // stream closes on return, before a renderer reads the file.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path folder_;
};

TEST_F(ProgramStoreTest, LaterRenderersTakeTheProgramsBackAndDrawTheSame) {
  buildScene();
  int fromStore = -1;
  const auto compiled = drawWithNewRenderer(&fromStore);
  EXPECT_EQ(fromStore, 0);
  for (const char* name : {"mesh", "sky", "ui", "uiplain"}) EXPECT_TRUE(fs::exists(folder_ / (std::string(name) + ".bin"))) << name;

  const auto stored = drawWithNewRenderer(&fromStore);
  EXPECT_EQ(fromStore, 4);
  // All 24,576 bytes must match, without tolerance.
  EXPECT_TRUE(compiled == stored) << "the programs from their binaries draw another picture";
  // Not a blank frame: the box and the bar are there.
  std::size_t coloured = 0;
  // Counts pixels whose red or green differs from the first pixel's, so a frame in one flat colour
  // gives 0.
  for (std::size_t i = 0; i + 3 < compiled.size(); i += 4)
    if (compiled[i] != compiled[0] || compiled[i + 1] != compiled[1]) ++coloured;
  EXPECT_GT(coloured, 100u);
}

TEST_F(ProgramStoreTest, DamagedOrForeignFilesAreCompiledAgainAndReplaced) {
  buildScene();
  int fromStore = -1;
  // Drawn only to fill the folder; the picture is not needed.
  drawWithNewRenderer(&fromStore);
  const fs::path file = folder_ / "mesh.bin";
  const auto good = readFile(file);
  // Keeps the edits below inside the body, which starts at byte 32: with 65 bytes, size - 7 is 58.
  ASSERT_GT(good.size(), 64u);

  const app::ProgramStore store(folder_);
  const std::uint64_t otherKey = app::ProgramStore::keyFor("other vertex text", "other fragment text");
  // The header: magic 0..3, layout 4..7, key 8..15, format 16..19, length 20..23, checksum 24..31.
  const std::vector<std::pair<const char*, std::function<std::vector<char>(std::vector<char>)>>> damages = {
      {"cut short", [](std::vector<char> b) { b.resize(b.size() / 2); return b; }},
      {"header only", [](std::vector<char> b) { b.resize(32); return b; }},
      {"empty", [](std::vector<char>) { return std::vector<char>{}; }},
      {"a byte of the body changed", [](std::vector<char> b) { b[b.size() - 7] ^= 0x5a; return b; }},
      {"longer than it says", [](std::vector<char> b) { b.push_back(0); return b; }},
      {"another magic", [](std::vector<char> b) { b[0] = 'X'; return b; }},
      {"another key", [&](std::vector<char> b) {
         // Only the key changes; length, body and checksum still agree with each other.
         std::memcpy(b.data() + 8, &otherKey, sizeof otherKey);
         return b;
       }},
      {"bytes the driver refuses, with a matching checksum", [](std::vector<char> b) {
         // Fills the body with a fixed pattern, 160 at byte 32 and 197 at byte 33, and leaves its
         // length as the header has it.
         for (std::size_t i = 32; i < b.size(); ++i) b[i] = static_cast<char>(i * 37);
         // The checksum covers the body alone. Recomputing it leaves the refusal to the driver
         // instead of the checksum comparison.
         const std::uint64_t sum = app::fnv1a(b.data() + 32, b.size() - 32);
         std::memcpy(b.data() + 24, &sum, sizeof sum);
         return b;
       }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    // Every round starts from the first good bytes, so damages do not add up.
    writeFile(file, damage(good));
    drawWithNewRenderer(&fromStore);
    EXPECT_EQ(fromStore, 3) << "the damaged program was compiled, the other three taken back";
    // A second renderer is needed to see the repair: 4 means the one before it wrote a usable
    // mesh.bin.
    drawWithNewRenderer(&fromStore);
    EXPECT_EQ(fromStore, 4) << "the file was written again";
  }
  EXPECT_FALSE(fs::exists(folder_ / "mesh.bin.part"));
}

TEST_F(ProgramStoreTest, AFolderThatCannotBeWrittenOnlyCompiles) {
  buildScene();
  // A file where the folder should be: nothing can be kept, the renderer still starts every time.
  fs::remove_all(folder_);
  // The temporary stream closes at the end of this statement, so the file exists before the first
  // renderer starts.
  std::ofstream(folder_) << "not a folder";
  int fromStore = -1;
  drawWithNewRenderer(&fromStore);
  // The second run is the telling one: it would find programs if the first had managed to keep
  // any.
  drawWithNewRenderer(&fromStore);
  EXPECT_EQ(fromStore, 0);
}

}  // namespace
