#include "velmora/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "velmora/text.h"

namespace velmora {

void TextLines::clear() {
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
  if (end > start && m_buffer[end - 1] == '\n') {
    --end;
  }
  if (end > start && m_buffer[end - 1] == '\r') {
    --end;
  }
  return std::string_view(m_buffer).substr(start, end - start);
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
  std::size_t from = 0;
  if (cp == CodePage::Utf8 && m_buffer.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    from = 3;
  }
  const char* data = m_buffer.data();
  const std::size_t n = m_buffer.size();
  // Count first so that the offsets take exactly one allocation.
  std::size_t count = 0;
  forEachLineStart(data, from, n, [&](std::size_t) { ++count; });
  m_starts.reserve(count + 1);
  forEachLineStart(data, from, n, [&](std::size_t start) { m_starts.push_back(start); });
  if (!m_starts.empty()) {
    m_starts.push_back(n);
  }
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

Status readFile(const std::string& path, std::string& content) {
  content.clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return openError(path, errno);
  }
  if (Status status = checkRegular(path, info); !status.isOk()) {
    return status;
  }
  // O_NONBLOCK: should the entry have become a named pipe since the stat,
  // the open returns at once and the fstat below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return openError(path, errno);
  }
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return openError(path, error);
  }
  if (Status status = checkRegular(path, info); !status.isOk()) {
    ::close(fd);
    return status;
  }
  if (info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      ::close(fd);
      content.clear();
      return Status::ioError("Cannot read file \"" + path + "\". " + systemReason(error));
    }
    if (got == 0) {
      break;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return Status::ok();
}

Status readTextLines(const std::string& path, CodePage cp, TextLines& lines) {
  lines.clear();  // the old file's buffer goes before the new one is read
  std::string content;
  Status status = readFile(path, content);
  if (!status.isOk()) {
    return status;
  }
  lines.assign(std::move(content), cp);
  return Status::ok();
}

Status writeFileAtomically(const std::string& path, std::string_view content) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    return Status::ioError("Cannot create file \"" + path + "\". " + systemReason(errno));
  }
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Status::ioError("Cannot write file \"" + path + "\". " + systemReason(error));
  };
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return fail(errno);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd) != 0) {
    return fail(errno);
  }
  // mkstemp creates the file 0600; a saved file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Status::ioError("Cannot write file \"" + path + "\". " + systemReason(error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Status::ioError("Cannot write file \"" + path + "\". " + systemReason(error));
  }
  return Status::ok();
}

std::string baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace velmora
