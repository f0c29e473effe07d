#include "velmora/commands/tag_names.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

std::string namesOf(std::string_view typed, bool pos, std::string_view sepClass = "[_]") {
  std::string out;
  for (const NamedTag& tag : namedTags(typed, {.pos = pos}, sepClass)) {
    out += (out.empty() ? "" : " ") + tag.tag + (tag.whole ? "" : "*");
  }
  return out;
}

TEST(TagNames, TheExpressionNamesOnlyLiteralTags) {
  struct Case {
    const char* typed;
    bool pos;
    const char* names;  // "*": any tag that starts so would match
  } cases[] = {
      {"\\S+_NNZ", false, "NNZ*"},
      {"\\S+[_]VV0 \\S+[_]AT\\b", false, "VV0 AT"},
      {"house_NN1 of_IO", false, "NN1 IO*"},
      {"_NN1|_nn1|_NN2)", false, "NN1* NN2*"},  // once each, case ignored
      {"\\S+_NN1? \\S+_NN\\d \\S+_[A-Z]+ \\S+_(NN1|NN2)", false, ""},
      {"[^_]VVD [_A-Z]", false, ""},
      {"VV0 AT", true, "VV0 AT"},
      {"VV. AT1 ,", true, "AT1"},
      {"NN1 NN1", true, "NN1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesOf(c.typed, c.pos), c.names) << c.typed;
  }
  // Literal words and raw data name no tags.
  EXPECT_TRUE(namedTags("make_VV0", {.literal = true}, "[_]").empty());
  EXPECT_TRUE(namedTags("make_VV0", {}, "").empty());
  // Another separator: "/" names the tag, "_" is then a letter of the word.
  EXPECT_EQ(namesOf("the/DT old_NN", false, "[/]"), "DT");
}

std::string missingIn(std::string_view typed, std::string_view text, bool caseSensitive,
                      std::string_view sepClass = "[_]") {
  TagPresence presence(namedTags(typed, {}, sepClass), sepClass, caseSensitive);
  presence.noteText(text);
  return missingTagsMessage(presence.missingTags());
}

TEST(TagNames, TagsTheTextNeverHoldsAreNamedInTheMessage) {
  const std::string_view text = "the_AT house_NN1 was_VBDZ\nold_JJ houses_NN2 ._.\n";
  EXPECT_EQ(missingIn("\\S+_NNZ", text, false), "tag NNZ does not occur in the chosen files");
  EXPECT_EQ(missingIn("\\S+_NN1 \\S+_XX \\S+_YY", text, false),
            "tags XX, YY do not occur in the chosen files");
  // A whole tag needs the token to end; a prefix is enough where anything may follow.
  EXPECT_EQ(missingIn("\\S+_NN\\b", text, false), "tag NN does not occur in the chosen files");
  EXPECT_EQ(missingIn("\\S+_NN", text, false), "");
  EXPECT_EQ(missingIn("\\S+_VBDZ \\S+", text, false), "");  // at the line's end
  // Letter case counts as in the search.
  EXPECT_EQ(missingIn("\\S+_jj\\b", text, false), "");
  EXPECT_EQ(missingIn("\\S+_jj\\b", text, true), "tag jj does not occur in the chosen files");
}

TEST(TagNames, PresenceIsHeardBlockByBlock) {
  TagPresence presence(namedTags("AT NN1 VVD", {.pos = true}, "[_]"), "[_]", false);
  presence.noteText("the_AT dog_NN1");
  EXPECT_EQ(presence.missingTags(), std::vector<std::string>{"VVD"});
  presence.noteText("ran_VVD");
  EXPECT_TRUE(presence.missingTags().empty());
  EXPECT_EQ(missingTagsMessage({}), "");
}

TEST(TagNames, TheTagsOfATextAreThoseAfterEachTokensLastSeparator) {
  const std::string_view text =
      "<text id=\"a_B\">\n"
      "e_mail_NN1 the_AT ,_, ._.\tdog_NN1\r\n"
      "  running_VVG 3_MC\n";
  EXPECT_EQ(tagsOfText(text, "[_]"), (std::vector<std::string>{"AT", "MC", "NN1", "VVG"}));
  EXPECT_TRUE(tagsOfText(text, "").empty());
}

}  // namespace
}  // namespace velmora
