#include "velmora/commands/digest_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "threads/background_thread.h"
#include "threads/parallel.h"
#include "velmora/sha256.h"

namespace velmora {
namespace {

struct KnownFile {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::string sha256;
};

std::int64_t modifiedOf(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The saved files of one job, open from add() until the job hashed them.
struct OpenFiles {
  std::vector<int> fds;  // -1: no regular file, no digest
  std::vector<std::string> paths;
  ~OpenFiles() {
    for (const int fd : fds) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  }
};

// Opens path for its digest when it is a regular file; never blocks on a pipe.
int openRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

struct DigestQueue::Hashing {
  std::function<void()> ready;
  mutable std::mutex mutex;  // guards done, jobsLeft, nextJob
  std::vector<JobDigests> done;
  std::size_t jobsLeft = 0;
  std::uint64_t nextJob = 1;
  std::atomic<std::uint64_t> bytesDone{0};    // of the job being hashed
  std::atomic<std::uint64_t> bytesToHash{0};  // of the job being hashed
  // The corpus files hashed before; only the queue's thread touches it.
  std::map<std::string, KnownFile> known;

  void hash(JobDigests& digests, OpenFiles& saved, const std::vector<std::string>& corpus);
};

void DigestQueue::Hashing::hash(JobDigests& digests, OpenFiles& saved,
                                const std::vector<std::string>& corpus) {
  // What needs reading: the saved files, and the corpus files not hashed
  // before or changed since.
  std::vector<std::string> present;
  std::vector<std::string> unknown;
  std::uint64_t total = 0;
  for (const int fd : saved.fds) {
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0) {
      total += static_cast<std::uint64_t>(info.st_size);
    }
  }
  for (const std::string& path : corpus) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      continue;  // the command reported it unreadable
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const auto entry = known.find(path);
    if (entry == known.end() || entry->second.size != size ||
        entry->second.modified != modifiedOf(info)) {
      known[path] = {size, modifiedOf(info), {}};
      unknown.push_back(path);
      total += size;
    }
    present.push_back(path);
  }
  bytesDone = 0;
  bytesToHash = total;
  const auto counted = [this](std::uint64_t bytes) { bytesDone += bytes; };

  for (std::size_t i = 0; i < saved.fds.size(); ++i) {
    std::string hex;
    std::uint64_t size = 0;
    if (saved.fds[i] >= 0 &&
        sha256OfOpenFile(saved.fds[i], saved.paths[i], hex, size, counted).isOk()) {
      digests.savedSha256[i] = hex;
    }
    if (saved.fds[i] >= 0) {
      ::close(saved.fds[i]);
      saved.fds[i] = -1;
    }
  }
  // Several corpus files side by side; one large file takes one thread.
  std::vector<FileDigest> hashed(unknown.size());
  takeInTurn(unknown.size(), workerBudget(), [&](std::size_t i) {
    const int fd = ::open(unknown[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      hashed[i].status = Status::ioError("Cannot open file \"" + unknown[i] + "\".");
      return;
    }
    hashed[i].status = sha256OfOpenFile(fd, unknown[i], hashed[i].hex, hashed[i].size, counted);
    ::close(fd);
  });
  for (std::size_t i = 0; i < unknown.size(); ++i) {
    if (hashed[i].status.isOk()) {
      known[unknown[i]].sha256 = hashed[i].hex;
      known[unknown[i]].size = hashed[i].size;
    } else {
      known.erase(unknown[i]);
    }
  }
  for (const std::string& path : present) {
    if (const auto entry = known.find(path); entry != known.end()) {
      digests.corpus.push_back({path, entry->second.size, entry->second.sha256});
    }
  }
}

DigestQueue::DigestQueue(std::function<void()> ready)
    : m_hashing(std::make_shared<Hashing>()), m_thread(std::make_unique<BackgroundThread>()) {
  m_hashing->ready = std::move(ready);
}

DigestQueue::~DigestQueue() {
  m_thread.reset();
}

std::uint64_t DigestQueue::add(const DigestJob& job) {
  auto saved = std::make_shared<OpenFiles>();
  saved->paths = job.savedFiles;
  for (const std::string& path : job.savedFiles) {
    saved->fds.push_back(openRegularFile(path));
  }
  std::uint64_t number = 0;
  {
    std::lock_guard lock(m_hashing->mutex);
    number = m_hashing->nextJob++;
    ++m_hashing->jobsLeft;
  }
  m_thread->post([hashing = m_hashing, saved, corpus = job.corpusFiles, number] {
    JobDigests digests;
    digests.job = number;
    digests.savedSha256.resize(saved->paths.size());
    try {
      hashing->hash(digests, *saved, corpus);
    } catch (...) {
      // Out of memory: the job ends with the digests it has, so that its
      // result is recorded all the same.
    }
    {
      std::lock_guard lock(hashing->mutex);
      hashing->done.push_back(std::move(digests));
    }
    hashing->bytesDone = 0;
    hashing->bytesToHash = 0;
    if (hashing->ready) {
      hashing->ready();
    }
  });
  return number;
}

std::vector<JobDigests> DigestQueue::takeDone() {
  std::lock_guard lock(m_hashing->mutex);
  std::vector<JobDigests> done;
  done.swap(m_hashing->done);
  m_hashing->jobsLeft -= done.size();
  return done;
}

void DigestQueue::waitUntilIdle() {
  m_thread->waitUntilIdle();
}

DigestProgress DigestQueue::progress() const {
  DigestProgress progress;
  {
    std::lock_guard lock(m_hashing->mutex);
    progress.jobsLeft = m_hashing->jobsLeft;
  }
  progress.bytesDone = m_hashing->bytesDone;
  progress.bytesToHash = m_hashing->bytesToHash;
  return progress;
}

}  // namespace velmora
