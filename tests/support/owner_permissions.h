// File permissions that hold for the test even when it runs as root (as CI
// does): while an OwnerPermissions lives, the calling thread gives up the
// capabilities that let root read and write past a file's mode bits, so a
// file of mode 000 is unreadable as it is for its user. Header-only, for the
// engine and the window tests alike.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora::testing {

class OwnerPermissions {
 public:
  OwnerPermissions() {
    m_header.version = _LINUX_CAPABILITY_VERSION_3;
    m_header.pid = 0;  // this thread
    if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
      return;
    }
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
  }
  ~OwnerPermissions() {
    if (m_lowered) {
      ::syscall(SYS_capset, &m_header, m_saved);
    }
  }
  OwnerPermissions(const OwnerPermissions&) = delete;
  OwnerPermissions& operator=(const OwnerPermissions&) = delete;

  // False when a process with the capabilities could not give them up: mode
  // bits then do not hold it back, and a test of them has to be skipped.
  bool hold() const { return m_lowered || ::geteuid() != 0; }

 private:
  __user_cap_header_struct m_header{};
  __user_cap_data_struct m_saved[2]{};
  bool m_lowered = false;
};

}  // namespace velmora::testing
