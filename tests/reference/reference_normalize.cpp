#include "reference_normalize.h"

#include <array>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora::reference {
namespace {

struct AsciiRule {
  std::string_view pattern;
  std::string_view replacement;
  bool anyCase;
};

// A rule whose pattern is one non-ASCII character, given by its code point;
// the replacement may start with one too (the degree sign of A10, A11).
struct WideRule {
  char32_t pattern;
  char32_t replacementLead;  // 0: none
  std::string_view replacement;
};

constexpr std::array<WideRule, 11> kStageA = {{
    {0x2014, 0, " --- "},   // em dash
    {0xFF1B, 0, " ; "},     // full-width semicolon
    {0xFFE1, 0, "L"},       // full-width pound sign
    {0x00A7, 0, "??"},      // section sign
    {0x203B, 0, "??"},      // reference mark
    {0xFF20, 0, "@"},       // full-width commercial at
    {0xFF06, 0, "&"},       // full-width ampersand
    {0xFF03, 0, "#"},       // full-width number sign
    {0xFFE5, 0, "Y"},       // full-width yen sign
    {0x2103, 0x00B0, "C"},  // degree Celsius
    {0x2109, 0x00B0, "F"},  // degree Fahrenheit
}};

constexpr std::array<AsciiRule, 20> kStageB = {{
    {"\t", " ", false},
    {".", " . ", false},
    {"\"", " \" ", false},
    {",", " , ", false},
    {"!", " ! ", false},
    {";", " ; ", false},
    {":", " : ", false},
    {"?", " ? ", false},
    {"(", " ( ", false},
    {")", " ) ", false},
    {"@", " @ ", false},
    {"&", " & ", false},
    {"won't", " will not ", true},
    {"n't", " not ", true},
    {"'ll", " will ", true},
    {"'ve", " have ", true},
    {"'re", " are ", true},
    {"'m", " am ", true},
    {"'", " ' ", false},
    {"o ' clock", "o'clock", true},
}};

constexpr std::array<WideRule, 14> kStageCWide = {{
    {0xFF1A, 0, " : "},   // full-width colon
    {0x2018, 0, " ' "},   // left single quotation mark
    {0x201C, 0, " \" "},  // left double quotation mark
    {0x201D, 0, " \" "},  // right double quotation mark
    {0x2019, 0, " ' "},   // right single quotation mark
    {0xFF0C, 0, " , "},   // full-width comma
    {0x3002, 0, " . "},   // ideographic full stop
    {0xFF1F, 0, " ? "},   // full-width question mark
    {0x3001, 0, " , "},   // ideographic comma
    {0xFF01, 0, " ! "},   // full-width exclamation mark
    {0xFF08, 0, " ( "},   // full-width left parenthesis
    {0xFF09, 0, " ) "},   // full-width right parenthesis
    {0x3010, 0, " [ "},   // left black lenticular bracket
    {0x3011, 0, " ] "},   // right black lenticular bracket
}};

constexpr std::array<AsciiRule, 3> kStageCSpaces = {{
    {"  ", " ", false},
    {"   ", " ", false},
    {"  ", " ", false},
}};

struct EncodedRule {
  std::string pattern;
  std::string replacement;
};

// The wide rules' byte forms in one code page, built once per code page.
std::vector<EncodedRule> encode(CodePage cp, const WideRule* rules, std::size_t count) {
  std::vector<EncodedRule> out;
  for (std::size_t k = 0; k < count; ++k) {
    const WideRule& rule = rules[k];
    std::string replacement;
    if (rule.replacementLead != 0) {
      replacement = encodeCodePoint(cp, rule.replacementLead);
    }
    replacement += rule.replacement;
    out.push_back({encodeCodePoint(cp, rule.pattern), std::move(replacement)});
  }
  return out;
}

struct EncodedRules {
  std::vector<EncodedRule> stageA;
  std::vector<EncodedRule> stageC;
};

const EncodedRules& rulesFor(CodePage cp) {
  static const EncodedRules utf8{encode(CodePage::Utf8, kStageA.data(), kStageA.size()),
                                 encode(CodePage::Utf8, kStageCWide.data(), kStageCWide.size())};
  static const EncodedRules gbk{encode(CodePage::Gbk, kStageA.data(), kStageA.size()),
                                encode(CodePage::Gbk, kStageCWide.data(), kStageCWide.size())};
  return cp == CodePage::Gbk ? gbk : utf8;
}

void applyEncoded(std::string& text, const std::vector<EncodedRule>& rules, CodePage cp) {
  for (const auto& rule : rules) {
    if (!rule.pattern.empty() && text.find(rule.pattern) != std::string::npos) {
      text = replaceAll(text, rule.pattern, rule.replacement, cp);
    }
  }
}

template <std::size_t N>
void applyAscii(std::string& text, const std::array<AsciiRule, N>& rules, CodePage cp) {
  for (const auto& rule : rules) {
    // A rule whose first byte does not occur cannot match: skip its pass.
    if (!rule.anyCase && text.find(rule.pattern[0]) == std::string::npos) {
      continue;
    }
    text = replaceAll(text, rule.pattern, rule.replacement, cp, rule.anyCase);
  }
}

}  // namespace

std::string referenceSpacePunctuation(std::string_view text) {
  std::string out(text);
  applyAscii(out, kStageB, activeCodePage());
  return out;
}

std::string referenceNormalizeRaw(std::string_view text) {
  const CodePage cp = activeCodePage();
  const EncodedRules& rules = rulesFor(cp);
  std::string out(text);
  applyEncoded(out, rules.stageA, cp);
  applyAscii(out, kStageB, cp);
  applyEncoded(out, rules.stageC, cp);
  applyAscii(out, kStageCSpaces, cp);
  return out;
}

}  // namespace velmora::reference
