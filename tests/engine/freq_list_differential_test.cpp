// The frequency-list run against its literal form on corpora large enough
// that every step works in parts: one big generated file, several files read
// side by side, and the shared KJV corpus when VELMORA_SHARED_CORPORA names
// its folder. ctest runs this file with 1, 2 and many workers
// (VELMORA_THREADS); the list files must be the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "reference_freq_list.h"
#include "temp_dir.h"
#include "velmora/commands/freq_list.h"

namespace velmora {
namespace {

using testing::TempDir;

std::map<std::string, std::string> filesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

void expectLiteralLists(const FreqListSettings& settings, const std::string& scratch) {
  const std::string engineOut = scratch + "/engine";
  const std::string literalOut = scratch + "/literal";
  std::filesystem::remove_all(engineOut);
  std::filesystem::remove_all(literalOut);
  std::filesystem::create_directories(engineOut);
  std::filesystem::create_directories(literalOut);
  const Status status = runFrequencyLists(settings, engineOut);
  ASSERT_TRUE(status.isOk()) << status.message();
  std::string error;
  reference::referenceFrequencyLists(settings, literalOut, error);
  ASSERT_EQ("", error);
  EXPECT_TRUE(filesIn(literalOut) == filesIn(engineOut)) << settings.order;
}

// Tagged lines with case variants, TABs and double blanks (which break
// clusters) and empty lines; unless plain, also untagged tokens, tokens
// whose word is empty or holds "##", which the counting by token numbers
// projects from their texts.
std::string generatedCorpus(std::mt19937& rng, int lines, bool plain = false) {
  static const char* const kTokens[] = {
      "the_AT", "The_AT", "cat_NN1", "Cat_NN1", "sat_VVD", "a_AT1", "A_AT1", "dog_NN1", "and_CC",
      "And_CC", ",_,",    "x_y_Z",   "é_JJ",    "of_IO",   "free",  "_NN",   "a##_X"};
  const std::size_t choices = std::size(kTokens) - (plain ? 3 : 0);
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int tokens = static_cast<int>(rng() % 16);
    for (int k = 0; k < tokens; ++k) {
      if (k > 0) {
        const unsigned gap = rng() % 20;
        text += gap == 0 ? "  " : (gap == 1 ? "\t" : " ");
      }
      text += kTokens[rng() % choices];
    }
    text += line % 2 == 0 ? "\n" : "\r\n";
  }
  return text;
}

FreqListSettings allLists(std::string folder) {
  FreqListSettings settings;
  settings.folder = std::move(folder);
  settings.sepClass = "[_]";
  settings.types = {
      .word = true, .pos = true, .wordAndPos = true, .wordByPos = true, .posByWord = true};
  settings.clusterLengths = {1, 2, 3};
  settings.stopExpression = "[,.?!;:\"']";
  return settings;
}

TEST(FreqListDifferential, GeneratedCorporaAgreeWithTheLiteralRun) {
  TempDir dir;
  std::mt19937 rng(31);
  dir.write("one/big.txt", generatedCorpus(rng, 9000));
  for (int k = 0; k < 3; ++k) {
    // A control byte: these files are counted from their texts.
    dir.write("many/f" + std::to_string(k) + ".txt", generatedCorpus(rng, 1500) + "x\x01_Y z_Z\n");
  }
  FreqListSettings one = allLists(dir.path() + "/one");
  one.files = {{"big.txt", true}};
  expectLiteralLists(one, dir.path());
  one.order = "A-Z";
  one.useStopList = false;
  expectLiteralLists(one, dir.path());
  one.types = {.word = true, .pos = true, .wordAndPos = true};
  expectLiteralLists(one, dir.path());

  // Counted by token numbers: every token tagged, no cross list.
  dir.write("plain/big.txt", generatedCorpus(rng, 9000, true));
  FreqListSettings plain = allLists(dir.path() + "/plain");
  plain.files = {{"big.txt", true}};
  plain.types = {.word = true, .pos = true, .wordAndPos = true};
  plain.clusterLengths = {1, 2, 4};
  expectLiteralLists(plain, dir.path());
  plain.order = "A-Z";
  expectLiteralLists(plain, dir.path());
  // Enough tokens that every worker partitions the first ranges of the
  // sort that picks each line's spelling.
  dir.write("plain/big.txt", generatedCorpus(rng, 36000, true));
  plain.types = {.word = true, .wordAndPos = true};
  plain.clusterLengths = {1, 2};
  expectLiteralLists(plain, dir.path());

  FreqListSettings many = allLists(dir.path() + "/many");
  many.files = {{"f0.txt", true}, {"f1.txt", false}, {"f2.txt", true}};
  many.minFrequency = 2;
  expectLiteralLists(many, dir.path());

  // A folder of many small files counted by token numbers, read side by
  // side: some unchecked, some empty, one without a "_" (its separators
  // unified on its own between the others).
  FreqListSettings small = allLists(dir.path() + "/small");
  small.types = {.word = true, .pos = true, .wordAndPos = true};
  for (int k = 0; k < 400; ++k) {
    const std::string name = "s" + std::to_string(k) + ".txt";
    dir.write("small/" + name, k == 200      ? std::string("free text\n")
                               : k % 17 == 0 ? std::string()
                                             : generatedCorpus(rng, 1 + k % 5, true));
    small.files.push_back({name, k % 11 != 3});
  }
  expectLiteralLists(small, dir.path());
}

TEST(FreqListDifferential, SharedCorporaAgreeWithTheLiteralRun) {
  const char* root = std::getenv("VELMORA_SHARED_CORPORA");
  const std::filesystem::path folder =
      root == nullptr ? std::filesystem::path() : std::filesystem::path(root) / "kjv-tagged";
  if (root == nullptr || !std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << "VELMORA_SHARED_CORPORA names no folder with kjv-tagged";
  }
  TempDir dir;
  FreqListSettings settings = allLists(folder.string());
  settings.types = {.word = true, .pos = true, .wordAndPos = true};
  for (const char* name : {"01-genesis.txt", "19-psalms.txt", "40-matthew.txt"}) {
    settings.files.push_back({name, true});
  }
  expectLiteralLists(settings, dir.path());
}

}  // namespace
}  // namespace velmora
