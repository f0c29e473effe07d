// velmora-cli query under a small --memory: the concordance is sorted in
// spill files in --temp and printed byte for byte as with the default
// budget; a line longer than the budget ends the run with one message and
// exit 1; and the temporary folder is empty afterwards on success, on that
// failure and after SIGINT in the middle of the output.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Lines of tagged tokens from a small vocabulary: a node with many ties.
std::string corpusText(int lines) {
  static const char* const kTokens[] = {"the_AT", "cat_NN1", "sat_VVD", "on_II",
                                        "a_AT1",  "mat_NN1", "and_CC",  "The_AT"};
  std::mt19937 rng(3);
  std::string text;
  for (int line = 0; line < lines; ++line) {
    for (int k = 0; k < 12; ++k) {
      text += kTokens[rng() % std::size(kTokens)];
      text += ' ';
    }
    text += "\r\n";
  }
  return text;
}

class SpilledQuery : public ::testing::Test {
 protected:
  testing::ProcessResult query(std::vector<std::string> args) {
    args.insert(args.begin(), "query");
    args.push_back("the_AT");
    args.push_back(m_corpus);
    return testing::runProcess(VELMORA_CLI_PATH, args);
  }
  std::vector<std::string> spilling(std::vector<std::string> args) {
    args.insert(args.end(), {"--memory", "512K", "--temp", m_temp.path()});
    return args;
  }

  testing::TempDir m_dir;
  testing::TempDir m_temp;
  std::string m_corpus = m_dir.write("corpus", corpusText(3000));
};

TEST_F(SpilledQuery, PrintsWhatTheDefaultBudgetPrints) {
  for (const char* format : {"plain", "rtf"}) {
    for (const char* sort : {"RIGHT-L", "CENTER-L"}) {
      SCOPED_TRACE(std::string(format) + " " + sort);
      const std::vector<std::string> args = {"--format", format, "--sort", sort};
      const testing::ProcessResult held = query(args);
      const testing::ProcessResult spilled = query(spilling(args));
      ASSERT_EQ(0, held.exitCode) << held.err;
      ASSERT_EQ(0, spilled.exitCode) << spilled.err;
      EXPECT_TRUE(held.out == spilled.out);
      EXPECT_EQ("", spilled.err);
      EXPECT_TRUE(fs::is_empty(m_temp.path()));
    }
  }
}

// A sample of a result past the budget: the same lines as the sample of the
// rows held.
TEST_F(SpilledQuery, SamplesWhatTheDefaultBudgetSamples) {
  for (const char* format : {"plain", "rtf"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> args = {"--format", format, "--sort", "CENTER-L",
                                           "--sample", "300",  "--seed", "77"};
    const testing::ProcessResult held = query(args);
    const testing::ProcessResult spilled = query(spilling(args));
    ASSERT_EQ(0, held.exitCode) << held.err;
    ASSERT_EQ(0, spilled.exitCode) << spilled.err;
    EXPECT_TRUE(held.out == spilled.out);
    EXPECT_EQ("", spilled.err);
    EXPECT_TRUE(fs::is_empty(m_temp.path()));
  }
}

TEST_F(SpilledQuery, ALineLongerThanTheBudgetFails) {
  m_corpus = m_dir.write("long", "the_AT " + std::string(600 << 10, 'x') + "_NN1\r\n");
  const testing::ProcessResult run = query(spilling({"--modes", "POS,WORD,WORD"}));
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ("", run.out);
  EXPECT_NE(std::string::npos, run.err.find("does not fit in the memory budget")) << run.err;
  EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n'));
  EXPECT_TRUE(fs::is_empty(m_temp.path()));
}

// The run is stopped by SIGINT while its output waits on a full pipe, its
// spill files open in the temporary folder (seen through /proc).
TEST_F(SpilledQuery, NothingIsLeftAfterSigint) {
  int pipeFds[2];
  ASSERT_EQ(0, ::pipe(pipeFds));
  std::vector<std::string> args = spilling({"query", "--threads", "2"});
  args.insert(args.end(), {"the_AT", m_corpus});
  std::vector<char*> argv = {const_cast<char*>(VELMORA_CLI_PATH)};
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::execv(VELMORA_CLI_PATH, argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char first[1];
  ASSERT_EQ(1, ::read(pipeFds[0], first, 1));  // the output has begun
  bool spillOpen = false;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(fd.path(), error).string();
    spillOpen = spillOpen || target.rfind(m_temp.path(), 0) == 0;
  }
  EXPECT_TRUE(spillOpen);
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  ::close(pipeFds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_TRUE(fs::is_empty(m_temp.path()));
}

}  // namespace
}  // namespace velmora
