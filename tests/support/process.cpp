/*
 * Starts a program in a forked child, polls it until it exits or its time is up, then reads back
 * what it wrote. Output goes to temporary files rather than pipes, so a child that writes a lot
 * does not block while the parent only waits.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmora::testing {
namespace {

// The child shares the file offset through its duplicated descriptor, so reading must first go
// back to the start.
std::string slurp(int fd) {
  std::string content;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[1 << 16];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

int temporaryFile() {
  std::string name = (std::filesystem::temp_directory_path() / "velmora-out-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) {
    ::unlink(name.c_str());  // the descriptor keeps it alive
  }
  return fd;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         int timeoutSeconds) {
  ProcessResult result;
  const int outFd = temporaryFile();
  const int errFd = temporaryFile();
  if (outFd < 0 || errFd < 0) {
    return result;
  }
  // The pointers refer to the caller's strings, which must stay alive until the child has called
  // execv; the closing null marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nullFd = ::open("/dev/null", O_RDONLY);
    ::dup2(nullFd, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        // A program that execv cannot start shows up as 127, one ended by a signal as -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      // The second waitpid reaps the killed child; exitCode keeps its initial -1, and the output
      // written so far is still collected.
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = slurp(outFd);
    result.err = slurp(errFd);
  }
  ::close(outFd);
  ::close(errFd);
  return result;
}

}  // namespace velmora::testing
