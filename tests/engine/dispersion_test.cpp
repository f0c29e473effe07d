// The dispersion figures: the measures against worked examples, the token
// offsets gathered beside the search against a literal count, and the plot.
#include "velmora/dispersion.h"

#include <gtest/gtest.h>

#include <random>

#include "reference_tokens.h"
#include "temp_dir.h"
#include "velmora/code_page.h"
#include "velmora/commands/dispersion_run.h"
#include "velmora/commands/search_run.h"
#include "velmora/dispersion_plot.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

// Worked by hand. With tokens t = (100, 100, 200), T = 400, and hits
// f = (2, 0, 2), F = 4: DP = 0.5 * (|.5 - .25| + |0 - .25| + |.5 - .5|) =
// 0.25; the rates p = (.02, 0, .01) have mean .01 and population sd
// sqrt(2e-4 / 3) = .008165, so V = .8165 and D = 1 - .8165 / sqrt(2) =
// .42265. All hits in the largest of (100, 200, 700): DP = 0.5 * (.1 + .2 +
// .3) = 0.3, the most it can be when that file is 0.7 of the corpus is 0.9.
TEST(MeasureDispersion, WorkedExamples) {
  struct Case {
    const char* what;
    std::vector<PartSize> parts;
    std::size_t filesWithHits;
    double perMillion;
    std::optional<double> d;
    std::optional<double> dp;
  };
  const Case cases[] = {
      {"even spread over unequal files", {{100, 1}, {200, 2}, {700, 7}}, 3, 10000, 1.0, 0.0},
      {"all in the largest file", {{100, 0}, {200, 0}, {700, 10}}, 1, 10000, 0.0, 0.3},
      {"all in the smallest file", {{100, 10}, {200, 0}, {700, 0}}, 1, 10000, 0.0, 0.9},
      {"mixed", {{100, 2}, {100, 0}, {200, 2}}, 2, 10000, 0.4226497, 0.25},
      {"an empty file counts for range only", {{100, 1}, {0, 0}, {100, 1}}, 2, 10000, 1.0, 0.0},
      {"one file: no D", {{50, 5}}, 1, 100000, std::nullopt, 0.0},
      {"no hits: neither", {{50, 0}, {50, 0}}, 0, 0, std::nullopt, std::nullopt},
      {"no files", {}, 0, 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const DispersionMeasures m = measureDispersion(c.parts);
    EXPECT_EQ(c.parts.size(), m.files) << c.what;
    EXPECT_EQ(c.filesWithHits, m.filesWithHits) << c.what;
    EXPECT_NEAR(c.perMillion, m.perMillion, 1e-9) << c.what;
    ASSERT_EQ(c.d.has_value(), m.juillandD.has_value()) << c.what;
    if (c.d) {
      EXPECT_NEAR(*c.d, *m.juillandD, 1e-6) << c.what;
    }
    ASSERT_EQ(c.dp.has_value(), m.griesDP.has_value()) << c.what;
    if (c.dp) {
      EXPECT_NEAR(*c.dp, *m.griesDP, 1e-12) << c.what;
    }
    // The same DP from the parts that hold hits alone, named in reverse.
    std::vector<std::uint64_t> tokens;
    std::vector<PartHits> held;
    for (std::size_t k = 0; k < c.parts.size(); ++k) {
      tokens.push_back(c.parts[k].tokens);
      if (c.parts[k].hits > 0) {
        held.insert(held.begin(), {static_cast<std::uint32_t>(k), c.parts[k].hits});
      }
    }
    const std::optional<double> sparse = griesDPOfParts(tokens, m.tokens, held);
    ASSERT_EQ(c.dp.has_value(), sparse.has_value()) << c.what;
    if (c.dp) {
      EXPECT_NEAR(*c.dp, *sparse, 1e-12) << c.what;
    }
  }
}

// DPnorm divides DP by its largest value, 1 - the smallest file's share:
// with shares (.1, .2, .7) that is .9, so all hits in the smallest file give
// 1 and the "mixed" case of above (DP .25, smallest share .25) 1/3. k counts
// the files that hold tokens, which D is taken over.
TEST(MeasureDispersion, NormalisedDPAndTheParts) {
  struct Case {
    std::vector<PartSize> parts;
    std::optional<double> dpNorm;
    std::size_t k;
  };
  const Case cases[] = {
      {{{100, 10}, {200, 0}, {700, 0}}, 1.0, 3},
      {{{100, 0}, {200, 0}, {700, 10}}, 0.3 / 0.9, 3},
      {{{100, 2}, {100, 0}, {200, 2}}, 0.25 / 0.75, 3},
      {{{100, 1}, {0, 0}, {100, 1}}, 0.0, 2},
      {{{50, 5}, {0, 0}}, std::nullopt, 1},
      {{{50, 0}, {50, 0}}, std::nullopt, 2},
  };
  for (const Case& c : cases) {
    const DispersionMeasures m = measureDispersion(c.parts);
    EXPECT_EQ(c.k, m.juillandParts);
    ASSERT_EQ(c.dpNorm.has_value(), m.griesDPnorm.has_value());
    if (c.dpNorm) {
      EXPECT_NEAR(*c.dpNorm, *m.griesDPnorm, 1e-12);
    }
  }
}

TEST(DispersionTable, FileLinesThenTotals) {
  std::vector<FileDispersion> files(2);
  files[0] = {.name = "a\tb.txt", .tokens = 100, .offsets = {10, 60}, .firstHit = 0};
  files[1] = {.name = "c.txt", .tokens = 300, .offsets = {}, .firstHit = 2};
  EXPECT_EQ(
      "a\\tb.txt\t100\t2\t20000.00\n"
      "c.txt\t300\t0\t0.00\n"
      "Total\t400\t2\t5000.00\t1/2\t0.0000\t0.7500\t1.0000\t2\n",
      dispersionTable(files, measureDispersion(files)));
}

// The sixteen-byte count against the literal one, across chunk edges and
// past the 255 chunks its byte counters hold: the vertical tab and NUL are
// token bytes, not blanks.
TEST(CountTokens, AgreesWithTheLiteralCount) {
  std::mt19937 random(3);
  const char bytes[] = {' ', '\t', '\n', '\r', '\f', '\v', '\0', 'a', '\xff', '_'};
  for (int round = 0; round < 4000; ++round) {
    std::string text(round % 50 == 0 ? 4000 + random() % 9000 : random() % 70, ' ');
    for (char& c : text) {
      c = bytes[random() % sizeof bytes];
    }
    ASSERT_EQ(reference::countTokens(text), countTokens(text)) << ::testing::PrintToString(text);
  }
  EXPECT_EQ(3u, countTokens(" a  bb\tc "));
  std::string everyOther;
  for (int i = 0; i < 10000; ++i) {
    everyOther += "a ";
  }
  EXPECT_EQ(10000u, countTokens(everyOther));
  EXPECT_EQ(1u, countTokens(std::string(9000, 'x')));
}

DispersionRunResult runOn(const std::vector<std::string>& paths, const std::string& expr,
                          const std::string& sepClass = "[_]") {
  TQuery engine;
  return runDispersion(engine, paths, expr, sepClass, QuerySettings{});
}

// Header lines hold no tokens; a TAB separates them as a space does; the
// offset is that of the node's first token; several hits on one line each
// get their own.
TEST(DispersionRun, OffsetsCountTheTokensBeforeEachNode) {
  testing::TempDir dir;
  const std::string a = dir.write("a.txt",
                                  "<text id=1> x_NN x_NN\n"
                                  "  the_AT x_NN\tof_IO\n"
                                  "\n"
                                  "x_NN\tand_CC the_AT x_NN\n");
  const std::string b = dir.write("b.txt", "no_AT hit_NN here_RL\n");
  const DispersionRunResult result = runOn({a, b}, "the_AT x_NN");
  ASSERT_TRUE(result.search.status.isOk());
  ASSERT_EQ(2u, result.files.size());
  EXPECT_EQ("a.txt", result.files[0].name);
  EXPECT_EQ(7u, result.files[0].tokens);
  EXPECT_EQ((std::vector<std::uint64_t>{0, 5}), result.files[0].offsets);
  EXPECT_EQ(3u, result.files[1].tokens);
  EXPECT_EQ(2u, result.files[1].firstHit);
  EXPECT_EQ(1u, result.measures.filesWithHits);

  const DispersionRunResult single = runOn({a}, "x_NN");
  EXPECT_EQ((std::vector<std::uint64_t>{1, 3, 6}), single.files[0].offsets);
}

// Raw lines are counted as they are searched: after the normaliser.
TEST(DispersionRun, RawTokensAreThoseOfTheNormalisedLine) {
  testing::TempDir dir;
  const std::string a = dir.write("a.txt", "well, don't x here\n<p> x\nx.\n");
  const DispersionRunResult result = runOn({a}, "\\bx\\b", "");
  ASSERT_EQ(1u, result.files.size());
  // well , do not x here | x .
  EXPECT_EQ(8u, result.files[0].tokens);
  EXPECT_EQ((std::vector<std::uint64_t>{4, 6}), result.files[0].offsets);
}

// A file long enough to be searched in blocks side by side gives the offsets
// a literal count of its tokens gives, whatever the number of workers.
TEST(DispersionRun, BlockSearchKeepsTheLiteralOffsets) {
  std::mt19937 random(7);
  const char* words[] = {"x_NN", "a_AT", "b_VV0", "c_JJ"};
  const char* blanks[] = {" ", "\t", " "};
  std::string text;
  std::vector<std::uint64_t> expected;
  std::uint64_t tokens = 0;
  for (int line = 0; line < 12000; ++line) {
    if (random() % 50 == 0) {
      text += "<s n=" + std::to_string(line) + ">\n";
      continue;
    }
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) {
      const char* word = words[random() % 4];
      if (std::string_view(word) == "x_NN") {
        expected.push_back(tokens);
      }
      text += (k == 0 ? "" : blanks[random() % 3]);
      text += word;
      ++tokens;
    }
    text += "\n";
  }
  testing::TempDir dir;
  const std::string path = dir.write("long.txt", text);
  const unsigned saved = workerBudget();
  for (const unsigned workers : {1u, 4u}) {
    setWorkerBudget(workers);
    const DispersionRunResult result = runOn({path}, "x_NN");
    ASSERT_EQ(1u, result.files.size());
    EXPECT_EQ(tokens, result.files[0].tokens) << workers;
    EXPECT_EQ(expected, result.files[0].offsets) << workers;
  }
  // Read in blocks, each file is heard block by block: the same figures,
  // and a second file starts afresh.
  for (const unsigned workers : {1u, 4u}) {
    for (const std::size_t blockBytes :
         {std::size_t{997}, std::size_t{100000}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, blocks of " + std::to_string(blockBytes));
      setWorkerBudget(workers);
      DispersionCollector collector;
      SearchRunSettings settings{.sepClass = "[_]", .blockBytes = blockBytes};
      settings.receiver = &collector;
      settings.fileLoaded = [&](const TQuery& engine) { collector.fileLoaded(engine); };
      TQuery engine;
      ASSERT_TRUE(runSearch(engine, {path, path}, "x_NN", settings).status.isOk());
      const std::vector<FileDispersion> files = collector.take();
      ASSERT_EQ(2u, files.size());
      for (const FileDispersion& file : files) {
        EXPECT_EQ(tokens, file.tokens);
        EXPECT_EQ(expected, file.offsets);
      }
      EXPECT_EQ(expected.size(), files[1].firstHit);
    }
  }
  setWorkerBudget(saved);
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

std::vector<FileDispersion> plotFiles() {
  std::vector<FileDispersion> files(3);
  files[0] = {.name = "one.txt", .tokens = 1000, .offsets = {0, 250, 500, 999}, .firstHit = 0};
  files[1] = {.name = "none.txt", .tokens = 500, .offsets = {}, .firstHit = 4};
  files[2] = {.name = "two.txt", .tokens = 10, .offsets = {5}, .firstHit = 4};
  return files;
}

TEST(DispersionPlot, OneTickPerHitAndClicksFindThem) {
  const std::vector<FileDispersion> files = plotFiles();
  const PlotScene scene = buildDispersionPlot(files, measureDispersion(files), {});
  ASSERT_EQ(3u, scene.rows.size());
  const std::string svg = dispersionSvg(scene, "Liberation Sans");
  const std::size_t ticksAt = svg.find("<g class=\"ticks\">");
  const std::size_t ticksEnd = svg.find("</g>", ticksAt);
  EXPECT_EQ(5u, occurrences(svg.substr(ticksAt, ticksEnd - ticksAt), "<line "));

  const PlotRow& first = scene.rows[0];
  const double middle = first.y + first.height / 2;
  EXPECT_EQ(2u, hitAt(scene, files, first.x + first.width / 2, middle));
  EXPECT_EQ(3u, hitAt(scene, files, first.x + first.width, middle));
  EXPECT_EQ(std::nullopt, hitAt(scene, files, first.x + first.width * 0.37, middle));
  const PlotRow& third = scene.rows[2];
  EXPECT_EQ(4u, hitAt(scene, files, third.x + third.width / 2, third.y + 1));
  EXPECT_EQ(std::nullopt, hitAt(scene, files, first.x, third.y + 40));

  const PlotScene hidden =
      buildDispersionPlot(files, measureDispersion(files), {.showEmptyFiles = false});
  ASSERT_EQ(2u, hidden.rows.size());
  EXPECT_EQ(2u, hidden.rows[1].file);
  EXPECT_LT(hidden.height, scene.height);
}

// Millions of hits make at most one tick per pixel column of a bar.
TEST(DispersionPlot, TicksAreBinnedPerPixel) {
  std::vector<FileDispersion> files(1);
  files[0] = {.name = "big.txt", .tokens = 3'000'000, .offsets = {}, .firstHit = 0};
  for (std::uint64_t k = 0; k < 3'000'000; k += 2) {
    files[0].offsets.push_back(k);
  }
  const PlotScene scene = buildDispersionPlot(files, measureDispersion(files), {.width = 800});
  std::size_t ticks = 0;
  for (const PlotLine& line : scene.lines) {
    ticks += static_cast<std::size_t>(line.tick);
  }
  EXPECT_EQ(static_cast<std::size_t>(scene.rows[0].width), ticks);
}

// Names and titles cannot break the SVG's markup.
TEST(DispersionPlot, TextsAreEscaped) {
  std::vector<FileDispersion> files(1);
  files[0] = {.name = "a<&>\"b.txt", .tokens = 10, .offsets = {1}, .firstHit = 0};
  const std::string svg = dispersionSvg(
      buildDispersionPlot(files, measureDispersion(files), {.title = "x_NN <b>"}), "F");
  EXPECT_NE(std::string::npos, svg.find("a&lt;&amp;&gt;&quot;b.txt"));
  EXPECT_NE(std::string::npos, svg.find("x_NN &lt;b&gt;"));

  // The SVG is UTF-8 whatever the code page: a GBK name is converted, and a
  // byte that is no UTF-8 character becomes U+FFFD.
  files[0].name = "\xd6\xd0.txt";  // 中 in GBK
  setActiveCodePage(CodePage::Gbk);
  const std::string gbk =
      dispersionSvg(buildDispersionPlot(files, measureDispersion(files), {}), "F");
  setActiveCodePage(CodePage::Utf8);
  EXPECT_NE(std::string::npos, gbk.find(">\xe4\xb8\xad.txt<"));
  const std::string invalid =
      dispersionSvg(buildDispersionPlot(files, measureDispersion(files), {}), "F");
  EXPECT_EQ(std::string::npos, invalid.find("\xd6\xd0"));
}

}  // namespace
}  // namespace velmora
