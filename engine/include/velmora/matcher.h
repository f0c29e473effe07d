// The regular-expression wrapper: bytes in, spans out. The only unit that
// knows PCRE2. Syntax: Perl-like; "." matches every character; \w, \b, \s
// keep their ASCII meaning (\s is blank, TAB, LF, CR and form feed).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/status.h"

namespace velmora {

class Matcher {
 public:
  // At most this many capturing groups besides the whole match.
  static constexpr int kMaxGroups = 14;

  struct Options {
    bool caseInsensitive = false;          // Default: matching is case-sensitive
    CodePage codePage = activeCodePage();  // Default: the program's code page
    // Default: off; on, a match must begin at the search's start (from inside
    // a UTF-8 character: at the next character), whatever bytes follow.
    bool anchored = false;
  };

  Matcher();
  ~Matcher();
  Matcher(Matcher&&) noexcept;
  Matcher& operator=(Matcher&&) noexcept;

  // Compiles pattern once; on failure the matcher holds no pattern and the
  // status (kInvalidPattern) carries the engine's message. More than
  // kMaxGroups groups is refused as not compiling.
  Status compile(std::string_view pattern, const Options& options);
  bool isCompiled() const;
  // After a failed compile: the engine's text alone and the offset in the
  // pattern that it points at (npos when the group limit refused it).
  const std::string& errorText() const;
  std::size_t errorOffset() const;

  // Searches subject from byte offset start. True on a match; false when
  // there is none. A resource limit (match limit, stack, heap) is not "no
  // match": found is false and the returned status says which limit stopped it.
  // The subject must stay alive while the groups are read. In UTF-8 a
  // subject is checked for well-formed text when searched from 0; later
  // searches of the same unchanged subject reuse that check.
  Status search(std::string_view subject, std::size_t start, bool& found);

  // Tells the matcher whether subject is well-formed UTF-8, so that its
  // searches skip their own check (valid must be isValidUtf8(subject)).
  void assumeSubject(std::string_view subject, bool valid);

  // Groups of the last match; a group that took no part reads as empty text
  // at position npos with length 0.
  std::string_view group(int n) const;
  std::size_t groupPosition(int n) const;
  std::size_t groupLength(int n) const;
  // The highest-numbered group that took part in the last match (0: only
  // the whole match).
  int lastGroup() const;
  int groupCount() const;  // capturing groups in the pattern

  // Replaces every match by the literal replacement (no group references),
  // left to right, never rescanning inserted text; an empty match inserts
  // the replacement and the scan moves one character on.
  Status replaceAll(std::string_view subject, std::string_view replacement, std::string& out);
  // The pieces between the matches.
  Status split(std::string_view subject, std::vector<std::string>& pieces);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  template <typename OnMatch>
  Status forEachMatch(std::string_view subject, OnMatch&& onMatch);

  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Ok when pattern is one character class and nothing more: "[_/]" is, while
// "[\\]", "[^]" and "[z-a]" do not compile and "[a]b]" is a class and more.
// Otherwise kInvalidPattern with the reason.
Status checkCharacterClass(std::string_view pattern, CodePage codePage = activeCodePage());

}  // namespace velmora
