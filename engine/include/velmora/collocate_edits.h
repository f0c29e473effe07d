// The edits of the collocate table after a run: delete rows, merge rows into
// one collocate, rename a collocate, sort by a column. The Colligate page
// applies them to the rows it has selected (a sort: by a header click);
// velmora-cli colligate applies the same edits by the collocates' names, in
// the order given, so that it prints the file the page's Save writes after
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/collocate_table.h"
#include "velmora/measures.h"
#include "velmora/param_info.h"
#include "velmora/stat.h"
#include "velmora/status.h"

namespace velmora {

enum class CollocateEditKind { kDelete, kMerge, kRename, kSort };

// One edit by name: the trimmed collocate cells of the rows it takes, in
// table order, and the name a merge or a rename gives; or the column a sort
// orders by.
struct CollocateEdit {
  CollocateEditKind kind = CollocateEditKind::kDelete;
  std::vector<std::string> items;  // delete: one or more; merge: two or more; rename: one
  std::string name;                // merge and rename: the new name
  int sortColumn = 1;              // sort: the column, 0 to 9 (0 keeps the order)
  bool descending = true;          // sort: an odd header click's order

  bool operator==(const CollocateEdit&) const = default;
};

// What the edits read and change: the rows shown, the collocate table of
// the run's collocate mode (params.CollMode) and the run's N, f(n) and Span.
struct CollocateTableState {
  CollocateRows& rows;
  TStat& stats;
  const TParamInfo& params;
  TStatCounts counts;
};

enum class CollocateEditEnd {
  kApplied,
  kNameUsed,   // the new name is another line's (a deleted row's too): nothing changed
  kUnchanged,  // a rename to the same name, perhaps in another letter case
};

// Deletes the rows at indexes (any order; duplicates and indexes outside the
// rows ignored) and renumbers the rest. The collocate table keeps their
// lines: their names stay used.
void deleteCollocateRows(CollocateRows& rows, std::vector<int> indexes);

// Merges the rows at indexes (two or more, table order) into one row named
// newName (trimmed, not empty) at the first one's place: f(c) and f(n,c)
// summed, scores of the sums unrounded, the members' table lines replaced
// by one. The name may be a member's in any letter case, or no line's.
CollocateEditEnd mergeCollocateRows(CollocateTableState& table, const std::vector<int>& indexes,
                                    std::string_view newName);

// Renames the collocate of row index to newName (trimmed), row and table
// line alike, when newName is not empty and names no line; an empty or used
// name that differs from the old one other than in ASCII letter case is
// kNameUsed, the same name kUnchanged.
CollocateEditEnd renameCollocateRow(CollocateTableState& table, int index,
                                    std::string_view newName);

// The edit of the rows named by its items, as the page applies it to them.
// Fails (kInvalidArgument, the message naming the item) on an item that
// names no row, a merge of fewer than two items, an empty or used name.
Status applyCollocateEdit(CollocateTableState& table, const CollocateEdit& edit);
// The edits in order; a run of deletes is made as one (the result is the
// same), so that deleting a hundred thousand rows by name stays quick.
Status applyCollocateEdits(CollocateTableState& table, const std::vector<CollocateEdit>& edits);

// The option of kind: "--delete", "--merge", "--rename" or "--sort-rows".
std::string_view collocateEditOption(CollocateEditKind kind);
// The option values that give edit: one "ITEM" per deleted item, one
// "ITEM,ITEM...=NAME" or "OLD=NEW"; a ",", "=" or "\" inside an item or a
// name is written "\,", "\=", "\\". A sort: "CAPTION=desc" or
// "CAPTION=asc", the caption as the header shows it ("MI", "f(n,c)").
std::vector<std::string> collocateEditValues(const CollocateEdit& edit);
// Reads one option value back; fails (kInvalidArgument) on a value that is
// not of the kind's form, an empty new name, or a "\" at its end. An item
// may be empty: the row of a collocate of no characters.
Status parseCollocateEdit(CollocateEditKind kind, std::string_view value, CollocateEdit& edit);

}  // namespace velmora
