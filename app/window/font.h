#pragma once
// A TrueType face baked once into an atlas (Latin-1 and a few symbols) and laid out in pixels.
// Missing glyphs draw as '?'.

#include <filesystem>
#include <memory>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/window/pictures.h"

namespace app {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, origin top-left
  float u0, v0, u1, v1;  // atlas coordinates
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False (and the font stays empty) when the file is missing or not a font.
  bool load(const std::filesystem::path& file, float bakePixels = 32.0f);
  bool loaded() const { return loaded_; }
  // Glyph coverage, one byte per texel, `atlasSize()` texels square; emptied by releaseAtlas once
  // the renderer has its copy.
  const std::vector<std::uint8_t>& coverage() const { return coverage_; }
  int atlasSize() const;
  void releaseAtlas() { std::vector<std::uint8_t>().swap(coverage_); }  // `= {}` would keep the capacity
  // Atlas coordinates of a small fully covered block, so that plain rectangles can be drawn with
  // the text's texture and in the same batch; negative when the atlas had no room for it.
  float solidU() const { return solidU_; }
  float solidV() const { return solidV_; }

  // Advances `penX` along a baseline at `baselineY` for text of `sizePixels`; appends the quads.
  void layout(std::string_view utf8, float sizePixels, float& penX, float baselineY, std::vector<GlyphQuad>* out) const;
  float width(std::string_view utf8, float sizePixels) const;
  // Ascent and line height for text of `sizePixels`.
  float ascent(float sizePixels) const { return ascent_ * sizePixels / bakePixels_; }
  float lineHeight(float sizePixels) const { return lineGap_ * sizePixels / bakePixels_; }

  // The faces the game ships with on Debian (fonts-dejavu-core); empty when absent.
  static std::filesystem::path defaultPath(bool bold);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::uint8_t> coverage_;
  float solidU_ = -1, solidV_ = -1;
  float bakePixels_ = 32.0f;
  float ascent_ = 0, lineGap_ = 0;
  bool loaded_ = false;
};

// Decodes one code point and advances `i`; malformed bytes read as Latin-1.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

}  // namespace app
