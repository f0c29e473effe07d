/*
 * Applies deletes, merges, renames and sorts to a collocate table, and converts such edits to and
 * from the text of their options. applyCollocateEdits turns collocate names into row positions in
 * the table as it stands at that step, then calls the functions that work on positions. Merge and
 * rename change the statistics as well as the rows, while delete and sort touch the rows alone.
 * Edits run in order and stop at the first failure, with the earlier ones left applied.
 */
#include "velmora/collocate_edits.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "velmora/text.h"

namespace velmora {
namespace {

// Trims because renameCollocateRow stores the name with a blank after it; without the trim no name
// given by a user would match.
std::string collocateOf(const CollocateRow& row) {
  return trim(row.cells[1]);
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return asciiUpper(a) == asciiUpper(b);
}

// The row of each collocate name; the rows' names are the table lines'
// names, so no two rows share one.
class RowsByName {
 public:
  // Holds positions as they are now, so it must be rebuilt after any edit that moves, removes or
  // renames rows.
  explicit RowsByName(const CollocateRows& rows) {
    m_rows.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      m_rows.emplace(collocateOf(rows[i]), static_cast<int>(i));
    }
  }
  // -1 when no row has the name.
  int find(const std::string& name) const {
    const auto it = m_rows.find(name);
    return it == m_rows.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string, int> m_rows;
};

Status noRow(std::string_view option, const std::string& item) {
  return Status::invalidArgument(std::string(option) + ": no row is the collocate '" + item + "'");
}

Status twice(std::string_view option, const std::string& item) {
  return Status::invalidArgument(std::string(option) + ": the collocate '" + item +
                                 "' is named twice");
}

Status nameUsed(std::string_view option, const std::string& name) {
  return Status::invalidArgument(std::string(option) + ": the name '" + name +
                                 "' has been used by another collocate");
}

// The rows of the items of a run of deletes, each named once.
Status deleteByName(CollocateRows& rows, const std::vector<const CollocateEdit*>& deletes) {
  // One lookup serves the whole run because no row moves until the call at the end. An unknown or
  // repeated name returns before that call, leaving the rows untouched.
  const RowsByName byName(rows);
  std::vector<int> indexes;
  // Shared by all the edits of the run, so two deletes in a row that name the same collocate are
  // reported as naming it twice.
  std::vector<bool> taken(rows.size(), false);
  for (const CollocateEdit* edit : deletes) {
    for (const std::string& item : edit->items) {
      const int row = byName.find(item);
      if (row < 0) {
        return noRow("--delete", item);
      }
      if (taken[static_cast<std::size_t>(row)]) {
        return twice("--delete", item);
      }
      taken[static_cast<std::size_t>(row)] = true;
      indexes.push_back(row);
    }
  }
  deleteCollocateRows(rows, std::move(indexes));
  return Status();
}

// The reverse of the backslash handling in parseCollocateEdit: the name a,b=c becomes a\,b\=c.
std::string escapeItem(std::string_view item) {
  std::string out;
  for (const char c : item) {
    if (c == ',' || c == '=' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out;
}

}  // namespace

// Marks the rows before moving any, so the order of indexes does not matter and a repeated or
// out-of-range index does no harm.
void deleteCollocateRows(CollocateRows& rows, std::vector<int> indexes) {
  std::vector<bool> doomed(rows.size(), false);
  for (const int index : indexes) {
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size()) {
      doomed[static_cast<std::size_t>(index)] = true;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!doomed[i]) {
      // Avoids moving a row onto itself, which could lose its strings. With rows A B C D and B
      // doomed, C moves to 1, D to 2, and the resize cuts the leftover fourth row.
      if (kept != i) {
        rows[kept] = std::move(rows[i]);
      }
      ++kept;
    }
  }
  rows.resize(kept);
  RenumberRows(rows);
}

// The indexes must be distinct, in range and at least one, as nothing here checks them. The row at
// the first index becomes the merged one; the others are deleted only if UpdateMergedRow returns
// true.
CollocateEditEnd mergeCollocateRows(CollocateTableState& table, const std::vector<int>& indexes,
                                    std::string_view newName) {
  // Copies the table's counts and replaces just the two sums taken from the rows: cells 2 and 3 of
  // "12", "3" and "8", "2" give Fc 20 and Fnc 5.
  TStatCounts merged = table.counts;
  merged.Fc = 0;
  merged.Fnc = 0;
  std::vector<std::string> names;
  bool newNameIsMember = false;
  for (const int index : indexes) {
    const CollocateRow& row = table.rows[static_cast<std::size_t>(index)];
    merged.Fc += static_cast<int32_t>(std::strtol(row.cells[2].c_str(), nullptr, 10));
    merged.Fnc += static_cast<int32_t>(std::strtol(row.cells[3].c_str(), nullptr, 10));
    names.push_back(collocateOf(row));
    newNameIsMember = newNameIsMember || sameIgnoringAsciiCase(names.back(), newName);
  }
  const std::string& mode = table.params.CollMode;
  // A name already in use is accepted when it belongs to one of the merged rows, ignoring ASCII
  // case. The test comes before any change, so a refused merge leaves rows and statistics as they
  // were.
  if (!newNameIsMember && table.stats.CollocateIndexOf(mode, newName) != -1) {
    return CollocateEditEnd::kNameUsed;
  }
  table.stats.MergeCollocates(newName, names, table.params);
  if (UpdateMergedRow(table.rows, static_cast<std::size_t>(indexes.front()), newName, merged)) {
    deleteCollocateRows(table.rows, std::vector<int>(indexes.begin() + 1, indexes.end()));
  }
  return CollocateEditEnd::kApplied;
}

CollocateEditEnd renameCollocateRow(CollocateTableState& table, int index,
                                    std::string_view newName) {
  CollocateRow& row = table.rows[static_cast<std::size_t>(index)];
  // A copy, since the cell is overwritten before RenameCollocateEntry is given the old name.
  const std::string oldName = collocateOf(row);
  const std::string& mode = table.params.CollMode;
  if (!newName.empty() && table.stats.CollocateIndexOf(mode, newName) == -1) {
    row.cells[1] = std::string(newName) + " ";
    table.stats.RenameCollocateEntry(mode, oldName, newName);
    return CollocateEditEnd::kApplied;
  }
  // Reached with nothing changed, when the new name is empty or already known. If it is the row's
  // own name apart from ASCII case, that is no error and the row keeps its old spelling.
  return sameIgnoringAsciiCase(newName, oldName) ? CollocateEditEnd::kUnchanged
                                                 : CollocateEditEnd::kNameUsed;
}

Status applyCollocateEdit(CollocateTableState& table, const CollocateEdit& edit) {
  return applyCollocateEdits(table, {edit});
}

Status applyCollocateEdits(CollocateTableState& table, const std::vector<CollocateEdit>& edits) {
  // There is no step in the loop head: a run of deletes advances at past itself, any other edit by
  // one.
  for (std::size_t at = 0; at < edits.size();) {
    const CollocateEdit& edit = edits[at];
    const std::string_view option = collocateEditOption(edit.kind);
    if (edit.kind == CollocateEditKind::kDelete) {
      std::vector<const CollocateEdit*> deletes;
      // Gathers neighbouring deletes so that their names are looked up against the same rows.
      // Delete, delete, sort, delete makes two runs, and at stands on the sort after the first.
      for (; at < edits.size() && edits[at].kind == CollocateEditKind::kDelete; ++at) {
        deletes.push_back(&edits[at]);
      }
      if (Status status = deleteByName(table.rows, deletes); !status.isOk()) {
        return status;
      }
      continue;
    }
    ++at;
    if (edit.kind == CollocateEditKind::kSort) {
      if (edit.sortColumn < 0 || edit.sortColumn >= static_cast<int>(kCollocateColumns)) {
        return Status::invalidArgument("--sort-rows names no column");
      }
      // The header's order: descending at an odd click, ascending at an even one.
      sortCollocateRows(table.rows, edit.sortColumn, edit.descending ? 1 : 2);
      continue;
    }
    // parseCollocateEdit keeps the blanks around a name, so this trimmed copy is the one that must
    // reach the table.
    const std::string name = trim(edit.name);
    if (name.empty()) {
      return Status::invalidArgument(std::string(option) + " needs a new name");
    }
    // Built anew for each merge or rename, because the edit before may have moved, removed or
    // renamed rows.
    const RowsByName byName(table.rows);
    std::vector<int> indexes;
    for (const std::string& item : edit.items) {
      const int row = byName.find(item);
      if (row < 0) {
        return noRow(option, item);
      }
      // A row listed twice would have its counts added twice in a merge.
      if (std::find(indexes.begin(), indexes.end(), row) != indexes.end()) {
        return twice(option, item);
      }
      indexes.push_back(row);
    }
    if (edit.kind == CollocateEditKind::kMerge) {
      if (indexes.size() < 2) {
        return Status::invalidArgument("--merge needs two collocates or more");
      }
      // Puts the merged row at the topmost member's place whatever order the names came in: rows
      // 7, 2, 5 become 2, 5, 7, so row 2 is updated and 5 and 7 are deleted.
      std::sort(indexes.begin(), indexes.end());
      if (mergeCollocateRows(table, indexes, name) == CollocateEditEnd::kNameUsed) {
        return nameUsed(option, name);
      }
    } else {
      if (indexes.size() != 1) {
        return Status::invalidArgument("--rename takes one collocate");
      }
      // kUnchanged passes as success, so renaming a collocate to its own name does not stop the
      // edits after it.
      if (renameCollocateRow(table, indexes.front(), name) == CollocateEditEnd::kNameUsed) {
        return nameUsed(option, name);
      }
    }
  }
  return Status();
}

std::string_view collocateEditOption(CollocateEditKind kind) {
  switch (kind) {
    case CollocateEditKind::kDelete:
      return "--delete";
    case CollocateEditKind::kMerge:
      return "--merge";
    case CollocateEditKind::kRename:
      return "--rename";
    case CollocateEditKind::kSort:
      return "--sort-rows";
  }
  return {};
}

// A delete gives one value per item because parseCollocateEdit reads a delete's value as a single
// name. Merging "the" and "a" into "art" gives the one value the,a=art.
std::vector<std::string> collocateEditValues(const CollocateEdit& edit) {
  std::vector<std::string> values;
  if (edit.kind == CollocateEditKind::kSort) {
    // Guards the caption lookup: a column out of range gives an empty caption instead of a read
    // past the array.
    const bool named =
        edit.sortColumn >= 0 && edit.sortColumn < static_cast<int>(kCollocateColumns);
    values.push_back(
        std::string(named ? kCollocateCaptions[static_cast<std::size_t>(edit.sortColumn)] : "") +
        (edit.descending ? "=desc" : "=asc"));
    return values;
  }
  if (edit.kind == CollocateEditKind::kDelete) {
    for (const std::string& item : edit.items) {
      values.push_back(escapeItem(item));
    }
    return values;
  }
  std::string value;
  for (const std::string& item : edit.items) {
    value += (value.empty() ? "" : ",") + escapeItem(item);
  }
  values.push_back(value + "=" + escapeItem(edit.name));
  return values;
}

// The edit is reset first and may be partly filled when an error is returned, so use it only after
// ok.
Status parseCollocateEdit(CollocateEditKind kind, std::string_view value, CollocateEdit& edit) {
  const std::string option(collocateEditOption(kind));
  edit = {.kind = kind};
  if (kind == CollocateEditKind::kSort) {
    // Without an '=' both the caption and the direction are empty, and the empty direction fails
    // the check below.
    const std::size_t equals = value.rfind('=');
    const std::string_view direction =
        equals == std::string_view::npos ? std::string_view() : value.substr(equals + 1);
    const auto caption = std::find(kCollocateCaptions.begin(), kCollocateCaptions.end(),
                                   value.substr(0, equals == std::string_view::npos ? 0 : equals));
    if (caption == kCollocateCaptions.end() || (direction != "desc" && direction != "asc")) {
      return Status::invalidArgument(option + " takes a column caption (NO, Collocate, f(c), " +
                                     "f(n,c), MI, MI3, Z-Score, T-Score, Log-log, " +
                                     "Log-likelihood), '=' and desc or asc, not '" +
                                     std::string(value) + "'");
    }
    edit.sortColumn = static_cast<int>(caption - kCollocateCaptions.begin());
    edit.descending = direction == "desc";
    return Status();
  }
  // Fields split at the unescaped "," and "="; sawEquals marks where the name starts.
  std::vector<std::string> fields(1);
  bool sawEquals = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      // The byte after a backslash is taken as it is, whichever it is, so a\,b stays one field
      // "a,b". A backslash at the very end has nothing to escape.
      if (++i == value.size()) {
        return Status::invalidArgument(option + ": a '\\' ends '" + std::string(value) + "'");
      }
      fields.back() += value[i];
    } else if (c == '=' && !sawEquals && kind != CollocateEditKind::kDelete) {
      // The first unescaped '=' closes the items and opens one fresh field for the name. Any later
      // unescaped ',' or '=' is refused, so the name stays a single field.
      sawEquals = true;
      edit.items = std::move(fields);
      fields = {std::string()};
    } else if (c == ',' && !sawEquals && kind == CollocateEditKind::kMerge) {
      fields.emplace_back();
    } else if (c == ',' || c == '=') {
      const char* form = kind == CollocateEditKind::kDelete  ? "ITEM"
                         : kind == CollocateEditKind::kMerge ? "ITEM,ITEM[,ITEM...]=NAME"
                                                             : "OLD=NEW";
      return Status::invalidArgument(option + " takes " + form + " (a '" + c +
                                     "' inside a name is written '\\" + c + "'), not '" +
                                     std::string(value) + "'");
    } else {
      fields.back() += c;
    }
  }
  if (kind == CollocateEditKind::kDelete) {
    edit.items = std::move(fields);
  } else if (!sawEquals) {
    return Status::invalidArgument(option + " needs '=' and the new name: '" + std::string(value) +
                                   "'");
  } else {
    edit.name = std::move(fields.front());
  }
  // An item may be empty (a collocate of no letters, as a tag's empty word
  // part gives); a new name never is.
  if (kind != CollocateEditKind::kDelete && trim(edit.name).empty()) {
    return Status::invalidArgument(option + " needs a new name: '" + std::string(value) + "'");
  }
  // Counts fields, empty ones included: a=b is refused here, while a,=b passes with an empty
  // second item.
  if (kind == CollocateEditKind::kMerge && edit.items.size() < 2) {
    return Status::invalidArgument("--merge needs two collocates or more: '" + std::string(value) +
                                   "'");
  }
  return Status();
}

}  // namespace velmora
