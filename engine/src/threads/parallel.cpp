#include "threads/parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora {

namespace detail {

unsigned workerBudgetFrom(const char* setting, unsigned cores, bool* ignored) {
  if (ignored != nullptr) {
    *ignored = false;
  }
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
    if (ignored != nullptr) {
      *ignored = true;
    }
  }
  return std::clamp(cores, 1u, kMaxWorkers);
}

unsigned availableCores() {
  // The cores this thread may run on (taskset, a container's cpuset), not
  // all the machine has; a set too large for cpu_set_t falls back to those.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    if (const int count = CPU_COUNT(&allowed); count > 0) {
      return static_cast<unsigned>(count);
    }
  }
  return std::thread::hardware_concurrency();
}

}  // namespace detail

namespace {
std::atomic<unsigned> setBudget{0};  // 0: none set
std::atomic<bool> background{false};

// The niceness of a background worker: it still gets a fair share beside
// other programs' work, but yields to a thread of niceness 0 at once.
constexpr int kBackgroundNiceness = 5;
}  // namespace

namespace detail {

void enterWorker() noexcept {
  if (!background.load(std::memory_order_relaxed)) {
    return;
  }
  // On Linux each thread has its own niceness, and a thread started by a
  // worker inherits its own; a failure (a niceness already higher) leaves
  // the thread as it is.
  const auto thread = static_cast<id_t>(gettid());
  if (getpriority(PRIO_PROCESS, thread) < kBackgroundNiceness) {
    setpriority(PRIO_PROCESS, thread, kBackgroundNiceness);
  }
}

}  // namespace detail

// The one place the engine reads VELMORA_THREADS; a value that is not a
// number from 1 leaves the default, with one warning on standard error.
unsigned workerBudget() {
  if (const unsigned set = setBudget.load(std::memory_order_relaxed); set != 0) {
    return set;
  }
  static const unsigned budget = [] {
    const char* setting = std::getenv("VELMORA_THREADS");
    bool ignored = false;
    const unsigned workers = detail::workerBudgetFrom(setting, detail::availableCores(), &ignored);
    if (ignored) {
      std::fprintf(stderr,
                   "%s: VELMORA_THREADS=%s is not a whole number from 1: ignored, %u threads "
                   "are used\n",
                   program_invocation_short_name, setting, workers);
    }
    return workers;
  }();
  return budget;
}

void setWorkerBudget(unsigned workers) {
  setBudget.store(workers == 0 ? 0 : std::clamp(workers, 1u, kMaxWorkers),
                  std::memory_order_relaxed);
}

void setBackgroundWorkers(bool on) {
  background.store(on, std::memory_order_relaxed);
}

bool backgroundWorkers() {
  return background.load(std::memory_order_relaxed);
}

}  // namespace velmora
