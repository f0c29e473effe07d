// An allocator whose large blocks are pages mapped for them alone and given
// back to the system when freed. Tables that workers build and drop (one
// per part of a step) would otherwise stay in their threads' heaps as free
// but resident memory, step after step.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace velmora {

namespace detail {
// Pages for a block of bytes, and their return. A few blocks given back are
// kept for the next take of the same size (at most kKeptPagesBytes in all):
// a step that makes and drops a block per part of its input then maps and
// unmaps nothing in the steady state. Mapping and unmapping take the
// process's memory lock, which every thread's mapping waits for, and each
// unmapping interrupts every core that runs one of the process's threads.
void* takeMappedPages(std::size_t bytes);  // throws std::bad_alloc
void giveMappedPages(void* pages, std::size_t bytes) noexcept;
std::size_t keptMappedBytes();  // the blocks kept now
inline constexpr std::size_t kKeptPagesBytes = std::size_t{32} << 20;
}  // namespace detail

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
    return static_cast<T*>(detail::takeMappedPages(bytes));
  }

  void deallocate(T* block, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedFrom) {
      std::allocator<T>().deallocate(block, n);
    } else {
      detail::giveMappedPages(block, bytes);
    }
  }

  friend bool operator==(const MappedAllocator&, const MappedAllocator&) { return true; }
};

// A vector whose large buffers are mapped pages.
template <typename T>
using MappedVector = std::vector<T, MappedAllocator<T>>;

}  // namespace velmora
