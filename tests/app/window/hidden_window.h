#pragma once
// A hidden window with the game's GL context, for tests that draw with the renderer directly.

#include <string>

struct GLFWwindow;

namespace testing_support {

// Starts GLFW and opens a hidden width x height window with the game's context hints, current on
// this thread. nullptr with `why` set when GLFW or the context does not start (GLFW is then stopped).
GLFWwindow* openHiddenWindow(int width, int height, std::string* why);

// Closes what openHiddenWindow opened (nullptr allowed) and stops GLFW.
void closeHiddenWindow(GLFWwindow* window);

}  // namespace testing_support
