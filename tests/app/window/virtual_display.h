#pragma once
// An X display for window tests: the one in DISPLAY, else a private Xvfb started for the test
// program and stopped at its end. Mesa's software GL keeps the pixels the same on every machine.

#include <string>

namespace testing_support {

// True when a display is usable; `why` says what is missing otherwise.
bool ensureDisplay(std::string* why);

}  // namespace testing_support
