#include "text/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace velmora::detail {
namespace {

// The maps the SIGBUS handler looks through, read by it without a lock: a
// map is published by its begin and then its end, and withdrawn in the
// reverse order, so the handler never matches a map half written.
struct Slot {
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> cut{false};  // the handler put zeros in the map
};
constexpr std::size_t kSlots = 256;  // files mapped at once; more are read with pread
std::array<Slot, kSlots> g_slots;
struct sigaction g_previous {};

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

void passOn(int signal, siginfo_t* info, void* context) {
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN &&
      g_previous.sa_handler != nullptr) {
    g_previous.sa_handler(signal);
    return;
  }
  // The fault comes again on return and ends the process as it would have.
  ::signal(signal, SIG_DFL);
}

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& slot : g_slots) {
    const uintptr_t end = slot.end.load(std::memory_order_acquire);
    const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (end == 0 || address < begin || address >= end) {
      continue;
    }
    // The file ends before this page: zeros from here to the map's end.
    const uintptr_t page = address & ~(uintptr_t{pageSize()} - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != MAP_FAILED) {
      slot.cut.store(true, std::memory_order_release);
      return;
    }
    break;
  }
  passOn(signal, info, context);
}

bool installHandler() {
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &g_previous) == 0;
}

bool handlerInstalled() {
  static const bool installed = installHandler();
  return installed;
}

int publish(uintptr_t begin, uintptr_t end) {
  for (std::size_t s = 0; s < kSlots; ++s) {
    uintptr_t free = 0;
    if (g_slots[s].begin.compare_exchange_strong(free, begin, std::memory_order_acq_rel)) {
      g_slots[s].cut.store(false, std::memory_order_relaxed);
      g_slots[s].end.store(end, std::memory_order_release);
      return static_cast<int>(s);
    }
  }
  return -1;
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::map(int fd, std::size_t size) {
  if (size == 0 || !handlerInstalled()) {
    return nullptr;
  }
  const std::size_t mapped = (size + pageSize() - 1) / pageSize() * pageSize();
  void* pages = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd, 0);
  if (pages == MAP_FAILED) {
    return nullptr;
  }
  std::shared_ptr<MappedFile> file(new MappedFile);
  file->m_data = static_cast<char*>(pages);
  file->m_size = size;
  file->m_mapped = mapped;
  const auto begin = reinterpret_cast<uintptr_t>(pages);
  file->m_slot = publish(begin, begin + mapped);
  if (file->m_slot < 0) {
    return nullptr;  // unguarded: the destructor unmaps it
  }
  return file;
}

MappedFile::~MappedFile() {
  if (m_slot >= 0) {
    g_slots[static_cast<std::size_t>(m_slot)].end.store(0, std::memory_order_release);
    g_slots[static_cast<std::size_t>(m_slot)].begin.store(0, std::memory_order_release);
  }
  if (m_data != nullptr) {
    ::munmap(m_data, m_mapped);
  }
}

void MappedFile::release(std::string_view part) const {
  const uintptr_t page = pageSize();
  const auto start = reinterpret_cast<uintptr_t>(part.data());
  const uintptr_t from = (start + page - 1) & ~(page - 1);
  const uintptr_t to = (start + part.size()) & ~(page - 1);
  if (from < to) {
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }
}

bool MappedFile::wasCut() const {
  return g_slots[static_cast<std::size_t>(m_slot)].cut.load(std::memory_order_acquire);
}

}  // namespace velmora::detail
