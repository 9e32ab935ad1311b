#pragma once
// Reading the designer's data files in assets/: never throws, and says what went wrong in words
// that name the file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace content {

// The data files are a few hundred kilobytes; anything past this is not one of them.
inline constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

// Reads all of `file` into `text`. False, with `error` saying why (missing, a folder, unreadable,
// too large), when it cannot.
bool readDataFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace content
