/*
 * Reads a whole file into a string, checking its kind and size before opening it, and turns
 * failures into a message and a false result.
 */
#include "content/data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace content {

bool readDataFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  // The error_code overloads report failure here instead of throwing.
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    error = "cannot be read: it does not exist";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "cannot be read: it is not a regular file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot be read: " + ec.message();
    return false;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxDataFileBytes) {
    error = "is " + std::to_string(size) + " bytes, too large for a data file";
    return false;
  }
  // C stdio rather than a stream: a failed read is an error code here, never an exception.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  text.assign(static_cast<std::size_t>(size), '\0');
  const std::size_t got = std::fread(text.data(), 1, text.size(), in.get());
  if (std::ferror(in.get())) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  // The file can shrink between the size query and the read; this cuts off the unread zero bytes.
  text.resize(got);
  return true;
}

}  // namespace content
