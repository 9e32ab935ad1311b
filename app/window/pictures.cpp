#include "app/window/pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app {

namespace {

std::string lowered(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

Picture blank(int w, int h) {
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  return p;
}

// Blends black with coverage `a` in [0, 1] over what is there.
void ink(Picture& p, int x, int y, float a) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  std::uint8_t* px = p.pixel(x, y);
  px[0] = px[1] = px[2] = 0;
  px[3] = std::max(px[3], static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f));
}

void fillRect(Picture& p, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ink(p, x, y, 1.0f);
}

}  // namespace

Picture makeCrosshair(int size) {
  Picture p = blank(size, size);
  int c = size / 2, half = std::max(1, size / 64), gap = size / 10;
  fillRect(p, 0, c - half, c - gap, c + half);
  fillRect(p, c + gap, c - half, size, c + half);
  fillRect(p, c - half, 0, c + half, c - gap);
  fillRect(p, c - half, c + gap, c + half, size);
  fillRect(p, c - half, c - half, c + half, c + half);  // the centre dot
  return p;
}

Picture makeScopeOverlay(int size) {
  Picture p = blank(size, size);
  float centre = size * 0.5f, radius = size * 0.5f - 1.0f;
  // Black outside the lens, with a soft edge one pixel wide and a dark rim inside it.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
      if (d > radius) ink(p, x, y, 1.0f);
      else if (d > radius - 1.0f) ink(p, x, y, d - (radius - 1.0f));
      else if (d > radius * 0.97f) ink(p, x, y, 0.6f);
    }
  int c = size / 2, thin = std::max(1, size / 512), thick = std::max(2, size / 96);
  int inner = size / 5;  // the thin cross runs this far from the centre; beyond it the posts are thick
  fillRect(p, c - inner, c - thin, c + inner, c + thin);
  fillRect(p, c - thin, c - inner, c + thin, c + inner);
  fillRect(p, 0, c - thick, c - inner, c + thick);
  fillRect(p, c + inner, c - thick, size, c + thick);
  fillRect(p, c - thick, c + inner, c + thick, size);
  // Mil dots along both thin lines, ten to a post.
  int step = inner / 5, dot = std::max(1, size / 200);
  for (int i = 1; i < 5; ++i)
    for (int s : {-1, 1}) {
      int o = c + s * i * step;
      for (int y = -dot; y <= dot; ++y)
        for (int x = -dot; x <= dot; ++x)
          if (x * x + y * y <= dot * dot) {
            ink(p, o + x, c + y, 1.0f);
            ink(p, c + x, o + y, 1.0f);
          }
    }
  return p;
}

PictureRegistry::PictureRegistry() {
  add("white", [] {
    Picture p = blank(4, 4);
    std::fill(p.rgba.begin(), p.rgba.end(), 255);
    return p;
  });
  add("crosshair", [] { return makeCrosshair(64); });
  add("scope", [] { return makeScopeOverlay(1024); });
}

void PictureRegistry::add(std::string_view name, Maker maker) {
  entries_[lowered(name)] = Entry{std::move(maker), {}, false};
}

bool PictureRegistry::has(std::string_view name) const { return entries_.count(lowered(name)) != 0; }

const Picture* PictureRegistry::find(std::string_view name) {
  auto it = entries_.find(lowered(name));
  if (it == entries_.end()) return nullptr;
  if (!it->second.made) {
    it->second.picture = it->second.maker();
    it->second.made = true;
  }
  return &it->second.picture;
}

}  // namespace app
