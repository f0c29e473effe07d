// The temporary files a write has in progress, removed when SIGINT, SIGTERM
// or SIGHUP ends the process: the handler unlinks each, then the signal
// goes on to the action it had before (by default ending the process with
// the signal's status).
#pragma once

namespace velmora {

// While it lives, the file at path (copied) is removed should one of those
// signals arrive.
// The handlers are installed with the first guard, over every action but
// SIG_IGN (a process started under nohup goes on ignoring SIGHUP).
class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const char* path);
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

 private:
  int m_slot = -1;  // -1: every slot was taken, the file goes unguarded
};

}  // namespace velmora
