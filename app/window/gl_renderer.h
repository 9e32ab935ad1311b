#pragma once
// Draws a world into the current GL 3.3 core context: every enabled camera in depth order (sky,
// lit meshes, terrain, fog), then screen-space UI and the GUI commands on top.
// Needs a current context for its whole life; GL objects are freed in the destructor.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/window/font.h"
#include "app/window/gl_math.h"
#include "app/window/ground_detail.h"
#include "app/window/pictures.h"
#include "app/window/program_store.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/markup.h"
#include "engine/world.h"

namespace app {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Before init: keep the linked programs as the driver's binaries in `folder` and take them from
  // there on later runs (see program_store.h). Without it every init compiles.
  void keepProgramsIn(std::filesystem::path folder) { programStore_ = ProgramStore(std::move(folder)); }
  // False when the shaders do not build (the message says why).
  bool init(std::string* error);
  // How many of the programs init took from the folder instead of compiling.
  int programsFromStore() const { return programsFromStore_; }
  // One frame at a framebuffer of `width` x `height` pixels.
  void render(engine::World& world, int width, int height);

  PictureRegistry& pictures() { return pictures_; }
  const Font& font() const { return font_; }
  // Draw counts of the last frame, for the frame-time bench and tests.
  int lastMeshDraws() const { return meshDraws_; }
  // Every draw call of the last frame: meshes, sky and the batches of UI.
  int lastDrawCalls() const { return drawCalls_; }
  // Triangles sent to GL for meshes in the last frame (before back faces are dropped).
  long lastMeshTriangles() const { return meshTriangles_; }
  // Meshes skipped in the last frame because they lay outside every camera's view.
  int lastMeshesCulled() const { return meshesCulled_; }
  // GL objects this renderer holds now (programs, arrays, buffers, textures): what a scene
  // uploaded goes again once its meshes are gone, so this does not grow over scene loads.
  std::size_t ownedGlObjects() const;
  // Vertices placed in the scenery pages now, those of meshes gone included: a scene's scenery
  // must not add to this once the scene has gone.
  std::size_t pagedVertices() const;

  // Screen-space drawing, used by the UI pass; pixels with the origin top-left.
  void drawPicture(engine::Rect rect, const std::string& picture, engine::Color tint, float fill = 1.0f);
  void drawRect(engine::Rect rect, engine::Color colour);
  // `pixelsPerUnit` scales the runs' sizes; align 0 start, 1 centre, 2 end (x: left..right, y: top..bottom).
  void drawText(engine::Rect rect, const engine::ParsedText& text, float pixelsPerUnit, int alignX = 0,
                int alignY = 0, bool wrap = true);

 private:
  // Static meshes that come with distance stand-ins (scenery cells, ground pieces) share vertex
  // and index buffers, a page at a time, so that a row of them with one transform and colour goes
  // out in one multi-draw: on a software driver each draw's set-up costs more than a far cell's
  // few hundred triangles. A page grows by doubling and goes when the last of its meshes does.
  struct MeshPage {
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::size_t vertices = 0, indices = 0;  // used
    std::size_t vertexCapacity = 0, indexCapacity = 0;
    int meshes = 0;  // alive in it
    // Set once one of its meshes has gone: the room it leaves is not handed out again, so a page
    // that has lost meshes takes no new ones and goes with the last of those it has.
    bool closed = false;
  };
  struct GpuMesh {
    std::weak_ptr<const engine::Mesh> source;
    unsigned vao = 0, vbo = 0, ibo = 0;  // a paged mesh's vao is its page's; it owns no buffers
    MeshPage* page = nullptr;
    int baseVertex = 0;           // of its vertices in the page
    std::size_t firstIndex = 0;   // of its indices in the page (16-bit indices there)
    int indexCount = 0;
    unsigned indexType = 0;  // GL_UNSIGNED_SHORT where the vertices allow, else GL_UNSIGNED_INT
    engine::Vec3 centre;  // bounding sphere in object space, for culling
    float radius = 0;
    engine::Vec3 size;            // of the bounding box in object space (centred on `centre`)
    engine::Color averageColour;  // of its vertices, for the box that stands in for it when tiny
  };
  struct PackedVertex {
    float position[3];
    std::uint32_t normal;     // signed 10-bit x, y, z
    std::uint16_t colour[4];  // half floats
  };
  // What each drawn mesh sends to the vertex stage: the model matrix's top three rows (the last
  // is 0 0 0 1), the normal matrix by columns and the renderer's colour.
  struct Instance {
    float model[12];
    float normal[9];
    float colour[4];
  };
  static constexpr unsigned kFirstInstanceAttribute = 3, kInstanceAttributes = 7;
  struct UiVertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
  };

  // One mesh to draw in the current camera. Opaque one-sided, opaque two-sided, then see-through.
  enum class Pass : std::uint8_t { Opaque, TwoSided, Blended };
  struct DrawItem {
    const GpuMesh* mesh;
    Mat4 model;
    engine::Color colour;
    float depth;  // along the view, units; sorts opaque front to back and see-through back to front
    Pass pass;
    float radius;        // of the bounding ball in the world, units
    float nearDistance;  // from the eye to the ball, units; 0 inside it
  };
  struct MeshUniforms {
    int viewProjection = -1, toSun = -1, sunColour = -1, ambient = -1,
        cameraPosition = -1, fogMode = -1, fogColour = -1, fogParams = -1;
  };
  struct SkyUniforms {
    int forward = -1, right = -1, up = -1, top = -1, horizon = -1, below = -1;
  };

  void drawCamera(engine::World& world, const engine::Camera& camera, bool first, int width, int height);
  // The uploaded copy of a mesh, uploading it on first use; null for an empty mesh.
  // `paged`: the mesh is static scenery that may share a page (see MeshPage).
  GpuMesh* gpuMesh(const engine::Mesh* address, const std::shared_ptr<const engine::Mesh>& owner, bool paged = false);
  GpuMesh* gpuMesh(const engine::MeshRenderer& r);
  // Adds the mesh to the draw list unless it lies outside the view volume; the new entry, valid
  // until the next one is added, or null.
  DrawItem* collect(const GpuMesh* g, const std::array<float, 16>& model, engine::Color colour, Pass pass,
                    engine::Vec3 eye, engine::Vec3 forward);
  // Draws the item's mesh as its bounding box (the unit box moved and scaled onto it).
  void standInBox(DrawItem& item);
  // Whether the box lies wholly outside the current camera's view.
  bool outsideView(engine::Vec3 min, engine::Vec3 max) const;
  // Puts the stand-in of `level` (0 the mesh itself, or its box when tiny) in the item; false when
  // that stand-in is empty.
  bool takeStandIn(DrawItem& item, const engine::MeshRenderer& r, int level, float unitsPerPixel);
  // Stand-ins for the ground pieces in `ground_`, all at once (see ground_detail.h).
  void chooseGroundDetail(const engine::RenderSettings& settings, engine::Vec3 eye, float pixelSpan);
  // Points the instance attributes of the bound vertex array at instances_[firstInstance].
  void pointInstances(std::size_t firstInstance);
  // Draws `count` copies of `first`'s mesh whose instances start at `firstInstance`.
  void drawRun(const DrawItem& first, std::size_t firstInstance, std::size_t count);
  // Draws the paged meshes of drawList_[first, end) in one call, all with `first`'s instance.
  void drawPagedRun(std::size_t first, std::size_t end);
  // Counts a draw's triangles and flushes every few thousand (see drawRun).
  void sent(long triangles);
  GpuMesh* upload(const std::shared_ptr<const engine::Mesh>& mesh, bool paged);
  // Puts the packed vertices and 16-bit indices into a page with room, making or growing one.
  void place(GpuMesh& g, const PackedVertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
             std::size_t indexCount);
  // Points a page's vertex array at its (new) buffers.
  void pointVertexLayout();
  void bindPage(const MeshPage& page);
  // Frees a mesh's GL objects, or its share of its page.
  void release(GpuMesh& g);
  void dropExpiredMeshes();
  const Texture* texture(const std::string& picture);
  // `textureId` 0 is plain colour.
  void quad(engine::Rect rect, float u0, float v0, float u1, float v1, engine::Color c, unsigned textureId);
  // Adds a HUD shape (whole triangles) covering `area` to the current layer.
  void uiShape(const UiVertex* vertices, std::size_t count, engine::Rect area, unsigned textureId);
  void closeUiLayer();
  // Draws the frame's HUD.
  void flushUi();
  void drawGui(engine::World& world);
  void drawUi(engine::World& world);
  void drawTouchButtons(engine::World& world);
  void drawImage(const engine::Image& image, engine::Rect rect);
  void triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, unsigned textureId);

  unsigned meshProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0, uiPlainProgram_ = 0;
  ProgramStore programStore_;
  int programsFromStore_ = 0;
  MeshUniforms meshUniforms_;
  SkyUniforms skyUniforms_;
  int uiScreenUniform_ = -1, uiTextureUniform_ = -1, uiPlainScreenUniform_ = -1;
  std::vector<DrawItem> drawList_;         // the current camera's, reused every frame
  // The current camera's ground pieces with stand-ins (their places in the draw list) and what is
  // worked out for them; reused every frame.
  struct GroundItem {
    std::size_t index;
    const engine::MeshRenderer* renderer;
  };
  std::vector<GroundItem> ground_;
  std::vector<engine::GroundPart> groundParts_;                   // all pieces' parts, in the world
  std::vector<std::pair<std::size_t, std::size_t>> groundRanges_;  // each piece's first part, count
  std::vector<engine::GroundPart> groundBoxes_;                   // each piece's footprint
  std::vector<float> groundNear_;
  std::vector<int> groundLevels_;
  std::vector<std::uint8_t> groundCovered_;  // per part
  GroundOutline groundOutline_;
  std::vector<Instance> instances_;        // the draw list's, in its order
  std::vector<engine::Camera*> cameras_;   // this frame's, in depth order
  unsigned emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, instanceVbo_ = 0;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  std::vector<std::unique_ptr<MeshPage>> pages_;  // the last one is filled next
  // A paged run's per-draw counts, index offsets and base vertices, reused every frame.
  std::vector<int> multiCounts_;
  std::vector<const void*> multiOffsets_;
  std::vector<int> multiBases_;
  std::unordered_map<std::string, Texture> textures_;  // by lower-case picture name
  Texture fontTexture_, boldTexture_;
  PictureRegistry pictures_;
  Font font_, bold_;
  // The HUD goes out in layers: a layer's plain shapes in one draw with the program that fetches
  // no texels, then its textured ones (text, pictures) in the order given. A plain shape that would
  // cover a textured one of the layer starts a new layer, so the picture is what drawing every
  // shape in order gives.
  struct UiRun {
    unsigned texture;  // 0: plain
    std::size_t first, count;
  };
  std::vector<UiVertex> uiVertices_;  // the closed layers', in draw order
  std::vector<UiRun> uiRuns_;
  std::vector<UiVertex> layerPlain_, layerTextured_;
  std::vector<UiRun> layerRuns_;  // into layerTextured_
  std::vector<engine::Rect> layerTexturedAreas_;
  int width_ = 0, height_ = 0;
  int meshDraws_ = 0;
  int drawCalls_ = 0;
  long meshTriangles_ = 0;
  int meshesCulled_ = 0;
  long trianglesUnflushed_ = 0;  // sent since the last glFlush
  // The current camera's view volume: six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside.
  std::array<std::array<float, 4>, 6> frustum_{};
  std::vector<std::string> missingPictures_;  // reported once each
};

}  // namespace app
