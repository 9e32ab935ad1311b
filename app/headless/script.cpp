/*
 * Turns script text into a list of timed actions, or into one error and no actions. Each line
 * loses its comment, is split on whitespace and is checked by verb, so that a malformed line is
 * found before anything is played. Button and axis names must be in the tables here; names for
 * tap, aim, slider and screenshot are passed on unchecked. The actions come out ordered by time,
 * which lets a player walk through them once from front to back.
 */
#include "app/headless/script.h"

#include "engine/log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace app {

namespace {
constexpr std::array kButtons = {"Fire1", "Fire2", "Jump", "LeftShift", "LeftControl", "R", "Q", "Z", "X",
                                 "C", "V", "Space", "Escape", "Return", "Tab", "E", "W", "A", "S", "D"};
constexpr std::array kAxes = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};
constexpr double kMaxAxis = 100.0;

// Only finite numbers: "nan", "inf" and values past a float's range are refused, since one of
// them in a time blocks every later action and in an axis spoils the view for good.
bool parseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars takes no leading spaces or plus sign, and the pointer test below refuses leftovers:
  // "1.5s" stops at the `s` and fails.
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out) &&
         std::fabs(out) <= static_cast<double>(std::numeric_limits<float>::max());
}

std::string clipForEcho(const std::string& s) { return engine::clipText(s, 200); }

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

bool isKnownButton(const std::string& name) {
  return std::find(kButtons.begin(), kButtons.end(), name) != kButtons.end();
}
bool isKnownAxis(const std::string& name) { return std::find(kAxes.begin(), kAxes.end(), name) != kAxes.end(); }

ScriptParse parseScript(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    out.error = "script line " + std::to_string(lineNo) + ": " + clipForEcho(why) + ": " + clipForEcho(trim(raw));
    // Actions from earlier, valid lines are dropped too, so a script with one bad line yields
    // nothing to play.
    out.actions.clear();
    return out;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // A `#` cuts the line wherever it stands, even inside a name.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = trim(line);
    if (line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    // The shortest valid line has three words, as in `at 2 quit`.
    if (w.size() < 3 || w[0] != "at") return fail("expected 'at SECONDS ACTION ARGS'");
    ScriptAction a;
    a.line = lineNo;
    if (!parseNumber(w[1], a.at) || a.at < 0) return fail("'" + w[1] + "' is not a finite time in seconds");
    a.verb = w[2];
    std::vector<std::string> args(w.begin() + 3, w.end());
    // Rebuilds a name that was split into words, with single spaces between them; the word at `to`
    // is left out.
    auto joined = [](const std::vector<std::string>& v, std::size_t from, std::size_t to) {
      std::string s;
      for (std::size_t i = from; i < to; ++i) s += (i > from ? " " : "") + v[i];
      return s;
    };
    if (a.verb == "quit") {
      if (!args.empty()) return fail("quit takes no arguments");
    } else if (a.verb == "hold" || a.verb == "release" || a.verb == "press") {
      if (args.empty()) return fail(a.verb + " needs a button or key name");
      a.name = joined(args, 0, args.size());
      if (!isKnownButton(a.name)) return fail("unknown button or key '" + a.name + "'");
    } else if (a.verb == "axis" || a.verb == "slider") {
      if (args.size() < 2) return fail(a.verb + " needs a name and a value");
      double v;
      if (!parseNumber(args.back(), v)) return fail("'" + args.back() + "' is not a finite number");
      // Sticks read -1 to 1 and mouse axes a few units a frame; anything past kMaxAxis is a typo.
      if (a.verb == "axis") v = std::clamp(v, -kMaxAxis, kMaxAxis);
      a.value = static_cast<float>(v);
      // The last word is the value and those before it are the name: `at 1 axis Mouse X 2.5` has
      // the arguments `Mouse`, `X` and `2.5`, giving "Mouse X" and 2.5.
      a.name = joined(args, 0, args.size() - 1);
      if (a.verb == "axis" && !isKnownAxis(a.name)) return fail("unknown axis '" + a.name + "'");
    } else if (a.verb == "screenshot") {
      if (args.size() != 1) return fail("screenshot needs one file name");
      a.name = args[0];
    } else if (a.verb == "tap" || a.verb == "aim") {
      if (args.size() != 1) return fail(a.verb + " needs one object name");
      a.name = args[0];
    } else {
      return fail("unknown action '" + a.verb + "'");
    }
    out.actions.push_back(std::move(a));
  }
  // Lines may be written in any order of time. The sort is stable, so actions with equal times
  // keep the order of their lines: a hold followed by a release, both at 1, still ends released.
  std::stable_sort(out.actions.begin(), out.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
  return out;
}

}  // namespace app
