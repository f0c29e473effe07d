// A large corpus file read through one memory map, guarded against the
// file shrinking under it. A page past a file's end raises SIGBUS when it
// is read; the process's handler (installed with the first map) puts zeros
// in place of the rest of that map and marks it cut, so that a reader that
// asks wasCut() after reading from it can tell, and reads the file with
// pread from then on. Faults outside these maps go on to the handler that
// was there before, or end the process as they would have.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace velmora::detail {

class MappedFile {
 public:
  // The first size bytes of the file open as fd; null when the system
  // refuses the map or too many files are mapped at once.
  static std::shared_ptr<const MappedFile> map(int fd, std::size_t size);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Valid while the map lives.
  std::string_view bytes() const { return {m_data, m_size}; }
  // The pages wholly inside part (a view of bytes()) leave the process's
  // resident set; they stay in the page cache and read the same when read
  // again, so a reader whose range shares a page is never harmed.
  void release(std::string_view part) const;
  // Whether a read met the file's end: bytes from there on read as zeros.
  bool wasCut() const;

 private:
  MappedFile() = default;

  char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_mapped = 0;  // whole pages
  int m_slot = -1;           // where the handler finds the map
};

}  // namespace velmora::detail
