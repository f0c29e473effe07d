/*
 * Saves and loads the categories given to the hits of a search result, and the names and colours
 * of the categories themselves. identifyResult() condenses a result into its query, counts and two
 * hashes; writeCategoryFile() puts these in a header above one tab-separated row per hit, and
 * readCategoryFile() accepts a file only if that header matches the result at hand. Rows refer to
 * hits by number, so without the match categories would land on other hits. The definitions have a
 * settings file of their own, read leniently with defaults for what does not parse. The loops over
 * hits, records and rows call the optional yield callback as they go.
 */
#include "velmora/commands/category_file.h"

#include <fmt/format.h>
#include <charconv>
#include <cstdio>
#include <optional>

#include "text/escaped_fields.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

// Version 2 numbers a hit's line in its file; version 1 gave its concordance
// line. Loading reads neither, so a file of either version loads.
constexpr std::string_view kMagic = "# Velmora categories 2";
constexpr std::string_view kMagicVersion1 = "# Velmora categories 1";
constexpr std::string_view kColumns = "hit\tfile\tline\tleft\tnode\tright\tcategory";

// The 64-bit FNV-1a constants. The hashes are stored in saved files, so a change here would make
// files saved earlier refuse to load.
constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001B3ULL;

void fnv(uint64_t& hash, std::string_view bytes) {
  for (const char c : bytes) {
    // The cast keeps bytes from 0x80 up from being sign-extended, which would make the hash depend
    // on whether char is signed.
    hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
  }
  // A separator no text holds, so "ab"+"c" and "a"+"bc" differ.
  hash = (hash ^ 0x100) * kFnvPrime;
}

// Succeeds only if the whole text is a number that fits: "", "12x" and an overflowing value fail.
// On failure value may still have changed, as "12x" stores 12 first.
template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

constexpr std::size_t kYieldEvery = 4096;

void yieldAt(const YieldFn& yield, std::size_t i) {
  if (yield && i % kYieldEvery == 0) {
    yield();
  }
}

// The lines of a text one at a time, ended by LF (a CR before it dropped).
class LineCursor {
 public:
  // The cursor and the lines it gives are views, so the text must outlive them unchanged.
  explicit LineCursor(std::string_view text) : m_text(text) {}
  bool next(std::string_view& line) {
    // A final LF opens no further line: "a\n" gives one line, "a\n\n" gives "a" and an empty one.
    // Without a final LF, m_at ends one past the size, hence >= here.
    if (m_at >= m_text.size()) {
      return false;
    }
    std::size_t end = m_text.find('\n', m_at);
    if (end == std::string_view::npos) {
      end = m_text.size();
    }
    line = m_text.substr(m_at, end - m_at);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    m_at = end + 1;
    ++m_number;
    return true;
  }
  std::size_t number() const { return m_number; }  // of the last line given, from 1

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
  std::size_t m_number = 0;
};

// The whole file, read in blocks with a yield after each; an error is
// readFile's, which names the file.
Status readInBlocks(const std::string& path, std::string& content, const YieldFn& yield) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // This second attempt supplies the error; should it succeed, its content is the result.
    return readFile(path, content);
  }
  constexpr std::size_t kBlock = std::size_t{1} << 22;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long bytes = std::ftell(file);
    // The spare block leaves room for the last resize below, which grows by a full block before
    // the end is known. If seeking fails, only this reservation is lost.
    content.reserve(bytes > 0 ? static_cast<std::size_t>(bytes) + kBlock : kBlock);
    std::rewind(file);
  }
  std::size_t size = content.size();
  for (;;) {
    content.resize(size + kBlock);
    const std::size_t got = std::fread(content.data() + size, 1, kBlock, file);
    size += got;
    if (yield) {
      yield();
    }
    // A short read means the end or an error, which ferror tells apart. A file of exactly 4 MiB
    // takes a second read that returns 0.
    if (got < kBlock) {
      break;
    }
  }
  content.resize(size);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    content.clear();
    return readFile(path, content);
  }
  return Status::ok();
}

std::string oneLine(std::string_view text) {
  std::string out;
  appendEscapedField(out, text);
  return out;
}

}  // namespace

std::vector<CategoryDefinition> defaultCategoryDefinitions() {
  static constexpr uint32_t kColors[kCategoryCount] = {
      0xE6194B, 0x3CB44B, 0x4363D8, 0xF58231, 0x911EB4, 0x42D4F4, 0xF032E6, 0x9A6324, 0x808000};
  std::vector<CategoryDefinition> out;
  for (int c = 0; c < kCategoryCount; ++c) {
    out.push_back({"Category " + decimal(c + 1), kColors[c]});
  }
  return out;
}

Status readCategoryDefinitions(const std::string& path, std::vector<CategoryDefinition>& out) {
  out = defaultCategoryDefinitions();
  // The defaults are already in out, so a missing file is a success and a failed read still leaves
  // the caller a full set.
  if (probeSettingsFile(path) == SettingsFileState::kMissing) {
    return Status::ok();
  }
  std::string content;
  Status status = readFile(path, content);
  if (!status.isOk()) {
    return status;
  }
  std::size_t c = 0;
  // The position of a line is its category number. A line that does not parse still uses up its
  // number and leaves that default in place; surplus lines are ignored.
  for (const std::string_view line : splitLines(content)) {
    if (c == out.size()) {
      break;
    }
    const std::vector<std::string_view> fields = tabFields(line);
    uint32_t rgb = 0;
    if (fields.size() == 2 && !trimView(fields[0]).empty() && fields[1].size() == 7 &&
        fields[1][0] == '#' && parseNumber(fields[1].substr(1), rgb, 16)) {
      out[c] = {std::string(fields[0]), rgb};
    }
    ++c;
  }
  return Status::ok();
}

Status writeCategoryDefinitions(const std::string& path,
                                const std::vector<CategoryDefinition>& definitions,
                                const YieldFn& yield) {
  std::string content;
  for (const CategoryDefinition& definition : definitions) {
    std::string name = definition.name;
    for (char& c : name) {
      // A tab or line break inside a name would split its field or shift the categories after it.
      // The reader does not unescape this file, so such characters become spaces.
      c = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    // The mask keeps the colour to six digits, since the reader takes only '#' and exactly six.
    content += fmt::format("{}\t#{:06X}\r\n", name, definition.rgb & 0xFFFFFF);
  }
  return writeFileAtomically(path, content);
}

ResultIdentity identifyResult(std::string_view query, const HitList& hits, const YieldFn& yield) {
  ResultIdentity id;
  // The query is held in escaped form: writeCategoryFile() writes it as it stands, and
  // readCategoryFile() compares it with the raw header field.
  id.query = oneLine(query);
  id.hits = hits.size();
  id.filesHash = kFnvBasis;
  id.hitsHash = kFnvBasis;
  std::string_view lastFile;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    yieldAt(yield, i);
    const HitView hit = hits[i];
    // The test for i == 0 counts the first file even if its name is empty like the initial
    // lastFile. Hits in files A, A, B, A count as 3 files.
    if (i == 0 || hit.FileName != lastFile) {
      // A file counts again where the hits come back to it (an inserted
      // drill-down): the order is part of the result.
      ++id.files;
      fnv(id.filesHash, hit.FileName);
      lastFile = hit.FileName;
    }
    fnv(id.hitsHash, hit.FileName);
    fnv(id.hitsHash, hit.Left);
    fnv(id.hitsHash, hit.Center);
    fnv(id.hitsHash, hit.Right);
  }
  return id;
}

// Writes a row for each hit the identity counts, including hits without a category or a record to
// show them.
Status writeCategoryFile(const std::string& path, const ResultIdentity& identity,
                         const HitList& hits, const DisplayRecords& records,
                         const HitCategories& categories,
                         const std::vector<CategoryDefinition>& definitions, const YieldFn& yield) {
  // Row of hit h: the record showing it, and so its concordance line.
  std::vector<uint32_t> recordOf(identity.hits, UINT32_MAX);
  for (std::size_t k = 0; k < records.size(); ++k) {
    yieldAt(yield, k);
    const int32_t hit = records[k].HitIndex;
    // Records with a negative index show no hit and are passed over. If several records show one
    // hit, the last one supplies its row.
    if (hit >= 0 && static_cast<std::size_t>(hit) < recordOf.size()) {
      recordOf[static_cast<std::size_t>(hit)] = static_cast<uint32_t>(k);
    }
  }
  return writeFileAtomically(
      path,
      [&](const PieceSink& sink) {
        std::string out;
        out += kMagic;
        // The reader tells these lines apart by key and number of fields, so both sides must
        // change together.
        out += fmt::format("\n# query\t{}\n# hits\t{}\n# files\t{}\t{:016x}\n# check\t{:016x}\n",
                           identity.query, identity.hits, identity.files, identity.filesHash,
                           identity.hitsHash);
        for (std::size_t c = 0; c < definitions.size(); ++c) {
          out += fmt::format("# category\t{}\t", c + 1);
          appendEscapedField(out, definitions[c].name);
          out += fmt::format("\t#{:06X}\n", definitions[c].rgb & 0xFFFFFF);
        }
        out += kColumns;
        out += '\n';
        for (std::size_t h = 0; h < recordOf.size(); ++h) {
          yieldAt(yield, h);
          out += decimal(static_cast<long long>(h + 1));
          out += '\t';
          if (recordOf[h] != UINT32_MAX) {
            const RecordView record = records[recordOf[h]];
            appendEscapedField(out, record.FileName);
            out += '\t';
            if (const std::optional<HitPlace> place =
                    h < hits.size() ? hits.placeOf(h) : std::nullopt) {
              // The place counts lines from 0, the file from 1. The field stays empty where the
              // place is unknown.
              out += decimal(static_cast<long long>(place->line) + 1);
            }
            for (const std::string_view text : {record.Left, record.Center, record.Right}) {
              out += '\t';
              appendEscapedField(out, text);
            }
          } else {
            // Four tabs delimit five empty fields, from file to right, so the row keeps the seven
            // fields the reader demands.
            out += "\t\t\t\t";
          }
          out += '\t';
          // Category 0 means none, and category c is definitions[c - 1]. The row carries the name,
          // which the reader turns back into a number through the header.
          const uint8_t category = categories.of(static_cast<int32_t>(h));
          if (category > 0 && category <= definitions.size()) {
            appendEscapedField(out, definitions[category - 1].name);
          }
          out += '\n';
          // Handing over pieces of about 1 MiB keeps the text of a large result from piling up in
          // memory.
          if (out.size() > (std::size_t{1} << 20)) {
            sink(out);
            out.clear();
          }
        }
        sink(out);
      },
      WriteTarget::kUserOutput);
}

// Replaces categories only after the last row has been accepted; after any error they are as they
// were before the call.
Status readCategoryFile(const std::string& path, const ResultIdentity& identity,
                        HitCategories& categories, const YieldFn& yield) {
  std::string content;
  Status status = readInBlocks(path, content, yield);
  if (!status.isOk()) {
    return status;
  }
  const std::string name = baseName(path);
  const auto refuse = [&name](const std::string& why) {
    return Status::invalidArgument("Cannot load the categories of \"" + name + "\": " + why);
  };
  LineCursor lines(content);
  std::string_view line;
  if (!lines.next(line) || (line != kMagic && line != kMagicVersion1)) {
    return refuse("it is not a Velmora category file.");
  }
  ResultIdentity saved;
  std::vector<std::string> names(kCategoryCount);
  bool identified = false;
  bool columns = false;
  // The first line without "# " ends the header and must be the column line. If the text ends
  // before such a line, columns stays false and the file is refused.
  while (lines.next(line)) {
    if (!line.starts_with("# ")) {
      columns = line == kColumns;
      break;
    }
    const std::vector<std::string_view> fields = tabFields(line);
    const std::string_view key = fields[0];
    // A header line needs a field after its key. Unknown keys that have one are passed over.
    bool read = fields.size() >= 2;
    if (key == "# query" && read) {
      saved.query = std::string(fields[1]);
    } else if (key == "# hits" && read) {
      read = parseNumber(fields[1], saved.hits);
      identified = read;
    } else if (key == "# files" && fields.size() == 3) {
      read = parseNumber(fields[1], saved.files) && parseNumber(fields[2], saved.filesHash, 16);
    } else if (key == "# check" && read) {
      read = parseNumber(fields[1], saved.hitsHash, 16);
    } else if (key == "# category" && fields.size() == 4) {
      std::size_t number = 0;
      // The range check keeps number - 1 inside names.
      read = parseNumber(fields[1], number) && number >= 1 && number <= kCategoryCount;
      if (read) {
        names[number - 1] = unescapedField(fields[2]);
      }
    }
    if (!read) {
      return refuse("its header line " + decimal(static_cast<long long>(lines.number())) +
                    " does not read.");
    }
  }
  if (!identified || !columns) {
    return refuse("it is not a Velmora category file.");
  }
  // The checks run from coarse to fine, so the message names the plainest difference: another
  // query would usually change the hashes too.
  if (saved.hits != identity.hits) {
    return refuse("it holds the categories of " + decimal(static_cast<long long>(saved.hits)) +
                  " hit(s), and this result has " + decimal(static_cast<long long>(identity.hits)) +
                  ".");
  }
  if (saved.query != identity.query) {
    return refuse("it was saved from the result of \"" + saved.query +
                  "\", and this result is of \"" + identity.query + "\".");
  }
  if (saved.files != identity.files || saved.filesHash != identity.filesHash) {
    return refuse("it was saved from another corpus (its hits fall in other files).");
  }
  if (saved.hitsHash != identity.hitsHash) {
    return refuse("its hits differ from this result's (the corpus changed since it was saved).");
  }
  HitCategories loaded(identity.hits);
  std::vector<bool> seen(identity.hits, false);
  while (lines.next(line)) {
    yieldAt(yield, lines.number());
    const std::vector<std::string_view> fields = tabFields(line);
    const std::string where = "line " + decimal(static_cast<long long>(lines.number()));
    std::size_t number = 0;
    // Rows may come in any order and may be absent, which leaves their hits without a category,
    // but a number outside 1 to hits or one seen before refuses the file.
    if (fields.size() != 7 || !parseNumber(fields[0], number) || number < 1 ||
        number > identity.hits || seen[number - 1]) {
      return refuse(where + " is no row of a hit of this result.");
    }
    seen[number - 1] = true;
    // This must come before the search by name, where an empty text would match a category the
    // header left unnamed.
    if (fields[6].empty()) {
      continue;
    }
    const std::string category = unescapedField(fields[6]);
    std::size_t c = 0;
    while (c < names.size() && names[c] != category) {
      ++c;
    }
    if (c == names.size()) {
      return refuse(where + " names the category \"" + category +
                    "\", which its header does not define.");
    }
    // With "Noun" defined as category 3, the search stops at c = 2 and a row 10 naming it sets hit
    // 9 to 3.
    loaded.set(static_cast<int32_t>(number - 1), static_cast<uint8_t>(c + 1));
  }
  categories = std::move(loaded);
  return Status::ok();
}

}  // namespace velmora
