#pragma once
// The immediate-mode GUI: what onGui hooks draw this frame, as a command list the front end renders.
// Cleared at the start of each GUI phase. Coordinates are screen pixels, origin top-left.

#include <string>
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
  void drawTexture(Rect rect, std::string texture, Color tint = Color::white()) {
    commands_.push_back({GuiCommand::Kind::Texture, rect, std::move(texture), tint});
  }
  void label(Rect rect, std::string text, Color tint = Color::white()) {
    commands_.push_back({GuiCommand::Kind::Label, rect, std::move(text), tint});
  }
  const std::vector<GuiCommand>& commands() const { return commands_; }
  void clear() { commands_.clear(); }
  // Screen size the GUI lays out for, pixels.
  Vec2 screenSize{1280, 720};

 private:
  std::vector<GuiCommand> commands_;
};

}  // namespace engine
