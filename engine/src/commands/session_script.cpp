/*
 * Turns the results saved in a session into a bash script that runs their command lines again and
 * compares the new files with the recorded digests. The caller supplies the merged corpus print
 * and its folder, which sessionCorpusPrint and sessionCorpusFolder can work out from the results.
 * sessionScript then joins fixed shell parts with generated lines: options, corpus check,
 * commands, output check, verdict. That order matters, since each part uses variables and
 * functions that earlier ones set. writeSessionScript puts the text on disk and makes it
 * executable.
 */
#include "velmora/commands/session_script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "velmora/code_page.h"
#include "velmora/commands/command_line.h"
#include "velmora/text_file.h"
#include "velmora/version.h"

namespace velmora {
namespace {

// Trailing slashes go first, so "/a/b/" gives "b"; a path of nothing but slashes gives an empty
// name.
std::string baseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for a word bash takes as it stands when it is an argument. An empty word is refused because
// without quotes it would vanish from the command line.
bool isPlainWord(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '/' || c == ',' || c == '+' || c == ':' || c == '=' ||
           c == '@' || c == '%';
  });
}

// Text for single quotes: valid UTF-8 with no control byte.
bool isQuotableText(const std::string& word) {
  // Tab and newline count as control bytes here, so a word that holds one goes to dollarQuote
  // instead.
  return isValidUtf8(word) && std::none_of(word.begin(), word.end(),
                                           [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// The bytes of word in $'...', each byte that is not printable text escaped.
std::string dollarQuote(const std::string& word) {
  std::string quoted = "$'";
  for (std::size_t at = 0; at < word.size();) {
    const auto byte = static_cast<unsigned char>(word[at]);
    // A character of several bytes is copied whole. A byte from 0x80 up that stands alone has
    // length 1 and ends in the last branch, as an escape.
    const std::size_t length = byte < 0x80 ? 1 : charLength(CodePage::Utf8, word, at);
    if (length > 1) {
      quoted += word.substr(at, length);
    } else if (byte == '\\' || byte == '\'') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
    } else if (byte == '\t') {
      quoted += "\\t";
    } else if (byte == '\n') {
      quoted += "\\n";
    } else if (byte >= 0x20 && byte < 0x7f) {
      quoted += static_cast<char>(byte);
    } else {
      // Two hex digits are written each time, since bash reads at most two after \x: byte 0x1b
      // before a "c" becomes \x1bc and is still read as two bytes.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      quoted += escape;
    }
    at += length;
  }
  quoted += '\'';
  return quoted;
}

// Text for a comment: as it is when it is printable, else as its word.
std::string commentText(const std::string& text) {
  // A newline left in the text would end the comment and let bash run what follows it as a
  // command; the quoted form stays on one line.
  return isQuotableText(text) ? text : dollarQuote(text);
}

// The lines of the script's head, each after "# ".
std::string commentLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line.empty() ? "#\n" : "# " + line + "\n";
  }
  return text;
}

// The shell's functions and the checks around the results' lines.
// The options. $corpus, set before to the recorded corpus folder ("" for
// "/"), takes the folder --corpus names, without its trailing "/".
constexpr const char* kOptions = R"sh(
if [ $# -lt 1 ] || [ -z "$1" ]; then
  echo "usage: bash $0 OUTPUT-FOLDER [--force] [--corpus DIR]" >&2
  exit 2
fi
out=$1
shift
force=0
corpus_given=0
while [ $# -gt 0 ]; do
  case $1 in
    --force) force=1 ;;
    --corpus)
      if [ $# -lt 2 ]; then echo "--corpus needs a folder" >&2; exit 2; fi
      corpus=$2 corpus_given=1
      shift
      ;;
    --corpus=*) corpus=${1#--corpus=} corpus_given=1 ;;
    *) printf 'unknown option: %q\n' "$1" >&2; exit 2 ;;
  esac
  shift
done
if [ "$corpus_given" = 1 ] && [ ! -d "$corpus" ]; then
  printf 'no corpus folder: %q\n' "$corpus" >&2
  exit 2
fi
while [ "${corpus%/}" != "$corpus" ]; do corpus=${corpus%/}; done
cli=${VELMORA_CLI:-velmora-cli}
if ! command -v -- "$cli" >/dev/null 2>&1; then
  printf 'velmora-cli not found (%q): put it on PATH or name it in VELMORA_CLI\n' "$cli" >&2
  exit 2
fi

# The SHA-256 of a file, read from standard input so that no name is escaped.
digest() {
  local sum
  sum=$(sha256sum < "$1") || return 1
  printf '%s' "${sum%% *}"
}

)sh";

// The size is compared before the digest, so a file of another length is not hashed. Differences
// are collected, not acted on, so that the verdict can list them together.
constexpr const char* kCorpusCheck = R"sh(changed=()
corpus_file() {  # PATH SIZE SHA256
  if [ ! -f "$1" ] || [ "$(stat -c %s -- "$1")" != "$2" ] || [ "$(digest "$1")" != "$3" ]; then
    changed+=("$1")
  fi
}
)sh";

// Must follow the last corpus_file line. It stops before the output folder is made unless --force
// was given. run_to and run_into note a failed command's name and let the script go on to the next
// one.
constexpr const char* kCorpusVerdict = R"sh(if [ ${#changed[@]} -gt 0 ]; then
  echo "These corpus files are missing or differ from the ones the session read:" >&2
  for file in "${changed[@]}"; do printf '  %q\n' "$file" >&2; done
  if [ "$force" = 0 ]; then
    echo "Nothing was run. Run the script with --force to rebuild the results all the same." >&2
    exit 1
  fi
  echo "Going on (--force)." >&2
fi

mkdir -p -- "$out" || exit 1
failed=()
skipped=()
# NAME COMMAND...: the command's standard output is the file NAME.
run_to() {
  local name=$1
  shift
  "$@" > "$out/$name" || failed+=("$name")
}
# NAME COMMAND...: the command writes its files into the folder NAME.
run_into() {
  local name=$1
  shift
  "$@" > /dev/null || failed+=("$name")
}
)sh";

// A file that was never made counts as differing, the same as one with another digest.
constexpr const char* kOutputCheck = R"sh(
differ=()
expect() {  # NAME SHA256
  if [ ! -f "$out/$1" ] || [ "$(digest "$out/$1")" != "$2" ]; then
    differ+=("$1")
  fi
}
)sh";

// Failed commands and differing files set the exit status to 1; skipped results are listed but
// leave it at 0.
constexpr const char* kVerdict = R"sh(
status=0
if [ ${#skipped[@]} -gt 0 ]; then
  echo "Not rebuilt (no command line makes them):"
  for name in "${skipped[@]}"; do printf '  %q\n' "$name"; done
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "These commands failed:" >&2
  for name in "${failed[@]}"; do printf '  %q\n' "$name" >&2; done
  status=1
fi
if [ ${#differ[@]} -gt 0 ]; then
  echo "These files differ from the ones the session saved:" >&2
  for name in "${differ[@]}"; do printf '  %q\n' "$name" >&2; done
  status=1
fi
if [ "$status" = 0 ]; then
  echo "Every rebuilt file is byte for byte the one the session saved."
fi
exit "$status"
)sh";

// The recorded corpus folder as the script's $corpus starts: "" for "/".
std::string corpusPrefix(const std::string& folder) {
  // The paths put after $corpus begin with a slash, so "/" must become empty: "/a.txt" would
  // otherwise turn into "//a.txt".
  return folder == "/" ? std::string() : folder;
}

// A word for path that names the same file under $corpus: the recorded
// folder's part replaced by "$corpus" when path lies in it, else path.
std::string corpusWord(const std::string& path, const std::string& folder) {
  if (folder.empty()) {
    return scriptWord(path);
  }
  const std::string prefix = corpusPrefix(folder);
  if (path == folder) {
    // With the folder "/" $corpus starts empty, so a slash is added to keep the word from being
    // empty.
    return prefix.empty() ? "\"$corpus\"/" : "\"$corpus\"";
  }
  // The character after the prefix must be a slash: with the folder /data/c, /data/c/a.txt becomes
  // "$corpus"/a.txt, while /data/c2/a.txt stays as it is.
  if (path.size() > prefix.size() + 1 && path.compare(0, prefix.size(), prefix) == 0 &&
      path[prefix.size()] == '/') {
    return "\"$corpus\"" + scriptWord(path.substr(prefix.size()));
  }
  return scriptWord(path);
}

}  // namespace

// Picks the plainest form that keeps the word's bytes: bare, then shellQuote, then $'...' for
// control bytes and invalid UTF-8.
std::string scriptWord(const std::string& word) {
  if (isPlainWord(word)) {
    return word;
  }
  if (!isQuotableText(word)) {
    return dollarQuote(word);
  }
  return shellQuote(word);
}

// Gives one entry per path, in the order the paths were first met but with the size and digest met
// last: A, B and then a changed A give the changed A, then B.
std::vector<CorpusFilePrint> sessionCorpusPrint(const std::vector<SavedResult>& results) {
  std::vector<CorpusFilePrint> print;
  std::map<std::string, std::size_t> at;
  for (const SavedResult& result : results) {
    for (const CorpusFilePrint& file : result.corpus) {
      const auto [place, added] = at.emplace(file.path, print.size());
      if (added) {
        print.push_back(file);
      } else {
        print[place->second] = file;
      }
    }
  }
  return print;
}

// Finds the deepest folder that holds all the files. The folder keeps its trailing slash while it
// is compared, so that /data/c/ does not match a file in /data/c2.
std::string sessionCorpusFolder(const std::vector<CorpusFilePrint>& print) {
  if (print.empty()) {
    return {};
  }
  // A path without a slash makes rfind return npos, and npos + 1 is 0, so the folder starts out
  // empty.
  std::string folder = print.front().path.substr(0, print.front().path.rfind('/') + 1);
  for (const CorpusFilePrint& file : print) {
    while (!folder.empty() && file.path.compare(0, folder.size(), folder) != 0) {
      // The search starts just before the trailing slash, which takes off one level: "/a/b/" has 5
      // characters, the slash found from index 3 is at 2, and "/a/" is left.
      folder.erase(folder.rfind('/', folder.size() - 2) + 1);
    }
  }
  // The root keeps its slash, as without it the folder would look like none at all.
  if (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  return folder;
}

// Gives names[i] for results[i]: the name of its output folder if it has one, else that of its
// first file.
std::vector<std::string> sessionOutputNames(const std::vector<SavedResult>& results) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SavedResult& result = results[i];
    std::string name = !result.outFolder.empty() ? baseName(result.outFolder)
                       : !result.files.empty()   ? baseName(result.files.front().path)
                                                 : std::string();
    // "." and ".." would lead to the output folder itself or its parent. These, empty names and
    // names already taken get the result's number in front: a second "a.txt" at index 1 becomes
    // "2-a.txt", and a result without a name there "2-result".
    if (name.empty() || name == "." || name == ".." || name == "/" || taken.count(name) != 0) {
      name = std::to_string(i + 1) + "-" + (name.empty() || name == "/" ? "result" : name);
    }
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

// The names are worked out once and used both for the commands and for the expect lines, so each
// check looks where its command wrote.
std::string sessionScript(const SessionScriptInput& input) {
  const std::vector<std::string> names = sessionOutputNames(input.results);
  std::string script = "#!/usr/bin/env bash\n";
  std::vector<std::string> head = {
      std::string("Velmora ") + kVersion + ": session script written " + input.date + ".",
  };
  head.push_back("It rebuilds the " + std::to_string(input.results.size()) +
                 " result(s) saved in the session" +
                 (input.sessionStarted.empty() ? "" : " started " + input.sessionStarted) +
                 ", from the corpus folder");
  head.push_back("  " + commentText(input.corpusFolder));
  head.insert(head.end(),
              {"", "Usage: bash SCRIPT OUTPUT-FOLDER [--force] [--corpus DIR]",
               "  OUTPUT-FOLDER  where the results are written again, under their saved names",
               "  --force        go on when corpus files differ from the ones the session read",
               "  --corpus DIR   the corpus is in DIR: the files of the folder above under the",
               "                 same names relative to it (their fingerprint is checked alike)",
               "velmora-cli is $VELMORA_CLI when set, else the one found on PATH. The corpus is",
               "checked first; each rebuilt file's SHA-256 is compared with the saved one last."});
  script += commentLines(head);
  // The script sets -u but not -e: a failing command must not end it, as failures are gathered for
  // the verdict. The corpus variable has to be set before the options, which may replace it.
  script += "\nset -u\ncorpus=" + scriptWord(corpusPrefix(input.corpusFolder)) + "\n";
  script += kOptions;
  script += std::string("printf 'Velmora %s session script of %s\\n' ") + scriptWord(kVersion) +
            " " + scriptWord(input.date) + "\n";
  // An empty $corpus stands for the root and is printed as "/"; when no folder was recorded, an
  // empty word is printed instead.
  script += "printf 'Corpus folder: %q\\n' " +
            (input.corpusFolder.empty() ? scriptWord("") : std::string("\"${corpus:-/}\"")) +
            "\n\n";

  script += "# The corpus as the session read it: each file's size and SHA-256.\n";
  script += kCorpusCheck;
  for (const CorpusFilePrint& file : input.print) {
    script += "corpus_file " + corpusWord(file.path, input.corpusFolder) + " " +
              std::to_string(file.size) + " " + scriptWord(file.sha256) + "\n";
  }
  script += kCorpusVerdict;

  script += "\n# The saved results, in the order saved.\n";
  for (std::size_t i = 0; i < input.results.size(); ++i) {
    const SavedResult& result = input.results[i];
    const std::string name = scriptWord(names[i]);
    std::string saved;
    for (const SavedFile& file : result.files) {
      saved += (saved.empty() ? "" : ", ") + commentText(file.path);
    }
    script += "\n# " + std::to_string(i + 1) + ". " + commentText(result.page) + ", saved " +
              commentText(result.time) + (saved.empty() ? "" : " as " + saved) + "\n";
    // Without arguments there is nothing to run, so the name goes to the skipped list; the loop
    // over the expect lines passes over the same results.
    if (result.arguments.empty()) {
      script += "# Not rebuilt: " + commentText(result.refusal) + "\n";
      script += "skipped+=(" + name + ")\n";
      continue;
    }
    const bool intoFolder = !result.outFolder.empty();
    std::string line = intoFolder ? "run_into " : "run_to ";
    line += name + " \"$cli\"";
    // Arguments from this index on are rewritten to follow --corpus; those before it keep their
    // recorded text, apart from the output folder.
    const std::size_t paths = corpusPathsStart(result.arguments);
    for (std::size_t at = 0; at < result.arguments.size(); ++at) {
      const std::string& argument = result.arguments[at];
      line += ' ';
      if (at >= paths) {
        line += corpusWord(argument, input.corpusFolder);
      } else if (intoFolder && argument == "--out=" + result.outFolder) {
        // An argument that is exactly the recorded folder is pointed at the new one:
        // --out=/tmp/kwic becomes "--out=$out/"kwic. The name is already quoted for the shell, so
        // it stands outside the quotes.
        line += "\"--out=$out/\"" + name;
      } else {
        line += scriptWord(argument);
      }
    }
    script += line + "\n";
  }

  script += kOutputCheck;
  // The digests are compared after the last command has run, so a difference in one result does
  // not keep the others from being rebuilt.
  for (std::size_t i = 0; i < input.results.size(); ++i) {
    const SavedResult& result = input.results[i];
    if (result.arguments.empty()) {
      continue;
    }
    for (const SavedFile& file : result.files) {
      // A result written from standard output is checked under its own name; a file of a folder
      // result under that folder, such as kwic/a.txt for /tmp/kwic/a.txt.
      const std::string name =
          result.outFolder.empty() ? names[i] : names[i] + "/" + baseName(file.path);
      // No digest could equal an empty one, so an expect line here would report a difference every
      // time; a note is written in its place.
      if (file.sha256.empty()) {
        script += "# " + commentText(name) + ": no digest was recorded (not a regular file)\n";
      } else {
        script += "expect " + scriptWord(name) + " " + file.sha256 + "\n";
      }
    }
  }
  script += kVerdict;
  return script;
}

Status writeSessionScript(const std::string& path, const std::string& script) {
  if (Status status = writeFileAtomically(path, script, WriteTarget::kUserOutput); !status.isOk()) {
    return status;
  }
  struct stat info {};
  // The mode is changed for a regular file alone, so a device or pipe given as the path keeps its
  // own. A stat that fails is passed over, as the script has been written by then.
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    // Executable for whoever may read it.
    const mode_t execute = (info.st_mode & 0444) >> 2;
    // Shifting the read bits right by 2 puts them on the execute bits of the same class: 0644
    // gives 0111 and so 0755, and 0600 gives 0700. The mask 07777 drops the file type, which
    // st_mode also holds.
    if (::chmod(path.c_str(), (info.st_mode & 07777) | execute) != 0) {
      return Status::ioError("Cannot make file \"" + path + "\" executable. " +
                             std::strerror(errno));
    }
  }
  return Status();
}

}  // namespace velmora
