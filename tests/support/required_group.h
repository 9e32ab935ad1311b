#pragma once
// Skipping a test whose tool is missing, unless the run says that group must run.
//
// SNIPER_REQUIRE holds the groups a run must not skip, separated by spaces or commas ("dotnet
// window"); CI sets it, so a missing Mono or X server fails there instead of passing unseen.

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// True when `group` is named in SNIPER_REQUIRE.
bool groupRequired(const std::string& group);

}  // namespace testing_support

// Ends the current test: a failure when `group` is required, a skip (reported by CTest) otherwise.
#define SNIPER_SKIP_GROUP(group, why)                                                              \
  do {                                                                                             \
    if (::testing_support::groupRequired(group)) {                                                 \
      GTEST_FAIL() << "the '" << (group) << "' tests must run here (SNIPER_REQUIRE), but " << why; \
    } else {                                                                                       \
      GTEST_SKIP() << why;                                                                         \
    }                                                                                              \
  } while (0)
