// The production search against the literal reference, over generated
// corpora, a grid of expressions and every span from 0 to 15.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "recording_progress.h"
#include "recording_receiver.h"
#include "reference_search.h"
#include "temp_dir.h"
#include "velmora/code_page.h"
#include "velmora/commands/search_run.h"
#include "velmora/query.h"
#include "velmora/text.h"
#include "velmora/text_file.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

struct Corpus {
  const char* name;
  CodePage cp;
  std::string sepClass;
  std::vector<std::string> words;  // tagged: word_TAG tokens; raw: words and marks
};

// Tagged corpora hold a few untagged tokens too, as real ones do.
Corpus taggedUtf8() {
  return {"tagged",
          CodePage::Utf8,
          "[_]",
          {"the_AT",  "a_AT1",    "cat_NN1",         "cats_NN2",
           "dog_NN1", "make_VV0", "makes_VVZ",       "sat_VVD",
           "big_JJ",  "red_JJ",   "on_II",           "New_York_NP1",
           "C#_NP1",  "#_#",      "##_##",           "x#y_FW",
           "The_AT",  "CAT_NN1",  "caf\xc3\xa9_NN1", "\xe4\xb8\xad\xe6\x96\x87_NN1",
           ",_,",     "._.",      "it_PPH1",         "'s_GE",
           "a/b_FO",  "_UNC",     "aab_FW",          "b_ZZ1",
           "cc_X_Y",  "<b>_FW",   "untagged",        "42"}};
}

// Tagged UTF-8 with invalid bytes in tokens: a stray continuation byte, a
// cut sequence, a byte that never occurs.
Corpus taggedInvalidUtf8() {
  Corpus corpus = taggedUtf8();
  corpus.name = "invalid";
  corpus.words.insert(corpus.words.end(), {"bad\x80_JJ", "\xe4\xb8_NN1", "\xff_AT", "the_AT\xff"});
  return corpus;
}

Corpus rawUtf8() {
  return {"raw",
          CodePage::Utf8,
          "",
          {"the",
           "cat",
           "sat.",
           "He",
           "won't",
           "can't",
           "I'm",
           "it's",
           "(big)",
           "\"No!\"",
           "on",
           "3.5",
           "o'clock",
           "a,b",
           "##",
           "#",
           "x_y",
           "caf\xc3\xa9",
           "\xe3\x80\x82",
           "\xef\xbc\x8c\xe4\xb8\xad",
           "20\xe2\x84\x83",
           "don\xe2\x80\x99t",
           "a@b",
           "&",
           "--",
           "\xe2\x80\x94"}};
}

Corpus taggedGbk() {
  // 中文_NN1 中_NN1 文_NN1 ，_PUN 。_PUN 猫_NN1 and bytes whose trail is ASCII
  // (81 40 is "@" as a trail byte, B0 5F is "_" as a trail byte).
  return {"gbk",
          CodePage::Gbk,
          "[_]",
          {"\xd6\xd0\xce\xc4_NN1", "\xd6\xd0_NN1", "\xce\xc4_NN1", "\xa3\xac_PUN", "\xa1\xa3_PUN",
           "\xc3\xa8_NN1", "\x81@_FW", "\xb0_x_NN1", "\xb0__NN1", "cat_NN1", "the_AT", "##_##",
           "a\xa1\xaa"
           "b_FW"}};
}

Corpus rawGbk() {
  return {"gbkraw",
          CodePage::Gbk,
          "",
          {"\xd6\xd0\xce\xc4", "\xd6\xd0\xa3\xac\xce\xc4", "\xa1\xa3", "\xa1\xb0\xc3\xa8\xa1\xb1",
           "cat.", "won't", "20\xa1\xe6", "\x81@", "\xa3\xc0", "#", "\xa1\xaa"}};
}

// Lines with every shape the engine must treat alike: markup lines, empty
// and blank lines, tabs and double spaces, leading and trailing blanks.
std::string generateContent(const Corpus& corpus, unsigned seed, int lines) {
  std::mt19937 random(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::string content;
  if (corpus.cp == CodePage::Utf8 && seed % 2 == 0) {
    content += "\xef\xbb\xbf";
  }
  const char* ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < lines; ++i) {
    std::string line;
    switch (pick(12)) {
      case 0:
        line = "";
        break;
      case 1:
        line = " \t ";
        break;
      case 2:
        line = (pick(2) != 0u ? "  <s n=" : "<") + std::to_string(i) + "> " + corpus.words[0];
        break;
      default: {
        const std::size_t tokens = 1 + pick(12);
        if (pick(6) == 0) {
          line += pick(2) != 0u ? " " : "\t";
        }
        for (std::size_t t = 0; t < tokens; ++t) {
          if (t > 0) {
            const std::size_t gap = pick(14);
            line += gap == 0 ? "\t" : gap == 1 ? "  " : " ";
          }
          line += corpus.words[pick(corpus.words.size())];
        }
        if (pick(6) == 0) {
          line += " ";
        }
      }
    }
    content += line;
    content += ends[pick(3)];
  }
  return content;
}

std::vector<std::string> referenceLines(std::string_view content, CodePage cp) {
  if (cp == CodePage::Utf8 && content.substr(0, 3) == "\xef\xbb\xbf") {
    content.remove_prefix(3);
  }
  std::vector<std::string> lines;
  for (std::string_view line : splitLines(content)) {
    lines.emplace_back(line);
  }
  return lines;
}

// Expressions that every corpus runs, then each code page's own.
const std::vector<std::string> kCommonExpressions = {
    // literal tokens, classes, repeats, alternations, multi-token nodes
    "cat_NN1",
    "the_AT",
    "cat",
    "\\S+_NN\\d",
    "[a-z]+_JJ",
    "\\S+_AT .*?_NN1",
    "the_AT .*_NN1",
    "\\S+?_VV0",
    "cat_NN1|dog_NN1",
    "(?:the|a)_AT1?",
    "\\S+_JJ \\S+_NN1",
    "\\S+ \\S+ \\S+",
    "\\w+",
    "[^_ ]+",
    "x*",
    "\\S{2,3}",
    // expressions that also match pad tokens
    "\\S+",
    "##_##",
    "#+",
    ".*?",
    ".+",
    "#_#|##",
    "\\S+ ##",
    // word boundaries
    "\\bcat\\b",
    "\\bthe",
    "cat\\b",
    "\\b\\w+\\b",
    "\\b",
    "\\B\\S",
    // nine and ten groups of their own
    "(a)?(b)?(c)?(d)?(e)?(f)?(g)?(h)?(\\S+_NN1)",
    "(a)?(b)?(c)?(d)?(e)?(f)?(g)?(h)?(i)?(\\S+)",
    // lookbehind and lookahead, backreferences
    "(?<=the_AT )\\S+",
    "(?<!_)\\S+_VV0",
    "\\S+(?= \\S+_NN1)",
    "(\\S)\\S*\\s\\4\\S*",
    "(?<w>\\w)\\w* \\k<w>",
    "(\\S+) \\1",
    // constructs that mean something else outside the whole pattern
    "\\G\\S+",
    "\\Qthe_AT\\E",
    "\\Qthe_AT",
    "cat(*COMMIT)_NN1|\\S+_VV0",
    "(\\S+) (?1)",
    "(?(1)\\S+|cat)",
    "(?-1)x|(\\S+_AT)",
    "^\\s*\\S+",
    "\\S+$",
    // expressions that escape the wrapper's groups
    "the_AT)|(cat",
    "x)|(\\S+",
    // invalid ones
    "cat_(NN1",
    "[",
    "*a",
    "a{2,1}",
    "(?<=a+)b",
    // nodes tried only at the tokens that hold their runs
    "the_AT \\S+_NN1",
    "\\S*_NN1 \\S+",
    "[a-z]+_JJ \\S+_NN\\d",
    "\\w+_AT1? \\S+",
    "\\S{2,}_NN1",
    "\\S+_JJ \\S+_NN1 \\S+_II",
    // tag sequences, which the search decides without the matcher
    "\\S+_NN1",
    "\\S+_JJ \\S+_NN1\\b",
    "\\S+_nn1 \\S+_Y",
    "\\S+_",
    "\\S+?_JJ \\S+?_NN1",
    "_UNC",
    "\\S*_UNC",
    "cat_NN1 ",
    "the_AT ?\\S+",
    "\\S+_JJ \\S+_NN1|x",
    // a leading ? or * that the wrapper's group takes in
    "?:the_AT",
    "?<n>cat_NN1",
    "?=\\S+_AT)(\\S+",
    "?#c)x",
    "?i)the_AT",
    "*atomic:\\S+_NN1",
};

const std::vector<std::string> kUtf8Expressions = {
    "caf\xc3\xa9\\S*",
    "[\\x{4e00}-\\x{9fff}]+\\S*",
    ".\\S*\xe4\xb8\xad",
    "\\S+_\\S+_\\S+",
    "C#_NP1",
    "\\S+'\\S*",
    "will not",
    "\\.",
    ",",
    "\"",
    "o'clock",
    // words the normaliser makes or takes apart
    "not",
    "will",
    "am",
    "o",
    "clock",
    "C",
    "t",
    "\\bnot\\b",
    "\\bC\\b",
    "\\bclock",
    "am\\b",
};

const std::vector<std::string> kGbkExpressions = {
    "\xd6\xd0\\S*", "[\\x80-\\xff]+_\\S+", "..", "\\S+_NN1", "\xa3\xac\\S*",      "@",
    "_x",           "\\S+\xb0_\\S+",       ",",  "\\.",      "\\S+_NN1 \\S+_PUN", "\\S*_FW \\S+",
};

// The spans of one expression: both 0, and five pairs that move with the
// expression so that the grid as a whole covers every left and right span
// from 0 to 15 (the full product would take minutes).
std::vector<std::pair<int, int>> spanGrid(std::size_t expressionIndex) {
  const int e = static_cast<int>(expressionIndex);
  std::vector<std::pair<int, int>> spans = {{0, 0}};
  for (int k = 0; k < 5; ++k) {
    spans.emplace_back((e * 5 + k * 3) % 16, (e * 3 + k * 7 + 1) % 16);
  }
  if (e % 4 == 0) {
    spans.emplace_back(15, 15);
  }
  return spans;
}

class SearchDifferentialTest : public ::testing::TestWithParam<Corpus> {
 protected:
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }
};

TEST_P(SearchDifferentialTest, ProductionEqualsReference) {
  const Corpus corpus = GetParam();
  setActiveCodePage(corpus.cp);
  std::vector<std::string> expressions = kCommonExpressions;
  const auto& own = corpus.cp == CodePage::Gbk ? kGbkExpressions : kUtf8Expressions;
  expressions.insert(expressions.end(), own.begin(), own.end());

  testing::TempDir dir;
  const unsigned seeds[] = {1, 2};
  std::size_t totalHits = 0;
  for (unsigned seed : seeds) {
    const std::string content = generateContent(corpus, seed, 40);
    const std::string fileName = std::string(corpus.name) + std::to_string(seed) + ".txt";
    const std::string path = dir.write(fileName, content);
    const std::vector<std::string> lines = referenceLines(content, corpus.cp);
    TQuery engine;
    for (std::size_t e = 0; e < expressions.size(); ++e) {
      const std::string& expr = expressions[e];
      const bool caseSensitive = e % 3 == 0;
      for (const auto& [left, right] : spanGrid(e)) {
        SCOPED_TRACE(fileName + " expr " + expr + " L=" + std::to_string(left) +
                     " R=" + std::to_string(right));
        engine.Clear();
        int lineCount = 0;
        ASSERT_TRUE(engine.Load(path, corpus.sepClass, lineCount).isOk());
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(lineCount));
        int progress = 0;
        const Status status = engine.Search(expr,
                                            {.caseSensitive = caseSensitive,
                                             .leftSpan = left,
                                             .rightSpan = right,
                                             .buildMatrix = true},
                                            progress);
        const reference::ReferenceResult expected = reference::referenceSearch(
            lines, fileName, corpus.sepClass, expr, caseSensitive, left, right, true);
        EXPECT_EQ(expected.status.code() == Status::Code::kResourceLimit,
                  status.code() == Status::Code::kResourceLimit);
        ASSERT_EQ(expected.hits.size(), engine.Hits.size());
        for (std::size_t h = 0; h < expected.hits.size(); ++h) {
          ASSERT_EQ(expected.hits[h], engine.Hits[h].record()) << "hit " << h;
        }
        ASSERT_EQ(expected.matrix.size(), engine.WordMatrix.size());
        for (std::size_t h = 0; h < expected.matrix.size(); ++h) {
          ASSERT_EQ(expected.matrix[h], engine.WordMatrix[h]) << "matrix " << h;
        }
        totalHits += engine.Hits.size();
      }
    }
  }
  EXPECT_GT(totalHits, 1000u);  // the grid is not trivially empty
}

INSTANTIATE_TEST_SUITE_P(Corpora, SearchDifferentialTest,
                         ::testing::Values(taggedUtf8(), taggedInvalidUtf8(), rawUtf8(),
                                           taggedGbk(), rawGbk()),
                         [](const auto& info) { return std::string(info.param.name); });

// The search of one file by blocks side by side (runSearch), with 1, 2 and
// many workers, against the reference: hits, slots and their order byte for
// byte, kept by the engine or heard by a receiver of the test's own.
class ParallelSearchTest : public ::testing::Test {
 protected:
  void TearDown() override {
    setWorkerBudget(0);
    setActiveCodePage(CodePage::Utf8);
  }

  // Searches every file with each budget and compares with the reference.
  static void expectReferenceHits(const std::vector<std::string>& paths,
                                  const std::string& sepClass,
                                  const std::vector<std::string>& expressions,
                                  const std::vector<std::pair<int, int>>& spans) {
    // Small enough that every file here is many blocks.
    constexpr std::size_t kBlockBytes = std::size_t{1} << 15;
    std::size_t total = 0;
    for (const std::string& path : paths) {
      TextLines read;
      ASSERT_TRUE(read.read(path, activeCodePage()).isOk());
      const std::vector<std::string> lines = read.toStrings();
      const std::string fileName = baseName(path);
      for (std::size_t e = 0; e < expressions.size(); ++e) {
        const std::string& expr = expressions[e];
        const bool caseSensitive = e % 3 == 1;
        for (const auto& [left, right] : spans) {
          const reference::ReferenceResult expected = reference::referenceSearch(
              lines, fileName, sepClass, expr, caseSensitive, left, right, true);
          for (const unsigned workers : {1u, 2u, 7u}) {
            SCOPED_TRACE(fileName + " expr " + expr + " L=" + std::to_string(left) +
                         " R=" + std::to_string(right) + " workers " + std::to_string(workers));
            setWorkerBudget(workers);
            TQuery engine;
            SearchRunSettings settings{.sepClass = sepClass,
                                       .search = {.caseSensitive = caseSensitive,
                                                  .leftSpan = left,
                                                  .rightSpan = right,
                                                  .buildMatrix = true},
                                       .blockBytes = kBlockBytes};
            const SearchRunResult result = runSearch(engine, {path}, expr, settings);
            EXPECT_EQ(expected.status.code(), result.status.code());
            ASSERT_EQ(expected.hits.size(), engine.Hits.size());
            for (std::size_t h = 0; h < expected.hits.size(); ++h) {
              ASSERT_EQ(expected.hits[h], engine.Hits[h].record()) << "hit " << h;
            }
            ASSERT_EQ(expected.matrix.size(), engine.WordMatrix.size());
            for (std::size_t h = 0; h < expected.matrix.size(); ++h) {
              ASSERT_EQ(expected.matrix[h], engine.WordMatrix[h]) << "matrix " << h;
            }
            // A receiver of its own hears the same hits in the same order.
            testing::RecordingReceiver receiver;
            settings.receiver = &receiver;
            EXPECT_EQ(result.status.code(),
                      runSearch(engine, {path}, expr, settings).status.code());
            ASSERT_EQ(expected.hits, receiver.hits);
            EXPECT_TRUE(engine.Hits.empty());
            total += receiver.hits.size();
          }
        }
      }
    }
    EXPECT_GT(total, 0u);
  }
};

// One file of many blocks: rare, frequent and multi-token nodes, runs that
// every node holds (found by the scan of the file's bytes) and lines with
// many hits, in UTF-8 and GBK.
TEST_F(ParallelSearchTest, BigGeneratedFilesEqualReference) {
  testing::TempDir dir;
  for (const Corpus& corpus : {taggedUtf8(), taggedGbk(), rawUtf8()}) {
    setActiveCodePage(corpus.cp);
    std::string content = generateContent(corpus, 7, 4600);
    // A line with many hits of every node.
    std::string crowded;
    for (int k = 0; k < 400; ++k) {
      crowded += corpus.words[static_cast<std::size_t>(k) % corpus.words.size()] + " ";
    }
    content += crowded + "\n";
    const std::string path = dir.write(std::string(corpus.name) + "-big.txt", content);
    std::vector<std::string> expressions = {"cat_NN1",
                                            "CAT_nn1",
                                            "\\S+_JJ \\S+_NN1",
                                            "\\S+",
                                            "dog_NN1|cat_NN1",
                                            "(?<=the_AT )\\S+",
                                            "(\\S+) \\1",
                                            "cat",
                                            "##_##"};
    const auto& own = corpus.cp == CodePage::Gbk ? kGbkExpressions : kUtf8Expressions;
    expressions.insert(expressions.end(), own.begin(), own.begin() + 2);
    SCOPED_TRACE(corpus.name);
    expectReferenceHits({path}, corpus.sepClass, expressions, {{5, 5}, {2, 0}});
  }
}

// The shared corpora, when they are beside the source tree (or named by
// VELMORA_CORPORA): real text through the same comparison.
TEST_F(ParallelSearchTest, SharedCorporaEqualReference) {
  std::filesystem::path root;
  if (const char* dir = std::getenv("VELMORA_CORPORA"); dir != nullptr && *dir != '\0') {
    root = dir;
  } else {
    root = std::filesystem::path(__FILE__).parent_path() / "../../../shared/corpora";
  }
  const auto filesOf = [&](const char* name) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root / name, error)) {
      if (entry.is_regular_file()) {
        files.push_back(entry.path().string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::vector<std::string> kjv = filesOf("kjv-tagged");
  const std::vector<std::string> gbk = filesOf("gbk");
  if (kjv.empty() && gbk.empty()) {
    GTEST_SKIP() << "no shared corpora at " << root;
  }
  // The files joined into one, so that it runs to many blocks.
  testing::TempDir dir;
  const auto joined = [&](const std::vector<std::string>& files, const char* name, int times) {
    std::string content;
    for (int t = 0; t < times; ++t) {
      for (const std::string& file : files) {
        std::string text;
        EXPECT_TRUE(readFile(file, text).isOk());
        content += text;
      }
    }
    return dir.write(name, content);
  };
  if (!kjv.empty()) {
    const std::vector<std::string> books(kjv.begin(),
                                         kjv.begin() + std::min<std::size_t>(5, kjv.size()));
    expectReferenceHits({joined(books, "kjv.txt", 1)}, "[_]",
                        {"mercy_NN", "the_DT", "\\S+_JJ \\S+_NNS", "Lord_NNP"}, {{5, 5}, {0, 0}});
  }
  if (!gbk.empty()) {
    setActiveCodePage(CodePage::Gbk);
    expectReferenceHits({joined(gbk, "gbk.txt", 60)}, "", {"\\S+", "\xb5\xc4\\S*", "snow"},
                        {{5, 5}, {1, 0}});
  }
}

// The pass over a corpus (runSearch): many small files searched side by
// side, large files read in blocks (with block edges inside long lines and
// between CR and LF), a load error in a middle file, with 1, 2 and many
// workers, against the reference searching each whole file in turn.
class CorpusPassTest : public ParallelSearchTest {
 protected:
  struct Heard {
    std::string file;
    std::size_t firstLine = 0;
    std::vector<std::string> lines;
  };

  // runSearch with a receiver: the hits as it hands them on, block by block
  // in order; the engine keeps none.
  static std::vector<TResultStr> handedOn(const std::vector<std::string>& paths,
                                          std::string_view expr, SearchRunSettings settings,
                                          SearchRunResult& result) {
    testing::RecordingReceiver receiver;
    settings.receiver = &receiver;
    TQuery engine;
    result = runSearch(engine, paths, expr, settings);
    EXPECT_TRUE(engine.Hits.empty());
    return receiver.hits;
  }

  // Runs the reference over the files in turn up to the first unreadable
  // one, then runSearch with each budget and block size: hits, slots, places
  // and the lines the hook hears, byte for byte; and the hits handed on
  // block by block.
  static void expectReferencePass(const std::vector<std::string>& paths,
                                  const std::string& sepClass,
                                  const std::vector<std::string>& expressions,
                                  const std::vector<std::size_t>& blockSizes) {
    std::vector<std::vector<std::string>> fileLines;
    for (const std::string& path : paths) {
      TextLines read;
      if (!read.read(path, activeCodePage()).isOk()) {
        break;
      }
      fileLines.push_back(read.toStrings());
    }
    const bool failsToLoad = fileLines.size() < paths.size();
    for (std::size_t e = 0; e < expressions.size(); ++e) {
      const std::string& expr = expressions[e];
      const bool caseSensitive = e % 3 == 2;
      const int left = static_cast<int>(e % 4) + 2;
      const int right = static_cast<int>(e % 3) + 1;
      reference::ReferenceResult expected;
      std::vector<std::size_t> expectedLines;  // the line of every hit
      for (std::size_t f = 0; f < fileLines.size() && expected.status.isOk(); ++f) {
        const std::string name = baseName(paths[f]);
        for (std::size_t i = 0; i < fileLines[f].size() && expected.status.isOk(); ++i) {
          reference::ReferenceResult line = reference::referenceSearch(
              {fileLines[f][i]}, name, sepClass, expr, caseSensitive, left, right, true);
          expected.hits.insert(expected.hits.end(), line.hits.begin(), line.hits.end());
          expected.matrix.insert(expected.matrix.end(), line.matrix.begin(), line.matrix.end());
          expectedLines.insert(expectedLines.end(), line.hits.size(), i);
          expected.status = line.status;
        }
      }
      // A gauge makes the pass count a large file's lines before its search.
      const std::pair<unsigned, bool> runs[] = {
          {1, false}, {2, false}, {7, false}, {1, true}, {7, true}};
      for (const std::size_t blockBytes : blockSizes) {
        for (const auto& [workers, gauge] : runs) {
          SCOPED_TRACE("expr " + expr + " block " + std::to_string(blockBytes) + " workers " +
                       std::to_string(workers) + (gauge ? " gauge" : ""));
          setWorkerBudget(workers);
          testing::RecordingProgress progress;
          TQuery engine;
          std::vector<Heard> heard;
          SearchRunSettings settings{.sepClass = sepClass,
                                     .search = {.caseSensitive = caseSensitive,
                                                .leftSpan = left,
                                                .rightSpan = right,
                                                .buildMatrix = true},
                                     .blockBytes = blockBytes};
          // The places heard beside the engine's own list.
          testing::RecordingReceiver placesHeard(true);
          HitListReceiver kept = engine.keeper(settings.search);
          ReceiverPair both(placesHeard, kept);
          settings.receiver = &both;
          settings.fileLoaded = [&](const TQuery& loaded) {
            heard.push_back({loaded.CurrentFile, loaded.FirstLine, loaded.Lines.toStrings()});
          };
          const SearchRunResult result =
              runSearch(engine, paths, expr, settings, gauge ? progress : noProgress());
          if (failsToLoad) {
            EXPECT_EQ(Status::Code::kIoError, result.status.code());
          } else {
            EXPECT_EQ(expected.status.code(), result.status.code());
          }
          ASSERT_EQ(expected.hits.size(), engine.Hits.size());
          for (std::size_t h = 0; h < expected.hits.size(); ++h) {
            ASSERT_EQ(expected.hits[h], engine.Hits[h].record()) << "hit " << h;
            ASSERT_EQ(expected.matrix[h], engine.WordMatrix[h]) << "matrix " << h;
          }
          std::vector<std::size_t> places;
          for (const HitPlace& place : placesHeard.places) {
            places.push_back(place.line);
          }
          EXPECT_EQ(expectedLines, places);
          // The hook heard every line of every file read, in order, once.
          std::vector<std::vector<std::string>> joined;
          for (const Heard& part : heard) {
            if (part.firstLine == 0) {
              joined.emplace_back();
            }
            ASSERT_FALSE(joined.empty());
            ASSERT_EQ(joined.back().size(), part.firstLine);
            joined.back().insert(joined.back().end(), part.lines.begin(), part.lines.end());
          }
          if (expected.status.isOk()) {
            EXPECT_EQ(fileLines, joined);
          }
          if (gauge && !failsToLoad && expected.status.isOk()) {
            std::vector<std::string> ranges;
            for (const auto& lines : fileLines) {
              ranges.push_back("range " + std::to_string(lines.size()));
            }
            std::vector<std::string> heardRanges;
            for (const std::string& event : progress.events) {
              if (event.rfind("range", 0) == 0) {
                heardRanges.push_back(event);
              }
            }
            EXPECT_EQ(ranges, heardRanges);
          }
          EXPECT_TRUE(engine.Lines.empty());

          SearchRunResult handedResult;
          const std::vector<TResultStr> handed = handedOn(
              paths, expr,
              {.sepClass = sepClass,
               .search = {.caseSensitive = caseSensitive, .leftSpan = left, .rightSpan = right},
               .blockBytes = blockBytes},
              handedResult);
          EXPECT_EQ(result.status.code(), handedResult.status.code());
          ASSERT_EQ(expected.hits.size(), handed.size());
          for (std::size_t h = 0; h < expected.hits.size(); ++h) {
            ASSERT_EQ(expected.hits[h], handed[h]) << "handed hit " << h;
          }
        }
      }
    }
  }
};

TEST_F(CorpusPassTest, FilesAndBlocksEqualReference) {
  testing::TempDir dir;
  for (const Corpus& corpus : {taggedUtf8(), taggedGbk(), rawUtf8()}) {
    setActiveCodePage(corpus.cp);
    SCOPED_TRACE(corpus.name);
    std::vector<std::string> paths;
    for (unsigned seed = 0; seed < 12; ++seed) {
      paths.push_back(dir.write(std::string(corpus.name) + "-" + std::to_string(seed) + ".txt",
                                generateContent(corpus, 20 + seed, 3 + 7 * seed)));
    }
    // One larger file with lines longer than a block, and a file of one
    // line without an end.
    std::string big = generateContent(corpus, 3, 900);
    std::string crowded;
    for (int k = 0; k < 300; ++k) {
      crowded += corpus.words[static_cast<std::size_t>(k) % corpus.words.size()] + " ";
    }
    big.insert(big.size() / 2, crowded + "\r\n");
    big += crowded;
    paths.insert(paths.begin() + 5, dir.write(std::string(corpus.name) + "-big.txt", big));
    paths.insert(paths.begin() + 2, dir.write(std::string(corpus.name) + "-empty.txt", ""));
    paths.push_back(dir.write(std::string(corpus.name) + "-last.txt", corpus.words[2]));
    expectReferencePass(paths, corpus.sepClass,
                        {"cat_NN1", "\\S+_JJ \\S+_NN1", "\\S+", "(?<=the_AT )\\S+", "cat", "##_##"},
                        {61, std::size_t{1} << 20});
  }
}

// A folder of many small files, searched in batches of many files each,
// with empty files, a file of several blocks and then an unreadable one
// among them.
TEST_F(CorpusPassTest, ManySmallFilesInBatchesEqualReference) {
  testing::TempDir dir;
  const Corpus corpus = taggedUtf8();
  std::vector<std::string> paths;
  for (unsigned seed = 0; seed < 400; ++seed) {
    const std::string name = "s" + std::to_string(seed) + ".txt";
    paths.push_back(dir.write(name, seed % 23 == 0 ? std::string()
                                    : seed == 250  ? generateContent(corpus, seed, 300)
                                                   : generateContent(corpus, seed, 1 + seed % 3)));
  }
  expectReferencePass(paths, corpus.sepClass, {"cat_NN1", "\\S+_JJ \\S+_NN1", "\\S+"},
                      {61, std::size_t{1} << 20});
  paths.insert(paths.begin() + 300, dir.path() + "/missing.txt");
  expectReferencePass(paths, corpus.sepClass, {"cat_NN1"}, {61, std::size_t{1} << 20});
}

// After the wrapper's "(", an expression that begins with ? or * opens a
// group of another kind (or a verb): every shortcut must read it so.
TEST_F(CorpusPassTest, GroupSyntaxLedExpressionsEqualReference) {
  testing::TempDir dir;
  const struct {
    Corpus corpus;
    std::vector<std::string> expressions;
  } cases[] = {
      {taggedUtf8(),
       {"?:the_AT", "?:cat_NN1|dog_NN1", "?#c)(\\S+_NN1", "?=\\S+_AT)(\\S+", "?!the_AT)(\\S+_AT1?",
        "?i:THE_AT", "?<n>cat_NN1", "?'n'\\S+_NN1", "?P<n>the_AT \\S+", "?>\\S+_JJ",
        "?|cat_NN1|(dog)_NN1", "*atomic:the_AT \\S+", "*pla:the_AT)(\\S+", "(?<n>cat)_NN1"}},
      {rawUtf8(), {"?:the", "?<w>\\w+", "?i:HE", "*atomic:cat"}},
  };
  for (const auto& [corpus, expressions] : cases) {
    setActiveCodePage(corpus.cp);
    SCOPED_TRACE(corpus.name);
    std::vector<std::string> paths;
    for (unsigned seed = 0; seed < 4; ++seed) {
      paths.push_back(dir.write(std::string(corpus.name) + "-" + std::to_string(seed) + ".txt",
                                generateContent(corpus, 60 + seed, 20 + 40 * seed)));
    }
    expectReferencePass(paths, corpus.sepClass, expressions, {61, std::size_t{1} << 20});
  }
}

// The character before a quantifier may be absent: in UTF-8 it is the whole
// character, in GBK (read as bytes) its last byte. A brace that is no
// quantifier is a character, and an alternative after it still counts.
TEST_F(CorpusPassTest, QuantifiedCharactersAndBracesEqualReference) {
  testing::TempDir dir;
  const struct {
    Corpus corpus;
    std::vector<std::string> expressions;
  } cases[] = {
      {taggedUtf8(),
       {"the_AT\xc3\xa9?", "cat\xc3\xa9*_NN1", "the_AT\xe4\xb8\xad{0,2}", "caf\xc3\xa9{|",
        "cat_NN1{|x", "the_AT{,2}|dog_NN1", "cat_NN1{2|the_AT"}},
      {taggedGbk(),
       {"\x9c\x9c{|" /* found by the search fuzzer */, "\xd6\xd0{|", "\xd6\xd0\xce\xc4?_NN1",
        "\xb0\xa1{|", "\xce\xc4{x|cat_NN1", "the_AT\xb0\xa1?"}},
  };
  for (const auto& [corpus, expressions] : cases) {
    setActiveCodePage(corpus.cp);
    SCOPED_TRACE(corpus.name);
    std::vector<std::string> paths;
    for (unsigned seed = 0; seed < 3; ++seed) {
      paths.push_back(dir.write(std::string(corpus.name) + "-" + std::to_string(seed) + ".txt",
                                generateContent(corpus, 70 + seed, 30 + 40 * seed) + "\n\n"));
    }
    expectReferencePass(paths, corpus.sepClass, expressions, {61, std::size_t{1} << 20});
  }
}

TEST_F(CorpusPassTest, ALoadErrorInAMiddleFileStopsThere) {
  testing::TempDir dir;
  const Corpus corpus = taggedUtf8();
  std::vector<std::string> paths;
  for (unsigned seed = 0; seed < 9; ++seed) {
    paths.push_back(dir.write("f" + std::to_string(seed) + ".txt",
                              generateContent(corpus, 40 + seed, 30 + seed)));
  }
  paths.insert(paths.begin() + 4, dir.path() + "/missing.txt");
  expectReferencePass(paths, corpus.sepClass, {"cat_NN1", "\\S+"}, {61, std::size_t{1} << 20});
}

// A limit reached in a middle file ends the run with the same message and
// the same hits before it, whatever the workers and blocks.
TEST_F(CorpusPassTest, ALimitInAMiddleFileIsTheOneThreadsFirst) {
  testing::TempDir dir;
  std::vector<std::string> paths;
  for (int n = 0; n < 10; ++n) {
    std::string content = "aab c_D\n";
    if (n == 6) {
      content += "aab c_D\n" + std::string(5000, 'a') + "c b\naab c_D\n";
    }
    paths.push_back(dir.write("f" + std::to_string(n) + ".txt", content));
  }
  const auto run = [&](unsigned workers, std::size_t blockBytes, bool gauge) {
    setWorkerBudget(workers);
    TQuery engine;
    testing::RecordingProgress progress;
    const SearchRunResult result = runSearch(
        engine, paths, "(a+)+b",
        {.sepClass = "[_]", .search = {.leftSpan = 0, .rightSpan = 1}, .blockBytes = blockBytes},
        gauge ? progress : noProgress());
    std::string out = result.status.message();
    for (const TResultStr& hit : engine.Hits.records()) {
      out += "|" + hit.FileName + ":" + hit.Center;
    }
    // Handed on block by block, the same hits before the same limit.
    SearchRunResult handedResult;
    std::string handed;
    for (const TResultStr& hit : handedOn(paths, "(a+)+b",
                                          {.sepClass = "[_]",
                                          .search = {.leftSpan = 0, .rightSpan = 1},
                                          .blockBytes = blockBytes},
                                          handedResult)) {
      handed += "|" + hit.FileName + ":" + hit.Center;
    }
    EXPECT_EQ(out, handedResult.status.message() + handed);
    return out;
  };
  const std::string alone = run(1, std::size_t{1} << 20, false);
  EXPECT_NE(std::string::npos, alone.find("\"f6.txt\", line 3")) << alone;
  for (const unsigned workers : {1u, 2u, 7u}) {
    for (const std::size_t blockBytes :
         {std::size_t{4}, std::size_t{10}, std::size_t{1000}, std::size_t{1} << 20}) {
      for (const bool gauge : {false, true}) {
        EXPECT_EQ(alone, run(workers, blockBytes, gauge)) << workers << " " << blockBytes;
      }
    }
  }
}

}  // namespace
}  // namespace velmora
