#include "app/window/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/window/ground_detail.h"
#include "engine/camera.h"
#include "engine/input/touch_controls.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {

// A software rasteriser starts on a batch only when it is flushed: without flushes, its threads
// would wait for the driver to set up the whole frame's triangles (one thread) before filling
// any. Every few thousand triangles the batch goes to them, so filling overlaps the set-up of
// the rest. A flush is queued like any call, without a wait; other drivers lose nothing.
constexpr long kFlushEvery = 4000;

// Shader bodies use only what GLSL ES 3.00 also accepts; the header picks the dialect.
#ifdef SNIPER_GLES
constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kHeader = "#version 330 core\n";
#endif

// Light and fog per vertex: the scenery is faceted and its faces are small against the fog's
// hundreds of units, so the picture is the same, and the fragment stage (the bulk of a software
// rasteriser's fill cost) only passes a colour on.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: the model matrix's rows (it is affine), the normal matrix's columns, the colour.
layout(location = 3) in vec4 iModelX;
layout(location = 4) in vec4 iModelY;
layout(location = 5) in vec4 iModelZ;
layout(location = 6) in vec3 iNormalX;
layout(location = 7) in vec3 iNormalY;
layout(location = 8) in vec3 iNormalZ;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFogMode;      // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // density, start, end
out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(iModelX, p), dot(iModelY, p), dot(iModelZ, p), 1.0);
  vec3 n = normalize(mat3(iNormalX, iNormalY, iNormalZ) * aNormal);
  vec4 base = iColor * aColor;
  // Ambient a little brighter on faces turned up, so unlit sides still read as shapes.
  vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * max(dot(n, uToSun), 0.0);
  vec3 colour = base.rgb * light;
  if (uFogMode != 0) {
    float d = distance(world.xyz, uCameraPosition);
    float keep = 1.0;
    if (uFogMode == 1) keep = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
    else if (uFogMode == 2) keep = exp(-uFogParams.x * d);
    else { float e = uFogParams.x * d; keep = exp(-e * e); }
    colour = mix(uFogColor, colour, clamp(keep, 0.0, 1.0));
  }
  vColor = vec4(colour, base.a);
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr const char* kSkyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;   // scaled by tan(fov / 2) * aspect
uniform vec3 uUp;      // scaled by tan(fov / 2)
out vec3 vDirection;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vDirection = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
  float y = normalize(vDirection).y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uBelow, clamp(-y * 8.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uScreen * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Panels, bars and the touch buttons' faces are plain colour: no texel to fetch, which is most of
// what a blended HUD pixel costs a software rasteriser.
constexpr const char* kUiPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

unsigned compile(GLenum kind, const char* body, std::string* error) {
  unsigned s = glCreateShader(kind);
  const char* parts[] = {kHeader, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned link(const char* vertex, const char* fragment, bool retrievable, std::string* error) {
  unsigned vs = compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// From the program store when it has this program for this driver, else compiled (and then kept
// there for the next run).
unsigned makeProgram(const ProgramStore& store, std::string_view name, const char* vertex, const char* fragment,
                     int* fromStore, std::string* error) {
  const bool keep = store.usable();
  const std::uint64_t key =
      keep ? ProgramStore::keyFor(std::string(kHeader) + vertex, std::string(kHeader) + fragment) : 0;
  if (keep) {
    if (unsigned p = store.load(name, key)) {
      ++*fromStore;
      return p;
    }
  }
  unsigned p = link(vertex, fragment, keep, error);
  if (p && keep) store.save(name, key, p);
  return p;
}

int loc(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// Gives a buffer new contents every frame without waiting on the driver's command thread: a call
// that carries more than a few kilobytes is not queued to it but waits until it has run everything
// before (with a full level's instance list or HUD, every frame). So the storage is replaced empty,
// which never waits, and filled in pieces small enough to be queued with their data.
void streamBuffer(GLenum target, const void* data, std::size_t bytes) {
  constexpr std::size_t kPiece = 4096;
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  const auto* at = static_cast<const unsigned char*>(data);
  for (std::size_t offset = 0; offset < bytes; offset += kPiece)
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(std::min(kPiece, bytes - offset)),
                    at + offset);
}

// A float as IEEE half (round to nearest; vertex colours are small and non-negative, so there is
// no need for more than a clamp at the ends of the range).
std::uint16_t toHalf(float f) {
  std::uint32_t x = 0;
  std::memcpy(&x, &f, sizeof x);
  const std::uint32_t sign = (x >> 16) & 0x8000u;
  const std::uint32_t bits = x & 0x7fffffffu;
  if (bits >= 0x47800000u) return static_cast<std::uint16_t>(sign | 0x7bffu);  // the largest half
  if (bits < 0x38800000u) {
    // Below the smallest normal half: as a subnormal.
    const float a = std::abs(f) * 16777216.0f;  // 2^24
    return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(a + 0.5f));
  }
  const std::uint32_t rounded = bits + 0x00000fffu + ((bits >> 13) & 1u);
  return static_cast<std::uint16_t>(sign | ((rounded - 0x38000000u) >> 13));
}

// A unit normal as signed 10-bit fractions, x in the low bits.
std::uint32_t packNormal(engine::Vec3 n) {
  auto part = [](float v) {
    const int i = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(i) & 0x3ffu;
  };
  return part(n.x) | (part(n.y) << 10) | (part(n.z) << 20);
}
void setVec3(int location, engine::Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void setColour3(int location, engine::Color c) { glUniform3f(location, c.r, c.g, c.b); }

engine::Color scaled(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The stand-in a mesh with its own stand-ins takes when one pixel spans `unitsPerPixel` units at
// its nearest point: 0 the mesh itself, k its k-th stand-in.
int standInLevel(const engine::MeshRenderer& r, float unitsPerPixel) {
  int level = 0;
  for (std::size_t k = 0; k < r.lods.size(); ++k)
    if (r.lods[k].mesh && r.lods[k].unitsPerPixel <= unitsPerPixel) level = static_cast<int>(k) + 1;
  return level;
}

// The parts of a piece of ground in the world, when its model matrix only moves it (0 when it
// turns or scales it: then its footprints would not be boxes on the ground any more).
std::size_t appendWorldParts(const engine::MeshRenderer& r, const Mat4& model, std::vector<engine::GroundPart>& out) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (std::abs(model.at(row, col) - (row == col ? 1.0f : 0.0f)) > 1e-5f) return 0;
  const engine::Vec3 move{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
  for (engine::GroundPart p : r.groundParts) {
    p.min += move;
    p.max += move;
    for (float& low : p.edgeLow) low += move.y;
    out.push_back(p);
  }
  return r.groundParts.size();
}

std::string lowered(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

unsigned makeTexture(const Picture& p, bool mipmaps) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

// A font's coverage as a one-channel texture read as white with the coverage in alpha: a quarter
// of the memory of the same atlas in four channels, on the GPU side too. The font's copy is freed.
unsigned makeCoverageTexture(Font& font) {
  unsigned id = 0;
  const int size = font.atlasSize();
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, font.coverage().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  font.releaseAtlas();
  return id;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  for (auto& [k, m] : meshes_) release(m);
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  if (fontTexture_.id) glDeleteTextures(1, &fontTexture_.id);
  if (boldTexture_.id) glDeleteTextures(1, &boldTexture_.id);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  for (unsigned p : {meshProgram_, skyProgram_, uiProgram_, uiPlainProgram_})
    if (p) glDeleteProgram(p);
}

std::size_t GlRenderer::pagedVertices() const {
  std::size_t n = 0;
  for (const auto& page : pages_) n += page->vertices;
  return n;
}

std::size_t GlRenderer::ownedGlObjects() const {
  // A vertex array and two buffers a mesh of its own, and a page.
  std::size_t n = 3 * pages_.size() + textures_.size();
  for (const auto& [k, m] : meshes_)
    if (!m.page) n += 3;
  for (unsigned id : {meshProgram_, skyProgram_, uiProgram_, uiPlainProgram_, emptyVao_, uiVao_, uiVbo_, instanceVbo_,
                      fontTexture_.id, boldTexture_.id})
    if (id) ++n;
  return n;
}

bool GlRenderer::init(std::string* error) {
  meshProgram_ = makeProgram(programStore_, "mesh", kMeshVertex, kMeshFragment, &programsFromStore_, error);
  skyProgram_ = makeProgram(programStore_, "sky", kSkyVertex, kSkyFragment, &programsFromStore_, error);
  uiProgram_ = makeProgram(programStore_, "ui", kUiVertex, kUiFragment, &programsFromStore_, error);
  uiPlainProgram_ = makeProgram(programStore_, "uiplain", kUiVertex, kUiPlainFragment, &programsFromStore_, error);
  if (!meshProgram_ || !skyProgram_ || !uiProgram_ || !uiPlainProgram_) return false;
  // Looked up once: a name lookup per draw costs more than the draw's own calls on a software driver.
  meshUniforms_ = {loc(meshProgram_, "uViewProjection"),
                   loc(meshProgram_, "uToSun"),         loc(meshProgram_, "uSunColor"),
                   loc(meshProgram_, "uAmbient"),       loc(meshProgram_, "uCameraPosition"),
                   loc(meshProgram_, "uFogMode"),       loc(meshProgram_, "uFogColor"),
                   loc(meshProgram_, "uFogParams")};
  skyUniforms_ = {loc(skyProgram_, "uForward"), loc(skyProgram_, "uRight"),   loc(skyProgram_, "uUp"),
                  loc(skyProgram_, "uTop"),     loc(skyProgram_, "uHorizon"), loc(skyProgram_, "uBelow")};
  uiScreenUniform_ = loc(uiProgram_, "uScreen");
  uiTextureUniform_ = loc(uiProgram_, "uTexture");
  uiPlainScreenUniform_ = loc(uiPlainProgram_, "uScreen");
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // Text is optional: without the font file labels are skipped, the game still runs.
  if (font_.load(Font::defaultPath(false))) fontTexture_ = {makeCoverageTexture(font_), 0, 0};
  if (bold_.load(Font::defaultPath(true))) boldTexture_ = {makeCoverageTexture(bold_), 0, 0};
  return true;
}

void GlRenderer::release(GpuMesh& g) {
  if (!g.page) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    return;
  }
  if (--g.page->meshes > 0) {
    g.page->closed = true;
    return;
  }
  MeshPage* page = g.page;
  glDeleteVertexArrays(1, &page->vao);
  glDeleteBuffers(1, &page->vbo);
  glDeleteBuffers(1, &page->ibo);
  pages_.erase(std::find_if(pages_.begin(), pages_.end(), [&](const auto& p) { return p.get() == page; }));
}

// The vertex layout of the bound vertex array: the packed vertices from the bound array buffer,
// the per-instance attributes from the frame's instance buffer (where from is set per draw).
void GlRenderer::pointVertexLayout() {
  const GLsizei stride = sizeof(PackedVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, colour)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (unsigned a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

void GlRenderer::bindPage(const MeshPage& page) {
  glBindVertexArray(page.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, page.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, page.vbo);
  pointVertexLayout();
  glBindVertexArray(0);
}

void GlRenderer::place(GpuMesh& g, const PackedVertex* vertices, std::size_t vertexCount,
                       const std::uint32_t* indices, std::size_t indexCount) {
  // A page starts at 64k vertices (1.5 MB) and doubles as it fills, up to 2M vertices (48 MB).
  constexpr std::size_t kFirstVertices = std::size_t{1} << 16, kMostVertices = std::size_t{1} << 21;
  MeshPage* page = pages_.empty() ? nullptr : pages_.back().get();
  auto fits = [&](const MeshPage& p, std::size_t v, std::size_t i) {
    return p.vertices + vertexCount <= v && p.indices + indexCount <= i;
  };
  if (!page || page->closed || !fits(*page, kMostVertices, 3 * kMostVertices)) {
    pages_.push_back(std::make_unique<MeshPage>());
    page = pages_.back().get();
    glGenVertexArrays(1, &page->vao);
  }
  if (!fits(*page, page->vertexCapacity, page->indexCapacity)) {
    std::size_t v = std::max(page->vertexCapacity, kFirstVertices), i = std::max(page->indexCapacity, 3 * kFirstVertices);
    while (page->vertices + vertexCount > v) v *= 2;
    while (page->indices + indexCount > i) i *= 2;
    // New buffers with the old contents copied over on the driver's side.
    unsigned buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffers[0]);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(v * sizeof(PackedVertex)), nullptr, GL_STATIC_DRAW);
    if (page->vbo) {
      glBindBuffer(GL_COPY_READ_BUFFER, page->vbo);
      glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                          static_cast<GLsizeiptr>(page->vertices * sizeof(PackedVertex)));
      glDeleteBuffers(1, &page->vbo);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffers[1]);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(i * sizeof(std::uint16_t)), nullptr, GL_STATIC_DRAW);
    if (page->ibo) {
      glBindBuffer(GL_COPY_READ_BUFFER, page->ibo);
      glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                          static_cast<GLsizeiptr>(page->indices * sizeof(std::uint16_t)));
      glDeleteBuffers(1, &page->ibo);
    }
    page->vbo = buffers[0];
    page->ibo = buffers[1];
    page->vertexCapacity = v;
    page->indexCapacity = i;
    bindPage(*page);
  }
  const std::vector<std::uint16_t> shortIndices(indices, indices + indexCount);
  glBindBuffer(GL_COPY_WRITE_BUFFER, page->vbo);
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(page->vertices * sizeof(PackedVertex)),
                  static_cast<GLsizeiptr>(vertexCount * sizeof(PackedVertex)), vertices);
  glBindBuffer(GL_COPY_WRITE_BUFFER, page->ibo);
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(page->indices * sizeof(std::uint16_t)),
                  static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), shortIndices.data());
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  g.page = page;
  g.vao = page->vao;
  g.baseVertex = static_cast<int>(page->vertices);
  g.firstIndex = page->indices;
  g.indexType = GL_UNSIGNED_SHORT;
  page->vertices += vertexCount;
  page->indices += indexCount;
  ++page->meshes;
}

GlRenderer::GpuMesh* GlRenderer::upload(const std::shared_ptr<const engine::Mesh>& mesh, bool paged) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second.source.lock() == mesh) return &it->second;
    // Same address, new mesh: the old one died and its memory was reused.
    release(it->second);
    meshes_.erase(it);
  }
  if (mesh->positions.empty() || mesh->indices.empty()) return nullptr;
  // 24 bytes a vertex instead of 40: the driver keeps its own copy of every buffer, so this is
  // memory as well as the vertex fetch of every draw.
  std::vector<PackedVertex> data(mesh->positions.size());
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    const engine::Vec3 p = mesh->positions[i];
    const engine::Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : engine::Vec3::up();
    const engine::Color c = i < mesh->colors.size() ? mesh->colors[i] : engine::Color::white();
    data[i] = {{p.x, p.y, p.z}, packNormal(n), {toHalf(c.r), toHalf(c.g), toHalf(c.b), toHalf(c.a)}};
  }
  GpuMesh g;
  g.source = mesh;
  engine::Vec3 lo = mesh->positions.front(), hi = lo;
  for (const auto& p : mesh->positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  g.centre = (lo + hi) * 0.5f;
  g.radius = (hi - lo).length() * 0.5f;
  g.size = hi - lo;
  engine::Color sum{0, 0, 0, 0};
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    const engine::Color c = i < mesh->colors.size() ? mesh->colors[i] : engine::Color::white();
    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
  }
  const float n = static_cast<float>(mesh->positions.size());
  g.averageColour = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
  g.indexCount = static_cast<int>(mesh->indices.size());
  if (paged && mesh->positions.size() <= 0x10000) {
    place(g, data.data(), data.size(), mesh->indices.data(), mesh->indices.size());
    return &(meshes_[mesh.get()] = g);
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(PackedVertex)), data.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  if (mesh->positions.size() <= 0x10000) {
    const std::vector<std::uint16_t> shortIndices(mesh->indices.begin(), mesh->indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(std::uint16_t)),
                 shortIndices.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_INT;
  }
  pointVertexLayout();
  glBindVertexArray(0);
  return &(meshes_[mesh.get()] = g);
}

void GlRenderer::dropExpiredMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const engine::Mesh* address, const std::shared_ptr<const engine::Mesh>& owner,
                                         bool paged) {
  // An entry whose source is still alive is this very mesh (a live mesh owns its address).
  if (auto it = meshes_.find(address); it != meshes_.end() && !it->second.source.expired()) return &it->second;
  return owner ? upload(owner, paged) : nullptr;
}

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const engine::MeshRenderer& r) {
  const engine::Mesh* address = r.meshAddress();
  if (auto it = meshes_.find(address); it != meshes_.end() && !it->second.source.expired()) return &it->second;
  // A mesh with stand-ins is static scenery, drawn in rows of its kind (see MeshPage).
  return upload(r.meshPtr(), !r.lods.empty());
}

GlRenderer::DrawItem* GlRenderer::collect(const GpuMesh* g, const std::array<float, 16>& matrix, engine::Color colour,
                                          Pass pass, engine::Vec3 eye, engine::Vec3 forward) {
  if (!g) return nullptr;
  Mat4 model;
  model.m = matrix;
  // The bounding sphere through the model matrix; its radius grows with the largest axis scale.
  engine::Vec3 c{model.at(0, 0) * g->centre.x + model.at(0, 1) * g->centre.y + model.at(0, 2) * g->centre.z + model.at(0, 3),
                 model.at(1, 0) * g->centre.x + model.at(1, 1) * g->centre.y + model.at(1, 2) * g->centre.z + model.at(1, 3),
                 model.at(2, 0) * g->centre.x + model.at(2, 1) * g->centre.y + model.at(2, 2) * g->centre.z + model.at(2, 3)};
  float scale = 0;
  for (int col = 0; col < 3; ++col)
    scale = std::max(scale, std::sqrt(model.at(0, col) * model.at(0, col) + model.at(1, col) * model.at(1, col) +
                                      model.at(2, col) * model.at(2, col)));
  const float r = g->radius * scale;
  for (const auto& p : frustum_)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) {
      ++meshesCulled_;
      return nullptr;
    }
  drawList_.push_back({g, model, colour, engine::dot(c - eye, forward), pass, r, std::max(0.0f, (c - eye).length() - r)});
  return &drawList_.back();
}

bool GlRenderer::outsideView(engine::Vec3 min, engine::Vec3 max) const {
  const engine::Vec3 c = (min + max) * 0.5f, e = (max - min) * 0.5f;
  for (const auto& p : frustum_)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] + std::abs(p[0]) * e.x + std::abs(p[1]) * e.y + std::abs(p[2]) * e.z < 0)
      return true;
  return false;
}

void GlRenderer::standInBox(DrawItem& item) {
  const auto box = engine::primitiveMesh(engine::PrimitiveKind::Box);  // 1 x 1 x 1, centred
  const GpuMesh* g = gpuMesh(box.get(), box);
  if (!g) return;
  const GpuMesh& m = *item.mesh;
  // A flat mesh keeps a sliver of thickness, so that the box's normals stay finite.
  const float least = std::max({m.size.x, m.size.y, m.size.z}) * 0.01f + 1e-6f;
  const engine::Vec3 size{std::max(m.size.x, least), std::max(m.size.y, least), std::max(m.size.z, least)};
  item.model = item.model * Mat4::trs(m.centre, engine::Quat::identity(), size);
  item.colour = {item.colour.r * m.averageColour.r, item.colour.g * m.averageColour.g,
                 item.colour.b * m.averageColour.b, item.colour.a * m.averageColour.a};
  item.mesh = g;
}

bool GlRenderer::takeStandIn(DrawItem& item, const engine::MeshRenderer& r, int level, float unitsPerPixel) {
  // A custom mesh this small on screen (3 pixels across; the far people's heads and limbs) is its
  // bounding box in its vertices' average colour: 12 faces instead of dozens, and all such boxes
  // go out in one instanced draw. Meshes with their own stand-ins choose among those instead.
  constexpr float kBoxBelowPixels = 1.5f;
  if (level > 0) {
    const auto& standIn = r.lods[static_cast<std::size_t>(level - 1)].mesh;
    if (standIn->indices.empty()) return false;
    if (const GpuMesh* g = gpuMesh(standIn.get(), standIn, true)) item.mesh = g;
  } else if (item.radius < kBoxBelowPixels * unitsPerPixel) {
    standInBox(item);
  }
  return true;
}

void GlRenderer::chooseGroundDetail(const engine::RenderSettings& settings, engine::Vec3 eye, float pixelSpan) {
  // Ground in fog shows its folds only as much as the fog keeps of its colour, so a piece whose
  // outline lies on other ground all round is drawn as if that much farther away; at most four
  // times, so that fogged ground still shows its relief.
  constexpr float kFoggedDetailFloor = 0.25f;
  constexpr float kMarginPixels = 2.0f;  // above a part's highest point that must meet ground too
  groundParts_.clear();
  groundRanges_.clear();
  groundBoxes_.clear();
  groundNear_.clear();
  groundLevels_.clear();
  for (const GroundItem& g : ground_) {
    const DrawItem& item = drawList_[g.index];
    const std::size_t first = groundParts_.size();
    const std::size_t count = appendWorldParts(*g.renderer, item.model, groundParts_);
    // The piece's footprint, for its neighbours; an empty box when it has no parts in the world.
    engine::GroundPart box{};
    for (std::size_t k = first; k < first + count; ++k) {
      const engine::GroundPart& p = groundParts_[k];
      if (k == first) box = p;
      box.min = {std::min(box.min.x, p.min.x), std::min(box.min.y, p.min.y), std::min(box.min.z, p.min.z)};
      box.max = {std::max(box.max.x, p.max.x), std::max(box.max.y, p.max.y), std::max(box.max.z, p.max.z)};
    }
    groundRanges_.push_back({first, count});
    groundBoxes_.push_back(box);
    groundNear_.push_back(item.nearDistance);
  }
  if (settings.fog) {
    groundOutline_.covered(eye, groundParts_, kMarginPixels * pixelSpan, groundCovered_);
    // A part wholly outside the view shows no outline at all.
    for (std::size_t k = 0; k < groundParts_.size(); ++k)
      if (!groundCovered_[k] && outsideView(groundParts_[k].min, groundParts_[k].max)) groundCovered_[k] = 1;
  } else {
    groundCovered_.assign(groundParts_.size(), 0);
  }
  for (std::size_t i = 0; i < ground_.size(); ++i) {
    const auto [first, count] = groundRanges_[i];
    bool covered = count > 0;
    for (std::size_t k = first; k < first + count; ++k) covered = covered && groundCovered_[k];
    float unitsPerPixel = groundNear_[i] * pixelSpan;
    if (covered) unitsPerPixel /= std::max(settings.fogVisibility(groundNear_[i]), kFoggedDetailFloor);
    groundLevels_.push_back(standInLevel(*ground_[i].renderer, unitsPerPixel));
  }
  closeSlits(groundBoxes_, groundNear_, groundLevels_);
  bool dropped = false;
  for (std::size_t i = 0; i < ground_.size(); ++i) {
    DrawItem& item = drawList_[ground_[i].index];
    if (!takeStandIn(item, *ground_[i].renderer, groundLevels_[i], groundNear_[i] * pixelSpan)) {
      item.mesh = nullptr;
      dropped = true;
    }
  }
  if (dropped) std::erase_if(drawList_, [](const DrawItem& d) { return d.mesh == nullptr; });
  ground_.clear();
}

void GlRenderer::pointInstances(std::size_t firstInstance) {
  const std::size_t base = firstInstance * sizeof(Instance);
  const GLsizei stride = sizeof(Instance);
  auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
  glVertexAttribPointer(kFirstInstanceAttribute + 0, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model)));
  glVertexAttribPointer(kFirstInstanceAttribute + 1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + 16));
  glVertexAttribPointer(kFirstInstanceAttribute + 2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + 32));
  glVertexAttribPointer(kFirstInstanceAttribute + 3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal)));
  glVertexAttribPointer(kFirstInstanceAttribute + 4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + 12));
  glVertexAttribPointer(kFirstInstanceAttribute + 5, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + 24));
  glVertexAttribPointer(kFirstInstanceAttribute + 6, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, colour)));
}

void GlRenderer::drawRun(const DrawItem& first, std::size_t firstInstance, std::size_t count) {
  const GpuMesh& g = *first.mesh;
  glBindVertexArray(g.vao);
  pointInstances(firstInstance);
  if (g.page)
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, g.indexCount, g.indexType,
                                      reinterpret_cast<void*>(g.firstIndex * sizeof(std::uint16_t)),
                                      static_cast<GLsizei>(count), g.baseVertex);
  else
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, static_cast<GLsizei>(count));
  ++drawCalls_;
  meshDraws_ += static_cast<int>(count);
  sent(static_cast<long>(g.indexCount / 3) * static_cast<long>(count));
}

void GlRenderer::drawPagedRun(std::size_t first, std::size_t end) {
  multiCounts_.clear();
  multiOffsets_.clear();
  multiBases_.clear();
  long triangles = 0;
  for (std::size_t i = first; i < end; ++i) {
    const GpuMesh& g = *drawList_[i].mesh;
    multiCounts_.push_back(g.indexCount);
    multiOffsets_.push_back(reinterpret_cast<const void*>(g.firstIndex * sizeof(std::uint16_t)));
    multiBases_.push_back(g.baseVertex);
    triangles += g.indexCount / 3;
  }
  // Every draw of the run reads the first one's instance: instance 0 of each draw.
  const DrawItem& item = drawList_[first];
  glBindVertexArray(item.mesh->vao);
  pointInstances(first);
  glMultiDrawElementsBaseVertex(GL_TRIANGLES, multiCounts_.data(), GL_UNSIGNED_SHORT, multiOffsets_.data(),
                                static_cast<GLsizei>(multiCounts_.size()), multiBases_.data());
  ++drawCalls_;
  meshDraws_ += static_cast<int>(end - first);
  sent(triangles);
}

void GlRenderer::sent(long triangles) {
  meshTriangles_ += triangles;
  trianglesUnflushed_ += triangles;
  if (trianglesUnflushed_ >= kFlushEvery) {
    glFlush();
    trianglesUnflushed_ = 0;
  }
}

void GlRenderer::drawCamera(engine::World& world, const engine::Camera& camera, bool first, int width, int height) {
  const auto& settings = engine::RenderSettings::of(world);
  const engine::GameObject& eye = camera.go();
  float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  float fov = std::clamp(camera.fieldOfView, 0.01f, 179.0f);
  engine::Vec3 eyePos = eye.position();
  engine::Quat eyeRot = eye.rotation();
  Mat4 viewProjection = Mat4::perspective(fov, aspect, std::max(camera.nearClip, 0.001f),
                                          std::max(camera.farClip, camera.nearClip + 0.01f)) *
                        Mat4::view(eyePos, eyeRot);

  if (first) {
    glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // The sky goes after the opaque meshes, at the far plane behind the depth test, so only the
  // pixels nothing covers are shaded for it; see-through meshes then blend over it.
  const bool sky = first && settings.drawSky;
  auto drawSky = [&] {
    const float t = std::tan(fov * 0.5f * engine::kDeg2Rad);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    setVec3(skyUniforms_.forward, eyeRot * engine::Vec3::forward());
    setVec3(skyUniforms_.right, eyeRot * engine::Vec3::right() * (t * aspect));
    setVec3(skyUniforms_.up, eyeRot * engine::Vec3::up() * t);
    setColour3(skyUniforms_.top, settings.skyTop);
    setColour3(skyUniforms_.horizon, settings.skyHorizon);
    setColour3(skyUniforms_.below, settings.fog ? settings.fogColor : settings.skyHorizon);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glUseProgram(meshProgram_);
    glDepthMask(GL_TRUE);
  };

  // Planes of the view volume from the rows of the view-projection matrix, normalised so that
  // distances compare with sphere radii.
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 ? -1.0f : 1.0f;
    std::array<float, 4> p{};
    for (int col = 0; col < 4; ++col) p[col] = viewProjection.at(3, col) + sign * viewProjection.at(row, col);
    float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len > 0)
      for (auto& v : p) v /= len;
    frustum_[i] = p;
  }

  // The draw list: every visible mesh inside the view, sorted so that each pass sets its state
  // once, opaque meshes go front to back (hidden pixels are then rejected before shading) and
  // see-through ones back to front.
  const engine::Vec3 forward = eyeRot * engine::Vec3::forward();
  drawList_.clear();
  for (const engine::TerrainRenderer* t : world.enabled<engine::TerrainRenderer>().items()) {
    if (!t->visible) continue;
    auto mesh = t->mesh();
    // The ground may be seen from below a cliff: both sides.
    collect(gpuMesh(mesh.get(), mesh), t->go().localToWorldMatrix(), engine::Color::white(), Pass::TwoSided, eyePos,
            forward);
  }
  // Far meshes are drawn with fewer faces: the vertex work of a software rasteriser runs on this
  // thread, and a face smaller than a pixel only costs. `pixelSpan` is the units one pixel spans at
  // one unit from the eye.
  const float pixelSpan = 2.0f * std::tan(fov * 0.5f * engine::kDeg2Rad) / static_cast<float>(std::max(height, 1));
  constexpr float kCoarseBelowPixels = 6.0f;  // bounding radius on screen
  for (const engine::MeshRenderer* r : world.enabled<engine::MeshRenderer>().items()) {
    if (!r->visible) continue;
    // The plane is one sheet, to be seen from either side.
    const Pass pass = r->color.a < 0.999f ? Pass::Blended
                      : !r->customMesh && r->primitive == engine::PrimitiveKind::Plane ? Pass::TwoSided
                                                                                        : Pass::Opaque;
    DrawItem* item = collect(gpuMesh(*r), r->go().localToWorldMatrix(), r->color, pass, eyePos, forward);
    if (!item) continue;
    const float unitsPerPixel = item->nearDistance * pixelSpan;
    if (r->customMesh) {
      if (!r->groundParts.empty()) {
        // Chosen once all the ground in view is known; ground without stand-ins still hides the
        // sky behind other pieces.
        ground_.push_back({drawList_.size() - 1, r});
        continue;
      }
      if (!takeStandIn(*item, *r, standInLevel(*r, unitsPerPixel), unitsPerPixel)) drawList_.pop_back();
    } else if (item->radius < kCoarseBelowPixels * unitsPerPixel) {
      const auto coarse = engine::coarsePrimitiveMesh(r->primitive);
      if (const GpuMesh* g = gpuMesh(coarse.get(), coarse)) item->mesh = g;
    }
  }
  if (!ground_.empty()) chooseGroundDetail(settings, eyePos, pixelSpan);
  // Opaque meshes are grouped by mesh, so that the copies of one (the parts of people, props)
  // go out in one instanced draw; see-through ones keep their back-to-front order and only join
  // when they follow one another in it.
  // Paged meshes share their page's vertex array; among them, those with one transform and colour
  // go next to each other, for one multi-draw, in the order they were uploaded. (Within a page the
  // key is the same for copies of one mesh as for different meshes, so the order stays a strict
  // weak one when a paged mesh is drawn at several places.)
  std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    if (a.pass != Pass::Blended) {
      if (a.mesh->vao != b.mesh->vao) return a.mesh->vao < b.mesh->vao;
      if (a.mesh->page) {
        if (const int c = std::memcmp(a.model.m.data(), b.model.m.data(), sizeof a.model.m)) return c < 0;
        if (const int c = std::memcmp(&a.colour, &b.colour, sizeof a.colour)) return c < 0;
        if (a.mesh->firstIndex != b.mesh->firstIndex) return a.mesh->firstIndex < b.mesh->firstIndex;
      }
      return a.depth < b.depth;
    }
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.mesh->vao < b.mesh->vao;
  });
  // One instance buffer for the camera's whole list, sent once.
  instances_.resize(drawList_.size());
  for (std::size_t i = 0; i < drawList_.size(); ++i) {
    const DrawItem& item = drawList_[i];
    Instance& in = instances_[i];
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) in.model[row * 4 + col] = item.model.at(row, col);
    const auto n = normalMatrix(item.model);
    std::copy(n.begin(), n.end(), in.normal);
    in.colour[0] = item.colour.r;
    in.colour[1] = item.colour.g;
    in.colour[2] = item.colour.b;
    in.colour[3] = item.colour.a;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  streamBuffer(GL_ARRAY_BUFFER, instances_.data(), instances_.size() * sizeof(Instance));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  setVec3(meshUniforms_.toSun, -settings.sunDirection.normalized());
  setColour3(meshUniforms_.sunColour, scaled(settings.sunColor, settings.sunIntensity));
  setColour3(meshUniforms_.ambient, settings.ambient);
  setVec3(meshUniforms_.cameraPosition, eyePos);
  int fogMode = !settings.fog ? 0 : settings.fogMode == engine::FogMode::Linear ? 1
                                  : settings.fogMode == engine::FogMode::Exponential ? 2 : 3;
  glUniform1i(meshUniforms_.fogMode, fogMode);
  setColour3(meshUniforms_.fogColour, settings.fogColor);
  glUniform3f(meshUniforms_.fogParams, settings.fogDensity, settings.fogStart, settings.fogEnd);

  // Mesh renderers' faces wind clockwise seen from outside (the order `Mesh::computeNormals`
  // reads); the view and projection keep the game's left-handed frame (x right, y up, z into the
  // screen), so a face turned to the eye is clockwise on screen too. Far sides are skipped.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  Pass current = Pass::Opaque;
  glEnable(GL_CULL_FACE);
  bool skyDrawn = !sky;
  for (std::size_t i = 0; i < drawList_.size();) {
    const DrawItem& item = drawList_[i];
    if (item.pass != current) {
      if (item.pass == Pass::TwoSided) {
        glDisable(GL_CULL_FACE);
      } else if (item.pass == Pass::Blended) {
        if (!skyDrawn) drawSky(), skyDrawn = true;
        // Depth writes off, so that see-through meshes do not hide each other.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      current = item.pass;
    }
    auto copies = [&](std::size_t from) {
      std::size_t to = from + 1;
      while (to < drawList_.size() && drawList_[to].mesh == drawList_[from].mesh && drawList_[to].pass == drawList_[from].pass)
        ++to;
      return to;
    };
    std::size_t end = copies(i);
    if (end == i + 1 && item.mesh->page && item.pass != Pass::Blended) {
      // Single paged meshes that follow with the same instance join it, up to the next flush.
      long triangles = item.mesh->indexCount / 3;
      while (end < drawList_.size() && drawList_[end].pass == item.pass && drawList_[end].mesh->page == item.mesh->page &&
             copies(end) == end + 1 && trianglesUnflushed_ + triangles < kFlushEvery &&
             std::memcmp(&instances_[end], &instances_[i], sizeof(Instance)) == 0)
        triangles += drawList_[end++].mesh->indexCount / 3;
    }
    if (end > i + 1 && drawList_[i + 1].mesh != item.mesh)
      drawPagedRun(i, end);
    else
      drawRun(item, i, end - i);
    i = end;
  }
  if (!skyDrawn) drawSky();
  if (current == Pass::Blended) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

void GlRenderer::render(engine::World& world, int width, int height) {
  // Meshes gone since the last frame (a whole scene after a load) go before anything of this frame
  // is uploaded, so that their pages go as a whole instead of taking the new scene's meshes too.
  dropExpiredMeshes();
  width_ = width;
  height_ = height;
  meshDraws_ = 0;
  drawCalls_ = 0;
  meshTriangles_ = 0;
  meshesCulled_ = 0;
  glViewport(0, 0, width, height);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);

  const auto& enabledCameras = world.enabled<engine::Camera>().items();
  cameras_.assign(enabledCameras.begin(), enabledCameras.end());
  std::stable_sort(cameras_.begin(), cameras_.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  const auto& cameras = cameras_;
  if (cameras.empty()) {
    const auto& s = engine::RenderSettings::of(world);
    glClearColor(s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (std::size_t i = 0; i < cameras.size(); ++i) drawCamera(world, *cameras[i], i == 0, width, height);

  // The scene's last triangles to the rasteriser before the HUD is set up.
  if (trianglesUnflushed_ > 0) glFlush(), trianglesUnflushed_ = 0;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The GUI (crosshair) lies under the UI; the on-screen touch buttons lie over everything, so they
  // stay visible over the scope's black surround.
  drawGui(world);
  drawUi(world);
  drawTouchButtons(world);
  flushUi();
  glDisable(GL_BLEND);
}

const GlRenderer::Texture* GlRenderer::texture(const std::string& picture) {
  std::string key = lowered(picture);
  auto it = textures_.find(key);
  if (it != textures_.end()) return &it->second;
  // The texture is the only copy kept: the scope's overlay alone is 4 MB of pixels.
  const Picture p = pictures_.take(key);
  if (p.width <= 0) return nullptr;
  Texture t{makeTexture(p, true), p.width, p.height};
  return &(textures_[key] = t);
}

void GlRenderer::quad(engine::Rect r, float u0, float v0, float u1, float v1, engine::Color c, unsigned textureId) {
  float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
      d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  const UiVertex corners[] = {a, b, d, a, d, e};
  uiShape(corners, 6, {std::min(x0, x1), std::min(y0, y1), std::abs(r.width), std::abs(r.height)}, textureId);
}

void GlRenderer::uiShape(const UiVertex* vertices, std::size_t count, engine::Rect area, unsigned textureId) {
  auto overlaps = [](const engine::Rect& p, const engine::Rect& q) {
    // Rectangles that only touch share no pixel: a pixel centre on a shared edge is one side's.
    return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
  };
  if (textureId == 0) {
    // Drawn before the layer's textured shapes: only while it covers none of them.
    for (const auto& t : layerTexturedAreas_)
      if (overlaps(t, area)) {
        closeUiLayer();
        break;
      }
    layerPlain_.insert(layerPlain_.end(), vertices, vertices + count);
    return;
  }
  if (layerRuns_.empty() || layerRuns_.back().texture != textureId)
    layerRuns_.push_back({textureId, layerTextured_.size(), 0});
  layerTextured_.insert(layerTextured_.end(), vertices, vertices + count);
  layerRuns_.back().count += count;
  layerTexturedAreas_.push_back(area);
}

void GlRenderer::closeUiLayer() {
  if (!layerPlain_.empty()) {
    uiRuns_.push_back({0, uiVertices_.size(), layerPlain_.size()});
    uiVertices_.insert(uiVertices_.end(), layerPlain_.begin(), layerPlain_.end());
  }
  const std::size_t base = uiVertices_.size();
  for (const UiRun& r : layerRuns_) uiRuns_.push_back({r.texture, base + r.first, r.count});
  uiVertices_.insert(uiVertices_.end(), layerTextured_.begin(), layerTextured_.end());
  layerPlain_.clear();
  layerTextured_.clear();
  layerRuns_.clear();
  layerTexturedAreas_.clear();
}

void GlRenderer::flushUi() {
  closeUiLayer();
  if (uiVertices_.empty()) return;
  const Mat4 screen = Mat4::screen(static_cast<float>(width_), static_cast<float>(height_));
  glUseProgram(uiPlainProgram_);
  glUniformMatrix4fv(uiPlainScreenUniform_, 1, GL_FALSE, screen.m.data());
  glUseProgram(uiProgram_);
  glUniformMatrix4fv(uiScreenUniform_, 1, GL_FALSE, screen.m.data());
  glUniform1i(uiTextureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The whole HUD's vertices in one buffer, sent once; its runs are drawn from it in order.
  streamBuffer(GL_ARRAY_BUFFER, uiVertices_.data(), uiVertices_.size() * sizeof(UiVertex));
  bool plain = false;
  unsigned bound = 0;
  for (const UiRun& r : uiRuns_) {
    if ((r.texture == 0) != plain) {
      plain = r.texture == 0;
      glUseProgram(plain ? uiPlainProgram_ : uiProgram_);
    }
    if (!plain && r.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = r.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  uiVertices_.clear();
  uiRuns_.clear();
}

void GlRenderer::drawRect(engine::Rect rect, engine::Color colour) { quad(rect, 0, 0, 0, 0, colour, 0); }

void GlRenderer::drawPicture(engine::Rect rect, const std::string& picture, engine::Color tint, float fill) {
  const Texture* t = texture(picture);
  if (!t) {
    if (std::find(missingPictures_.begin(), missingPictures_.end(), picture) == missingPictures_.end()) {
      missingPictures_.push_back(picture);
      // Unknown pictures draw as a flat tint so that a panel still shows where it is.
      if (auto* w = engine::World::current()) w->log().warning("no picture named '" + picture + "'; drawing a plain rectangle");
    }
    t = texture("white");
  }
  // Fill crops from the left, as a horizontal bar.
  float f = std::clamp(fill, 0.0f, 1.0f);
  if (f <= 0.0f) return;
  rect.width *= f;
  quad(rect, 0, 0, f, 1, tint, t->id);
}

void GlRenderer::drawText(engine::Rect rect, const engine::ParsedText& text, float pixelsPerUnit, int alignX,
                          int alignY, bool wrap) {
  if (!font_.loaded() || text.runs.empty()) return;
  struct Piece {
    std::string text;
    const engine::TextRun* run;
    float width;
    bool lineBreak;
  };
  auto fontOf = [&](const engine::TextRun& r) -> const Font& { return r.bold && bold_.loaded() ? bold_ : font_; };
  auto sizeOf = [&](const engine::TextRun& r) { return static_cast<float>(std::max(r.size, 1)) * pixelsPerUnit; };

  // Words keep their trailing space; a newline is its own piece.
  std::vector<Piece> pieces;
  for (const auto& r : text.runs) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= r.text.size(); ++i) {
      bool end = i == r.text.size();
      if (end || r.text[i] == ' ' || r.text[i] == '\n') {
        std::size_t stop = end ? i : (r.text[i] == ' ' ? i + 1 : i);
        if (stop > start) {
          std::string w = r.text.substr(start, stop - start);
          pieces.push_back({w, &r, fontOf(r).width(w, sizeOf(r)), false});
        }
        if (!end && r.text[i] == '\n') pieces.push_back({"", &r, 0, true});
        start = i + 1;
      }
    }
  }
  struct Line {
    std::vector<const Piece*> pieces;
    float width = 0, height = 0, ascent = 0;
  };
  const float baseSize = sizeOf(text.runs.front());
  std::vector<Line> lines(1);
  for (const auto& p : pieces) {
    if (p.lineBreak || (wrap && rect.width > 0 && !lines.back().pieces.empty() &&
                        lines.back().width + p.width > rect.width + 0.5f)) {
      lines.emplace_back();
      if (p.lineBreak) continue;
    }
    Line& cur = lines.back();
    cur.pieces.push_back(&p);
    cur.width += p.width;
    cur.height = std::max(cur.height, fontOf(*p.run).lineHeight(sizeOf(*p.run)));
    cur.ascent = std::max(cur.ascent, fontOf(*p.run).ascent(sizeOf(*p.run)));
  }
  float total = 0;
  for (auto& l : lines) {
    if (l.height == 0) l.height = font_.lineHeight(baseSize), l.ascent = font_.ascent(baseSize);
    total += l.height;
  }
  float y = rect.y + (alignY == 1 ? (rect.height - total) * 0.5f : alignY == 2 ? rect.height - total : 0.0f);
  std::vector<GlyphQuad> glyphs;
  for (const auto& l : lines) {
    float x = rect.x + (alignX == 1 ? (rect.width - l.width) * 0.5f : alignX == 2 ? rect.width - l.width : 0.0f);
    for (const Piece* p : l.pieces) {
      const Font& f = fontOf(*p->run);
      glyphs.clear();
      f.layout(p->text, sizeOf(*p->run), x, y + l.ascent, &glyphs);
      unsigned tex = &f == &bold_ ? boldTexture_.id : fontTexture_.id;
      for (const auto& g : glyphs)
        quad({g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0}, g.u0, g.v0, g.u1, g.v1, p->run->color, tex);
    }
    y += l.height;
  }
}

void GlRenderer::triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, unsigned textureId) {
  const float x0 = std::min({a.x, b.x, c.x}), y0 = std::min({a.y, b.y, c.y});
  const UiVertex corners[] = {a, b, c};
  uiShape(corners, 3, {x0, y0, std::max({a.x, b.x, c.x}) - x0, std::max({a.y, b.y, c.y}) - y0}, textureId);
}

void GlRenderer::drawImage(const engine::Image& image, engine::Rect rect) {
  // A plain image (no picture) is plain colour, like a panel.
  const bool plain = image.sprite.empty();
  const Texture* t = plain ? nullptr : texture(image.sprite);
  if (!plain && !t) {
    drawPicture(rect, image.sprite, image.color);  // reports the missing name once
    return;
  }
  const unsigned id = plain ? 0 : t->id;  // a plain image's texture coordinates are not read
  if (!plain && image.preserveAspect && t->width > 0 && t->height > 0 && rect.width > 0 && rect.height > 0) {
    float k = std::min(rect.width / t->width, rect.height / t->height);
    float w = t->width * k, h = t->height * k;
    rect = {rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
  }
  float f = image.fillMethod == engine::FillMethod::None ? 1.0f : std::clamp(image.fillAmount(), 0.0f, 1.0f);
  if (f <= 0.0f) return;
  engine::Color c = image.color;
  switch (image.fillMethod) {
    case engine::FillMethod::None:
      quad(rect, 0, 0, 1, 1, c, id);
      break;
    case engine::FillMethod::Horizontal:
      if (image.fillOrigin == 0) quad({rect.x, rect.y, rect.width * f, rect.height}, 0, 0, f, 1, c, id);
      else quad({rect.x + rect.width * (1 - f), rect.y, rect.width * f, rect.height}, 1 - f, 0, 1, 1, c, id);
      break;
    case engine::FillMethod::Vertical:
      // Screen y grows downwards: origin 0 (bottom) keeps the lower part.
      if (image.fillOrigin == 0)
        quad({rect.x, rect.y + rect.height * (1 - f), rect.width, rect.height * f}, 0, 1 - f, 1, 1, c, id);
      else quad({rect.x, rect.y, rect.width, rect.height * f}, 0, 0, 1, f, c, id);
      break;
    case engine::FillMethod::Radial360: {
      // A fan clockwise from the top; the cut is circular, which suits the round gauges it is used for.
      constexpr int kSteps = 48;
      float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
      auto vertex = [&](float a) {
        float s = std::sin(a), co = std::cos(a);
        return UiVertex{cx + s * rect.width * 0.5f, cy - co * rect.height * 0.5f, 0.5f + 0.5f * s, 0.5f - 0.5f * co,
                        c.r, c.g, c.b, c.a};
      };
      UiVertex centre{cx, cy, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
      int steps = std::max(1, static_cast<int>(std::ceil(kSteps * f)));
      float total = 2 * engine::kPi * f;
      for (int i = 0; i < steps; ++i) triangle(centre, vertex(total * i / steps), vertex(total * (i + 1) / steps), id);
      break;
    }
  }
}

void GlRenderer::drawTouchButtons(engine::World& world) {
  auto& touch = engine::TouchControls::of(world);
  if (!touch.enabled()) return;
  const std::weak_ptr<engine::GameObject> none;
  for (const auto& b : touch.buttons()) {
    bool unset = !b.shownWith.owner_before(none) && !none.owner_before(b.shownWith);
    if (!unset) {
      auto o = b.shownWith.lock();
      if (!o || !o->activeInHierarchy()) continue;
    }
    engine::Rect r = touch.pixelRect(b.area);
    drawRect(r, {1, 1, 1, touch.isHeld(b.name) ? 0.35f : 0.15f});
    const std::string& label = b.label.empty() ? b.name : b.label;
    float size = std::clamp(r.height * 0.3f, 10.0f, 28.0f);
    drawText(r, engine::parseMarkup(label, {1, 1, 1, 0.85f}, static_cast<int>(size)), 1.0f, 1, 1, false);
  }
}

void GlRenderer::drawUi(engine::World& world) {
  for (const auto& e : engine::UiSystem::of(world).visibleElements()) {
    if (e.image) drawImage(*e.image, e.rect);
    if (e.text) {
      int a = static_cast<int>(e.text->alignment);
      drawText(e.rect, e.text->parsed(), e.scale, a % 3, a / 3, true);
    }
  }
}

void GlRenderer::drawGui(engine::World& world) {
  for (const auto& c : world.gui().commands()) {
    if (c.kind == engine::GuiCommand::Kind::Texture) drawPicture(c.rect, c.texture, c.tint);
    else {
      // A label's text fills about half its rectangle's height, centred in it.
      const int size = static_cast<int>(std::clamp(c.rect.height * 0.55f, 12.0f, 120.0f));
      drawText(c.rect, engine::parseMarkup(c.texture, c.tint, size), 1.0f, 1, 1);
    }
  }
}

}  // namespace app
