// The window asks for the GL driver's command thread, but a value the user set stays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/window/gl_thread.h"

namespace {

TEST(GlCommandThread, AskedForUnlessTheUserSetIt) {
  const char* kName = "mesa_glthread";
  std::optional<std::string> saved;
  if (const char* v = std::getenv(kName)) saved = v;
  struct Case {
    std::optional<std::string> before;
    std::string after;
  };
  for (const Case& c : {Case{std::nullopt, "true"}, Case{"false", "false"}, Case{"0", "0"}, Case{"", ""}}) {
    if (c.before) setenv(kName, c.before->c_str(), 1);
    else unsetenv(kName);
    app::preferGlCommandThread();
    const char* now = std::getenv(kName);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, c.after) << "set before: " << c.before.value_or("(unset)");
  }
  if (saved) setenv(kName, saved->c_str(), 1);
  else unsetenv(kName);
}

}  // namespace
