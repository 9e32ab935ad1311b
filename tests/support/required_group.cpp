/*
 * Looks for one group name among the words of SNIPER_REQUIRE, comparing whole words; an unset
 * variable requires nothing.
 */
#include "support/required_group.h"

#include <cstdlib>

namespace testing_support {

bool groupRequired(const std::string& group) {
  const char* env = std::getenv("SNIPER_REQUIRE");
  if (!env) return false;
  const std::string list = env;
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t end = list.find_first_of(" ,", pos);
    const std::size_t stop = end == std::string::npos ? list.size() : end;
    // Two separators in a row give an empty word, which must not match an empty group.
    if (list.compare(pos, stop - pos, group) == 0 && stop > pos) return true;
    pos = stop + 1;
  }
  return false;
}

}  // namespace testing_support
