/*
 * Opens a GLFW window with a current OpenGL context for tests and tears it down again, starting
 * and ending the whole library each time, so every successful open needs one close.
 */
#include "hidden_window.h"

#include <GLFW/glfw3.h>

#include "app/window/gl_thread.h"

namespace testing_support {

GLFWwindow* openHiddenWindow(int width, int height, std::string* why) {
  if (!glfwInit()) {
    *why = "GLFW did not start";
    return nullptr;
  }
  // Must come between glfwInit, which resets window hints, and glfwCreateWindow, which reads them.
  app::hintGameContext(false);
  GLFWwindow* window = glfwCreateWindow(width, height, "test", nullptr, nullptr);
  if (!window) {
    *why = "no OpenGL 3.3 context";
    glfwTerminate();
    return nullptr;
  }
  glfwMakeContextCurrent(window);
  return window;
}

void closeHiddenWindow(GLFWwindow* window) {
  if (window) glfwDestroyWindow(window);
  glfwTerminate();
}

}  // namespace testing_support
