// velmora-reference-query: the literal reference search over corpus files,
// printed exactly as `velmora-cli query --format hits` prints the engine's
// hits (FileName TAB Left TAB Center TAB Right LF), so that the benchmark can
// time the two and compare their output byte for byte.
//
//   velmora-reference-query [--raw] [--sep TEXT]... [--encoding utf-8|gbk]
//       [--left N] [--right N] [--case] [--literal|--pos] [--filter REGEX] EXPR PATH...
//
// The expression goes through the same preparation as the CLI's; folders
// are listed by the same corpus rules. Each file is read whole, searched,
// and its hits are written before the next file is read.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reference_search.h"
#include "velmora/code_page.h"
#include "velmora/commands/corpus.h"
#include "velmora/commands/search_run.h"
#include "velmora/hit_record.h"
#include "velmora/text.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace {

using namespace velmora;

struct Options {
  bool raw = false;                     // Default: tagged data
  std::vector<std::string> separators;  // Default: one entry, "_"
  std::string encoding = "utf-8";
  int left = 5;
  int right = 5;
  bool caseSensitive = false;
  ExpressionSettings expression;  // --literal / --pos; the last one given wins
  std::string filter;
  std::string expr;
  std::vector<std::string> paths;
};

[[noreturn]] void usage(const std::string& message) {
  std::fprintf(stderr,
               "velmora-reference-query: %s\n"
               "usage: velmora-reference-query [--raw] [--sep TEXT]... [--encoding utf-8|gbk]\n"
               "       [--left N] [--right N] [--case] [--literal|--pos] [--filter REGEX]\n"
               "       EXPR PATH...\n",
               message.c_str());
  std::exit(2);
}

int parseSpan(std::string_view text) {
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 15) {
    usage("a span is a number from 0 to 15, not '" + std::string(text) + "'");
  }
  return value;
}

Options parseOptions(int argc, char** argv) {
  Options o;
  std::vector<std::string> positionals;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage(std::string(arg) + " needs a value");
      }
      return argv[++i];
    };
    if (arg == "--raw") {
      o.raw = true;
    } else if (arg == "--case") {
      o.caseSensitive = true;
    } else if (arg == "--literal") {
      o.expression.literal = true;
      o.expression.pos = false;
    } else if (arg == "--pos") {
      o.expression.pos = true;
      o.expression.literal = false;
    } else if (arg == "--sep") {
      o.separators.push_back(value());
      if (o.separators.back().empty()) {
        usage("--sep needs a non-empty text");
      }
    } else if (arg == "--encoding") {
      o.encoding = value();
    } else if (arg == "--left") {
      o.left = parseSpan(value());
    } else if (arg == "--right") {
      o.right = parseSpan(value());
    } else if (arg == "--filter") {
      o.filter = value();
    } else if (arg.size() > 1 && arg.starts_with("-") && positionals.empty()) {
      usage("unknown option " + std::string(arg));
    } else {
      positionals.emplace_back(arg);
    }
  }
  if (positionals.size() < 2) {
    usage("EXPR and at least one PATH are required");
  }
  o.expr = positionals.front();
  o.paths.assign(positionals.begin() + 1, positionals.end());
  if (trim(o.expr).empty()) {
    usage("EXPR must not be empty");
  }
  return o;
}

// A file PATH stands for itself; a folder for its checked entries.
std::vector<std::string> corpusFiles(const Options& o) {
  std::vector<std::string> files;
  if (!resolveCorpusPaths(o.paths, o.filter, files).isOk()) {
    usage("--filter does not compile");
  }
  return files;
}

void writeHits(const TArrResultStr& hits) {
  std::string out;
  for (const TResultStr& hit : hits) {
    appendHitRecord(
        {.Left = hit.Left, .Center = hit.Center, .Right = hit.Right, .FileName = hit.FileName},
        out);
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  CodePage cp;
  if (!parseCodePage(o.encoding, cp)) {
    usage("--encoding must be utf-8 or gbk");
  }
  setActiveCodePage(cp);
  const std::string sepClass = separatorClassOf(o.raw, o.separators);
  const std::string expr = prepareExpression(o.expr, o.expression, sepClass, o.left, o.right);

  for (const auto& path : corpusFiles(o)) {
    TextLines lines;
    const Status loaded = readTextLines(path, cp, lines);
    if (!loaded.isOk()) {
      std::fflush(stdout);
      std::fprintf(stderr, "velmora-reference-query: %s\n", loaded.message().c_str());
      return 1;
    }
    const reference::ReferenceResult result = reference::referenceSearch(
        lines.toStrings(), baseName(path), sepClass, expr, o.caseSensitive, o.left, o.right, false);
    writeHits(result.hits);
    if (!result.status.isOk()) {
      std::fflush(stdout);
      std::fprintf(stderr, "velmora-reference-query: %s\n", result.status.message().c_str());
      return 1;
    }
  }
  std::fflush(stdout);
  return 0;
}
