#include <sys/mman.h>

#include <mutex>
#include <new>
#include <vector>

#include "velmora/mapped_allocator.h"

namespace velmora::detail {

namespace {

// The blocks given back and kept, newest last.
struct KeptPages {
  struct Block {
    void* pages;
    std::size_t bytes;
  };
  std::mutex mutex;
  std::vector<Block> blocks;  // under mutex
  std::size_t bytes = 0;      // their sum; under mutex
};

KeptPages& keptPages() {
  static KeptPages* kept = new KeptPages;  // never destroyed: blocks outlive statics
  return *kept;
}

// Only blocks this small are kept, so that a few of them fit.
constexpr std::size_t kKeptBlockBytes = kKeptPagesBytes / 4;

}  // namespace

void* takeMappedPages(std::size_t bytes) {
  if (bytes <= kKeptBlockBytes) {
    KeptPages& kept = keptPages();
    std::lock_guard lock(kept.mutex);
    for (std::size_t k = kept.blocks.size(); k-- > 0;) {
      if (kept.blocks[k].bytes == bytes) {
        void* pages = kept.blocks[k].pages;
        kept.blocks.erase(kept.blocks.begin() + static_cast<std::ptrdiff_t>(k));
        kept.bytes -= bytes;
        return pages;
      }
    }
  }
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    throw std::bad_alloc();
  }
  return pages;
}

void giveMappedPages(void* pages, std::size_t bytes) noexcept {
  if (bytes <= kKeptBlockBytes) {
    KeptPages& kept = keptPages();
    std::lock_guard lock(kept.mutex);
    if (kept.bytes + bytes <= kKeptPagesBytes) {
      try {
        kept.blocks.push_back({pages, bytes});
        kept.bytes += bytes;
        return;
      } catch (...) {  // no room to note it: unmapped below
      }
    }
  }
  ::munmap(pages, bytes);
}

std::size_t keptMappedBytes() {
  KeptPages& kept = keptPages();
  std::lock_guard lock(kept.mutex);
  return kept.bytes;
}

}  // namespace velmora::detail
