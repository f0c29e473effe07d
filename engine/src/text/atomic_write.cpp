// The one writer of whole files: every save and settings write of the
// engine and the window goes through writeFileAtomically.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "text/temporary_files.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

Status writeError(const std::string& path, const std::string& why) {
  return Status::ioError("Cannot write file \"" + path + "\". " + why);
}

Status writeError(const std::string& path, int error) {
  return writeError(path, std::strerror(error));
}

// The folder of path, "." for a bare name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Whether the link at path is one of /proc's, which name what a process has
// open (/proc/self/fd/1) rather than a folder entry.
bool procLink(const std::string& path) {
  struct statfs info {};
  return ::statfs(folderOf(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The descriptor of this process a link of /proc names (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N), or -1.
int ownDescriptor(const std::string& link) {
  char folder[PATH_MAX];
  if (::realpath(folderOf(link).c_str(), folder) == nullptr) {
    return -1;
  }
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
  const std::string_view in(folder);
  const std::string name = link.substr(link.rfind('/') + 1);
  if (!in.starts_with(own) || !in.ends_with("/fd") || name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::stoi(name);
}

// What a write to path lands on: the folder entry, with the symbolic links
// at its end followed (each relative one from its own folder), or a link of
// /proc. Returns 0 or an errno; a missing entry is no error (it is then
// created).
struct Destination {
  std::string entry;
  bool viaProc = false;  // entry is a link of /proc: no folder entry to replace
};

int followLinks(const std::string& path, Destination& to) {
  std::string& entry = to.entry;
  entry = path;
  to.viaProc = false;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(info.st_mode)) {
      return 0;
    }
    if (procLink(entry)) {
      to.viaProc = true;
      return 0;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(entry.c_str(), target.data(), target.size());
    if (length < 0) {
      return errno;
    }
    if (static_cast<std::size_t>(length) == target.size()) {
      return ENAMETOOLONG;
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.empty() || target.front() != '/') {
      const std::size_t slash = entry.rfind('/');
      target.insert(0, slash == std::string::npos ? std::string() : entry.substr(0, slash + 1));
    }
    entry = std::move(target);
  }
  return ELOOP;
}

// Writes every byte of piece, or returns the errno that stopped it.
int writeAll(int fd, std::string_view piece) {
  std::size_t done = 0;
  while (done < piece.size()) {
    const ssize_t put = ::write(fd, piece.data() + done, piece.size() - done);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// Gives produce a sink into fd; returns the first write error, and passes
// over the pieces after it.
int produceInto(int fd, const std::function<void(const PieceSink& sink)>& produce) {
  int error = 0;
  produce([&](std::string_view piece) {
    if (error == 0) {
      error = writeAll(fd, piece);
    }
  });
  return error;
}

// A temporary file beside its target, removed unless it was renamed over
// it, and also when a signal ends the process while it is written.
class TemporaryFile {
 public:
  // Creates entry.XXXXXX with mode (less the umask); fd() < 0 on failure,
  // with errno set.
  TemporaryFile(const std::string& entry, mode_t mode) {
    static std::atomic<unsigned long> counter{0};
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
      unsigned long long seed = static_cast<unsigned long long>(
                                    std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                (static_cast<unsigned long long>(::getpid()) << 32) ^
                                (counter++ * 0x9E3779B97F4A7C15ull);
      std::string name = entry + ".XXXXXX";
      for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        name[i] = kLetters[seed % 62];
        seed /= 62;
      }
      m_path = std::move(name);
      // Armed before the file exists, so no moment leaves it unguarded.
      m_guard.emplace(m_path.c_str());
      m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (m_fd >= 0 || errno != EEXIST) {
        if (m_fd < 0) {
          const int error = errno;
          m_guard.reset();
          errno = error;
        }
        return;
      }
      m_guard.reset();
    }
  }
  ~TemporaryFile() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    if (m_guard) {
      ::unlink(m_path.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return m_fd; }

  // Closes the file and renames it over entry; returns 0 or an errno.
  int commit(const std::string& entry) {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
      return errno;
    }
    if (::rename(m_path.c_str(), entry.c_str()) != 0) {
      return errno;
    }
    m_guard.reset();
    return 0;
  }

 private:
  std::string m_path;
  int m_fd = -1;
  std::optional<TemporaryFileGuard> m_guard;  // set while m_path may exist
};

// Gives the new file the old one's owner where the process may, then its
// mode (the set-user and set-group bits only with the owner kept).
void keepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  bool ownerKept = ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  if (!ownerKept) {
    ownerKept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!ownerKept) {
      [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  ::fchmod(fd, old.st_mode & (ownerKept ? 07777 : 0777));
}

// Replaces the regular file at entry, or creates it when old is null; the
// new file reaches the disk before the rename when flush is set.
Status replaceEntry(const std::string& path, const std::string& entry, const struct stat* old,
                    const std::function<void(const PieceSink& sink)>& produce, bool flush) {
  if (old != nullptr) {
    // Asks the system itself whether this process may write the file, so
    // that root, access lists and read-only mounts all answer as they do.
    const int probe = ::open(entry.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) {
      const int error = errno;
      return error == EACCES || error == EPERM ? writeError(path, "It is read-only")
                                               : writeError(path, error);
    }
    ::close(probe);
  }
  TemporaryFile temp(entry, old != nullptr ? 0600 : 0666);
  if (temp.fd() < 0) {
    return Status::ioError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  }
  if (old != nullptr) {
    keepOwnerAndMode(temp.fd(), *old);
  }
  int error = produceInto(temp.fd(), produce);
  if (error == 0 && flush && ::fsync(temp.fd()) != 0) {
    error = errno;
  }
  if (error == 0) {
    error = temp.commit(entry);
  }
  return error == 0 ? Status::ok() : writeError(path, error);
}

// Writes into what stands at path, without truncating it: a pipe, a device,
// or what the process has open. One of its own descriptors is written
// through a copy that shares its offset, so that /dev/stdout after "> out"
// takes the plot where the output stands, and what is written to standard
// output after it follows it.
Status writeInto(const std::string& path, const Destination& to,
                 const std::function<void(const PieceSink& sink)>& produce) {
  const int own = to.viaProc ? ownDescriptor(to.entry) : -1;
  int fd = own >= 0 ? ::fcntl(own, F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) {
    return writeError(path, errno);
  }
  int error = 0;
  try {
    error = produceInto(fd, produce);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  return error == 0 ? Status::ok() : writeError(path, error);
}

}  // namespace

Status writeFileAtomically(const std::string& path, std::string_view content, WriteTarget target) {
  return writeFileAtomically(
      path, [content](const PieceSink& sink) { sink(content); }, target);
}

Status writeFileAtomically(const std::string& path,
                           const std::function<void(const PieceSink& sink)>& produce,
                           WriteTarget target) {
  const bool flush = target != WriteTarget::kCacheFile;
  Destination to;
  if (const int error = followLinks(path, to); error != 0) {
    return writeError(path, error);
  }
  struct stat standing {};
  if (::stat(path.c_str(), &standing) != 0) {
    if (errno != ENOENT) {
      return writeError(path, errno);
    }
    return replaceEntry(path, to.entry, nullptr, produce, flush);
  }
  if (S_ISDIR(standing.st_mode)) {
    return writeError(path, EISDIR);
  }
  // A link of /proc on the way (/dev/stdout) names whatever the process
  // has open there: replacing a folder entry would miss it.
  struct stat own {};
  const bool inFolder = !to.viaProc && ::lstat(to.entry.c_str(), &own) == 0 &&
                        own.st_dev == standing.st_dev && own.st_ino == standing.st_ino;
  if (inFolder && S_ISREG(standing.st_mode)) {
    return replaceEntry(path, to.entry, &standing, produce, flush);
  }
  if (target != WriteTarget::kUserOutput) {
    return writeError(path, S_ISREG(standing.st_mode) ? "It is not a file of a folder"
                                                      : "It is not a regular file");
  }
  return writeInto(path, to, produce);
}

}  // namespace velmora
