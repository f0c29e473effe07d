// The digests a saved result is recorded with, taken on an engine thread of
// their own so that the window never waits for them: the SHA-256 of each
// saved file and the size and SHA-256 of each corpus file the command read.
// A saved file is opened when its job is handed in, so a later save over
// the same name (a new file renamed over it) leaves the digest the first
// save's. A corpus file is hashed once while its size and time stay.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/commands/session_record.h"

namespace velmora {

class BackgroundThread;

struct DigestJob {
  std::vector<std::string> savedFiles;   // a target that is no regular file gets no digest
  std::vector<std::string> corpusFiles;  // an entry that is no regular file is left out
};

struct JobDigests {
  std::uint64_t job = 0;                 // the number add() gave
  std::vector<std::string> savedSha256;  // one per saved file; empty: none
  std::vector<CorpusFilePrint> corpus;   // the corpus files that could be hashed, in order
};

struct DigestProgress {
  std::size_t jobsLeft = 0;       // handed in and not taken back yet
  std::uint64_t bytesDone = 0;    // of the job being hashed
  std::uint64_t bytesToHash = 0;  // of that job, once its files are known
};

class DigestQueue {
 public:
  // ready, when set, is called on the queue's thread each time a job is
  // done, so that the owner can take it back (e.g. by posting to its own
  // thread); it must not call back into the queue.
  explicit DigestQueue(std::function<void()> ready = {});
  // Lets every job handed in finish; the digests stay to be taken.
  ~DigestQueue();
  DigestQueue(const DigestQueue&) = delete;
  DigestQueue& operator=(const DigestQueue&) = delete;

  // Hands job in after the ones before; opens its saved files here and now.
  // Returns the job's number, from 1 up.
  std::uint64_t add(const DigestJob& job);

  // The jobs done since the last call, in the order handed in.
  std::vector<JobDigests> takeDone();

  // Returns once every job handed in is done.
  void waitUntilIdle();

  DigestProgress progress() const;

 private:
  struct Hashing;
  std::shared_ptr<Hashing> m_hashing;  // shared with the jobs in flight
  std::unique_ptr<BackgroundThread> m_thread;
};

}  // namespace velmora
