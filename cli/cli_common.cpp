/*
 * Turns command-line text into checked values and failures into messages and exit codes.
 * addCommonOptions ties a CommonOptions to the parser, parseArguments fills it, and
 * validateCommonOptions then checks it and sets the program's code page, worker and memory budgets
 * and temporary folder. resolveCorpus belongs after that check, as it counts on a filter that
 * compiles. Bad input leaves as an exception: CLI::ValidationError while parsing, UsageError for
 * the checks after it, CommandFailure for a stop list or a filter that fails in use.
 */
#include "cli_common.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "velmora/commands/corpus.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/settings_files.h"
#include "velmora/matcher.h"
#include "velmora/memory_budget.h"
#include "velmora/text.h"
#include "velmora/tokens.h"
#include "velmora/worker_budget.h"

namespace velmora::cli {

// Computed anew from raw and separators at each call, so the class that validateCommonOptions
// checks is the one a command gets later, as long as neither field changes in between.
std::string CommonOptions::separatorClass() const {
  return separatorClassOf(raw, separators);
}

namespace {

// Compares with the ASCII digits, so the locale plays no part and a negative char is simply no
// digit, where std::isdigit would need a cast first.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

CLI::Option* addCountOption(CLI::App& command, const std::string& name, int& target,
                            const std::string& description) {
  // The callback keeps a reference to target and runs during the parse, so target must live until
  // then. It is written only after both checks pass: an option that is absent or refused leaves
  // the default in place.
  return command
      .add_option_function<std::string>(
          name,
          [&target, name](const std::string& text) {
            int value = 0;
            const char* end = text.data() + text.size();
            // from_chars alone would read "-1" as a number and stop quietly at the "x" of "0x2";
            // this test refuses both.
            const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
            const auto read = std::from_chars(text.data(), end, value);
            // Tested first so that "99999999999", all digits but above INT_MAX, gets the message
            // with the limit and not the one about digits.
            if (digits && read.ec == std::errc::result_out_of_range) {
              throw CLI::ValidationError(
                  name, text + " is out of range (at most " + std::to_string(INT_MAX) + ")");
            }
            if (!digits || read.ec != std::errc() || read.ptr != end) {
              throw CLI::ValidationError(
                  name, "takes a whole number in decimal digits, not '" + text + "'");
            }
            target = value;
          },
          description)
      ->type_name("N");
}

// Checks the form by hand because strtold also reads "nan", "inf", "0x1p3" and "1e3". Digits on
// both sides of the point go into one count, so "5." and ".5" pass and "." alone does not.
long double parseDecimalNumber(std::string_view option, const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    ++i;
  }
  std::size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) {
      ++digits;
    }
  }
  // "-0.5" ends with two digits and i at 4, the text's size, and passes. "1e3" stops at the "e"
  // with i at 1 of 3, and "" has no digit: both are refused.
  if (digits == 0 || i != text.size()) {
    throw UsageError(std::string(option) + " needs a decimal number, not '" + text + "'");
  }
  // The text is digits around one "." now, which strtold reads alike in every locale
  // that uses "." (velmora-cli keeps the C locale).
  return std::strtold(text.c_str(), nullptr);
}

std::string stopExpressionOf(const std::string& path, bool useStopList) {
  std::string expression(kDefaultStopList);
  if (!path.empty()) {
    if (Status status = ReadStopList(path, expression); !status.isOk()) {
      throw CommandFailure(status.message());
    }
  }
  // Runs for the built-in list as well as for one read from a file, so no expression is returned
  // unchecked.
  if (Status status = checkStopExpression(useStopList, expression); !status.isOk()) {
    throw CommandFailure(status.message());
  }
  return expression;
}

// The parser keeps references to the fields of options, so options must outlive the parse. The
// ranges named in the help texts are not enforced here; validateCommonOptions does that.
void addCommonOptions(CLI::App& command, CommonOptions& options) {
  command.add_flag("--raw", options.raw, "Untagged data: no separator, the class is empty");
  command.add_option("--sep", options.separators,
                     "A checked separator entry; repeat for several (default: _)");
  command.add_option("--encoding", options.encoding, "Code page: utf-8 or gbk (default utf-8)");
  addCountOption(command, "--left", options.left, "Left span, 0 to 15 (default 5)");
  addCountOption(command, "--right", options.right, "Right span, 0 to 15 (default 5)");
  command.add_flag("--case", options.caseSensitive, "Case-sensitive search and sort");
  command.add_option("--filter", options.filter,
                     "Check only the folder entries whose names this expression matches");
  // addCountOption refuses a sign, so a user cannot type the -1 that stands for "not given".
  addCountOption(command, "--threads", options.threads,
                 "Threads to work with, from 1 (default: the machine's cores)");
  command.add_option("--memory", options.memory,
                     "Memory to keep within, e.g. 4G or 512M (default: a quarter of the "
                     "machine's, at least 1G)");
  command.add_option("--temp", options.temp,
                     "Folder for what does not fit in memory (default: TMPDIR or /tmp)");
}

void validateCommonOptions(const CommonOptions& options) {
  CodePage cp;
  if (!parseCodePage(options.encoding, cp)) {
    throw UsageError("--encoding must be utf-8 or gbk, not '" + options.encoding + "'");
  }
  // Set before the checks below, so the separator class and the filter are checked with the chosen
  // code page active. A later throw does not set it back.
  setActiveCodePage(cp);
  for (const auto& sep : options.separators) {
    if (sep.empty()) {
      throw UsageError("--sep needs a non-empty text");
    }
  }
  // A set that makes no valid class would split no token: refused before
  // anything is read.
  if (const Status status = checkSeparatorClass(options.separatorClass()); !status.isOk()) {
    throw UsageError(status.message());
  }
  if (options.left < 0 || options.left > 15 || options.right < 0 || options.right > 15) {
    throw UsageError("--left and --right take a number from 0 to 15");
  }
  // This matcher is dropped again; compiling here makes a bad filter a usage error before any
  // folder is listed.
  if (!options.filter.empty()) {
    Matcher matcher;
    Status status = matcher.compile(trim(options.filter), {.caseInsensitive = true});
    if (!status.isOk()) {
      throw UsageError("--filter does not compile: " + status.message());
    }
  }
  if (options.paths.empty()) {
    throw UsageError("a PATH is required");
  }
  // -1 skips the block and leaves the worker budget alone, 0 is refused, and the cast to unsigned
  // therefore gets at least 1.
  if (options.threads >= 0) {
    if (options.threads < 1) {
      throw UsageError("--threads takes a number from 1");
    }
    setWorkerBudget(static_cast<unsigned>(options.threads));
  }
  if (!options.memory.empty()) {
    const std::optional<std::uint64_t> bytes = parseMemorySize(options.memory);
    if (!bytes) {
      throw UsageError("--memory takes a size such as 4G, 512M or 65536K");
    }
    setMemoryBudget(*bytes);
  }
  if (!options.temp.empty()) {
    std::error_code error;
    // With an error_code the call returns false instead of throwing, so a path that does not exist
    // ends in the same usage error as a plain file.
    if (!std::filesystem::is_directory(options.temp, error)) {
      throw UsageError("--temp names no folder: " + options.temp);
    }
    setTemporaryFolder(options.temp);
  }
}

void applyLastShortcutForm(const CLI::App& command, bool& literal, bool& pos) {
  const CLI::Option* literalOption = command.get_option("--literal");
  const CLI::Option* posOption = command.get_option("--pos");
  // Walks the parsed options from the last one back and stops at the first of the two: "--literal
  // --pos" gives literal false and pos true. With neither given, both flags keep their values. The
  // command must have both options, or get_option throws.
  for (auto it = command.parse_order().rbegin(); it != command.parse_order().rend(); ++it) {
    if (*it == literalOption || *it == posOption) {
      literal = *it == literalOption;
      pos = *it == posOption;
      return;
    }
  }
}

void rejectWithRaw(const CLI::App& command, const CommonOptions& options,
                   std::initializer_list<const char*> names) {
  if (!options.raw) {
    return;
  }
  for (const char* name : names) {
    // Counts uses on the command line, so an option is refused even when its value equals the
    // default.
    if (command.count(name) > 0) {
      throw UsageError(std::string(name) + " cannot be used with --raw");
    }
  }
}

std::vector<std::string> resolveCorpus(const CommonOptions& options) {
  std::vector<std::string> files;
  // validateCommonOptions has compiled the filter already; what is left is a
  // limit the filter reached on a name.
  const Status status = resolveCorpusPaths(options.paths, options.filter, files);
  if (!status.isOk()) {
    throw CommandFailure(status.message());
  }
  return files;
}

namespace {

// The values an option takes from the arguments after it: CLI11 eats at
// least this many, whatever they look like.
std::size_t valuesTaken(const CLI::Option& option) {
  // The smaller of the two counts is what CLI11 takes without looking. For an option of single
  // texts expecting two, that is min(1, 2) = 1. The max with 0 keeps a negative count from turning
  // into a huge size_t.
  return static_cast<std::size_t>(
      std::max(0, std::min(option.get_type_size_min(), option.get_items_expected_min())));
}

}  // namespace

std::vector<std::string> withEmptyValuesSplit(const CLI::App& app,
                                              const std::vector<std::string>& arguments) {
  std::vector<std::string> split;
  split.reserve(arguments.size());
  const CLI::App* command = &app;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      split.insert(split.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                   arguments.end());
      break;
    }
    // Only the first command name switches the option set; after that, an expression that happens
    // to equal a command's name is an ordinary argument.
    if (command == &app) {
      const std::vector<const CLI::App*> named = app.get_subcommands(
          [&argument](const CLI::App* sub) { return sub->check_name(argument); });
      if (!named.empty()) {
        command = named.front();
        split.push_back(argument);
        continue;
      }
    }
    const bool longOption = argument.size() > 2 && argument.compare(0, 2, "--") == 0;
    const std::size_t equals = longOption ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const CLI::Option* option = longOption ? command->get_option_no_throw(name) : nullptr;
    // Unknown options and flags go through unchanged, and CLI11 judges them.
    if (option == nullptr || option->get_items_expected_max() == 0) {
      split.push_back(argument);
      continue;
    }
    if (equals == std::string::npos) {
      // "--name VALUE...": the values are the option's, even when they look
      // like "--other=".
      const std::size_t end = std::min(arguments.size(), i + 1 + valuesTaken(*option));
      split.insert(split.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                   arguments.begin() + static_cast<std::ptrdiff_t>(end));
      // The loop's ++i then lands on end. With "--filter" at 3 and one value, end is 5 and i
      // becomes 4, so the value at 4 is never examined as an option.
      i = end - 1;
    } else if (equals + 1 == argument.size()) {
      // "--temp=" has its "=" at 6 and size 7, so it becomes "--temp" and "", which
      // rejectEmptyValues can then find.
      split.push_back(name);
      split.emplace_back();
    } else {
      split.push_back(argument);
    }
  }
  return split;
}

namespace {

// An option given an empty value: a usage error, as the commands keep ""
// for "not given" (an empty --modes would silently mean the default ones).
// Two empty values mean something: --filter, no filter, every name checked;
// --delete, the collocate with no characters (a tag whose word part is empty).
void rejectEmptyValues(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    // Positionals are skipped too, so an empty EXPR is left to the command's own check.
    if (!option->nonpositional() || option->check_name("--filter") ||
        option->check_name("--delete")) {
      continue;
    }
    const CLI::results_t& values = option->results();
    if (std::find(values.begin(), values.end(), std::string()) != values.end()) {
      throw CLI::ValidationError(option->get_name(), "needs a value, not an empty text");
    }
  }
  // Without a filter, get_subcommands returns just the commands named in this parse.
  for (const CLI::App* sub : command.get_subcommands()) {
    rejectEmptyValues(*sub);
  }
}

}  // namespace

void parseArguments(CLI::App& app, const std::vector<std::string>& arguments) {
  const std::vector<std::string> split = withEmptyValuesSplit(app, arguments);
  // CLI11 takes a vector of arguments last first.
  std::vector<std::string> reversed(split.rbegin(), split.rend());
  app.parse(reversed);
  // Needs the results of the parse, so the bound variables are already filled when this throws.
  rejectEmptyValues(app);
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // Gives one item more than there are commas: "a,,b" yields "a", "" and "b", and an empty text
    // yields one empty item.
    items.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return items;
}

int checkStandardOutput(int exitCode) {
  const bool flushed = std::fflush(stdout) == 0;
  // Saved at once, before another library call can change errno.
  const int error = errno;
  // ferror catches a write that failed earlier although this flush succeeded; errno may no longer
  // belong to that failure, so the message then gives no reason. An exit code that already tells
  // of a failure is kept.
  if ((!flushed || std::ferror(stdout) != 0) && exitCode == kExitOk) {
    reportError(std::string("cannot write the standard output") +
                (flushed ? "" : std::string(": ") + std::strerror(error)));
    return kExitFailure;
  }
  return exitCode;
}

void reportError(const std::string& message) {
  std::cerr << "velmora-cli: " << message << std::endl;
}

void warnIfPatternInvalid(bool patternInvalid, const std::string& patternError) {
  if (patternInvalid) {
    reportError("warning: the expression does not compile (" + patternError + "); no hits");
  }
}

}  // namespace velmora::cli
