// The manual pages and the bash completion stay true to the programs: every
// command and option that `velmora-cli --help` and each `velmora-cli
// COMMAND --help` list has its line in velmora-cli(1) and its word in the
// completion, and neither offers one the program lacks. A new option fails
// here by name until the page and the completion say it too.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "process.h"

namespace velmora {
namespace {

using Options = std::set<std::string>;

const std::string kPagePath = std::string(VELMORA_PACKAGING_DIR) + "/man/velmora-cli.1";
const std::string kCompletionPath = std::string(VELMORA_PACKAGING_DIR) + "/completion/velmora-cli";

std::string readText(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string help(const std::string& program, std::vector<std::string> args) {
  args.push_back("--help");
  const testing::ProcessResult result = testing::runProcess(program, args);
  EXPECT_EQ(0, result.exitCode) << result.err;
  return result.out;
}

// The names in the first column of a help section ("Options:" or
// "Subcommands:"), as CLI11 and Qt print it: "  -h,--help  Print...",
// "  -v, --version  Displays...", "  query  Keyword...".
Options helpColumn(const std::string& text, const std::string& section) {
  Options names;
  std::istringstream lines(text);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != ' ') {
      inside = line == section;
      continue;
    }
    if (!inside) {
      continue;
    }
    // The first column starts after two blanks; a wrapped description, further in.
    static const std::regex name(
        R"(^  (-{0,2}[A-Za-z][A-Za-z0-9-]*)(?:, ?(--[A-Za-z][A-Za-z0-9-]*))?)");
    std::smatch match;
    if (std::regex_search(line, match, name)) {
      names.insert(match[1]);
      if (match[2].matched) {
        names.insert(match[2]);
      }
    }
  }
  return names;
}

struct ManualPage {
  Options programOptions;                   // under OPTIONS
  Options commonOptions;                    // under COMMON OPTIONS
  std::map<std::string, Options> commands;  // .SS NAME under COMMANDS
};

// The options of a page are the tag lines of its .TP paragraphs, where a
// roff "\-" stands for a hyphen.
ManualPage readManualPage(const std::string& path) {
  ManualPage page;
  std::istringstream lines(readText(path));
  std::string line, section, command;
  bool tagLine = false;
  const std::regex option(R"((?:^|[\s"])(--?[A-Za-z][A-Za-z0-9-]*))");
  while (std::getline(lines, line)) {
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    if (line.rfind(".SH ", 0) == 0) {
      section = std::regex_replace(line.substr(4), std::regex("\""), "");
      command.clear();
    } else if (line.rfind(".SS ", 0) == 0 && section == "COMMANDS") {
      command = line.substr(4);
      page.commands[command];
    } else if (line == ".TP") {
      tagLine = true;
      continue;
    } else if (tagLine) {
      Options* target = section == "OPTIONS"          ? &page.programOptions
                        : section == "COMMON OPTIONS" ? &page.commonOptions
                        : !command.empty()            ? &page.commands[command]
                                                      : nullptr;
      for (std::sregex_iterator it(line.begin(), line.end(), option), end; target && it != end;
           ++it) {
        target->insert((*it)[1]);
      }
    }
    tagLine = false;
  }
  return page;
}

// The completion's word lists: local NAME="WORD...".
std::map<std::string, Options> readCompletion(const std::string& path) {
  std::map<std::string, Options> lists;
  const std::string text = readText(path);
  const std::regex list(R"re(local (\w+)="([^"]*)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it) {
    std::istringstream words((*it)[2].str());
    std::string word;
    while (words >> word) {
      lists[(*it)[1]].insert(word);
    }
  }
  return lists;
}

// Each name of the program's that the document lacks, and each the other way.
void expectSame(const Options& program, const std::string& programText, const Options& document,
                const std::string& documentText) {
  for (const std::string& name : program) {
    if (!document.count(name)) {
      ADD_FAILURE() << name << ": listed by " << programText << " but missing from "
                    << documentText;
    }
  }
  for (const std::string& name : document) {
    if (!program.count(name)) {
      ADD_FAILURE() << name << ": in " << documentText << " but not listed by " << programText;
    }
  }
}

Options unite(Options a, const Options& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The common options of the commands that read a corpus; merge, which
// reads partials, lists its few as its own.
Options commonOptionsOf(const std::string& command, const Options& common) {
  return command == "merge" ? Options{} : common;
}

TEST(ManualPageTest, HasEveryCommandAndOptionOfTheHelpAndNoOther) {
  const ManualPage page = readManualPage(kPagePath);
  const std::string top = help(VELMORA_CLI_PATH, {});
  const Options commands = helpColumn(top, "Subcommands:");
  ASSERT_FALSE(commands.empty()) << top;
  expectSame(helpColumn(top, "Options:"), "velmora-cli --help", page.programOptions,
             "velmora-cli.1, OPTIONS");

  Options pageCommands;
  for (const auto& [name, options] : page.commands) {
    pageCommands.insert(name);
  }
  expectSame(commands, "velmora-cli --help", pageCommands, "velmora-cli.1, COMMANDS (.SS lines)");
  for (const std::string& command : commands) {
    const Options options = helpColumn(help(VELMORA_CLI_PATH, {command}), "Options:");
    const auto own = page.commands.find(command);
    expectSame(options, "velmora-cli " + command + " --help",
               unite(commonOptionsOf(command, page.commonOptions),
                     own == page.commands.end() ? Options{} : own->second),
               "velmora-cli.1, COMMON OPTIONS and COMMANDS/" + command);
  }
}

TEST(CompletionTest, OffersEveryCommandAndOptionOfTheHelpAndNoOther) {
  auto lists = readCompletion(kCompletionPath);
  const std::string top = help(VELMORA_CLI_PATH, {});
  const Options commands = helpColumn(top, "Subcommands:");
  expectSame(commands, "velmora-cli --help", lists["commands"], "the completion's commands");
  expectSame(helpColumn(top, "Options:"), "velmora-cli --help", lists["top_options"],
             "the completion's top_options");
  for (const std::string& command : commands) {
    expectSame(
        helpColumn(help(VELMORA_CLI_PATH, {command}), "Options:"),
        "velmora-cli " + command + " --help",
        unite(commonOptionsOf(command, lists["common_options"]), lists[command + "_options"]),
        "the completion's common_options and " + command + "_options");
  }
}

#ifdef VELMORA_WINDOW_PATH
TEST(ManualPageTest, WindowPageHasTheWindowsOptions) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // the window prints its help without a display
  const ManualPage page = readManualPage(std::string(VELMORA_PACKAGING_DIR) + "/man/velmora.1");
  expectSame(helpColumn(help(VELMORA_WINDOW_PATH, {}), "Options:"), "velmora --help",
             page.programOptions, "velmora.1, OPTIONS");
}
#endif

}  // namespace
}  // namespace velmora
