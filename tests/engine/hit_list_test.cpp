#include "velmora/hit_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

TResultStr hit(std::string left, std::string center, std::string right, std::string file) {
  TResultStr record;
  record.Left = std::move(left);
  record.Center = std::move(center);
  record.Right = std::move(right);
  record.FileName = std::move(file);
  return record;
}

// Hits of one line refer to one copy of the part they cover, and each reads
// back its own pieces, also where pieces are empty or overlap.
TEST(HitList, HitsOfALineShareItsText) {
  std::string line = " ##_## a_X b_Y c_Z ##_## ";
  const auto at = [&](std::string_view piece) { return static_cast<uint32_t>(line.find(piece)); };
  const std::vector<HitPieces> pieces = {{.leftBegin = at("##_## a"),
                                          .leftSize = 5,
                                          .centerBegin = at("a_X"),
                                          .centerSize = 3,
                                          .rightBegin = at("b_Y"),
                                          .rightSize = 3},
                                         {.leftBegin = at("a_X"),
                                          .leftSize = 3,
                                          .centerBegin = at("b_Y"),
                                          .centerSize = 3,
                                          .rightBegin = at("c_Z"),
                                          .rightSize = 3},
                                         // No contexts asked for: the empty pieces stand nowhere.
                                         {.centerBegin = at("c_Z"), .centerSize = 3}};
  HitList hits;
  hits.addLine(line, pieces, "one.txt");
  line.assign(line.size(), '?');  // the list holds its own copy
  ASSERT_EQ(3u, hits.size());
  EXPECT_EQ(hit("##_##", "a_X", "b_Y", "one.txt"), hits[0].record());
  EXPECT_EQ(hit("a_X", "b_Y", "c_Z", "one.txt"), hits[1].record());
  EXPECT_EQ(hit("", "c_Z", "", "one.txt"), hits[2].record());
  // One copy of the covered part serves all three hits.
  EXPECT_EQ(hits[0].Center.data() + 4, hits[1].Center.data());
}

// Pieces far apart or out of order (an expression's groups may stand
// anywhere) read back as found, and the list still compacts and lets its
// front go: such a line's hits take their texts side by side.
TEST(HitList, PiecesApartOrOutOfOrderReadBack) {
  const std::string far = "a_X" + std::string(70000, ' ') + "b_Y c_Z";
  const std::string near = "d_X e_Y f_Z";
  struct Case {
    const char* shape;
    std::string line;
    HitPieces pieces;
    TResultStr expected;
  };
  const Case cases[] = {
      {"centre 70000 bytes after the left",
       far,
       {.leftSize = 3, .centerBegin = 70003, .centerSize = 3, .rightBegin = 70007, .rightSize = 3},
       hit("a_X", "b_Y", "c_Z", "f.txt")},
      {"right before the centre",
       near,
       {.leftSize = 3, .centerBegin = 8, .centerSize = 3, .rightBegin = 4, .rightSize = 3},
       hit("d_X", "f_Z", "e_Y", "f.txt")},
      {"left after the centre",
       near,
       {.leftBegin = 8, .leftSize = 3, .centerSize = 3, .rightBegin = 4, .rightSize = 3},
       hit("f_Z", "d_X", "e_Y", "f.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const HitPieces inOrder{.leftSize = 3, .centerBegin = 4, .centerSize = 3};
    HitList hits;
    hits.addLine(near, std::vector<HitPieces>{inOrder}, "f.txt");
    hits.addLine(c.line, std::vector<HitPieces>{inOrder, c.pieces}, "f.txt");
    hits.addLine(near, std::vector<HitPieces>{inOrder}, "f.txt");
    const TArrResultStr expected = {hit("d_X", "e_Y", "", "f.txt"),
                                    hit(c.line.substr(0, 3), c.line.substr(4, 3), "", "f.txt"),
                                    c.expected, hit("d_X", "e_Y", "", "f.txt")};
    EXPECT_EQ(expected, hits.records());
    hits.compact();
    EXPECT_EQ(expected, hits.records());
    hits.releaseBefore(2);
    EXPECT_EQ(c.expected, hits[2].record());
    EXPECT_EQ(expected[3], hits[3].record());
  }
}

// Records given one by one come back unchanged, however many chunks their
// texts fill: a hit's three texts never straddle two chunks.
TEST(HitList, RecordsRoundTripAcrossChunks) {
  TArrResultStr records;
  for (int k = 0; k < 3000; ++k) {
    const std::string word(static_cast<std::size_t>(k % 700), static_cast<char>('a' + k % 26));
    records.push_back(
        hit(word + "_L", std::to_string(k), "_R" + word, "f" + std::to_string(k / 1000)));
  }
  const HitList hits(records);
  EXPECT_EQ(records, hits.records());
  HitList compacted(records);
  compacted.compact();
  EXPECT_EQ(records, compacted.records());
  // A list whose text a copy shares leaves it where the copy reads it.
  HitList copy = hits;
  copy.compact();
  EXPECT_EQ(records, copy.records());
  EXPECT_EQ(records, hits.records());
}

// Copies, drill-downs and merged blocks keep the text they refer to alive
// after the list it came from is cleared.
TEST(HitList, SharedTextOutlivesItsSource) {
  HitList engine({hit("a", "b", "c", "x.txt"), hit("d", "e", "f", "x.txt")});
  HitList block({hit("g", "h", "i", "y.txt")});
  const HitList copy = engine;
  HitList drillDown;
  drillDown.appendFrom(engine, 1);
  drillDown.appendFrom(engine, 0);
  engine.append(std::move(block));
  EXPECT_TRUE(block.empty());
  const HitList merged = engine;
  engine.clear();
  EXPECT_TRUE(engine.empty());
  EXPECT_EQ((TArrResultStr{hit("a", "b", "c", "x.txt"), hit("d", "e", "f", "x.txt")}),
            copy.records());
  EXPECT_EQ((TArrResultStr{hit("d", "e", "f", "x.txt"), hit("a", "b", "c", "x.txt")}),
            drillDown.records());
  EXPECT_EQ("y.txt", merged[2].FileName);
  EXPECT_EQ("h", merged[2].Center);
}

// Each hit reads its own file name, however the files change along the
// list: lines of several files, a block appended that starts in the file
// the list ends in, and drill-downs that take hits out of order.
TEST(HitList, EachHitKeepsItsFile) {
  const std::vector<std::string> files = {"a", "a", "b", "a", "c"};
  HitList hits;
  for (const std::string& file : files) {
    hits.addLine("x_X y_Y", std::vector<HitPieces>{{.centerSize = 3}}, file);
  }
  HitList block({hit("", "z", "", "c"), hit("", "z", "", "d")});
  hits.append(std::move(block));
  const std::vector<std::string> all = {"a", "a", "b", "a", "c", "c", "d"};
  ASSERT_EQ(all.size(), hits.size());
  HitList drillDown;
  for (const std::size_t i : {6, 2, 3, 3, 0, 4}) {
    drillDown.appendFrom(hits, i);
  }
  std::vector<std::string> read;
  for (const HitView& h : hits) {
    read.emplace_back(h.FileName);
  }
  EXPECT_EQ(all, read);
  read.clear();
  for (const HitView& h : drillDown) {
    read.emplace_back(h.FileName);
  }
  EXPECT_EQ((std::vector<std::string>{"d", "b", "a", "a", "a", "c"}), read);
}

// A list read once from the front lets go of what it has read, and the
// hits after that still read as they were: merged blocks of a search, the
// text of each in its own chunk, the references in blocks of their own.
TEST(HitList, ReleasedFrontLeavesTheRestIntact) {
  const auto text = [](std::size_t n) { return "w" + std::to_string(n) + "_NN1"; };
  HitList hits;
  std::size_t total = 0;
  for (int block = 0; block < 150; ++block) {
    HitList part;
    for (int k = 0; k < 1000; ++k, ++total) {
      part.push_back(hit(text(total), "node", text(total + 1), "f.txt"));
    }
    part.compact();
    hits.append(std::move(part));
  }
  ASSERT_EQ(total, hits.size());
  for (std::size_t from = 0; from < total; from += 10007) {
    const std::size_t to = std::min(total, from + 10007);
    for (std::size_t i = from; i < to; ++i) {
      ASSERT_EQ(text(i), hits[i].Left) << i;
      ASSERT_EQ(text(i + 1), hits[i].Right) << i;
    }
    hits.releaseBefore(to);
  }
}

// A copy shares the hits until one side changes: each change (a hit added,
// a block appended, hits taken from another list, the front let go) is its
// own, and the other side reads as it did.
TEST(HitList, CopiesChangeApart) {
  const TArrResultStr first = {hit("a", "b", "c", "x.txt"), hit("d", "e", "f", "x.txt")};
  const HitView added{.Left = "g", .Center = "h", .Right = "i", .FileName = "y.txt"};
  struct Case {
    const char* change;
    void (*apply)(HitList& list, const HitView& added);
    std::size_t size;  // of the changed list
  };
  const Case cases[] = {
      {"push_back", [](HitList& list, const HitView& h) { list.push_back(h); }, 3},
      {"append",
       [](HitList& list, const HitView& h) {
         HitList block;
         block.push_back(h);
         list.append(std::move(block));
       },
       3},
      {"appendFrom itself", [](HitList& list, const HitView&) { list.appendFrom(list, 0); }, 3},
      {"releaseBefore", [](HitList& list, const HitView&) { list.releaseBefore(1); }, 2},
      {"clear", [](HitList& list, const HitView&) { list.clear(); }, 0},
  };
  for (const Case& c : cases) {
    for (const bool changeCopy : {true, false}) {
      SCOPED_TRACE(std::string(c.change) + (changeCopy ? " on the copy" : " on the source"));
      HitList source(first);
      HitList copy = source;
      HitList& changed = changeCopy ? copy : source;
      const HitList& kept = changeCopy ? source : copy;
      c.apply(changed, added);
      EXPECT_EQ(first, kept.records());
      ASSERT_EQ(c.size, changed.size());
      if (c.size == 3) {
        EXPECT_EQ(first[1].Center, changed[1].Center);
      }
    }
  }
}

// A hit's place goes with it when it is moved, compacted or taken into
// another list, and setting places on a copy leaves the source's alone.
TEST(HitList, PlacesStayWithTheirHits) {
  HitList block;
  const std::string line = " a_X b_Y c_Z ";
  const std::vector<HitPieces> pieces = {{.centerBegin = 1, .centerSize = 3},
                                         {.centerBegin = 5, .centerSize = 3}};
  block.addLine(line, pieces, "x.txt");
  EXPECT_FALSE(block.placeOf(0).has_value());
  const HitPlace places[] = {{.line = 7, .nodeToken = 0}, {.line = 7, .nodeToken = 1}};
  block.setPlaces(0, places);
  block.compact();
  HitList list(TArrResultStr{hit("", "z", "", "y.txt")});
  list.append(std::move(block));
  EXPECT_FALSE(list.placeOf(0).has_value());
  EXPECT_EQ(places[1], list.placeOf(2));

  HitList copy = list;
  const HitPlace moved[] = {{.line = 1, .nodeToken = 2}};
  copy.setPlaces(1, moved);
  EXPECT_EQ(moved[0], copy.placeOf(1));
  EXPECT_EQ(places[0], list.placeOf(1));
  // A place past what is held is none rather than a wrong one.
  const HitPlace far[] = {{.line = std::size_t{1} << 40}};
  copy.setPlaces(2, far);
  EXPECT_FALSE(copy.placeOf(2).has_value());
}

}  // namespace
}  // namespace velmora
