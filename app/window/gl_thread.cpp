#include "app/window/gl_thread.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace app {

void preferGlCommandThread() {
  // Not overwritten: the user's value, empty or not, stands.
  setenv("mesa_glthread", "true", 0);
}

void hintGameContext(bool visible) {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
}

}  // namespace app
