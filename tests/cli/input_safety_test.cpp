// velmora-cli against hostile input: corpus entries that are no files, a
// filter that runs away, separators that make no class, bad numbers, and an
// output that cannot be written. Every command is tried where they share
// the rule.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const std::string kTagged = std::string(VELMORA_FIXTURES_DIR) + "/cli/tagged";

testing::ProcessResult cli(std::vector<std::string> args) {
  return testing::runProcess(VELMORA_CLI_PATH, args, 30);
}

// Runs script with sh; $0 is velmora-cli and $1... are args.
testing::ProcessResult shell(const std::string& script, std::vector<std::string> args = {}) {
  args.insert(args.begin(), {"-c", script, VELMORA_CLI_PATH});
  return testing::runProcess("/bin/sh", args, 30);
}

// The command line of each command for an expression-free corpus run: the
// corpus PATHs go at the end.
std::vector<std::string> commandLine(const std::string& command, const std::string& outDir) {
  if (command == "query") {
    return {"query", "--format", "hits", "cat_NN1"};
  }
  if (command == "freqlist") {
    return {"freqlist", "--out", outDir};
  }
  return {command, command == "colligate" ? "cat" : "cat_NN1"};
}

const char* const kCommands[] = {"query", "count", "colligate", "freqlist"};

// A named pipe that nobody writes would block open() for ever; the run is
// killed after its time limit (exit -1) if it does.
TEST(InputSafety, NamedPipeIsUnreadableInAFolderAndAsPath) {
  testing::TempDir dir;
  const std::string corpus = dir.path() + "/corpus";
  fs::create_directory(corpus);
  ASSERT_EQ(0, ::mkfifo((corpus + "/x.txt").c_str(), 0600));
  for (const char* command : kCommands) {
    for (const std::string& path : {corpus, corpus + "/x.txt"}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      std::vector<std::string> args = commandLine(command, dir.path() + "/lists");
      args.push_back(path);
      const testing::ProcessResult result = cli(args);
      EXPECT_EQ(1, result.exitCode) << result.err;
      EXPECT_NE(std::string::npos, result.err.find("x.txt\". It is not a regular file"))
          << result.err;
    }
  }
}

TEST(InputSafety, FilterThatReachesTheMatchLimitIsAnError) {
  testing::TempDir dir;
  // The run of "a" before a "." makes (a|a)*b backtrack without end.
  const std::string name = std::string(40, 'a') + ".b.txt";
  dir.write("corpus/" + name, "the_AT cat_NN1\n");
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = commandLine(command, dir.path() + "/lists");
    args.insert(args.end(), {"--filter", "(a|a)*b", dir.path() + "/corpus"});
    const testing::ProcessResult result = cli(args);
    EXPECT_EQ(1, result.exitCode) << result.err;
    EXPECT_EQ("", result.out);
    EXPECT_NE(std::string::npos, result.err.find(name)) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("match limit")) << result.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() + "/lists"));
}

// A separator set that makes no valid class is refused before anything is
// read: the PATH does not exist, which would be exit 1 had it been read.
TEST(InputSafety, SeparatorsThatMakeNoClassAreUsageErrors) {
  const std::vector<std::vector<std::string>> separatorSets = {
      {"\\"}, {"^"}, {"z-a"}, {"a]b"}, {"_", "\\"}};
  testing::TempDir dir;
  for (const char* command : kCommands) {
    for (const auto& separators : separatorSets) {
      std::vector<std::string> args = commandLine(command, dir.path() + "/lists");
      for (const auto& sep : separators) {
        args.insert(args.end(), {"--sep", sep});
      }
      args.push_back(dir.path() + "/missing.txt");
      SCOPED_TRACE(::testing::PrintToString(args));
      const testing::ProcessResult result = cli(args);
      EXPECT_EQ(2, result.exitCode) << result.err;
      EXPECT_NE(std::string::npos, result.err.find("valid character class")) << result.err;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() + "/lists"));
  // Valid sets that look alike still run.
  for (const std::vector<std::string>& separators :
       {std::vector<std::string>{"_", "^"}, {"\\]", "_"}, {"]", "_"}}) {
    std::vector<std::string> args = {"query", "--format", "hits"};
    for (const auto& sep : separators) {
      args.insert(args.end(), {"--sep", sep});
    }
    args.insert(args.end(), {"cat_NN1", kTagged + "/a.txt"});
    const testing::ProcessResult result = cli(args);
    EXPECT_EQ(0, result.exitCode) << ::testing::PrintToString(args) << result.err;
  }
}

TEST(InputSafety, NumbersAreDecimalDigitsOnly) {
  struct Case {
    std::vector<std::string> args;  // the corpus PATH is added
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{"query", "--format", "hits", "--left", "", "cat_NN1"}, 2},
      {{"query", "--format", "hits", "--right", "", "cat_NN1"}, 2},
      {{"query", "--format", "hits", "--left", "0x2", "cat_NN1"}, 2},
      {{"query", "--format", "hits", "--left", "+2", "cat_NN1"}, 2},
      {{"query", "--format", "hits", "--left", " 2", "cat_NN1"}, 2},
      {{"query", "--format", "hits", "--left", "2.0", "cat_NN1"}, 2},
      {{"query", "--format", "hits", "--left", "99999999999", "cat_NN1"}, 2},
      {{"query", "--font-size", "0xb", "cat_NN1"}, 2},
      {{"colligate", "--span-left", "", "cat"}, 2},
      {{"colligate", "--span-right", "1e0", "cat"}, 2},
      {{"colligate", "--min", "Min MI", "nan", "cat"}, 2},
      {{"colligate", "--min", "Min MI", "inf", "cat"}, 2},
      {{"colligate", "--min", "Min MI", "0x1", "cat"}, 2},
      {{"colligate", "--min", "Min MI", "1e2", "cat"}, 2},
      {{"colligate", "--min", "Min MI", "", "cat"}, 2},
      {{"freqlist", "--out", "@out", "--min-freq", ""}, 2},
      {{"freqlist", "--out", "@out", "--min-freq", "-1"}, 2},
      // What is well written still runs.
      {{"query", "--format", "hits", "--left", "02", "--right", "0", "cat_NN1"}, 0},
      {{"colligate", "--span-left", "1", "--min", "Min MI", "-0.5", "cat"}, 0},
      {{"colligate", "--min", "Min f(c)", ".5", "cat"}, 0},
      {{"freqlist", "--out", "@out", "--min-freq", "0"}, 0},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    for (auto& arg : args) {
      if (arg == "@out") {
        arg = dir.path() + "/lists";
      }
    }
    args.push_back(kTagged);
    SCOPED_TRACE(::testing::PrintToString(args));
    const testing::ProcessResult result = cli(args);
    EXPECT_EQ(c.exitCode, result.exitCode) << result.err;
    if (c.exitCode == 2) {
      EXPECT_NE(std::string::npos, result.err.find("--help")) << result.err;
    }
  }
}

// --min takes exactly two values wherever it stands, also before EXPR and
// PATH followed by another option.
TEST(InputSafety, MinTakesTwoValuesWhereverItStands) {
  const std::vector<std::vector<std::string>> orders = {
      {"colligate", "--min", "Min f(c)", "2", "cat", kTagged, "--left", "5"},
      {"colligate", "cat", "--min", "Min f(c)", "2", kTagged, "--left", "5"},
      {"colligate", "cat", kTagged, "--left", "5", "--min", "Min f(c)", "2"},
  };
  const testing::ProcessResult first = cli(orders[0]);
  EXPECT_EQ(0, first.exitCode) << first.err;
  EXPECT_NE("", first.out);
  for (const auto& args : orders) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const testing::ProcessResult result = cli(args);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(first.out, result.out);
  }
}

TEST(InputSafety, OutputThatCannotBeWrittenIsAFailure) {
  testing::TempDir dir;
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = commandLine(command, dir.path() + "/lists");
    args.push_back(kTagged);
    const testing::ProcessResult result = shell("\"$0\" \"$@\" > /dev/full", args);
    EXPECT_EQ(1, result.exitCode) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("cannot write")) << result.err;
  }
}

// Under a file-size limit the list write fails with EFBIG instead of the
// signal killing the program: reported, exit 1, no temporary file left.
TEST(InputSafety, FileSizeLimitFailsTheListWriteCleanly) {
  testing::TempDir dir;
  std::string corpus;
  for (int i = 0; i < 400; ++i) {
    corpus += "word" + std::to_string(i) + "_NN1 ";
  }
  dir.write("corpus/big.txt", corpus + "\n");
  const std::string lists = dir.path() + "/lists";
  fs::create_directory(lists);
  // sh's ulimit -f counts blocks of 512 bytes: the list is several of them.
  const testing::ProcessResult result =
      shell("ulimit -f 2 && \"$0\" freqlist --out \"$1\" \"$2\"", {lists, dir.path() + "/corpus"});
  EXPECT_EQ(1, result.exitCode) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("File too large")) << result.err;
  EXPECT_TRUE(fs::is_empty(lists)) << fs::directory_iterator(lists)->path();

  // Folders the run made for --out go again when nothing could be written.
  const std::string made = dir.path() + "/new/lists";
  const testing::ProcessResult again =
      shell("ulimit -f 2 && \"$0\" freqlist --out \"$1\" \"$2\"", {made, dir.path() + "/corpus"});
  EXPECT_EQ(1, again.exitCode) << again.err;
  EXPECT_FALSE(fs::exists(dir.path() + "/new"));
}

}  // namespace
}  // namespace velmora
