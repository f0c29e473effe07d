#include "parallel.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {

namespace detail {

unsigned workerBudgetFrom(const char* setting, unsigned cores) {
  if (setting != nullptr && *setting != '\0') {
    unsigned long value = 0;
    const char* p = setting;
    for (; *p >= '0' && *p <= '9'; ++p) {
      value =
          std::min<unsigned long>(value * 10 + static_cast<unsigned long>(*p - '0'), kMaxWorkers);
    }
    if (*p == '\0' && value >= 1) {
      return static_cast<unsigned>(value);
    }
  }
  return std::clamp(cores, 1u, kMaxWorkers);
}

}  // namespace detail

// The one place the engine reads VELMORA_THREADS; a value that is not a
// number from 1 leaves the default.
unsigned workerBudget() {
  static const unsigned budget =
      detail::workerBudgetFrom(std::getenv("VELMORA_THREADS"), std::thread::hardware_concurrency());
  return budget;
}

}  // namespace velmora
