// Lays pictures out on one sheet: `contact-sheet OUT.png COLUMNS WIDTH IN1.png IN2.png ...` scales
// each input to WIDTH pixels across (keeping its aspect) by averaging, and places them in rows of
// COLUMNS with a thin dark border, in the order given.

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Three bytes per pixel, row after row with no padding, so pixel (x, y) starts at (y * width + x)
// * 3.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool load(const char* file, Picture& out) {
  int channels = 0;
  // The last argument asks for three channels whatever the file holds, so the size below uses 3
  // and not channels.
  unsigned char* data = stbi_load(file, &out.width, &out.height, &channels, 3);
  if (!data) return false;
  out.rgb.assign(data, data + static_cast<std::size_t>(out.width) * out.height * 3);
  stbi_image_free(data);
  return true;
}

// Box-filtered copy of `in` at w x h.
Picture scaled(const Picture& in, int w, int h) {
  Picture out{w, h, std::vector<unsigned char>(static_cast<std::size_t>(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The source columns that output column x covers, x1 excluded: from 10 pixels to 4, x = 1
      // takes columns 2 to 4. When enlarging, both ends can round to the same column; the max then
      // keeps one pixel, so the division below never has a zero count.
      const int x0 = x * in.width / w, x1 = std::max(x0 + 1, (x + 1) * in.width / w);
      const int y0 = y * in.height / h, y1 = std::max(y0 + 1, (y + 1) * in.height / h);
      for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) sum += in.rgb[(static_cast<std::size_t>(yy) * in.width + xx) * 3 + c];
        out.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] = static_cast<unsigned char>(sum / ((x1 - x0) * (y1 - y0)));
      }
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: contact-sheet OUT.png COLUMNS WIDTH IN.png...\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, which the check below refuses.
  const int columns = std::atoi(argv[2]), width = std::atoi(argv[3]);
  if (columns < 1 || width < 8) {
    std::fprintf(stderr, "contact-sheet: COLUMNS must be at least 1 and WIDTH at least 8\n");
    return 2;
  }
  std::vector<Picture> pictures;
  for (int i = 4; i < argc; ++i) {
    Picture p;
    if (!load(argv[i], p)) {
      std::fprintf(stderr, "contact-sheet: cannot read %s\n", argv[i]);
      return 1;
    }
    // A 1600 x 900 picture at width 400 becomes 900 * 400 / 1600 = 225 high. A very flat one would
    // round to 0 and is kept at one row.
    pictures.push_back(scaled(p, width, std::max(1, p.height * width / p.width)));
  }
  const int border = 4;
  int cellHeight = 0;
  // The tallest picture sets the height of every row; shorter ones sit at the top of their cell.
  for (const auto& p : pictures) cellHeight = std::max(cellHeight, p.height);
  // Rounds up, so a last row that is not full still counts: 7 pictures in 3 columns give 9 / 3 = 3
  // rows.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  const int sheetW = columns * (width + border) + border, sheetH = rows * (cellHeight + border) + border;
  // The fill value is the dark grey that shows as the border and in empty cells.
  std::vector<unsigned char> sheet(static_cast<std::size_t>(sheetW) * sheetH * 3, 24);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // With 3 columns of width 100, picture 4 is in column 1 of row 1, so cx = 4 + 1 * 104 = 108.
    const int cx = border + static_cast<int>(i % columns) * (width + border);
    const int cy = border + static_cast<int>(i / columns) * (cellHeight + border);
    const Picture& p = pictures[i];
    for (int y = 0; y < p.height; ++y)
      std::copy_n(&p.rgb[static_cast<std::size_t>(y) * p.width * 3], p.width * 3,
                  &sheet[(static_cast<std::size_t>(cy + y) * sheetW + cx) * 3]);
  }
  if (!stbi_write_png(argv[1], sheetW, sheetH, 3, sheet.data(), sheetW * 3)) {
    std::fprintf(stderr, "contact-sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
