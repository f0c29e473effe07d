#include "velmora/text_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/byte_count.h"
#include "text/mapped_file.h"
#include "threads/parallel.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// From this size on a file is read and indexed in parts side by side, the
// bytes into pages of its own: one thread copying from the page cache, and
// faulting in the pages of a buffer that grows as it goes, takes several
// times longer.
constexpr std::size_t kLargeFile = std::size_t{16} << 20;
constexpr std::size_t kReadPart = std::size_t{8} << 20;

}  // namespace

TextLines::LargeBuffer::~LargeBuffer() {
  if (data != nullptr) {
    ::munmap(data, size);
  }
}

TextLines::TextLines(TextLines&& other) noexcept {
  *this = std::move(other);
}

TextLines& TextLines::operator=(TextLines&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  // A short buffer moves by copy, so the view is made anew at its offset.
  const bool inBuffer = !other.m_large && !other.m_held && !other.m_bytes.empty();
  const std::size_t offset =
      inBuffer ? static_cast<std::size_t>(other.m_bytes.data() - other.m_buffer.data()) : 0;
  const std::size_t size = other.m_bytes.size();
  const bool held = other.m_held != nullptr;
  m_buffer = std::move(other.m_buffer);
  m_large = std::move(other.m_large);
  m_held = std::move(other.m_held);
  m_starts = std::move(other.m_starts);
  m_bytes = m_large || held
                ? other.m_bytes
                : (inBuffer ? std::string_view(m_buffer).substr(offset, size) : std::string_view());
  other.m_bytes = {};
  other.m_buffer.clear();
  other.m_starts.clear();
  return *this;
}

void TextLines::clear() {
  m_bytes = {};
  m_large.reset();
  m_held.reset();
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  m_starts.clear();
  m_starts.shrink_to_fit();
}

std::string_view TextLines::operator[](std::size_t i) const {
  const std::size_t start = m_starts[i];
  std::size_t end = m_starts[i + 1];
  // A line holds no CR or LF, so the bytes before the next start that are
  // CR or LF are this line's end: LF, CR or CR LF.
  if (end > start && m_bytes[end - 1] == '\n') {
    --end;
  }
  if (end > start && m_bytes[end - 1] == '\r') {
    --end;
  }
  return m_bytes.substr(start, end - start);
}

namespace {

// Calls lineStart(offset) at the start of every line of data[from, n).
template <typename F>
void forEachLineStart(const char* data, std::size_t from, std::size_t n, F&& lineStart) {
  if (from >= n) {
    return;
  }
  if (std::memchr(data + from, '\r', n - from) == nullptr) {
    // Only LF ends lines: let memchr find them.
    lineStart(from);
    const char* pos = data + from;
    const char* end = data + n;
    while (const void* lf = std::memchr(pos, '\n', static_cast<std::size_t>(end - pos))) {
      pos = static_cast<const char*>(lf) + 1;
      if (pos < end) {
        lineStart(static_cast<std::size_t>(pos - data));
      }
    }
    return;
  }
  std::size_t pos = from;
  lineStart(pos);
  while (pos < n) {
    const char c = data[pos];
    ++pos;
    if (c == '\n' || c == '\r') {
      if (c == '\r' && pos < n && data[pos] == '\n') {
        ++pos;
      }
      if (pos < n) {
        lineStart(pos);
      }
    }
  }
}

}  // namespace

void TextLines::assign(std::string content, CodePage cp) {
  clear();
  m_buffer = std::move(content);
  m_bytes = m_buffer;
  indexLines(cp);
}

void TextLines::indexLines(CodePage cp) {
  std::size_t from = 0;
  if (cp == CodePage::Utf8 && m_bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    from = 3;
  }
  const char* data = m_bytes.data();
  const std::size_t n = m_bytes.size();
  if (n - from >= kLargeFile && workerBudget() > 1) {
    indexLinesInParts(data, from, n);
    return;
  }
  // Count first so that the offsets take exactly one allocation.
  std::size_t count = 0;
  forEachLineStart(data, from, n, [&](std::size_t) { ++count; });
  m_starts.reserve(count + 1);
  forEachLineStart(data, from, n, [&](std::size_t start) { m_starts.push_back(start); });
  if (!m_starts.empty()) {
    m_starts.push_back(n);
  }
}

void TextLines::indexLinesInParts(const char* data, std::size_t from, std::size_t n) {
  // Whether a line starts at p depends only on the bytes at p - 1 and p (a
  // line end before it, and not the CR of a CR LF), so parts of the buffer
  // are indexed apart and their starts joined in order.
  const unsigned parts = std::min<unsigned>(workerBudget(), 8);
  std::vector<std::vector<std::size_t>> starts(parts);
  parallelParts(n - from, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    begin += from;
    end += from;
    std::vector<std::size_t>& out = starts[part];
    if (begin == from && begin < end) {
      out.push_back(from);
    }
    // The starts in (begin, end]: after each line end in [begin, end).
    const std::size_t scanEnd = std::min(end, n - 1);
    if (begin >= scanEnd) {
      return;
    }
    if (std::memchr(data + begin, '\r', scanEnd - begin) == nullptr) {
      const char* pos = data + begin;
      const char* stop = data + scanEnd;
      while (const void* lf = std::memchr(pos, '\n', static_cast<std::size_t>(stop - pos))) {
        pos = static_cast<const char*>(lf) + 1;
        out.push_back(static_cast<std::size_t>(pos - data));
      }
      return;
    }
    for (std::size_t p = begin; p < scanEnd; ++p) {
      const char c = data[p];
      if (c == '\n' || (c == '\r' && data[p + 1] != '\n')) {
        out.push_back(p + 1);
      }
    }
  });
  std::size_t count = 1;
  for (const auto& part : starts) {
    count += part.size();
  }
  m_starts.reserve(count);
  for (const auto& part : starts) {
    m_starts.insert(m_starts.end(), part.begin(), part.end());
  }
  if (!m_starts.empty()) {
    m_starts.push_back(n);
  }
}

void TextLines::indexHeld(std::shared_ptr<const void> held, std::string_view bytes) {
  m_large.reset();
  m_held = std::move(held);
  m_bytes = bytes;
  m_starts.clear();
  forEachLineStart(m_bytes.data(), 0, m_bytes.size(),
                   [&](std::size_t start) { m_starts.push_back(start); });
  if (!m_starts.empty()) {
    m_starts.push_back(m_bytes.size());
  }
}

void TextLines::indexBlock(std::size_t begin, std::size_t end) {
  m_large.reset();
  m_held.reset();
  m_bytes = std::string_view(m_buffer).substr(begin, end - begin);
  m_starts.clear();
  forEachLineStart(m_bytes.data(), 0, m_bytes.size(),
                   [&](std::size_t start) { m_starts.push_back(start); });
  if (!m_starts.empty()) {
    m_starts.push_back(m_bytes.size());
  }
}

std::size_t TextLines::lineAt(std::size_t pos) const {
  const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
  return static_cast<std::size_t>(after - m_starts.begin()) - 1;
}

std::vector<std::string> TextLines::toStrings() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) {
    out.emplace_back((*this)[i]);
  }
  return out;
}

namespace {

std::string systemReason(int error) {
  return std::strerror(error);
}

Status openError(const std::string& path, int error) {
  return Status::ioError("Cannot open file \"" + path + "\". " + systemReason(error));
}

Status notRegularError(const std::string& path) {
  return Status::ioError("Cannot open file \"" + path + "\". It is not a regular file");
}

// A folder gives the system's own reason; a named pipe, a device or a socket
// is refused as not a regular file, since reading one may block for ever.
Status checkRegular(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) {
    return openError(path, EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    return notRegularError(path);
  }
  return Status::ok();
}

}  // namespace

namespace {

Status readError(const std::string& path, int error) {
  return Status::ioError("Cannot read file \"" + path + "\". " + systemReason(error));
}

// Opens path for reading when it is a regular file; info is its state then.
// Unless the caller has just seen a regular file there, a look-up comes
// first, so that no device is ever opened.
Status openRegular(const std::string& path, int& fd, struct stat& info, bool seenRegular = false) {
  fd = -1;
  if (!seenRegular) {
    if (::stat(path.c_str(), &info) != 0) {
      return openError(path, errno);
    }
    if (Status status = checkRegular(path, info); !status.isOk()) {
      return status;
    }
  }
  // O_NONBLOCK: should the entry have become a named pipe since the stat,
  // the open returns at once and the fstat below refuses it.
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (opened < 0) {
    return openError(path, errno);
  }
  if (::fstat(opened, &info) != 0) {
    const int error = errno;
    ::close(opened);
    return openError(path, error);
  }
  if (Status status = checkRegular(path, info); !status.isOk()) {
    ::close(opened);
    return status;
  }
  fd = opened;
  return Status::ok();
}

// Reads what is left of fd to its end.
Status readToEnd(const std::string& path, int fd, std::string& content) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      content.clear();
      return readError(path, errno);
    }
    if (got == 0) {
      return Status::ok();
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

// Fills data[begin, end) from fd at the same offsets. Returns 0, an errno,
// or -1 when the file ended early.
int readRange(int fd, char* data, std::size_t begin, std::size_t end) {
  while (begin < end) {
    const ssize_t got = ::pread(fd, data + begin, end - begin, static_cast<off_t>(begin));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (got == 0) {
      return -1;
    }
    begin += static_cast<std::size_t>(got);
  }
  return 0;
}

// Reads the file fd, of size bytes when it was opened, into content, in
// one read when it has not grown since: the read asks for a byte more, and
// a short read of a regular file is its end. A file that grew is read on to
// its new end.
Status readSizedFile(const std::string& path, int fd, std::size_t size, std::string& content) {
  content.clear();
  if (size == 0 || size >= (std::size_t{1} << 30)) {
    content.reserve(size);
    return readToEnd(path, fd, content);
  }
  content.resize(size + 1);
  std::size_t filled = 0;
  while (filled < content.size()) {
    const ssize_t got =
        ::pread(fd, content.data() + filled, content.size() - filled, static_cast<off_t>(filled));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      content.clear();
      return readError(path, errno);
    }
    filled += static_cast<std::size_t>(got);
    if (got == 0 || filled < content.size()) {
      content.resize(filled);
      return Status::ok();
    }
  }
  // The file grew since it was opened.
  if (::lseek(fd, static_cast<off_t>(filled), SEEK_SET) < 0) {
    content.clear();
    return readError(path, errno);
  }
  return readToEnd(path, fd, content);
}

}  // namespace

Status readFile(const std::string& path, std::string& content) {
  content.clear();
  int fd = -1;
  struct stat info {};
  if (Status status = openRegular(path, fd, info); !status.isOk()) {
    return status;
  }
  if (info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  Status status = readToEnd(path, fd, content);
  ::close(fd);
  return status;
}

Status TextLines::read(const std::string& path, CodePage cp, bool seenRegular) {
  clear();  // the old file's buffer goes before the new one is read
  int fd = -1;
  struct stat info {};
  if (Status status = openRegular(path, fd, info, seenRegular); !status.isOk()) {
    return status;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size >= kLargeFile && workerBudget() > 1) {
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) {
      auto large = std::make_unique<LargeBuffer>();
      large->data = static_cast<char*>(pages);
      large->size = size;
      ::madvise(pages, size, MADV_HUGEPAGE);
      const std::size_t parts = (size + kReadPart - 1) / kReadPart;
      std::vector<int> outcome(parts, 0);
      parallelParts(parts, std::min<unsigned>(workerBudget(), 8),
                    [&](unsigned, std::size_t begin, std::size_t end) {
                      for (std::size_t part = begin; part < end; ++part) {
                        outcome[part] = readRange(fd, large->data, part * kReadPart,
                                                  std::min(size, (part + 1) * kReadPart));
                      }
                    });
      char more = 0;
      const bool grew = ::pread(fd, &more, 1, static_cast<off_t>(size)) > 0;
      const int failed = [&] {
        for (const int error : outcome) {
          if (error != 0) {
            return error;
          }
        }
        return 0;
      }();
      if (failed > 0) {
        ::close(fd);
        return readError(path, failed);
      }
      if (failed == 0 && !grew) {
        ::close(fd);
        m_large = std::move(large);
        m_bytes = std::string_view(m_large->data, size);
        indexLines(cp);
        return Status::ok();
      }
      // The file changed size while it was read: read it as it is now, in one go.
      ::lseek(fd, 0, SEEK_SET);
    }
  }
  std::string content;
  Status status = readSizedFile(path, fd, size, content);
  ::close(fd);
  if (status.isOk()) {
    assign(std::move(content), cp);
  }
  return status;
}

namespace {

// Reads of up to this many bytes give all that the file holds: beyond about
// 2 GiB one read gives less whatever the file holds.
constexpr std::size_t kShortReadLimit = std::size_t{1} << 30;

// Reads up to n bytes at offset into data; got is what was read (less only
// at the file's end). Returns 0 or an errno. With shortIsEnd, a read of a
// regular file that gives fewer bytes than asked is taken for its end, as
// it is one, and not followed by a read that gives none.
int readAt(int fd, char* data, std::size_t n, std::size_t offset, std::size_t& got,
           bool shortIsEnd = false) {
  got = 0;
  while (got < n) {
    const ssize_t part = ::pread(fd, data + got, n - got, static_cast<off_t>(offset + got));
    if (part < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (part == 0) {
      break;
    }
    const bool small = n - got <= kShortReadLimit;
    got += static_cast<std::size_t>(part);
    if (shortIsEnd && small) {
      break;
    }
  }
  return 0;
}

// Whether a line starts after the byte c, given the byte after it: after LF,
// and after a CR that is not the first half of CR LF.
bool endsLine(char c, char next) {
  return c == '\n' || (c == '\r' && next != '\n');
}

// The bytes read in one go while counting, and while reading a line past its
// block's end.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Files from this size on are read through a memory map: the search of a
// rare node then needs no copy of the page cache, and a window's search,
// which hands each block's lines on and so cannot reuse a buffer, no fresh
// pages per block. Measured on the generator's 100M tokens in 8 files (975
// MB), warm, medians of alternating runs on 15 busy cores: velmora-cli's
// rare node 0.08 -> 0.06 s (rg -c 0.08 s), the window's 1.05 -> 0.50 s.
// Files of 2 and 8 MiB gained nothing measurable (24 ms either way for 200
// MB of 2 MiB files), so they stay with pread. Mapping a block at a time
// was slower than pread (every map and unmap stops each core of the
// process: 0.16-0.18 s against 0.13-0.15 s in the same runs), and keeping
// every page mapped to the close added the file's size to the resident set
// and its unmapping, on one thread, to the time.
constexpr std::size_t kMappedFrom = std::size_t{16} << 20;
// How far past its block a line read from the map may run; a longer one
// is read with pread.
constexpr std::size_t kMappedLineRoom = std::size_t{64} << 10;

}  // namespace

TextFileBlocks::~TextFileBlocks() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

Status TextFileBlocks::open(const std::string& path, CodePage cp, std::size_t blockBytes,
                            bool seenRegular) {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  m_map.reset();
  m_path = path;
  // Four bytes at least: the first block then always holds the first line,
  // after a byte-order mark.
  m_blockBytes = std::max<std::size_t>(blockBytes, 4);
  struct stat info {};
  if (Status status = openRegular(path, m_fd, info, seenRegular); !status.isOk()) {
    return status;
  }
  m_size = static_cast<std::size_t>(info.st_size);
  m_modifiedNs = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
  m_blocks = (m_size + m_blockBytes - 1) / m_blockBytes;
  m_map = m_size >= kMappedFrom ? detail::MappedFile::map(m_fd, m_size) : nullptr;
  m_from = 0;
  // The byte-order mark of a longer file is looked for in block 0 as it is
  // read, which spares a read per file; only a file of three bytes, which
  // is a mark alone or a line, needs it known here, to count its lines.
  m_markInBlock0 = cp == CodePage::Utf8 && m_size > 3;
  if (cp == CodePage::Utf8 && m_size == 3) {
    char head[3];
    std::size_t got = 0;
    if (const int error = readAt(m_fd, head, 3, 0, got); error != 0) {
      return readError(path, error);
    }
    if (got == 3 && std::string_view(head, 3) == "\xEF\xBB\xBF") {
      m_from = 3;
    }
  }
  return Status::ok();
}

std::size_t TextFileBlocks::blockEnd(std::size_t block) const {
  // The last block runs to the end of the file, however far it has grown.
  return block + 1 >= m_blocks ? static_cast<std::size_t>(-1) : (block + 1) * m_blockBytes;
}

Status TextFileBlocks::countBlock(std::size_t block, std::string& piece, std::size_t& count) const {
  const std::size_t begin = block * m_blockBytes;
  const std::size_t end = blockEnd(block);
  count = begin <= m_from && m_from < end && m_from < m_size ? 1 : 0;
  // The starts in [begin, end) after the first: one after each line end at
  // q in [begin - 1, end - 1) with a byte after it.
  std::size_t q = begin == 0 ? 0 : begin - 1;
  const std::size_t last = end == static_cast<std::size_t>(-1) ? end : end - 1;
  // Read with pread even where the file is mapped: faulting the map in and
  // letting it go costs more than the copy, and the search maps it again.
  while (q < last) {
    const std::size_t want = std::min(kPiece, last - q) + 1;
    piece.resize(want);
    std::size_t got = 0;
    if (const int error = readAt(m_fd, piece.data(), want, q, got); error != 0) {
      return readError(m_path, error);
    }
    if (got <= 1) {
      break;
    }
    const char* data = piece.data();
    if (std::memchr(data, '\r', got) == nullptr) {
      count += countByte(std::string_view(data, got - 1), '\n');
    } else {
      for (std::size_t i = 0; i + 1 < got; ++i) {
        count += endsLine(data[i], data[i + 1]) ? 1 : 0;
      }
    }
    q += got - 1;
    if (got < want) {
      break;
    }
  }
  return Status::ok();
}

Status TextFileBlocks::countLines(unsigned workers, std::vector<std::size_t>& perBlock,
                                  const std::function<void()>& yield) const {
  perBlock.assign(m_blocks, 0);
  std::vector<Status> outcome(m_blocks);
  const unsigned parts = static_cast<unsigned>(std::clamp<std::size_t>(m_blocks, 1, workers));
  parallelParts(
      m_blocks, parts,
      [&](unsigned, std::size_t begin, std::size_t end) {
        std::string piece;
        for (std::size_t block = begin; block < end; ++block) {
          outcome[block] = countBlock(block, piece, perBlock[block]);
        }
      },
      yield);
  for (const Status& status : outcome) {
    if (!status.isOk()) {
      return status;
    }
  }
  return Status::ok();
}

bool TextFileBlocks::readMapped(std::size_t block, TextLines& lines) const {
  const std::size_t begin = block * m_blockBytes;
  const std::size_t end = blockEnd(block);
  if (end == static_cast<std::size_t>(-1) || end >= m_size) {
    return false;  // the last block runs to the end, however far it has grown
  }
  // From the byte before the block to a line's length past its end.
  const std::size_t at = begin == 0 ? 0 : begin - 1;
  if (m_map->wasCut()) {
    return false;
  }
  const std::string_view bytes =
      m_map->bytes().substr(at, std::min(m_size, end + kMappedLineRoom) - at);
  std::size_t from = m_from;  // where the file's first line starts
  if (begin == 0 && m_markInBlock0 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    from = 3;
  }
  // The first line start in the block and the end of the line that holds
  // its last byte, in positions of bytes, as read() finds them.
  std::size_t first = std::string::npos;
  if (begin <= from && from < end) {
    first = from - at;
  } else {
    for (std::size_t q = 0; q + 1 < bytes.size() && at + q + 1 < end; ++q) {
      if (endsLine(bytes[q], bytes[q + 1])) {
        first = q + 1;
        break;
      }
    }
  }
  std::size_t stop = std::string::npos;
  for (std::size_t q = end - 1 - at; q + 1 < bytes.size(); ++q) {
    if (endsLine(bytes[q], bytes[q + 1])) {
      stop = q + 1;
      break;
    }
  }
  if (stop == std::string::npos || m_map->wasCut()) {
    return false;  // a long line, or a file cut short: read as it is now
  }
  lines.m_large.reset();
  if (first == std::string::npos) {
    lines.m_held.reset();
    lines.m_bytes = {};
    lines.m_starts.clear();
    return true;
  }
  const std::string_view shown = bytes.substr(first, stop - first);
  // The lines hold the map; their pages go from the resident set with them.
  std::shared_ptr<const void> held(m_map.get(),
                                   [map = m_map, shown](const void*) { map->release(shown); });
  lines.indexHeld(std::move(held), shown);
  return true;
}

Status TextFileBlocks::read(std::size_t block, TextLines& lines) const {
  if (m_map && block < m_blocks && readMapped(block, lines)) {
    return Status::ok();
  }
  lines.m_large.reset();
  lines.m_held.reset();
  lines.m_bytes = {};
  lines.m_starts.clear();
  if (block >= m_blocks) {
    return Status::ok();
  }
  std::string& buffer = lines.m_buffer;
  const std::size_t begin = block * m_blockBytes;
  const std::size_t end = blockEnd(block);
  const bool last = end == static_cast<std::size_t>(-1);
  // From the byte before the block, which tells whether a line starts at
  // its first byte, to the byte after it, which tells the same of the next.
  const std::size_t at = begin == 0 ? 0 : begin - 1;
  std::size_t filled = 0;
  // Appends up to n bytes read at the buffer's end; false at the file's end.
  Status failed;
  // The buffer only grows, so that a block read into it again costs no
  // clearing of its bytes; those past filled mean nothing.
  const auto more = [&](std::size_t n) {
    if (buffer.size() < filled + n) {
      buffer.resize(filled + n);
    }
    std::size_t got = 0;
    if (const int error = readAt(m_fd, buffer.data() + filled, n, at + filled, got, last);
        error != 0) {
      failed = readError(m_path, error);
      got = 0;
    }
    filled += got;
    return got == n;
  };
  // The last block asks for a byte past the file's size, so that a short
  // read tells at once that the file has not grown since it was opened.
  bool open = more(last ? std::max(m_size, begin + 1) - at + 1 : end + 1 - at);
  while (last && open) {
    open = more(kPiece);
  }
  if (!failed.isOk()) {
    return failed;
  }
  std::size_t from = m_from;  // where the file's first line starts
  if (begin == 0 && m_markInBlock0 && filled >= 3 &&
      std::string_view(buffer.data(), 3) == "\xEF\xBB\xBF") {
    from = 3;
  }
  // The first line start in the block, in buffer positions.
  std::size_t first = std::string::npos;
  if (begin <= from && from < end) {
    first = from - at;
  } else {
    for (std::size_t q = 0; q + 1 < filled && at + q + 1 < end; ++q) {
      if (endsLine(buffer[q], buffer[q + 1])) {
        first = q + 1;
        break;
      }
    }
  }
  if (first == std::string::npos || first >= filled) {
    return Status::ok();
  }
  std::size_t stop = filled;
  if (!last) {
    // The line that holds the block's last byte runs on to its end.
    stop = std::string::npos;
    std::size_t q = end - 1 - at;
    for (;;) {
      for (; q + 1 < filled; ++q) {
        if (endsLine(buffer[q], buffer[q + 1])) {
          stop = q + 1;
          break;
        }
      }
      if (stop != std::string::npos) {
        break;
      }
      // A long line is read on in growing steps: a short one costs little.
      const std::size_t before = filled;
      more(std::min(kPiece, std::max<std::size_t>(filled, 4096)));
      if (!failed.isOk()) {
        return failed;
      }
      if (filled == before) {
        stop = filled;  // the file ends within the line
        break;
      }
    }
  }
  lines.indexBlock(first, stop);
  return Status::ok();
}

Status readTextLines(const std::string& path, CodePage cp, TextLines& lines) {
  return lines.read(path, cp);
}

std::string baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace velmora
