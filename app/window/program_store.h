#pragma once
// Linked GL programs kept on disk as the driver's own binaries, so that a later run takes them
// back with glProgramBinary instead of compiling. On Mesa this is memory as well as start-up
// time: compiling even once sets up the GLSL compiler's built-in functions, about 6 MB of heap
// that stay for the context's life, and touches its code.
//
// One file a program, `<folder>/<name>.bin`: a header (magic, layout version, the key, the
// driver's binary format, the length and an FNV-1a checksum of the bytes) and then the bytes.
// The key stands for the sources and the driver (vendor, renderer, version strings): any other
// driver, a new driver version or changed shader text gives another key and the file is not
// used. Anything wrong with a file (missing, short, another key, a bad checksum, or the driver
// refusing the bytes) makes `load` answer 0, and the caller compiles and saves again.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace app {

class ProgramStore {
 public:
  // No folder: nothing is read or written.
  explicit ProgramStore(std::filesystem::path folder = {});

  // False when the current context cannot give programs back as binaries (no formats).
  bool usable() const;

  // The key for a program of these sources on the current context's driver.
  static std::uint64_t keyFor(std::string_view vertex, std::string_view fragment);

  // A linked program made from the file for `name`, or 0 (see above). Needs a current context.
  unsigned load(std::string_view name, std::uint64_t key) const;
  // Writes `program`'s binary for `name` (replacing the file as a whole); false if it could not.
  bool save(std::string_view name, std::uint64_t key, unsigned program) const;

  std::filesystem::path fileFor(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

// FNV-1a, 64 bits, continued from `seed`.
std::uint64_t fnv1a(const void* data, std::size_t bytes, std::uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace app
