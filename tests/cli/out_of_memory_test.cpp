// velmora-cli under a memory limit (ulimit -v, run through sh): a command
// that must hold its hits, and freqlist, ends with one message and exit 1
// when memory runs out, instead of aborting; freqlist leaves no temporary
// file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "process.h"
#include "sanitizers.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Far below what the corpus needs with any number of workers, far above what
// the program needs to start (KiB of address space).
constexpr int kLimitKiB = 60000;

// About 400,000 tagged tokens over many word forms, so that the hits, the
// clusters and their lists outgrow the limit.
std::string corpusText() {
  static const char* const kTags[] = {"NN1", "AT", "VVD", "JJ", "II", "NN2", "RR"};
  std::mt19937 rng(11);
  std::string text;
  for (int line = 0; line < 20000; ++line) {
    for (int token = 0; token < 20; ++token) {
      text += 'w';
      text += std::to_string(rng() % 60000);
      text += '_';
      text += kTags[rng() % 7];
      text += ' ';
    }
    text += "\r\n";
  }
  return text;
}

std::string quoted(const std::string& arg) {
  std::string out = "'";
  for (const char c : arg) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

testing::ProcessResult runLimited(const std::vector<std::string>& args, int limitKiB = kLimitKiB) {
  std::string command =
      "ulimit -v " + std::to_string(limitKiB) + "; exec " + quoted(VELMORA_CLI_PATH);
  for (const std::string& arg : args) {
    command += ' ' + quoted(arg);
  }
  return testing::runProcess("/bin/sh", {"-c", command});
}

// query --format hits is not among them: it streams its hits and holds none.
TEST(OutOfMemory, EndsTheCommandWithOneMessage) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer) {
    GTEST_SKIP() << "a sanitizer's runtime reserves terabytes of address space for its shadow "
                    "memory, so the program cannot even start under ulimit -v";
  }
  testing::TempDir dir;
  const std::string corpus = dir.write("corpus/big.txt", corpusText());
  const std::string out = dir.path() + "/lists";
  const std::vector<std::vector<std::string>> commands = {
      {"query", "\\S+", corpus},
      {"count", "\\S+", corpus},
      {"colligate", "\\S+", corpus},
      {"freqlist", "--types", "WORD,POS", "--lengths", "1,2,3", "--no-stoplist", "--out", out,
       corpus},
  };
  for (const auto& args : commands) {
    const testing::ProcessResult result = runLimited(args);
    EXPECT_EQ(1, result.exitCode) << args[0] << ": " << result.err;
    EXPECT_EQ(
        "velmora-cli: out of memory while running " + args[0] + "; nothing more was written\n",
        result.err)
        << args[0];
  }
  // Lists written before memory ran out stay; no temporary file does.
  if (fs::is_directory(out)) {
    for (const auto& entry : fs::directory_iterator(out)) {
      EXPECT_EQ(".xls", entry.path().extension()) << entry.path();
    }
  }
}

// A query whose output has begun when memory runs out says that what it
// printed is partial, in every format. One file of short hits, then one hit
// beside a token of 16 MB: the hits format prints the short hits and runs
// out reading the long line; the concordance formats hold both, print their
// first line (or header) and run out on the block of lines that are all
// padded to the long context's width. Each limit lies far inside its
// format's window (one worker: the window holds for any build).
TEST(OutOfMemory, QueryOutputCutShortSaysItIsPartial) {
  testing::TempDir dir;
  std::string shortHits;
  for (int line = 0; line < 50; ++line) {
    shortHits += "the_AT cat_NN1 sat_VVD\n";
  }
  dir.write("corpus/a.txt", shortHits);
  dir.write("corpus/b.txt", "the_AT cat_NN1 " + std::string(16000000, 'x') + "_NN1\n");
  struct Case {
    const char* format;
    int limitKiB;
    const char* printed;
  };
  const Case cases[] = {
      {"hits", 40000, "the hits found"},
      {"plain", 300000, "the lines rendered"},
      {"rtf", 300000, "the lines rendered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const testing::ProcessResult result =
        runLimited({"query", "--threads", "1", "--modes", "BOTH,BOTH,BOTH", "--format", c.format,
                    "cat_NN1", dir.path() + "/corpus"},
                   c.limitKiB);
    EXPECT_EQ(1, result.exitCode) << result.err;
    EXPECT_FALSE(result.out.empty());
    EXPECT_EQ(std::string("velmora-cli: out of memory while running query; ") + c.printed +
                  " before it were printed, the output is partial\n",
              result.err);
  }
}

}  // namespace
}  // namespace velmora
