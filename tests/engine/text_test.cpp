#include "velmora/text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <utility>

#include "reference_text.h"
#include "temp_dir.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

TEST(Trim, RemovesEveryByteUpTo32AtBothEndsOnly) {
  EXPECT_EQ("a b", trim(" \t\r\n\x01 a b \x1f\x20"));
  EXPECT_EQ("", trim(" \t "));
  EXPECT_EQ("", trim(""));
  // Bytes above 32 stay, also the DEL byte and the lead bytes of wide characters.
  EXPECT_EQ(
      "\x7f"
      "x\xa1",
      trim("\x7f"
           "x\xa1"));
  EXPECT_EQ(std::string("a\0b", 3), trim(std::string("\0a\0b\0", 5)));
}

TEST(AsciiCase, FoldsOnlyTheAsciiLetters) {
  EXPECT_EQ("abc_[@]z\xc1\xc4", asciiLower("ABc_[@]Z\xc1\xc4"));
  EXPECT_EQ("ABC_`{}Z\xe1", asciiUpper("aBc_`{}z\xe1"));
  // GBK 81 61: the trail byte is an ASCII letter and is folded as a byte.
  EXPECT_EQ(
      "\x81"
      "A",
      asciiUpper("\x81"
                 "a"));
}

struct ReplaceCase {
  const char* name;
  CodePage cp;
  std::string text;
  std::string pattern;
  std::string replacement;
  bool ignoreCase;
  std::string expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesLeftToRight) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(c.expected, replaceAll(c.text, c.pattern, c.replacement, c.cp, c.ignoreCase));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(
        ReplaceCase{"Plain", CodePage::Utf8, "a.b.c", ".", " . ", false, "a . b . c"},
        // Inserted text is never searched again by the same pass.
        ReplaceCase{"NoRescan", CodePage::Utf8, "aa", "a", "aa", false, "aaaa"},
        ReplaceCase{"LeftmostNonOverlapping", CodePage::Utf8, "aaa", "aa", "b", false, "ba"},
        ReplaceCase{"Spaces", CodePage::Utf8, "a     b", "  ", " ", false, "a   b"},
        ReplaceCase{"AnyCase", CodePage::Utf8, "WON'T Won't", "won't", "will not", true,
                    "will not will not"},
        ReplaceCase{"ExactCase", CodePage::Utf8, "WON'T", "won't", "x", false, "WON'T"},
        ReplaceCase{"EmptyPattern", CodePage::Utf8, "abc", "", "x", false, "abc"},
        ReplaceCase{"DeleteAll", CodePage::Utf8, "##_## a_B", "#_#", "", false, "## a_B"},
        // GBK 81 40 is one character: its trail byte "@" is not an "@".
        ReplaceCase{"GbkTrailByteIsNoMatch", CodePage::Gbk, "\x81@a@", "@", " @ ", false,
                    "\x81@a @ "},
        // B0 A1 | A1 A1: the pattern A1 A1 occurs at byte 1 inside the first
        // character, and counts only at byte 2.
        ReplaceCase{"GbkPairsAlign", CodePage::Gbk, "\xb0\xa1\xa1\xa1", "\xa1\xa1", "x", false,
                    "\xb0\xa1x"},
        ReplaceCase{"GbkMidCharacterStart", CodePage::Gbk, "\xb0\xa1\xa1", "\xa1\xa1", "x", false,
                    "\xb0\xa1\xa1"},
        // A lone lead byte at the end stands alone.
        ReplaceCase{"GbkLoneLeadByte", CodePage::Gbk, "a\x81", "\x81", "x", false, "ax"},
        // UTF-8: the pattern 80 is a continuation byte of U+00C0 and never matches.
        ReplaceCase{"Utf8Continuation", CodePage::Utf8, "\xc3\x80\x80", "\x80", "x", false,
                    "\xc3\x80x"},
        ReplaceCase{"Utf8Character", CodePage::Utf8,
                    "a\xe2\x80\x94"
                    "b",
                    "\xe2\x80\x94", " --- ", false, "a --- b"},
        ReplaceCase{"NulBytes", CodePage::Utf8, std::string("a\0b", 3), std::string("\0", 1), "-",
                    false, "a-b"}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(SplitLines, CrLfLfAndCrEachEndALine) {
  const auto lines = splitLines("a\r\nb\nc\rd\n\ne\r\r\n");
  const std::vector<std::string_view> expected = {"a", "b", "c", "d", "", "e", ""};
  EXPECT_EQ(expected, lines);
  EXPECT_TRUE(splitLines("").empty());
  EXPECT_EQ(std::vector<std::string_view>{"x"}, splitLines("x"));
  EXPECT_EQ(std::vector<std::string_view>({"", ""}), splitLines("\n\n"));
}

TEST(JoinCrLf, EveryLineFollowedByCrLf) {
  EXPECT_EQ("a\r\n\r\nb\r\n", joinCrLf({"a", "", "b"}));
  EXPECT_EQ("", joinCrLf({}));
}

std::vector<std::string> linesOf(std::string content, CodePage cp) {
  TextLines lines;
  lines.assign(std::move(content), cp);
  return lines.toStrings();
}

TEST(TextLines, LineEndsAndByteOrderMark) {
  using V = std::vector<std::string>;
  EXPECT_EQ(V({"a", "b", "c", "", "d"}), linesOf("a\r\nb\rc\n\nd", CodePage::Utf8));
  EXPECT_EQ(V({"x", "y"}), linesOf("\xef\xbb\xbfx\r\ny\r\n", CodePage::Utf8));
  // The mark is part of the text in GBK, and is skipped only at the start.
  EXPECT_EQ(V({"\xef\xbb\xbfx"}), linesOf("\xef\xbb\xbfx", CodePage::Gbk));
  EXPECT_EQ(V({"x", "\xef\xbb\xbfy"}), linesOf("x\n\xef\xbb\xbfy", CodePage::Utf8));
  EXPECT_EQ(V(), linesOf("\xef\xbb\xbf", CodePage::Utf8));
  EXPECT_EQ(V(), linesOf("", CodePage::Utf8));
  EXPECT_EQ(V({std::string("a\0b", 3), ""}), linesOf(std::string("a\0b\r\n\r", 6), CodePage::Utf8));
  // A CR at the very end, and CR CR LF.
  EXPECT_EQ(V({"a", "", "b"}), linesOf("a\r\r\nb\r", CodePage::Utf8));
}

TEST(TextFiles, ReadErrorNamesTheFile) {
  testing::TempDir dir;
  TextLines lines;
  Status status = readTextLines(dir.path() + "/missing.txt", CodePage::Utf8, lines);
  EXPECT_EQ(Status::Code::kIoError, status.code());
  EXPECT_NE(std::string::npos, status.message().find("missing.txt"));
  EXPECT_NE(std::string::npos, status.message().find("No such file or directory"));

  status = readTextLines(dir.path(), CodePage::Utf8, lines);
  EXPECT_EQ(Status::Code::kIoError, status.code());
  EXPECT_NE(std::string::npos, status.message().find("Is a directory"));
}

// Reading a named pipe that no one writes would block in open() for ever: the
// read runs on a thread, and should it hang a writer opens and closes the
// pipe to release it, so the test fails instead of hanging. The readers told
// that a regular file was just seen there (the entry became a pipe since)
// must refuse it as well.
TEST(TextFiles, NamedPipeIsRefusedWithoutBlocking) {
  testing::TempDir dir;
  const std::string pipe = dir.path() + "/x.txt";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  const std::pair<const char*, std::function<Status()>> readers[] = {
      {"lines",
       [&] {
         TextLines lines;
         return readTextLines(pipe, CodePage::Utf8, lines);
       }},
      {"lines, seen regular",
       [&] {
         TextLines lines;
         return lines.read(pipe, CodePage::Utf8, true);
       }},
      {"blocks, seen regular",
       [&] {
         TextFileBlocks blocks;
         return blocks.open(pipe, CodePage::Utf8, 1 << 16, true);
       }},
  };
  for (const auto& [name, reader] : readers) {
    SCOPED_TRACE(name);
    auto read = std::async(std::launch::async, reader);
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      ::close(fd);
      read.wait();
      FAIL() << "reading a named pipe blocked";
    }
    const Status status = read.get();
    EXPECT_EQ(Status::Code::kIoError, status.code());
    EXPECT_NE(std::string::npos, status.message().find("x.txt\". It is not a regular file"))
        << status.message();
  }
}

TEST(TextFiles, WriteReplacesWholeAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  const std::string path = dir.write("out.txt", "old");
  ASSERT_TRUE(writeFileAtomically(path, "new\r\n").isOk());
  EXPECT_EQ("new\r\n", dir.read("out.txt"));
  // A target in a missing folder fails and creates nothing.
  EXPECT_EQ(Status::Code::kIoError,
            writeFileAtomically(dir.path() + "/no/such/out.txt", "x").code());
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(1, entries);
}

TEST(BaseName, PartAfterTheLastSlash) {
  EXPECT_EQ("a.txt", baseName("/x/y/a.txt"));
  EXPECT_EQ("a.txt", baseName("a.txt"));
  EXPECT_EQ("", baseName("dir/"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Random texts over a small alphabet rich in lead and trail bytes, so that
// candidates inside characters are common in both code pages.
TEST(ReplaceAllDifferential, EqualsTheCharacterWalk) {
  const std::string alphabet[] = {"a",    "A",    "@",    "#",    "_", " ", "\x81", "\x40", "\xe4",
                                  "\xb8", "\xad", "\xa3", "\xbb", "'", "t", "T",    "\xe9"};
  const std::string patterns[] = {"@",  "##", "#_#", "\x81\x40", "\xb8\xad",
                                  "@a", "'t", "a@",  "\xa3\xbb", "  "};
  std::mt19937 random(7);
  for (CodePage cp : {CodePage::Utf8, CodePage::Gbk}) {
    for (int round = 0; round < 3000; ++round) {
      std::string text;
      const int length = static_cast<int>(random() % 24);
      for (int k = 0; k < length; ++k) {
        text += alphabet[random() % std::size(alphabet)];
      }
      const std::string& pattern = patterns[random() % std::size(patterns)];
      const bool ignoreCase = random() % 2 == 0;
      ASSERT_EQ(reference::referenceReplaceAll(text, pattern, "<>", cp, ignoreCase),
                replaceAll(text, pattern, "<>", cp, ignoreCase))
          << "text " << ::testing::PrintToString(text) << " pattern " << pattern;
    }
  }
}

}  // namespace
}  // namespace velmora
