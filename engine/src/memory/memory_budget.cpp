/*
 * Settles how much memory may be used and where temporary files go. A budget set by the program
 * wins over VELMORA_MEMORY, which wins over a default taken from physical memory. The folder goes
 * the same way, from the set one to TMPDIR to /tmp, but TMPDIR is read at each call while the
 * memory variable is read once. The set values may change while other threads read them: the
 * budget is atomic, the folder is copied under its mutex.
 */
#include "velmora/memory_budget.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>

namespace velmora {
namespace {

std::atomic<std::uint64_t> setBudget{0};  // 0: none set
std::mutex folderMutex;
std::string setFolder;  // empty: none set

std::uint64_t budgetFromEnvironment() {
  const char* setting = std::getenv("VELMORA_MEMORY");
  if (setting == nullptr || *setting == '\0') {
    return defaultMemoryBudget();
  }
  if (const std::optional<std::uint64_t> bytes = parseMemorySize(setting)) {
    return *bytes;
  }
  const std::uint64_t fallback = defaultMemoryBudget();
  std::fprintf(stderr,
               "velmora: VELMORA_MEMORY=%s is not a size such as 4G or 512M: ignored, %llu MiB "
               "used\n",
               setting, static_cast<unsigned long long>(fallback >> 20));
  return fallback;
}

}  // namespace

// The suffix is stripped before the digits are read: "4G" becomes 4 times 2^30, 4294967296. A lone
// "G", "4GB", "-1" and "0" all give nullopt, so 0 stays free to mean that no budget is set.
std::optional<std::uint64_t> parseMemorySize(std::string_view text) {
  std::uint64_t multiple = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k':
      case 'K':
        multiple = std::uint64_t{1} << 10;
        break;
      case 'm':
      case 'M':
        multiple = std::uint64_t{1} << 20;
        break;
      case 'g':
      case 'G':
        multiple = std::uint64_t{1} << 30;
        break;
      default:
        break;
    }
    if (multiple != 1) {
      text.remove_suffix(1);
    }
  }
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tells whether value * 10 + digit would pass UINT64_MAX without computing it, since unsigned
    // arithmetic would wrap silently.
    if (value > (UINT64_MAX - digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  if (value == 0 || value > UINT64_MAX / multiple) {
    return std::nullopt;
  }
  return value * multiple;
}

std::uint64_t defaultMemoryBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) {
    return kMinimumDefaultBudget;
  }
  const std::uint64_t physical =
      static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return std::max(physical / 4, kMinimumDefaultBudget);
}

std::uint64_t memoryBudget() {
  if (const std::uint64_t set = setBudget.load(); set != 0) {
    return set;
  }
  // Read on the first call that finds no set budget, and kept: concurrent first callers wait for
  // it, and a warning is printed at most once.
  static const std::uint64_t fromEnvironment = budgetFromEnvironment();
  return fromEnvironment;
}

// Passing 0 takes the setting back, so memoryBudget falls through to the environment again.
void setMemoryBudget(std::uint64_t bytes) {
  setBudget.store(bytes);
}

std::string temporaryFolder() {
  {
    const std::lock_guard lock(folderMutex);
    if (!setFolder.empty()) {
      return setFolder;
    }
  }
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? std::string(tmpdir) : std::string("/tmp");
}

std::string memorySizeText(std::uint64_t bytes) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  if (bytes < 1024) {
    return std::to_string(bytes) + " bytes";
  }
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // Stops at the last unit, so huge sizes stay in TiB. 1536 bytes become "1.5 KiB"; from 10 on the
  // decimal goes, so 20480 become "20 KiB".
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return text;
}

void setTemporaryFolder(std::string folder) {
  const std::lock_guard lock(folderMutex);
  setFolder = std::move(folder);
}

}  // namespace velmora
