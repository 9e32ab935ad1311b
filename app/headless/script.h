#pragma once
// Scripted input for headless runs: one action a line, `at SECONDS ACTION ARGS`, SECONDS of real time
// since start (so scripts work while the game is paused), `#` starts a comment.
//
//   at 0.5 tap ok             click the visible UI button whose scene object is named "ok"
//   at 1   hold Fire1         hold a named button or key until released
//   at 11  release Fire1
//   at 2   press R            hold for one frame
//   at 2   axis Mouse X 0.3   keep an axis at a value until changed
//   at 3   slider Zoom 1.3    set a slider as a drag would
//   at 4   aim Target/Head    turn the player's view to face a scene object (a path through children)
//   at 4   aim @Enemy/Head    the same for the nearest active object tagged "Enemy" (or its part)
//   at 5   screenshot a.png   in the window: write this frame's picture to a.png (headless: noted)
//   at 9   quit

#include <string>
#include <vector>

namespace app {

struct ScriptAction {
  double at = 0;       // real seconds since start
  std::string verb;    // hold release press axis tap slider aim screenshot quit
  std::string name;    // input, button, slider or object name; the screenshot's file
  float value = 0;     // axis and slider value
  int line = 0;        // 1-based line in the file, for errors
};

struct ScriptParse {
  std::vector<ScriptAction> actions;  // sorted by time, file order kept for equal times
  std::string error;                  // empty on success; names the line otherwise
};

ScriptParse parseScript(const std::string& text);
// The button, key and axis names that hold/release/press/axis accept.
bool isKnownButton(const std::string& name);
bool isKnownAxis(const std::string& name);

}  // namespace app
