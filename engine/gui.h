#pragma once
// The immediate-mode GUI: what onGui hooks draw this frame, as a command list the front end renders.
// Cleared at the start of each GUI phase. Coordinates are screen pixels, origin top-left.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct GuiCommand {
  enum class Kind { Texture, Label } kind = Kind::Texture;
  Rect rect;
  std::string texture;  // picture name, or the label's text
  Color tint = Color::white();
};

class Gui {
 public:
  void drawTexture(Rect rect, std::string_view texture, Color tint = Color::white()) {
    add(GuiCommand::Kind::Texture, rect, texture, tint);
  }
  void label(Rect rect, std::string_view text, Color tint = Color::white()) {
    add(GuiCommand::Kind::Label, rect, text, tint);
  }
  std::span<const GuiCommand> commands() const { return {commands_.data(), count_}; }
  void clear() { count_ = 0; }
  // Screen size the GUI lays out for, pixels.
  Vec2 screenSize{1280, 720};

 private:
  // Commands past count_ are last frames' and keep their text's room, so a frame that draws what
  // an earlier one did allocates nothing.
  void add(GuiCommand::Kind kind, Rect rect, std::string_view text, Color tint) {
    if (count_ == commands_.size()) commands_.emplace_back();
    GuiCommand& c = commands_[count_++];
    c.kind = kind;
    c.rect = rect;
    c.texture.assign(text);
    c.tint = tint;
  }
  std::vector<GuiCommand> commands_;
  std::size_t count_ = 0;
};

}  // namespace engine
