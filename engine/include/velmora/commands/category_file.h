// The categories of a result saved and read back: the category definitions
// the window keeps (names and colours, a file of their own in the data
// folder) and the tab-separated file of one result's categories, whose
// header says which result it belongs to so that it is never read onto
// another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/display_records.h"
#include "velmora/hit_categories.h"
#include "velmora/hit_list.h"
#include "velmora/progress.h"
#include "velmora/status.h"

namespace velmora {

inline constexpr std::string_view kCategoriesFileName = "categories.ini";

struct CategoryDefinition {
  std::string name;  // one line, no TAB
  uint32_t rgb = 0;  // 0xRRGGBB
  bool operator==(const CategoryDefinition&) const = default;
};

// "Category 1" ... "Category 9" in nine colours told apart at a glance.
std::vector<CategoryDefinition> defaultCategoryDefinitions();

// One line per category, "NAME TAB #RRGGBB", ended by CR LF. A missing
// file gives the defaults and no error; a line that does not read keeps
// its category's default.
Status readCategoryDefinitions(const std::string& path, std::vector<CategoryDefinition>& out);
Status writeCategoryDefinitions(const std::string& path,
                                const std::vector<CategoryDefinition>& definitions,
                                const YieldFn& yield = {});

// What tells one result from another: what it is of (the pane's own
// words: the query, or the group a detail pane shows), its hits, its files
// and a checksum (64-bit FNV-1a) of every hit's file name and texts.
struct ResultIdentity {
  std::string query;
  std::size_t hits = 0;
  std::size_t files = 0;
  uint64_t filesHash = 0;  // the file names in the order of their first hit
  uint64_t hitsHash = 0;
  bool operator==(const ResultIdentity&) const = default;
};
// yield (may be empty) is called every few thousand hits or rows here and
// below, so that a window stays responsive over millions of them.
ResultIdentity identifyResult(std::string_view query, const HitList& hits,
                              const YieldFn& yield = {});

// Writes the identity's header, then one row per hit of hits in hit order:
// its number (from 1), file, line in that file (from 1; empty for a hit
// with no place), then from records (the whole result as the pane shows
// it) its left context, node and right context, and its category name
// (empty when untagged). A TAB, line end or backslash inside a field is
// written \t, \n, \r, \\.
Status writeCategoryFile(const std::string& path, const ResultIdentity& identity,
                         const HitList& hits, const DisplayRecords& records,
                         const HitCategories& categories,
                         const std::vector<CategoryDefinition>& definitions,
                         const YieldFn& yield = {});

// Reads a file written by writeCategoryFile onto the result of identity:
// categories gets the file's categories by number. A file of another result
// (another query, corpus or number of hits), or one that is no category
// file, is refused with a message that says why, and categories is left
// as it was.
Status readCategoryFile(const std::string& path, const ResultIdentity& identity,
                        HitCategories& categories, const YieldFn& yield = {});

}  // namespace velmora
