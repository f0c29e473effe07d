// A file for runs that do not fit in the memory budget: made in the
// temporary folder with no name (or unlinked at once where the file system
// cannot do that), so no way out of the process, signals and crashes
// included, leaves it behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmora {

// A spill file that cannot be made, written or read: the message names the
// temporary folder and the system's reason. A command ends on it with exit 1.
class SpillError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SpillFile {
 public:
  // Makes an empty file in temporaryFolder(). Throws SpillError.
  SpillFile();
  ~SpillFile();
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Appends size bytes; returns the offset they start at. Throws SpillError.
  std::uint64_t append(const void* data, std::size_t size);
  // Reads size bytes from offset, which append wrote. Throws SpillError.
  void readAt(std::uint64_t offset, void* data, std::size_t size) const;
  std::uint64_t size() const { return m_size; }

 private:
  [[noreturn]] void fail(const char* what) const;

  int m_fd = -1;
  std::uint64_t m_size = 0;
  std::string m_folder;
};

}  // namespace velmora
