/*
 * Reads the framebuffer back from GL, turns the rows top first, makes the pixels opaque and writes
 * them as a PNG.
 */
#include "app/window/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>

namespace app {

void flipRows(std::vector<std::uint8_t>& pixels, int rowBytes, int rows) {
  // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
  // stays.
  for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top) * rowBytes,
                     pixels.begin() + static_cast<std::ptrdiff_t>(top + 1) * rowBytes,
                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom) * rowBytes);
}

bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string* error) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  // Rows must come without padding, as the flip and the PNG writer both step by width * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  flipRows(pixels, width * 4, height);
  // The picture is opaque whatever alpha the blending left behind.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace app
