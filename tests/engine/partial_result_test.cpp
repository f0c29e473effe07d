// The partial format: what is written reads back field for field, and a
// file that is damaged, cut short anywhere or of another format is refused
// by a PartialError naming it, never read past its end.
#include "velmora/commands/partial_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// The digest is taken after the arguments are filled in, since it covers them. A test that changes
// the arguments later has to compute it anew.
PartialHeader sampleHeader() {
  PartialHeader header{.command = "dispersion", .version = "1.2.3"};
  header.arguments = {"dispersion", "--case", "--", "the"};
  header.settingsDigest = PartialHeader::digestOf(header.arguments);
  return header;
}

// Holds one record of each kind, with a tab, a line feed, a backslash and an empty field in the
// hit, and the largest 64-bit number. Readers must ask for the records in this same order: hit,
// row, number.
std::string samplePartial() {
  PartialWriter writer(sampleHeader());
  writer.addHit({.Left = "a\tb", .Center = "", .Right = "c\nd", .FileName = "x\\y.txt"});
  writer.addDispersionRow({.name = "f.txt", .tokens = 9, .offsets = {0, 4, 8}, .firstHit = 7});
  writer.addNumber(UINT64_MAX);
  return writer.bytes();
}

TEST(PartialResult, ReadsBackWhatWasWritten) {
  PartialReader reader("p", samplePartial());
  EXPECT_EQ("dispersion", reader.header().command);
  EXPECT_EQ("1.2.3", reader.header().version);
  EXPECT_EQ(sampleHeader().arguments, reader.header().arguments);
  const HitView hit = reader.hit();
  EXPECT_EQ("x\\y.txt", hit.FileName);
  EXPECT_EQ("a\tb", hit.Left);
  EXPECT_EQ("", hit.Center);
  EXPECT_EQ("c\nd", hit.Right);
  const FileDispersion row = reader.dispersionRow();
  EXPECT_EQ("f.txt", row.name);
  EXPECT_EQ(9u, row.tokens);
  EXPECT_EQ((std::vector<std::uint64_t>{0, 4, 8}), row.offsets);
  EXPECT_EQ(7u, row.firstHit);
  EXPECT_EQ(UINT64_MAX, reader.number());
  EXPECT_TRUE(reader.atEnd());
}

TEST(PartialResult, DigestSeparatesArgumentLists) {
  // Joined without their lengths these two lists would be the same text.
  EXPECT_NE(PartialHeader::digestOf({"--sort=a", "b"}), PartialHeader::digestOf({"--sort=ab"}));
  EXPECT_NE(PartialHeader::digestOf({}), PartialHeader::digestOf({""}));
}

// The constructor stands inside the try because the header may be refused before any record is
// read. The reads follow the order of samplePartial, so damage near the end is reached too.
// Another exception type is not caught and fails the test.
void expectRefused(const std::string& bytes, const std::string& says) {
  try {
    PartialReader reader("part.bin", bytes);
    reader.hit();
    reader.dispersionRow();
    reader.number();
    ADD_FAILURE() << "read without error: " << says;
  } catch (const PartialError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file's name.
    EXPECT_EQ(0u, message.rfind("part.bin ", 0)) << message;
    EXPECT_NE(std::string::npos, message.find(says)) << message;
  }
}

TEST(PartialResult, RefusesEveryPrefixAsCutShort) {
  const std::string whole = samplePartial();
  const std::size_t magic = std::string("velmora-partial 1\n").size();
  // Starts just after the 18 bytes of the format line, because a file without it gets a different
  // message, and stops one byte short of the whole, which is valid.
  for (std::size_t size = magic; size < whole.size(); ++size) {
    expectRefused(whole.substr(0, size), "cut short");
  }
}

TEST(PartialResult, RefusesOtherFilesAndFormats) {
  std::string damaged = samplePartial();
  // Turns "--case" into "--kase". The length stays the same, so the file still parses and only the
  // digest can reveal the change.
  damaged[damaged.find("--case") + 2] = 'k';
  std::string huge = samplePartial();
  // A row claiming more offsets than the file holds is refused before any is read.
  const std::size_t count = huge.find("f.txt") + 5 + 16;
  // The hit's "x\y.txt" does not contain "f.txt", so the search above lands on the row's name,
  // whose length is the 5. One byte is replaced and the file keeps its size.
  huge[count + 7] = '\x7f';
  const struct {
    std::string bytes;
    std::string says;
  } cases[] = {
      {"", "is not a Velmora partial"},
      {"the_AT house_NN\n", "is not a Velmora partial"},
      {"velmora-partial 2\nanything", "format 2"},
      {damaged, "do not match their digest"},
      {huge, "cut short"},
  };
  for (const auto& c : cases) {
    expectRefused(c.bytes, c.says);
  }
}

TEST(PartialResult, MatchRefusesAnotherVersionCommandOrSettings) {
  const auto partialOf = [](PartialHeader header) {
    // Computed again because a caller may have changed the arguments; with the old digest the
    // reader would refuse the file before the match is ever checked.
    header.settingsDigest = PartialHeader::digestOf(header.arguments);
    return PartialReader("p-" + header.command, PartialWriter(header).bytes());
  };
  PartialHeader query = sampleHeader();
  query.command = "query";
  PartialHeader other = sampleHeader();
  other.arguments.back() = "a";
  PartialHeader older = sampleHeader();
  older.version = "1.2.2";
  std::vector<PartialReader> same{partialOf(sampleHeader()), partialOf(sampleHeader())};
  EXPECT_NO_THROW(checkPartialsMatch(same, "1.2.3"));
  // The two partials agree with each other here, yet both differ from the version passed in, which
  // is enough to refuse them.
  EXPECT_THROW(checkPartialsMatch(same, "1.2.4"), PartialError);
  for (const PartialHeader& header : {query, other, older}) {
    // Each pair differs in a single field. It is built outside EXPECT_THROW, so an error from
    // reading a partial cannot pass for the expected mismatch.
    std::vector<PartialReader> pair{partialOf(sampleHeader()), partialOf(header)};
    EXPECT_THROW(checkPartialsMatch(pair, "1.2.3"), PartialError) << header.command;
  }
}

}  // namespace
}  // namespace velmora
