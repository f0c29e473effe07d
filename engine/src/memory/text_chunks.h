// The arena behind the hit list and the display records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/mapped_allocator.h"

namespace velmora {

// A chunk of text bytes, uninitialised; a large one is pages of its own
// (MappedAllocator), given back to the system when let go, whichever
// thread made it.
class PageChunk {
 public:
  PageChunk() = default;
  explicit PageChunk(std::size_t size)
      : m_data(MappedAllocator<char>().allocate(size)), m_size(size) {}
  PageChunk(PageChunk&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
    other.m_data = nullptr;
    other.m_size = 0;
  }
  PageChunk& operator=(PageChunk&& other) noexcept {
    if (this != &other) {
      reset();
      std::swap(m_data, other.m_data);
      std::swap(m_size, other.m_size);
    }
    return *this;
  }
  PageChunk(const PageChunk&) = delete;
  PageChunk& operator=(const PageChunk&) = delete;
  ~PageChunk() { reset(); }

  char* get() const { return m_data; }
  void reset() {
    if (m_data != nullptr) {
      MappedAllocator<char>().deallocate(m_data, m_size);
      m_data = nullptr;
      m_size = 0;
    }
  }

 private:
  char* m_data = nullptr;
  std::size_t m_size = 0;
};

// Text written into chunks that never move, so that records can point into
// it, and the file names they refer to. Chunks grow from kFirstChunk to
// kLastChunk bytes (or one piece when that is longer), so that a few
// records hold little more than their text and many waste at most a chunk.
struct TextChunks {
  static constexpr std::size_t kFirstChunk = 4 << 10;
  static constexpr std::size_t kLastChunk = 1 << 20;

  std::vector<PageChunk> chunks;
  std::vector<std::size_t> used;  // bytes written, per chunk
  std::vector<std::unique_ptr<const std::string>> files;
  std::size_t room = 0;  // unwritten bytes of the last chunk

  // Room for size bytes in one chunk.
  char* take(std::size_t size) {
    if (chunks.empty() || size > room) {
      const std::size_t next =
          chunks.empty() ? kFirstChunk : std::min(kLastChunk, 2 * (used.back() + room));
      const std::size_t chunk = std::max(next, size);
      chunks.emplace_back(chunk);
      used.push_back(0);
      room = chunk;
    }
    char* at = chunks.back().get() + used.back();
    used.back() += size;
    room -= size;
    return at;
  }

  const char* copy(std::string_view text) {
    char* at = take(text.size());
    if (!text.empty()) {
      std::memcpy(at, text.data(), text.size());
    }
    return at;
  }

  // The name held once: records come file after file, so the last name is
  // almost always the one.
  const std::string* intern(std::string_view name) {
    if (files.empty() || *files.back() != name) {
      files.push_back(std::make_unique<const std::string>(name));
    }
    return files.back().get();
  }

  std::size_t bytes() const {
    std::size_t total = 0;
    for (std::size_t n : used) {
      total += n;
    }
    return total;
  }

  // Takes over other's chunks and file names; the pointers into them stay.
  // What was written goes on in a new chunk.
  void adopt(TextChunks& other) {
    for (std::size_t k = 0; k < other.chunks.size(); ++k) {
      chunks.push_back(std::move(other.chunks[k]));
      used.push_back(other.used[k]);
    }
    room = 0;
    for (auto& file : other.files) {
      files.push_back(std::move(file));
    }
    other.chunks.clear();
    other.used.clear();
    other.files.clear();
    other.room = 0;
  }
};

}  // namespace velmora
