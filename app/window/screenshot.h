#pragma once
// Writing what the renderer drew as a PNG file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// GL reads rows bottom first; images store them top first. In place, `rowBytes` per row.
void flipRows(std::vector<std::uint8_t>& pixels, int rowBytes, int rows);
// Reads the bound read framebuffer (RGBA) and writes it top row first. False with `error` set when
// the file cannot be written.
bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string* error);

}  // namespace app
