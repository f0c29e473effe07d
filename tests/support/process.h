// Runs a program as a user would from a shell and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace velmora::testing {

struct ProcessResult {
  int exitCode = -1;  // -1: killed after the time limit (or failed to start)
  std::string out;    // standard output, as bytes
  std::string err;    // standard error, as bytes
};

// Runs program with args (no shell), standard input closed. A program still
// running after timeoutSeconds is killed, so a hang fails a test instead of
// stalling the suite.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         int timeoutSeconds = 60);

}  // namespace velmora::testing
