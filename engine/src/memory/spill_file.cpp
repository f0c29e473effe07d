/*
 * Keeps spilled data in a nameless file held only by its descriptor, which one object owns at a
 * time: a move hands it over and leaves -1 behind. Writes go to the end as m_size counts it and
 * reads to the offset asked for, both by positioned calls, so the descriptor's own file position
 * plays no part. Failures of the system calls for making, writing and reading go through fail,
 * which takes the reason from errno.
 */
#include "memory/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "velmora/memory_budget.h"

namespace velmora {

SpillFile::SpillFile() : m_folder(temporaryFolder()) {
#ifdef O_TMPFILE
  m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  // Also taken where O_TMPFILE is not defined, as m_fd is still -1, and after a failed open
  // whatever its reason; an error then reported is that of mkostemp.
  if (m_fd < 0) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = m_folder + "/velmora-spill-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
      fail("cannot make a file in");
    }
    ::unlink(name.data());
  }
}

SpillFile::~SpillFile() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

SpillFile::SpillFile(SpillFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_size(std::exchange(other.m_size, 0)),
      m_folder(std::move(other.m_folder)) {}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    m_fd = std::exchange(other.m_fd, -1);
    m_size = std::exchange(other.m_size, 0);
    m_folder = std::move(other.m_folder);
  }
  return *this;
}

std::uint64_t SpillFile::append(const void* data, std::size_t size) {
  const std::uint64_t start = m_size;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // A call may write less than asked: the loop goes on with the rest. m_size moves with each
    // piece, so it counts what was written even if a later round throws.
    const ssize_t written = ::pwrite(m_fd, bytes, size, static_cast<off_t>(m_size));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("cannot write to a file in");
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
    m_size += static_cast<std::uint64_t>(written);
  }
  return start;
}

void SpillFile::readAt(std::uint64_t offset, void* data, std::size_t size) const {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::pread(m_fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      if (got == 0) {
        // The end of the file is no system error and sets no errno, so without this fail would
        // name a stale reason.
        errno = EIO;
      }
      fail("cannot read back a file in");
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

void SpillFile::fail(const char* what) const {
  throw SpillError(std::string(what) + " the temporary folder " + m_folder + ": " +
                   std::strerror(errno));
}

}  // namespace velmora
