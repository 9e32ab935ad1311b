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

void paint(Picture& p, int x, int y, const std::uint8_t rgb[3], float a) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height || a <= 0.0f) return;
  std::uint8_t* px = p.pixel(x, y);
  float keep = 1.0f - std::clamp(a, 0.0f, 1.0f);
  for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(px[i] * keep + rgb[i] * (1.0f - keep) + 0.5f);
  px[3] = std::max(px[3], static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f));
}

// Coverage of an ellipse at pixel (x, y), with a one-pixel soft edge.
float ellipse(int x, int y, float cx, float cy, float rx, float ry) {
  float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
  float d = std::sqrt(dx * dx + dy * dy);
  return std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
}

// The accent a target kind wears, from its name ("Smuggler"); the same rule the bodies use.
void accentOf(std::string_view kind, std::uint8_t rgb[3]) {
  static const std::uint8_t accents[][3] = {{217, 26, 26}, {242, 128, 13}, {242, 217, 26},
                                            {26, 115, 230}, {153, 38, 191}, {230, 230, 230}};
  std::size_t h = 0;
  for (char c : kind) h = h * 31 + static_cast<unsigned char>(c);
  const auto* a = accents[h % (sizeof accents / sizeof accents[0])];
  std::copy(a, a + 3, rgb);
}

}  // namespace

Picture makeAimCrosshair(int size) {
  // Red, with a gap at the centre: the shot would land on someone.
  // A dark rim around the red, so that it also reads against a red-orange sky.
  Picture p = blank(size, size);
  const std::uint8_t red[3] = {235, 30, 30}, rimColour[3] = {20, 0, 0};
  int c = size / 2, half = std::max(1, size / 32), gap = size / 10, rim = std::max(1, size / 32);
  auto on = [&](int x, int y, int grow) {
    const int g = half + grow;
    bool across = std::abs(y - c) < g && std::abs(x - c) > gap - grow && x >= 1 && x < size - 1;
    bool down = std::abs(x - c) < g && std::abs(y - c) > gap - grow && y >= 1 && y < size - 1;
    float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
    return across || down || std::abs(d - size * 0.3f) < static_cast<float>(g);
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (on(x, y, 0)) paint(p, x, y, red, 1.0f);
      else if (on(x, y, rim)) paint(p, x, y, rimColour, 0.75f);
    }
  return p;
}

Picture makePortrait(std::string_view pictureName) {
  // A card for the target strip: a head-and-shoulders silhouette in soldier green with the kind's
  // accent as the cap, or a creature's outline in earthy colours.
  constexpr int kW = 96, kH = 64;
  Picture p = blank(kW, kH);
  const std::uint8_t back[3] = {28, 34, 30}, green[3] = {84, 102, 76}, skin[3] = {204, 166, 128};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) paint(p, x, y, back, 0.85f);
  std::string kind(pictureName.substr(pictureName.find('_') + 1));
  if (!kind.empty()) kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
  if (lowered(pictureName).rfind("creature_", 0) == 0) {
    std::uint8_t body[3] = {96, 110, 58};
    if (kind.size() % 3 == 1) body[0] = 120, body[1] = 90, body[2] = 56;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        float a = std::max({ellipse(x, y, 40, 36, 24, 13), ellipse(x, y, 70, 24, 10, 8), ellipse(x, y, 16, 40, 14, 4)});
        a = std::max({a, ellipse(x, y, 30, 52, 4, 10), ellipse(x, y, 50, 52, 4, 10)});
        paint(p, x, y, body, a);
      }
    return p;
  }
  std::uint8_t accent[3];
  accentOf(kind, accent);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      paint(p, x, y, green, ellipse(x, y, 48, 66, 30, 22));
      paint(p, x, y, skin, ellipse(x, y, 48, 30, 12, 14));
      if (y < 24) paint(p, x, y, accent, ellipse(x, y, 48, 22, 14, 8));
    }
  return p;
}

Picture makeCrosshair(int size) {
  // Black lines in a white outline: one of the two stands out on any landscape, day or night.
  Picture p = blank(size, size);
  int c = size / 2, half = std::max(1, size / 64), gap = size / 10, rim = std::max(1, size / 32);
  const std::uint8_t white[3] = {255, 255, 255};
  auto lines = [&](int grow, auto&& mark) {
    auto box = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0 - grow; y < y1 + grow; ++y)
        for (int x = x0 - grow; x < x1 + grow; ++x) mark(x, y);
    };
    box(1, c - half, c - gap, c + half);
    box(c + gap, c - half, size - 1, c + half);
    box(c - half, 1, c + half, c - gap);
    box(c - half, c + gap, c + half, size - 1);
    box(c - half, c - half, c + half, c + half);  // the centre dot
  };
  lines(rim, [&](int x, int y) { paint(p, x, y, white, 0.9f); });
  lines(0, [&](int x, int y) { ink(p, x, y, 1.0f); });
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

Picture makeLandscapePreview(int group, int figure) {
  // A 16:9 postcard of a landscape: sky fading to the horizon, a sun or moon, rolling ground, and
  // for the mode pictures a figure in the foreground (1 a soldier, 2 a creature).
  constexpr int kW = 320, kH = 180;
  struct Look {
    std::uint8_t top[3], horizon[3], ground[3], far[3], sun[3];
  };
  static const Look looks[] = {
      {{110, 160, 215}, {225, 215, 190}, {196, 160, 100}, {170, 140, 95}, {255, 245, 210}},  // desert
      {{12, 18, 52}, {40, 56, 110}, {52, 48, 62}, {36, 38, 60}, {225, 230, 240}},         // desert night
      {{90, 170, 200}, {205, 230, 215}, {56, 130, 66}, {80, 150, 100}, {255, 250, 220}},  // tropical
      {{70, 20, 18}, {230, 110, 50}, {48, 36, 34}, {80, 40, 30}, {255, 190, 90}},          // volcanic
      {{120, 170, 220}, {240, 210, 150}, {170, 150, 64}, {140, 125, 70}, {255, 230, 170}},  // savanna
  };
  const Look& l = looks[std::clamp(group, 0, 4)];
  Picture p = blank(kW, kH);
  const int horizon = kH * 58 / 100;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t c[3];
      const float t = std::clamp(static_cast<float>(y) / horizon, 0.0f, 1.0f);
      for (int i = 0; i < 3; ++i) c[i] = static_cast<std::uint8_t>(l.top[i] + (l.horizon[i] - l.top[i]) * t);
      paint(p, x, y, c, 1.0f);
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) paint(p, x, y, l.sun, ellipse(x, y, kW * 0.78f, kH * 0.24f, 16, 16));
  for (int x = 0; x < kW; ++x) {
    const float far = horizon - 10 - 14 * std::sin(x * 0.021f + group) - 6 * std::sin(x * 0.07f);
    const float near = horizon + 8 + 10 * std::sin(x * 0.013f + 2.0f * group);
    for (int y = 0; y < kH; ++y) {
      if (y >= far) paint(p, x, y, l.far, 1.0f);
      if (y >= near) paint(p, x, y, l.ground, 1.0f);
    }
  }
  const std::uint8_t dark[3] = {24, 28, 24};
  if (figure == 1) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        float a = std::max({ellipse(x, y, 90, 104, 11, 12), ellipse(x, y, 90, 136, 18, 24), ellipse(x, y, 83, 168, 6, 16),
                            ellipse(x, y, 97, 168, 6, 16)});
        paint(p, x, y, dark, a);
      }
  } else if (figure == 2) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        float a = std::max({ellipse(x, y, 100, 140, 42, 20), ellipse(x, y, 146, 124, 16, 13), ellipse(x, y, 74, 166, 6, 16),
                            ellipse(x, y, 126, 166, 6, 16)});
        paint(p, x, y, dark, a);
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
  add("crosshair_aim", [] { return makeAimCrosshair(64); });
  // The level screen's previews, one per landscape group, and the mode screen's pictures.
  for (int g = 0; g < 5; ++g) add("landscape_" + std::to_string(g), [g] { return makeLandscapePreview(g, 0); });
  add("mode_campaign", [] { return makeLandscapePreview(0, 1); });
  add("mode_hunter", [] { return makeLandscapePreview(4, 2); });
  add("mode_survival", [] { return makeLandscapePreview(1, 2); });
}

void PictureRegistry::add(std::string_view name, Maker maker) {
  entries_[lowered(name)] = Entry{std::move(maker), {}, false};
}

bool PictureRegistry::has(std::string_view name) const { return entries_.count(lowered(name)) != 0; }

const Picture* PictureRegistry::find(std::string_view name) {
  auto it = entries_.find(lowered(name));
  if (it == entries_.end()) {
    // Target and creature cards are made for any kind the level data names.
    std::string key = lowered(name);
    if (key.rfind("target_", 0) != 0 && key.rfind("creature_", 0) != 0) return nullptr;
    std::string kept(name);
    it = entries_.emplace(key, Entry{[kept] { return makePortrait(kept); }, {}, false}).first;
  }
  if (!it->second.made) {
    it->second.picture = it->second.maker();
    it->second.made = true;
  }
  return &it->second.picture;
}

Picture PictureRegistry::take(std::string_view name) {
  if (!find(name)) return {};
  Entry& e = entries_.find(lowered(name))->second;
  e.made = false;
  return std::move(e.picture);
}

}  // namespace app
