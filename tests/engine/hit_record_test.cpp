#include "velmora/hit_record.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// The file name is the one field of a record that can hold TAB, LF or a
// backslash; written escaped, the record still splits into four fields.
TEST(HitRecord, EscapesOnlyTheFileName) {
  struct Case {
    std::string name;
    std::string written;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"a\\b.txt", "a\\\\b.txt"},
      {"tab\there.txt", "tab\\there.txt"},
      {"line\nend.txt", "line\\nend.txt"},
      {"\\t.txt", "\\\\t.txt"},  // a backslash before a t is not a TAB
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string record = "kept:";
    appendHitRecord({.Left = "the_AT", .Center = "cat_NN1", .Right = "", .FileName = c.name},
                    record);
    EXPECT_EQ("kept:" + c.written + "\tthe_AT\tcat_NN1\t\n", record) << c.name;
    std::string name;
    appendEscapedName(c.name, name);
    EXPECT_EQ(c.written, name);
  }
}

// A TAB between two tokens of a context is white space; in the record it is
// a blank, so tab-separated data still gives four fields a record.
TEST(HitRecord, WritesATabInAContextAsABlank) {
  std::string record;
  appendHitRecord({.Left = "a_DT\tbig_JJ",
                   .Center = "dog_NN",
                   .Right = "saw_VBD\tthe_DT\t",
                   .FileName = "c.txt"},
                  record);
  EXPECT_EQ("c.txt\ta_DT big_JJ\tdog_NN\tsaw_VBD the_DT \n", record);
}

}  // namespace
}  // namespace velmora
