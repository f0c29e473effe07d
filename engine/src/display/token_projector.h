// ProjectTokens for many texts under one separator class: a plain scan where
// it is sure to agree with the regular expression, ProjectTokens elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace velmora::detail {

class TokenProjector {
 public:
  explicit TokenProjector(std::string_view sepClass);

  // out := ProjectTokens(text, sepClass, mode). out's storage is reused.
  void project(std::string_view text, std::string_view mode, std::string& out) const;

 private:
  static constexpr std::size_t kMaxText = 512;

  bool projectFast(std::string_view text, std::string_view mode, std::string& out) const;
  void replaceWord(std::string_view w) const;
  void replacePos(std::string_view w) const;
  void replaceBoth(std::string_view w) const;

  // The first class character at or after from in w, or w.size().
  std::size_t nextSeparator(std::string_view w, std::size_t from) const;

  std::string m_sepClass;
  bool m_usable = false;
  bool m_class[256] = {};
  int m_classSize = 0;  // characters in the class; one is found by memchr
  char m_onlySeparator = 0;
  mutable std::string m_working;
  mutable std::string m_replaced;
};

}  // namespace velmora::detail
