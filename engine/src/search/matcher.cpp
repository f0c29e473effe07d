#include "velmora/matcher.h"

#include <locale.h>
#include <pcre2.h>

#include <new>

namespace velmora {
namespace {

// A runaway expression must end within seconds, not hours: about 10^6
// backtracking steps per start position, a 1 MiB JIT stack, 256 MiB of heap.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr uint32_t kHeapLimitKiB = 256 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

// PCRE2's character tables for the C locale whatever locale the program runs
// in, with the vertical tab taken out of \s so that it means blank, TAB, LF,
// CR and form feed only.
const uint8_t* characterTables() {
  static const uint8_t* tables = [] {
    locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = uselocale(cLocale);
    auto* made = const_cast<uint8_t*>(pcre2_maketables(nullptr));
    uselocale(previous);
    freelocale(cLocale);
    constexpr std::size_t kCbitsOffset = 512;  // lcc and fcc come first
    constexpr std::size_t kCtypesOffset = 832;
    constexpr uint8_t kCtypeSpace = 0x01;
    constexpr unsigned kVerticalTab = 0x0B;
    made[kCbitsOffset + kVerticalTab / 8] &= static_cast<uint8_t>(~(1u << (kVerticalTab % 8)));
    made[kCtypesOffset + kVerticalTab] &= static_cast<uint8_t>(~kCtypeSpace);
    return made;
  }();
  return tables;
}

// pcre2_compile with the tables above: the one compile of every pattern.
// Null, with errorCode and errorOffset set, when the pattern is invalid;
// throws std::bad_alloc when no compile context can be made.
pcre2_code* compileWithTables(std::string_view pattern, uint32_t flags, int& errorCode,
                              PCRE2_SIZE& errorOffset) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) {
    throw std::bad_alloc();
  }
  pcre2_set_character_tables(context, characterTables());
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   flags, &errorCode, &errorOffset, context);
  pcre2_compile_context_free(context);
  return code;
}

std::string pcre2ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int len = pcre2_get_error_message(code, buffer, sizeof buffer);
  return len < 0
             ? "unknown error " + std::to_string(code)
             : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(len));
}

const char* limitName(int rc) {
  switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
      return "match limit";
    case PCRE2_ERROR_DEPTHLIMIT:
      return "depth limit";
    case PCRE2_ERROR_HEAPLIMIT:
      return "heap limit";
    case PCRE2_ERROR_JIT_STACKLIMIT:
      return "stack limit";
    case PCRE2_ERROR_NOMEMORY:
      return "memory limit";
    default:
      return nullptr;
  }
}

}  // namespace

struct Matcher::Impl {
  pcre2_code* code = nullptr;
  // UTF-8 only: the same pattern for subjects that are not well-formed
  // UTF-8, where invalid bytes never match. PCRE2's JIT mishandles such
  // patterns (it misses \S+ over valid non-ASCII text), so this one runs in
  // the interpreter and the JIT only ever sees well-formed subjects.
  pcre2_code* invalidUtfCode = nullptr;
  // The last subject checked for well-formed UTF-8; searches of the same
  // subject from later positions reuse the check made from position 0.
  const char* checkedData = nullptr;
  std::size_t checkedSize = 0;
  bool checkedValid = false;
  pcre2_match_data* matchData = nullptr;
  pcre2_match_context* matchContext = nullptr;
  pcre2_jit_stack* jitStack = nullptr;
  CodePage codePage = CodePage::Utf8;
  bool anchored = false;
  int groups = 0;
  int matchResult = 0;  // pcre2_match's result of the last search
  std::string_view subject;
  std::string errorText;  // of the last failed compile
  std::size_t errorOffset = Matcher::npos;

  ~Impl() { reset(); }

  void reset() {
    pcre2_match_data_free(matchData);
    pcre2_match_context_free(matchContext);
    pcre2_jit_stack_free(jitStack);
    pcre2_code_free(code);
    pcre2_code_free(invalidUtfCode);
    code = nullptr;
    invalidUtfCode = nullptr;
    checkedData = nullptr;
    checkedSize = 0;
    matchData = nullptr;
    matchContext = nullptr;
    jitStack = nullptr;
    groups = 0;
    matchResult = 0;
  }

  bool groupSet(int n) const {
    if (n < 0 || n >= matchResult) {
      return false;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(matchData);
    return ov[2 * n] != PCRE2_UNSET;
  }
};

Matcher::Matcher() : m_impl(std::make_unique<Impl>()) {}
Matcher::~Matcher() = default;
Matcher::Matcher(Matcher&&) noexcept = default;
Matcher& Matcher::operator=(Matcher&&) noexcept = default;

Status Matcher::compile(std::string_view pattern, const Options& options) {
  Impl& m = *m_impl;
  m.reset();
  m.errorText.clear();
  m.errorOffset = npos;
  m.codePage = options.codePage;
  m.anchored = options.anchored;
  uint32_t flags = PCRE2_DOTALL;
  if (options.caseInsensitive) {
    flags |= PCRE2_CASELESS;
  }
  if (options.anchored) {
    flags |= PCRE2_ANCHORED;  // at compile time, so that the JIT serves it
  }
  // In GBK the pattern runs on bytes; a (*UTF) typed by the user must not
  // switch modes.
  flags |= options.codePage == CodePage::Utf8 ? PCRE2_UTF : PCRE2_NEVER_UTF;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  m.code = compileWithTables(pattern, flags, errorCode, errorOffset);
  if (m.code == nullptr) {
    m.errorText = pcre2ErrorText(errorCode);
    m.errorOffset = errorOffset;
    return Status::invalidPattern(m.errorText + " at offset " + std::to_string(errorOffset));
  }
  uint32_t captures = 0;
  pcre2_pattern_info(m.code, PCRE2_INFO_CAPTURECOUNT, &captures);
  if (captures > static_cast<uint32_t>(kMaxGroups)) {
    m.reset();
    m.errorText = "too many groups (at most " + std::to_string(kMaxGroups) + ")";
    return Status::invalidPattern(m.errorText);
  }
  m.groups = static_cast<int>(captures);
  pcre2_jit_compile(m.code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter
  if (options.codePage == CodePage::Utf8) {
    try {
      m.invalidUtfCode =
          compileWithTables(pattern, flags | PCRE2_MATCH_INVALID_UTF, errorCode, errorOffset);
    } catch (...) {
      m.reset();
      throw;
    }
  }
  m.matchData = pcre2_match_data_create_from_pattern(m.code, nullptr);
  m.matchContext = pcre2_match_context_create(nullptr);
  if (m.matchData == nullptr || m.matchContext == nullptr) {
    // A matcher without them would crash at its first search.
    m.reset();
    throw std::bad_alloc();
  }
  pcre2_set_match_limit(m.matchContext, kMatchLimit);
  pcre2_set_depth_limit(m.matchContext, kDepthLimit);
  pcre2_set_heap_limit(m.matchContext, kHeapLimitKiB);
  m.jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
  if (m.jitStack != nullptr) {
    pcre2_jit_stack_assign(m.matchContext, nullptr, m.jitStack);
  }
  return Status::ok();
}

bool Matcher::isCompiled() const {
  return m_impl->code != nullptr;
}
const std::string& Matcher::errorText() const {
  return m_impl->errorText;
}
std::size_t Matcher::errorOffset() const {
  return m_impl->errorOffset;
}

Status Matcher::search(std::string_view subject, std::size_t start, bool& found) {
  Impl& m = *m_impl;
  found = false;
  m.matchResult = 0;
  m.subject = subject;
  if (m.code == nullptr || start > subject.size()) {
    return Status::ok();
  }
  const pcre2_code* code = m.code;
  uint32_t matchOptions = 0;
  // A start inside a UTF-8 character moves on to the next one.
  std::size_t characterStart = start;
  if (m.codePage == CodePage::Utf8) {
    while (characterStart < subject.size() &&
           (static_cast<unsigned char>(subject[characterStart]) & 0xC0) == 0x80) {
      ++characterStart;
    }
    if (start == 0 || subject.data() != m.checkedData || subject.size() != m.checkedSize) {
      m.checkedData = subject.data();
      m.checkedSize = subject.size();
      m.checkedValid = isValidUtf8(subject);
    }
    if (m.checkedValid) {
      start = characterStart;
      matchOptions = PCRE2_NO_UTF_CHECK;
    } else if (m.invalidUtfCode != nullptr) {
      code = m.invalidUtfCode;
    }
  }
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                             start, matchOptions, m.matchData, m.matchContext);
  if (rc >= 0) {
    // In a subject with invalid bytes PCRE2 moves an anchored start past
    // them to the next valid character; anchored means here or nowhere.
    // Where the match began, that is: \K moves only the reported start.
    if (m.anchored && pcre2_get_startchar(m.matchData) != characterStart) {
      return Status::ok();
    }
    m.matchResult = rc > 0 ? rc : 1;  // 0 (ovector too small) cannot happen here
    found = true;
    return Status::ok();
  }
  if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
    return Status::ok();
  }
  const char* limit = limitName(rc);
  return Status::resourceLimit(limit != nullptr ? std::string("the expression reached the ") +
                                                      limit + " (" + pcre2ErrorText(rc) + ")"
                                                : pcre2ErrorText(rc));
}

void Matcher::assumeSubject(std::string_view subject, bool valid) {
  m_impl->checkedData = subject.data();
  m_impl->checkedSize = subject.size();
  m_impl->checkedValid = valid;
}

std::string_view Matcher::group(int n) const {
  if (!m_impl->groupSet(n)) {
    return {};
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_impl->matchData);
  return m_impl->subject.substr(ov[2 * n], ov[2 * n + 1] - ov[2 * n]);
}

std::size_t Matcher::groupPosition(int n) const {
  if (!m_impl->groupSet(n)) {
    return npos;
  }
  return pcre2_get_ovector_pointer(m_impl->matchData)[2 * n];
}

std::size_t Matcher::groupLength(int n) const {
  return group(n).size();
}

int Matcher::lastGroup() const {
  // pcre2_match returns one more than the highest group that was set.
  return m_impl->matchResult > 0 ? m_impl->matchResult - 1 : 0;
}

int Matcher::groupCount() const {
  return m_impl->groups;
}

// Calls onMatch(begin, end) for every match from left to right; each search
// continues at the end of the previous match, or one character on after an
// empty one. Stops at the first failed search.
template <typename OnMatch>
Status Matcher::forEachMatch(std::string_view subject, OnMatch&& onMatch) {
  std::size_t pos = 0;
  while (pos <= subject.size()) {
    bool found = false;
    Status status = search(subject, pos, found);
    if (!status.isOk() || !found) {
      return status;
    }
    const std::size_t begin = groupPosition(0);
    const std::size_t end = begin + groupLength(0);
    onMatch(begin, end);
    if (end > begin) {
      pos = end;
    } else if (begin < subject.size()) {
      pos = begin + charLength(m_impl->codePage, subject, begin);
    } else {
      break;
    }
  }
  return Status::ok();
}

Status Matcher::replaceAll(std::string_view subject, std::string_view replacement,
                           std::string& out) {
  out.clear();
  out.reserve(subject.size());
  std::size_t copied = 0;
  Status status = forEachMatch(subject, [&](std::size_t begin, std::size_t end) {
    out.append(subject.substr(copied, begin - copied));
    out.append(replacement);
    copied = end;
  });
  if (status.isOk()) {
    out.append(subject.substr(copied));
  }
  return status;
}

Status Matcher::split(std::string_view subject, std::vector<std::string>& pieces) {
  pieces.clear();
  std::size_t pieceStart = 0;
  Status status = forEachMatch(subject, [&](std::size_t begin, std::size_t end) {
    if (end > begin) {  // an empty match splits nothing
      pieces.emplace_back(subject.substr(pieceStart, begin - pieceStart));
      pieceStart = end;
    }
  });
  pieces.emplace_back(subject.substr(pieceStart));
  return status;
}

// With automatic callouts PCRE2 marks every item of the compiled pattern with
// its place in the pattern text; one class is one item that spans the whole
// text, followed by the callout at the end.
Status checkCharacterClass(std::string_view pattern, CodePage codePage) {
  uint32_t flags = PCRE2_AUTO_CALLOUT | PCRE2_DOTALL;
  flags |= codePage == CodePage::Utf8 ? PCRE2_UTF | PCRE2_MATCH_INVALID_UTF : PCRE2_NEVER_UTF;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = compileWithTables(pattern, flags, errorCode, errorOffset);
  if (code == nullptr) {
    return Status::invalidPattern(pcre2ErrorText(errorCode) + " at offset " +
                                  std::to_string(errorOffset));
  }
  struct Items {
    std::size_t count = 0;
    std::size_t firstLength = 0;
  } items;
  pcre2_callout_enumerate(
      code,
      [](pcre2_callout_enumerate_block* block, void* data) {
        auto* seen = static_cast<Items*>(data);
        if (seen->count++ == 0) {
          seen->firstLength = block->pattern_position == 0 ? block->next_item_length : 0;
        }
        return 0;
      },
      &items);
  pcre2_code_free(code);
  const bool oneClass = pattern.size() > 2 && pattern.front() == '[' && items.count == 2 &&
                        items.firstLength == pattern.size();
  if (!oneClass) {
    return Status::invalidPattern("the class ends before the last \"]\"");
  }
  return Status::ok();
}

}  // namespace velmora
