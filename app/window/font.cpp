/*
 * Packs a TrueType face's glyphs into one square coverage atlas and turns UTF-8 text into textured
 * quads. A successful load fills the glyph tables, metrics, atlas and solid-block coordinates, and
 * sets loaded_ last; until then layout does nothing. For each character, layout decodes with
 * nextCodePoint, fetches the glyph through Impl::find and scales it from the baked size. Measuring
 * runs the same path without output, so measured and drawn advances agree.
 */
#include "app/window/font.h"

#include <fstream>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace app {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kFirst = 32, kCount = 224;  // ' ' .. U+00FF
constexpr char32_t kExtra[] = {0x2022, 0x2026, 0x20AC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D};
constexpr int kExtraCount = static_cast<int>(sizeof(kExtra) / sizeof(kExtra[0]));
}  // namespace

struct Font::Impl {
  stbtt_packedchar latin[kCount];
  stbtt_packedchar extra[kExtraCount];

  // Latin code points index their table directly; extra[i] belongs to kExtra[i], so both must keep
  // one order. The result is never null, because '?' lies inside the Latin range.
  const stbtt_packedchar* find(char32_t cp) const {
    if (cp >= static_cast<char32_t>(kFirst) && cp < static_cast<char32_t>(kFirst + kCount)) return &latin[cp - kFirst];
    for (int i = 0; i < kExtraCount; ++i)
      if (kExtra[i] == cp) return &extra[i];
    return &latin['?' - kFirst];
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::filesystem::path Font::defaultPath(bool bold) {
  std::filesystem::path p = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                 : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::error_code ec;
  if (std::filesystem::exists(p, ec)) return p;
  // Recurses at most once, since the regular face has no further fallback.
  if (bold) return defaultPath(false);
  return {};
}

// Needs i < s.size() and always moves i forward, so a decoding loop ends. Bytes C3 A9 give 3, then
// (3 << 6) | 0x29 = 0xE9.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int extraBytes = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The last continuation byte sits at i + extraBytes; a sequence cut short by the end of the text
  // yields its lead byte alone.
  if (extraBytes == 0 || i + extraBytes >= s.size()) {
    ++i;
    return b;
  }
  char32_t cp = b & (0x3F >> extraBytes);
  for (int k = 1; k <= extraBytes; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extraBytes + 1;
  return cp;
}

bool Font::load(const std::filesystem::path& file, float bakePixels) {
  loaded_ = false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // The face file is read whole and dropped once its glyphs are packed: layout only needs the
  // packed glyph boxes and the metrics below (about 0.7 MB a face, 2 MB with the read's spare room).
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0, std::ios::beg);
  // Also catches tellg's -1 on failure, before the cast to an unsigned size.
  if (length <= 0) return false;
  std::vector<unsigned char> data(static_cast<std::size_t>(length));
  if (!in.read(reinterpret_cast<char*>(data.data()), length)) return false;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return false;

  std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) return false;
  stbtt_PackSetOversampling(&pc, 2, 2);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = bakePixels;
  ranges[0].first_unicode_codepoint_in_range = kFirst;
  ranges[0].num_chars = kCount;
  ranges[0].chardata_for_range = impl_->latin;
  int extraCodes[kExtraCount];
  for (int i = 0; i < kExtraCount; ++i) extraCodes[i] = static_cast<int>(kExtra[i]);
  ranges[1].font_size = bakePixels;
  ranges[1].array_of_unicode_codepoints = extraCodes;
  ranges[1].num_chars = kExtraCount;
  ranges[1].chardata_for_range = impl_->extra;
  // Writes the glyph boxes into impl_'s arrays; a glyph that does not fit the atlas makes the
  // whole load fail.
  bool ok = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2) != 0;
  stbtt_PackEnd(&pc);
  if (!ok) return false;

  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, bakePixels);
  ascent_ = asc * scale;
  // desc is negative below the baseline, so subtracting it adds the depth: 1900, -500 and 0 give
  // 2400 font units.
  lineGap_ = (asc - desc + gap) * scale;
  bakePixels_ = bakePixels;

  // Glyphs pack from the top left; the bottom-right corner takes the solid block when it is free.
  constexpr int kSolid = 4;
  bool free = true;
  for (int y = kAtlasSize - kSolid; y < kAtlasSize; ++y)
    for (int x = kAtlasSize - kSolid; x < kAtlasSize; ++x)
      free = free && coverage[static_cast<std::size_t>(y) * kAtlasSize + x] == 0;
  solidU_ = solidV_ = -1;
  if (free) {
    for (int y = kAtlasSize - kSolid; y < kAtlasSize; ++y)
      for (int x = kAtlasSize - kSolid; x < kAtlasSize; ++x) coverage[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
    // The block's centre, 1022 / 1024, lies two texels from its edges, so linear filtering reads
    // only full coverage.
    solidU_ = solidV_ = (kAtlasSize - kSolid * 0.5f) / kAtlasSize;
  }
  coverage_ = std::move(coverage);
  loaded_ = true;
  return true;
}

int Font::atlasSize() const { return kAtlasSize; }

void Font::layout(std::string_view s, float sizePixels, float& penX, float baselineY, std::vector<GlyphQuad>* out) const {
  if (!loaded_) return;
  float k = sizePixels / bakePixels_;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = nextCodePoint(s, i);
    // Line breaks take no width and do not reset penX; splitting lines is up to the caller.
    if (cp == '\n' || cp == '\r') continue;
    const stbtt_packedchar* g = impl_->find(cp);
    if (out && g->x1 > g->x0) {
      float inv = 1.0f / kAtlasSize;
      // Offsets are in baked pixels and scale by k; the atlas box is oversampled, so it serves
      // only for texture coordinates.
      out->push_back({penX + g->xoff * k, baselineY + g->yoff * k, penX + g->xoff2 * k, baselineY + g->yoff2 * k,
                      g->x0 * inv, g->y0 * inv, g->x1 * inv, g->y1 * inv});
    }
    penX += g->xadvance * k;
  }
}

float Font::width(std::string_view s, float sizePixels) const {
  float x = 0;
  layout(s, sizePixels, x, 0, nullptr);
  return x;
}

}  // namespace app
