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
  m_lengths.clear();
}

void TextLines::assign(std::string content, CodePage cp) {
  clear();
  m_buffer = std::move(content);
  std::size_t pos = 0;
  if (cp == CodePage::Utf8 && m_buffer.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    pos = 3;
  }
  std::size_t start = pos;
  const std::size_t n = m_buffer.size();
  const char* data = m_buffer.data();
  while (pos < n) {
    const char c = data[pos];
    if (c == '\n' || c == '\r') {
      m_starts.push_back(start);
      m_lengths.push_back(pos - start);
      if (c == '\r' && pos + 1 < n && data[pos + 1] == '\n') {
        ++pos;
      }
      start = pos + 1;
    }
    ++pos;
  }
  if (start < n) {
    m_starts.push_back(start);
    m_lengths.push_back(n - start);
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

std::string systemReason(int error) { return std::strerror(error); }

Status openError(const std::string& path, int error) {
  return Status::ioError("Cannot open file \"" + path + "\". " + systemReason(error));
}

}  // namespace

Status readFile(const std::string& path, std::string& content) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return openError(path, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return openError(path, EISDIR);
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
  std::string content;
  Status status = readFile(path, content);
  if (!status.isOk()) {
    lines.clear();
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
