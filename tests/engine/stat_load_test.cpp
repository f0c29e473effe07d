// The corpus tokens read on every worker against the literal reading, one
// line at a time: the same tokens, the same form numbers, the same
// frequencies. ctest runs this file with one, two and all workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "counting/clusters.h"
#include "temp_dir.h"
#include "text/normalize.h"
#include "velmora/entry_list.h"
#include "velmora/stat.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

using velmora::testing::TempDir;

// The tokens of the files as the loading read them before it was parallel.
std::vector<std::string> literalTokens(const std::vector<std::string>& paths, bool raw) {
  std::vector<std::string> tokens;
  for (const auto& path : paths) {
    TextLines lines;
    EXPECT_TRUE(readTextLines(path, activeCodePage(), lines).isOk());
    EntryList clusters;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string_view line = trimView(lines[i]);
      if (!line.empty() && line.front() == '<') {
        continue;
      }
      std::string normalised;
      if (raw) {
        normalised = TDisplay::NormalizeRaw(line);
        line = normalised;
      }
      clusters.clear();
      TDisplay::CollectClusters(line, 1, clusters);
      for (std::size_t k = 0; k < clusters.size(); ++k) {
        const std::string_view entry = clusters[k];
        tokens.emplace_back(entry.size() >= 2 ? entry.substr(1, entry.size() - 2)
                                              : trimView(entry));
      }
    }
  }
  return tokens;
}

// A file of lines short lines, with headers, blank lines, case variants
// and a vocabulary of vocabulary words.
std::string corpusText(std::mt19937& random, int id, int lines, unsigned vocabulary) {
  std::string text = "<text id=\"" + std::to_string(id) + "\">\n";
  for (int line = 0; line < lines; ++line) {
    if (line % 97 == 0) {
      text += "\n  <p>\n";
    }
    const int words = 1 + static_cast<int>(random() % 6);
    for (int w = 0; w < words; ++w) {
      const unsigned word = random() % vocabulary;
      text += (w == 0 ? "" : "  ") + std::string(word % 7 == 0 ? "W" : "w") + std::to_string(word) +
              "_T" + std::to_string(word % 5) + " ,_,";
    }
    text += " \n";
  }
  return text;
}

// Files of many short lines (enough for every worker: above 65536 each) and
// a vocabulary that grows from file to file.
std::vector<std::string> writeCorpus(const TempDir& dir, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> paths;
  for (int file = 0; file < 3; ++file) {
    paths.push_back(dir.write("part-" + std::to_string(file) + ".txt",
                              corpusText(random, file, 70000, 50u + 400u * file)));
  }
  return paths;
}

// A folder of many small files (some empty, some a header alone) with one
// file of several blocks among them, so that files are counted in batches
// and batches and blocks follow each other.
std::vector<std::string> writeSmallFiles(const TempDir& dir, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> paths;
  for (int file = 0; file < 900; ++file) {
    const int lines = file == 450 ? 90000 : file % 9;
    const std::string text =
        file % 13 == 0 ? ""
                       : corpusText(random, file, lines, 20u + 3u * static_cast<unsigned>(file));
    paths.push_back(dir.write("small-" + std::to_string(file) + ".txt", text));
  }
  return paths;
}

TEST(StatLoad, TokensFormsAndFrequenciesEqualTheLineByLineReading) {
  TempDir dir;
  const std::vector<std::string> corpora[] = {writeCorpus(dir, 7), writeSmallFiles(dir, 5)};
  for (const auto& paths : corpora) {
    for (const bool raw : {false, true}) {
      SCOPED_TRACE((raw ? "raw, " : "tagged, ") + std::to_string(paths.size()) + " files");
      TStat stats;
      stats.SetSeparator(raw ? "" : "[_]");
      ASSERT_TRUE(stats.loadCorpusFiles(paths).isOk());
      const std::vector<std::string> expected = literalTokens(paths, raw);
      ASSERT_EQ(expected.size(), stats.Tokens.size());
      // Forms are numbered in the order they first occur.
      std::vector<std::string> firstSeen;
      std::vector<bool> seen;
      bool same = true;
      for (std::size_t i = 0; i < expected.size() && same; ++i) {
        same = stats.Tokens[i] == expected[i];
        const uint32_t id = stats.Tokens.formOf(i);
        if (id >= seen.size()) {
          seen.resize(id + 1, false);
        }
        if (!seen[id]) {
          seen[id] = true;
          firstSeen.emplace_back(stats.Tokens.form(id));
          same = same && id + 1 == firstSeen.size();
        }
      }
      EXPECT_TRUE(same);
      stats.BuildFrequencies(false);
      for (const std::string& probe : {expected.front(), expected[expected.size() / 2]}) {
        int64_t count = 0;
        ASSERT_TRUE(stats.FreqBoth.find(probe, count)) << probe;
        EXPECT_EQ(std::count(expected.begin(), expected.end(), probe), count) << probe;
      }

      // Loaded by counts, the corpus gives the same tables and N.
      TStat counted;
      counted.SetSeparator(stats.Separator);
      ASSERT_TRUE(counted.loadCorpusCounts(paths).isOk());
      EXPECT_EQ(expected.size(), counted.tokenCount());
      EXPECT_EQ(0u, counted.Tokens.size());
      // Counted block by block, the forms are still numbered as they first occur.
      ASSERT_EQ(stats.Tokens.formCount(), counted.Tokens.formCount());
      std::size_t renumbered = 0;
      for (uint32_t id = 0; id < stats.Tokens.formCount(); ++id) {
        renumbered += stats.Tokens.form(id) != counted.Tokens.form(id);
      }
      EXPECT_EQ(0u, renumbered);
      counted.BuildFrequencies(false);
      EXPECT_EQ(stats.Counts.N, counted.Counts.N);
      const auto countIn = [](const FrequencyTable& table, std::string_view form) {
        int64_t count = -1;
        table.find(form, count);
        return count;
      };
      std::size_t differing = 0;
      for (uint32_t id = 0; id < stats.Tokens.formCount(); ++id) {
        const std::string_view form = stats.Tokens.form(id);
        const std::string_view word = wordPartOf(form);
        const std::string_view tag = tagPartOf(form);
        differing += countIn(stats.FreqBoth, form) != countIn(counted.FreqBoth, form);
        differing += countIn(stats.FreqWord, word) != countIn(counted.FreqWord, word);
        differing += countIn(stats.FreqPos, tag) != countIn(counted.FreqPos, tag);
      }
      EXPECT_EQ(0u, differing);
      EXPECT_EQ(stats.FreqBoth.size(), counted.FreqBoth.size());
      EXPECT_EQ(stats.FreqWord.size(), counted.FreqWord.size());
    }
  }
}

TEST(StatLoad, AnUnreadableFileEndsTheLoadAndKeepsTheFilesBefore) {
  TempDir dir;
  const std::vector<std::string> large = writeCorpus(dir, 3);
  std::vector<std::string> small = writeSmallFiles(dir, 4);
  small.resize(300);
  const std::string missing = dir.path() + "/missing.txt";
  std::vector<std::string> smallWithGap = small;
  smallWithGap.insert(smallWithGap.begin() + 150, missing);
  const struct {
    std::vector<std::string> paths;
    std::vector<std::string> before;  // the files read before the missing one
  } cases[] = {
      {{large[0], missing, large[1]}, {large[0]}},
      {smallWithGap, std::vector<std::string>(small.begin(), small.begin() + 150)},
  };
  for (const auto& [paths, before] : cases) {
    SCOPED_TRACE(std::to_string(paths.size()) + " files");
    TStat stats;
    stats.SetSeparator("[_]");
    const Status status = stats.loadCorpusFiles(paths);
    EXPECT_FALSE(status.isOk());
    EXPECT_EQ(literalTokens(before, false).size(), stats.Tokens.size());
    EXPECT_TRUE(stats.FileLines.empty());

    TStat counted;
    counted.SetSeparator("[_]");
    const Status countStatus = counted.loadCorpusCounts(paths);
    EXPECT_EQ(status.message(), countStatus.message());
  }
}

}  // namespace
}  // namespace velmora
