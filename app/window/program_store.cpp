/*
 * Saves linked GL programs as driver binaries and loads them back, with a key that ties each file
 * to its shader sources and driver. A caller gets the key from keyFor and tries load; on 0 it
 * compiles and hands the program to save under the same key. Both calls need a current GL context,
 * and the file's header lets load reject a stale or damaged file before the driver sees its bytes.
 */
#include "app/window/program_store.h"

#include <epoxy/gl.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace app {

namespace {

constexpr char kMagic[4] = {'S', 'N', 'P', 'B'};
// Goes into the key as well as the header, so raising it when Header changes rejects all older
// files.
constexpr std::uint32_t kLayout = 1;
// A program's binary on this driver is a few kilobytes; anything much larger is not ours.
constexpr std::uint32_t kMostBytes = 16u << 20;

// Written to disk as raw memory, so field order and sizes are the file format: 32 bytes with no
// padding, integers in the machine's own byte order.
struct Header {
  char magic[4];
  std::uint32_t layout;
  std::uint64_t key;
  std::uint32_t format;
  std::uint32_t length;
  std::uint64_t checksum;
};

std::string glString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

}  // namespace

// Passing one call's result as the next call's seed hashes the pieces as if they were one run of
// bytes; keyFor builds its key this way.
std::uint64_t fnv1a(const void* data, std::size_t bytes, std::uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) {
    seed ^= p[i];
    seed *= 0x100000001b3ull;
  }
  return seed;
}

ProgramStore::ProgramStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool ProgramStore::usable() const {
  if (folder_.empty()) return false;
  int formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

std::uint64_t ProgramStore::keyFor(std::string_view vertex, std::string_view fragment) {
  std::uint64_t key = fnv1a(&kLayout, sizeof kLayout);
  // Each part ends in a zero so that moving text from one part to the next changes the key.
  auto mix = [&key](std::string_view s) {
    key = fnv1a(s.data(), s.size(), key);
    const char end = 0;
    key = fnv1a(&end, 1, key);
  };
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) mix(glString(name));
  mix(vertex);
  mix(fragment);
  return key;
}

std::filesystem::path ProgramStore::fileFor(std::string_view name) const {
  return folder_ / (std::string(name) + ".bin");
}

unsigned ProgramStore::load(std::string_view name, std::uint64_t key) const {
  if (!usable()) return 0;
  std::ifstream in(fileFor(name), std::ios::binary);
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return 0;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.layout != kLayout || h.key != key) return 0;
  // Checked before the buffer is allocated, so a damaged length cannot ask for more than 16 MiB.
  if (h.length == 0 || h.length > kMostBytes) return 0;
  std::vector<char> bytes(h.length);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return 0;
  if (in.peek() != std::char_traits<char>::eof()) return 0;  // longer than it says: not one we wrote
  if (fnv1a(bytes.data(), bytes.size()) != h.checksum) return 0;

  // Empties errors left by earlier GL calls, so that the check after glProgramBinary sees only
  // what this load caused.
  while (glGetError() != GL_NO_ERROR) {
  }
  unsigned program = glCreateProgram();
  glProgramBinary(program, h.format, bytes.data(), static_cast<GLsizei>(bytes.size()));
  int linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (glGetError() != GL_NO_ERROR || !linked) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

bool ProgramStore::save(std::string_view name, std::uint64_t key, unsigned program) const {
  if (!usable() || !program) return false;
  int length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<std::uint32_t>(length) > kMostBytes) return false;
  std::vector<char> bytes(static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data());
  if (written <= 0) return false;
  // The driver may write fewer bytes than it announced. The length and checksum must cover just
  // these, because load refuses a file with bytes left over.
  bytes.resize(static_cast<std::size_t>(written));

  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.layout = kLayout;
  h.key = key;
  h.format = format;
  h.length = static_cast<std::uint32_t>(bytes.size());
  h.checksum = fnv1a(bytes.data(), bytes.size());

  std::error_code ec;
  // A failure here is not checked: without the folder the stream below does not open, and save
  // returns false.
  std::filesystem::create_directories(folder_, ec);
  // Written beside and renamed over, so that a run stopped halfway leaves the old file or none.
  const auto path = fileFor(name);
  // In the same folder as the final file, so the rename stays within one file system.
  auto part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      // Closed before removal, since some systems refuse to delete an open file.
      out.close();
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, path, ec);
  if (ec) std::filesystem::remove(part, ec);
  return !ec;
}

}  // namespace app
