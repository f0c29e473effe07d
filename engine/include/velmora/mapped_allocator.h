// An allocator whose large blocks are pages mapped for them alone and given
// back to the system when freed. Tables that workers build and drop (one
// per part of a step) would otherwise stay in their threads' heaps as free
// but resident memory, step after step.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace velmora {

template <typename T>
struct MappedAllocator {
  using value_type = T;

  // Smaller blocks come from the usual heap.
  static constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

  MappedAllocator() = default;
  template <typename U>
  MappedAllocator(const MappedAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedFrom) {
      return std::allocator<T>().allocate(n);
    }
    void* pages =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
      throw std::bad_alloc();
    }
    return static_cast<T*>(pages);
  }

  void deallocate(T* block, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedFrom) {
      std::allocator<T>().deallocate(block, n);
    } else {
      ::munmap(block, bytes);
    }
  }

  friend bool operator==(const MappedAllocator&, const MappedAllocator&) { return true; }
};

// A vector whose large buffers are mapped pages.
template <typename T>
using MappedVector = std::vector<T, MappedAllocator<T>>;

}  // namespace velmora
