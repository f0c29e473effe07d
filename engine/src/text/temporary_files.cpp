#include "text/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace velmora {
namespace {

// The handler reads the slots without a lock, so each holds a copy of its
// path (no string the writer may free under it) behind a lock-free state.
constexpr int kSlots = 64;
enum SlotState : int { kFree, kFilling, kArmed };
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];  // written once, before the handler is installed

int signalIndex(int signal) {
  for (int i = 0; i < 3; ++i) {
    if (kSignals[i] == signal) {
      return i;
    }
  }
  return -1;
}

extern "C" void removeTemporaryFiles(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load() == kArmed) {
      ::unlink(slot.path);
    }
  }
  const int index = signalIndex(signal);
  const struct sigaction& before = previous[index < 0 ? 0 : index];
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
    before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(signal);
  } else {
    // The default action, on return from here: the signal stays blocked
    // while the handler runs, so the one raised now is delivered after.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
  }
  errno = savedErrno;
}

void installHandlers() {
  for (int i = 0; i < 3; ++i) {
    if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0 ||
        ((previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN)) {
      continue;
    }
    struct sigaction action {};
    action.sa_sigaction = removeTemporaryFiles;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) {
      sigaddset(&action.sa_mask, other);
    }
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard(const char* path) {
  static std::once_flag installed;
  std::call_once(installed, installHandlers);
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) {
    return;
  }
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(slots[i].path, path, length + 1);
      slots[i].state.store(kArmed);
      m_slot = i;
      return;
    }
  }
}

TemporaryFileGuard::~TemporaryFileGuard() {
  if (m_slot >= 0) {
    slots[m_slot].state.store(kFree);
  }
}

}  // namespace velmora
