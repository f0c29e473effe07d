/*
 * Turns held counts into the finished keyword table. Scoring first filters the items in parallel,
 * then fixes the error level from the number that passed, then computes the figures of each row in
 * parallel and sorts. Sorting needs nothing but the rows, so a table can be reordered without
 * scoring it again. The text output goes through the same cell formatter for every column and ends
 * with a line of the sizes and settings. Names and enum values are converted through shared tables
 * or functions, so what is written and what is parsed agree.
 */
#include "keywords/keyword_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "keywords/keyword_measures.h"
#include "threads/parallel.h"
#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// Indexed by the numeric value of KeywordColumn, so the order here must follow the enum; the
// header row, the cells and the parser all rely on it.
constexpr std::array<std::string_view, kKeywordColumnCount> kColumnNames = {
    "rank",         "item",      "f_target",        "pm_target",   "f_reference", "pm_reference",
    "G2",           "p",         "LogRatio",        "LRC",         "%DIFF",       "SimpleMaths",
    "range_target", "DP_target", "range_reference", "DP_reference"};

bool listed(const KeywordCountTable& counts, const KeywordSettings& settings, std::uint32_t i) {
  const std::uint64_t f1 = counts.frequency(KeywordCountTable::kTarget, i);
  const std::uint64_t f2 = counts.frequency(KeywordCountTable::kReference, i);
  // An item can be held with no occurrences, as when a reference list gives it frequency 0. It is
  // refused even with a minimum of 0, because conservativeLogRatio needs f1 + f2 > 0.
  if (f1 == 0 && f2 == 0) {
    return false;
  }
  // Clamped before the cast: a negative minimum would otherwise become a huge unsigned number and
  // filter out everything.
  const auto least = static_cast<std::uint64_t>(std::max(settings.minFrequency, 0));
  switch (settings.minFrequencyIn) {
    case MinFrequencySide::kEither:
      return f1 >= least || f2 >= least;
    case MinFrequencySide::kTarget:
      return f1 >= least;
    case MinFrequencySide::kReference:
      return f2 >= least;
    case MinFrequencySide::kBoth:
      return f1 >= least && f2 >= least;
  }
  return true;
}

// The figure a row sorts by; empty sorts last.
std::optional<double> sortValue(const KeywordRow& row, KeywordColumn column) {
  switch (column) {
    case KeywordColumn::kRank:
    case KeywordColumn::kItem:
      return std::nullopt;
    case KeywordColumn::kTargetFrequency:
      return static_cast<double>(row.targetFrequency);
    case KeywordColumn::kTargetPerMillion:
      return row.targetPerMillion;
    case KeywordColumn::kReferenceFrequency:
      return static_cast<double>(row.referenceFrequency);
    case KeywordColumn::kReferencePerMillion:
      return row.referencePerMillion;
    case KeywordColumn::kG2:
      return row.g2;
    case KeywordColumn::kP:
      return row.p;
    case KeywordColumn::kLogRatio:
      return row.logRatio;
    case KeywordColumn::kLRC:
      return row.lrc;
    case KeywordColumn::kPercentDiff:
      return row.percentDiff;
    case KeywordColumn::kSimpleMaths:
      return row.simpleMaths;
    case KeywordColumn::kTargetRange:
      return static_cast<double>(row.targetRange);
    case KeywordColumn::kTargetDP:
      return row.targetDP;
    case KeywordColumn::kReferenceRange:
      return row.referenceRange ? std::optional<double>(*row.referenceRange) : std::nullopt;
    case KeywordColumn::kReferenceDP:
      return row.referenceDP;
  }
  return std::nullopt;
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, written.ptr);
  // A tiny negative figure rounds to zero: shown without its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::string scientific(double value, int decimals) {
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
  return std::string(buffer, written.ptr);
}

std::string shortest(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

std::string optionalFixed(const std::optional<double>& value, int decimals) {
  return value ? fixed(*value, decimals) : std::string();
}

}  // namespace

std::string_view keywordColumnName(KeywordColumn column) {
  return kColumnNames[static_cast<std::size_t>(column)];
}

bool parseKeywordSortColumn(std::string_view name, KeywordColumn& column) {
  // Starts at 1 because the rank is a row's position after sorting and cannot be a sort key. On an
  // unknown name column keeps its value.
  for (std::size_t k = 1; k < kColumnNames.size(); ++k) {
    if (kColumnNames[k] == name) {
      column = static_cast<KeywordColumn>(k);
      return true;
    }
  }
  return false;
}

std::string_view keywordItemTypeName(KeywordItemType type) {
  switch (type) {
    case KeywordItemType::kWord:
      return "WORD";
    case KeywordItemType::kPos:
      return "POS";
    case KeywordItemType::kWordAndPos:
      return "WORD and POS";
  }
  return "WORD";
}

bool parseMinFrequencySide(std::string_view name, MinFrequencySide& side) {
  constexpr std::pair<std::string_view, MinFrequencySide> kSides[] = {
      {"either", MinFrequencySide::kEither},
      {"target", MinFrequencySide::kTarget},
      {"reference", MinFrequencySide::kReference},
      {"both", MinFrequencySide::kBoth}};
  for (const auto& [text, value] : kSides) {
    if (text == name) {
      side = value;
      return true;
    }
  }
  return false;
}

bool parseKeywordItemType(std::string_view name, KeywordItemType& type) {
  // Compares with the names keywordItemTypeName gives, so the type written in the table's last
  // line is accepted here unchanged.
  for (const KeywordItemType t :
       {KeywordItemType::kWord, KeywordItemType::kPos, KeywordItemType::kWordAndPos}) {
    if (keywordItemTypeName(t) == name) {
      type = t;
      return true;
    }
  }
  return false;
}

// rows is emptied first and filled only after every part has passed the filter, so a failure
// leaves it empty. The filter must finish before any scoring, since the Bonferroni share depends
// on how many items remain.
Status scoreKeywords(const KeywordCountTable& counts, const KeywordSettings& settings,
                     std::vector<KeywordRow>& rows) {
  rows.clear();
  // An empty expression or a bare "[]" counts as no stop list, and then no matcher is compiled.
  const bool stop =
      settings.useStopList && !settings.stopExpression.empty() && settings.stopExpression != "[]";
  const auto items = static_cast<std::uint32_t>(counts.size());
  // Which items are listed, in parts side by side, each with its own
  // matcher.
  std::vector<std::uint8_t> keep(items, 0);
  const unsigned parts = workerCount(items);
  // One slot per part, so the workers report failures without a lock; they are read after the
  // parallel work is done.
  std::vector<Status> statuses(parts);
  parallelParts(items, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    Matcher matcher;
    if (stop) {
      statuses[part] = matcher.compile(settings.stopExpression, {.caseInsensitive = true});
      if (!statuses[part].isOk()) {
        return;
      }
    }
    for (std::size_t i = begin; i < end; ++i) {
      const auto id = static_cast<std::uint32_t>(i);
      bool found = false;
      // The frequency test comes first, so the matcher runs only on items that could still be
      // listed, and an item already filtered out cannot make the search hit a limit.
      if (listed(counts, settings, id) && stop) {
        if (Status s = matcher.search(counts.item(id), 0, found); !s.isOk()) {
          statuses[part] = Status::resourceLimit("The stop list " + s.message());
          return;
        }
      }
      keep[i] = listed(counts, settings, id) && !found;
    }
  });
  // The first failing part in order decides the result. A compile error is reworded here to quote
  // the expression; other failures pass through as they are.
  for (const Status& status : statuses) {
    if (!status.isOk()) {
      return status.code() == Status::Code::kInvalidPattern
                 ? Status::invalidPattern("The stop list \"" + settings.stopExpression +
                                          "\" is not a valid expression: " + status.message())
                 : status;
    }
  }
  std::vector<std::uint32_t> chosen;
  for (std::uint32_t i = 0; i < items; ++i) {
    if (keep[i] != 0) {
      chosen.push_back(i);
    }
  }
  // The error allowed for one row: at confidence 0.95 it is 0.05, and with the correction over 100
  // listed rows 0.05 / 100 = 0.0005. Filtering more strictly therefore also changes LRC. The floor
  // of 1 avoids a division by zero when no item is listed.
  const double alpha =
      (1 - settings.confidence) /
      (settings.bonferroni ? static_cast<double>(std::max<std::size_t>(chosen.size(), 1)) : 1.0);
  const std::uint64_t n1 = counts.tokens(KeywordCountTable::kTarget);
  const std::uint64_t n2 = counts.tokens(KeywordCountTable::kReference);
  const bool referenceDispersion = !counts.isList(KeywordCountTable::kReference);
  rows.resize(chosen.size());
  // Each k writes only its own row and the counts are only read, so the ranges can run side by
  // side.
  parallelFor(chosen.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint32_t i = chosen[k];
      const KeywordCounts c{.f1 = counts.frequency(KeywordCountTable::kTarget, i),
                            .n1 = n1,
                            .f2 = counts.frequency(KeywordCountTable::kReference, i),
                            .n2 = n2};
      KeywordRow& row = rows[k];
      row.item = counts.item(i);
      row.targetFrequency = c.f1;
      row.referenceFrequency = c.f2;
      row.targetPerMillion = perMillion(c.f1, n1);
      row.referencePerMillion = perMillion(c.f2, n2);
      row.g2 = signedLogLikelihood(c);
      row.p = chiSquareOneDfP(row.g2);
      row.logRatio = logRatio(c);
      row.lrc = conservativeLogRatio(c, alpha);
      row.percentDiff = percentDiff(c);
      row.simpleMaths = simpleMaths(c, settings.lambda);
      row.targetRange = counts.range(KeywordCountTable::kTarget, i);
      row.targetDP = counts.dp(KeywordCountTable::kTarget, i);
      // A list carries no division into files. Its range and DP stay unset, which prints as empty
      // cells and sorts last, where a 0 would look like a measured figure.
      if (referenceDispersion) {
        row.referenceRange = counts.range(KeywordCountTable::kReference, i);
        row.referenceDP = counts.dp(KeywordCountTable::kReference, i);
      }
    }
  });
  sortKeywordRows(rows, settings.sort);
  return Status::ok();
}

void sortKeywordRows(std::vector<KeywordRow>& rows, KeywordColumn column) {
  // Compares bytes as unsigned, so bytes from 0x80 up follow ASCII whether or not char is signed
  // on the platform.
  const auto byItem = [](const KeywordRow& a, const KeywordRow& b) {
    return std::lexicographical_compare(
        a.item.begin(), a.item.end(), b.item.begin(), b.item.end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  };
  // Items sort in descending byte order, like the figures below; the swapped arguments do that. A
  // rank has no value of its own and is treated the same way.
  if (column == KeywordColumn::kItem || column == KeywordColumn::kRank) {
    std::sort(rows.begin(), rows.end(),
              [&](const KeywordRow& a, const KeywordRow& b) { return byItem(b, a); });
    return;
  }
  std::sort(rows.begin(), rows.end(), [&](const KeywordRow& a, const KeywordRow& b) {
    const std::optional<double> x = sortValue(a, column);
    const std::optional<double> y = sortValue(b, column);
    // When just one of the two has a figure, that row goes first, so undefined figures gather at
    // the end.
    if (x.has_value() != y.has_value()) {
      return x.has_value();
    }
    if (x && *x != *y) {
      return *x > *y;
    }
    // Equal figures fall back to ascending item order. std::sort is not stable, so without this
    // tied rows could change places between runs of different input order.
    return byItem(a, b);
  });
}

std::string keywordCell(const KeywordResult& result, std::size_t index, KeywordColumn column) {
  const KeywordRow& row = result.rows[index];
  switch (column) {
    case KeywordColumn::kRank:
      // The rank is the row's present position counted from 1, so sorting again renumbers the
      // rows.
      return decimal(static_cast<long long>(index + 1));
    case KeywordColumn::kItem:
      return std::string(row.item);
    case KeywordColumn::kTargetFrequency:
      return std::to_string(row.targetFrequency);
    case KeywordColumn::kTargetPerMillion:
      return fixed(row.targetPerMillion, 2);
    case KeywordColumn::kReferenceFrequency:
      return std::to_string(row.referenceFrequency);
    case KeywordColumn::kReferencePerMillion:
      return fixed(row.referencePerMillion, 2);
    case KeywordColumn::kG2:
      return fixed(row.g2, 4);
    case KeywordColumn::kP:
      return scientific(row.p, 3);
    case KeywordColumn::kLogRatio:
      return fixed(row.logRatio, 4);
    case KeywordColumn::kLRC:
      return fixed(row.lrc, 4);
    case KeywordColumn::kPercentDiff:
      return optionalFixed(row.percentDiff, 4);
    case KeywordColumn::kSimpleMaths:
      return fixed(row.simpleMaths, 4);
    case KeywordColumn::kTargetRange:
      // Shown as files with the item over all files of the side: 3 of 10 gives "3/10".
      return std::to_string(row.targetRange) + "/" + std::to_string(result.targetFiles);
    case KeywordColumn::kTargetDP:
      return optionalFixed(row.targetDP, 4);
    case KeywordColumn::kReferenceRange:
      return row.referenceRange
                 ? std::to_string(*row.referenceRange) + "/" + std::to_string(result.referenceFiles)
                 : std::string();
    case KeywordColumn::kReferenceDP:
      return optionalFixed(row.referenceDP, 4);
  }
  return std::string();
}

std::string keywordTableText(const KeywordResult& result, const KeywordSettings& settings) {
  std::string text;
  for (int c = 0; c < kKeywordColumnCount; ++c) {
    text += c == 0 ? "" : "\t";
    text += kColumnNames[static_cast<std::size_t>(c)];
  }
  text += '\n';
  for (std::size_t k = 0; k < result.rows.size(); ++k) {
    for (int c = 0; c < kKeywordColumnCount; ++c) {
      if (c > 0) {
        text += '\t';
      }
      text += keywordCell(result, k, static_cast<KeywordColumn>(c));
    }
    text += '\n';
  }
  // The closing line starts with "#" where the rows have their rank, which sets it apart from
  // them. The sort name is taken from settings, so these must be the settings the rows were last
  // sorted by.
  text += "#\tN_target=" + std::to_string(result.targetTokens);
  text += "\tN_reference=" + std::to_string(result.referenceTokens);
  text += "\trows=" + std::to_string(result.rows.size());
  text += "\tsort=" + std::string(keywordColumnName(settings.sort));
  text += "\tconfidence=" + shortest(settings.confidence);
  text += std::string("\tcorrection=") + (settings.bonferroni ? "bonferroni" : "none");
  text += "\tlambda=" + shortest(settings.lambda);
  text += "\ttype=" + std::string(keywordItemTypeName(settings.type));
  text += '\n';
  return text;
}

}  // namespace velmora
