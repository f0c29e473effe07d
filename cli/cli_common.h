// What every velmora-cli command shares: the common options, the corpus
// PATH rules, usage errors and the exit codes.
#pragma once

#include <CLI/CLI.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/commands/search_run.h"

namespace velmora::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a corpus file unreadable, an output unwritable
inline constexpr int kExitUsage = 2;

// A usage error found after parsing (bad value, forbidden combination).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure that ends the command with exit 1 (main reports its message).
class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommonOptions {
  bool raw = false;                     // Default: tagged data
  std::vector<std::string> separators;  // Default: one entry, "_"
  std::string encoding = "utf-8";
  int left = 5;
  int right = 5;
  bool caseSensitive = false;
  std::string filter;
  int threads = -1;    // Default: -1, not given: the machine's cores
  std::string memory;  // Default: "", not given: VELMORA_MEMORY or a quarter of the memory
  std::string temp;    // Default: "", not given: TMPDIR or /tmp
  std::vector<std::string> paths;

  std::string separatorClass() const;
};

// Adds an option that takes a whole number written in decimal digits only
// ("", "0x2", "-1", "+3", " 5" are usage errors, reported as CLI11's own).
CLI::Option* addCountOption(CLI::App& command, const std::string& name, int& target,
                            const std::string& description);

// A decimal number: an optional sign, digits, an optional "." and digits
// ("3", "-0.5", ".5"); nan, inf, hex and exponents are refused. Throws
// UsageError naming option.
long double parseDecimalNumber(std::string_view option, const std::string& text);

// The stop expression of --stoplist FILE (the default one when path is
// empty), read and checked before anything is created. Throws CommandFailure.
std::string stopExpressionOf(const std::string& path, bool useStopList);

// Adds the options common to every command (not the positionals).
void addCommonOptions(CLI::App& command, CommonOptions& options);

// Checks the common options after parsing and sets the program's code page.
// Throws UsageError.
void validateCommonOptions(const CommonOptions& options);

// "--literal" and "--pos" act as the window's two boxes, where checking one
// unchecks the other: of the two, the one given last on the command line wins.
void applyLastShortcutForm(const CLI::App& command, bool& literal, bool& pos);

// Refuses the named options together with --raw: their controls are disabled
// for raw data. Throws UsageError.
void rejectWithRaw(const CLI::App& command, const CommonOptions& options,
                   std::initializer_list<const char*> names);

// Every PATH as the list of files to search: a file stands for itself, a
// folder for its entries as the corpus selection lists them, checked by the
// filter. A folder that cannot be listed is reported like an unreadable file:
// its path is kept, and the search fails on it in its turn. A filter that
// reaches a match limit on a name throws CommandFailure.
std::vector<std::string> resolveCorpus(const CommonOptions& options);

// Parses arguments (those after the program's name) as app.parse(argc, argv)
// would, except that "--name=" gives the option name an empty value (CLI11
// takes the next argument instead). Throws CLI::ParseError.
void parseArguments(CLI::App& app, const std::vector<std::string>& arguments);

// arguments with every "--name=" of an option that takes values split into
// "--name" and "", which CLI11 reads as the empty value the user wrote.
// Arguments after "--", and those an option takes as its values, stay.
std::vector<std::string> withEmptyValuesSplit(const CLI::App& app,
                                              const std::vector<std::string>& arguments);

// Splits "A,B,C" at commas.
std::vector<std::string> splitList(const std::string& text);

// The exit code of a command once its standard output is flushed: a command
// that succeeded fails with kExitFailure (and says so) when its output could
// not be written, e.g. to a full disk or /dev/full.
int checkStandardOutput(int exitCode);

// Reports a failure on standard error: "velmora-cli: MESSAGE".
void reportError(const std::string& message);

// Warns on standard error that EXPR did not compile, when it did not: the run
// goes on and finds no hits.
void warnIfPatternInvalid(bool patternInvalid, const std::string& patternError);

}  // namespace velmora::cli
