#include "app/window/gl_thread.h"

#include <cstdlib>

namespace app {

void preferGlCommandThread() {
  // Not overwritten: the user's value, empty or not, stands.
  setenv("mesa_glthread", "true", 0);
}

}  // namespace app
