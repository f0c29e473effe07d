// A signal that ends the process during a save removes the temporary file,
// and the process still ends with the signal's status. Each case runs in a
// child process; nothing in this file writes before the children are
// forked, so each child installs the handlers over the default actions.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "temp_dir.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(TemporaryFiles, ASignalDuringASaveRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    testing::TempDir dir;
    const std::string path = dir.write("list.txt", "old");
    const pid_t child = ::fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
      for (const int each : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(each, SIG_DFL);
      }
      // A second save from the same process installs nothing again.
      (void)writeFileAtomically(dir.path() + "/first.txt", "first");
      (void)writeFileAtomically(path, [signal](const PieceSink& sink) {
        sink("half of it");
        ::raise(signal);
        sink("the rest");
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(signal, WTERMSIG(status));
    EXPECT_EQ("old", dir.read("list.txt"));
    EXPECT_EQ((std::set<std::string>{"first.txt", "list.txt"}), entries(dir.path()));
  }
}

}  // namespace
}  // namespace velmora
