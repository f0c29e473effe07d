// The record file: one line per item, fields separated by TAB, a TAB, LF,
// CR or backslash inside a field written \t, \n, \r, \\ (any other byte,
// invalid UTF-8 included, is itself). Lines:
//   session ID STARTED
//   corpus  ID N COUNT (PATH SIZE SHA256)...          print number N
//   saved   ID N TIME PAGE COMMAND REFUSAL OUT ARGC ARG... FILEC (PATH SHA256)...
// where N is the corpus print the saved result read (0: none).
#include "velmora/commands/session_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

#include "text/escaped_fields.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

// The TAB goes before the field, so a line must already hold its kind word: "session" with two
// fields added becomes session, TAB, ID, TAB, STARTED.
void addField(std::string& line, const std::string& field) {
  line += '\t';
  appendEscapedField(line, field);
}

// Cuts at the raw TABs first and unescapes each piece afterwards, so a TAB that was written as \t
// inside a field cannot split it.
std::vector<std::string> splitFields(std::string_view line) {
  std::vector<std::string> fields;
  for (const std::string_view field : tabFields(line)) {
    fields.push_back(unescapedField(field));
  }
  return fields;
}

// Takes decimal digits that fill the whole text: "", "-1", "12x" and a number too large for 64
// bits are refused. On false, value may still have changed ("12x" leaves 12).
bool toNumber(const std::string& text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Reads fields[at...] as a count followed by count groups of width fields.
bool readCount(const std::vector<std::string>& fields, std::size_t at, std::size_t width,
               std::size_t& count) {
  std::uint64_t value = 0;
  // The range test on at comes first, so that the subtraction cannot wrap, and dividing by width
  // avoids a product that a huge count would overflow. With 10 fields, at 3 and width 3, 6 fields
  // follow the count, so it may be 2 at most.
  if (at >= fields.size() || !toNumber(fields[at], value) ||
      value > (fields.size() - at - 1) / width) {
    return false;
  }
  count = static_cast<std::size_t>(value);
  return true;
}

// The order counts too: the same files listed in another order make a different print.
bool samePrint(const std::vector<CorpusFilePrint>& a, const std::vector<CorpusFilePrint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.path == y.path && x.size == y.size && x.sha256 == y.sha256;
  });
}

// Hands the whole text to one write at the end of the file, creating the file when it is not
// there. An error can leave part of the text written.
Status appendLines(const std::string& path, const std::string& lines) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return Status::ioError("Cannot write file \"" + path + "\". " + std::strerror(errno));
  }
  ssize_t written;
  do {
    written = ::write(fd, lines.data(), lines.size());
  } while (written < 0 && errno == EINTR);
  // Taken before the extra newline and the close, either of which may change errno.
  const int error = errno;
  if (written >= 0 && static_cast<std::size_t>(written) < lines.size()) {
    // A full disk cut the line: end it, so that the next append starts a line.
    (void)!::write(fd, "\n", 1);
  }
  ::close(fd);
  // A short write sets no errno, so it is reported as a full disk.
  if (written < 0 || static_cast<std::size_t>(written) < lines.size()) {
    return Status::ioError("Cannot write file \"" + path + "\". " +
                           std::strerror(written < 0 ? error : ENOSPC));
  }
  return Status();
}

// The session id of a line, or empty when it has none.
std::string sessionOf(std::string_view line) {
  const std::vector<std::string> fields = splitFields(line);
  return fields.size() >= 2 ? fields[1] : std::string();
}

}  // namespace

SessionRecordWriter::SessionRecordWriter(std::string path, std::string sessionId,
                                         std::string started)
    : m_path(std::move(path)), m_id(std::move(sessionId)), m_started(std::move(started)) {}

// Builds the session line, the corpus line and the saved line as one text and appends them
// together, in the order readSessionRecord needs: a saved line is dropped unless its session came
// before it, and finds its corpus only if that was read already.
Status SessionRecordWriter::append(const SavedResult& result) {
  std::string lines;
  if (!m_sessionWritten) {
    lines += "session";
    addField(lines, m_id);
    addField(lines, m_started);
    lines += '\n';
  }
  // The print is compared with the last one written, not with older ones: corpora A, A, B, A get
  // the numbers 1, 1, 2, 3. A result without a corpus gets 0 and leaves the last print in place
  // for the next result.
  const bool newPrint =
      !result.corpus.empty() && (m_corpusCount == 0 || !samePrint(result.corpus, m_lastCorpus));
  const int printNumber = newPrint ? m_corpusCount + 1 : result.corpus.empty() ? 0 : m_corpusCount;
  if (newPrint) {
    lines += "corpus";
    addField(lines, m_id);
    addField(lines, std::to_string(printNumber));
    addField(lines, std::to_string(result.corpus.size()));
    for (const CorpusFilePrint& file : result.corpus) {
      addField(lines, file.path);
      addField(lines, std::to_string(file.size));
      addField(lines, file.sha256);
    }
    lines += '\n';
  }
  lines += "saved";
  addField(lines, m_id);
  addField(lines, std::to_string(printNumber));
  for (const std::string* field :
       {&result.time, &result.page, &result.commandText, &result.refusal, &result.outFolder}) {
    addField(lines, *field);
  }
  addField(lines, std::to_string(result.arguments.size()));
  for (const std::string& argument : result.arguments) {
    addField(lines, argument);
  }
  addField(lines, std::to_string(result.files.size()));
  for (const SavedFile& file : result.files) {
    addField(lines, file.path);
    addField(lines, file.sha256);
  }
  lines += '\n';
  const Status status = appendLines(m_path, lines);
  // What has been written is remembered only after success. After an error the next append repeats
  // the session line, and the corpus line under the same number; the reader copes with both
  // repeats.
  if (status.isOk()) {
    m_sessionWritten = true;
    if (newPrint) {
      m_lastCorpus = result.corpus;
      m_corpusCount = printNumber;
    }
  }
  return status;
}

// Reads the record in one pass. A line it cannot use is skipped without an error, and a record
// that does not exist gives no sessions and an ok status.
Status readSessionRecord(const std::string& path, std::vector<RecordedSession>& sessions) {
  sessions.clear();
  std::string content;
  if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
    return Status();
  }
  if (Status status = readFile(path, content); !status.isOk()) {
    return status;
  }
  std::map<std::string, std::size_t> sessionAt;
  std::map<std::pair<std::string, std::string>, std::vector<CorpusFilePrint>> prints;
  std::size_t lineStart = 0;
  while (lineStart < content.size()) {
    std::size_t lineEnd = content.find('\n', lineStart);
    if (lineEnd == std::string::npos) {
      lineEnd = content.size();
    }
    const std::vector<std::string> fields =
        splitFields(std::string_view(content).substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    // Every kind of line needs its first three fields, which are indexed below without another
    // check.
    if (fields.size() < 3) {
      continue;
    }
    const std::string& kind = fields[0];
    const std::string& id = fields[1];
    if (kind == "session") {
      // The first session line of an id wins; a repeated one neither adds a session nor changes
      // its start.
      if (sessionAt.count(id) == 0) {
        sessionAt[id] = sessions.size();
        sessions.push_back({id, fields[2], {}});
      }
      continue;
    }
    std::size_t count = 0;
    // The count is fields[3] and the groups start at 4, so file 1 has its path, size and digest in
    // fields 7, 8 and 9.
    if (kind == "corpus" && readCount(fields, 3, 3, count)) {
      std::vector<CorpusFilePrint> print;
      bool sound = true;
      for (std::size_t i = 0; i < count; ++i) {
        CorpusFilePrint file{fields[4 + 3 * i], 0, fields[6 + 3 * i]};
        sound = sound && toNumber(fields[5 + 3 * i], file.size);
        print.push_back(std::move(file));
      }
      // One unreadable size drops the whole print, as a partial one would pass for the full
      // corpus. A later print with the same session and number replaces the earlier one.
      if (sound) {
        prints[{id, fields[2]}] = std::move(print);
      }
      continue;
    }
    const auto session = sessionAt.find(id);
    // Nine fields reach as far as the argument count in fields[8].
    if (kind != "saved" || session == sessionAt.end() || fields.size() < 9) {
      continue;
    }
    SavedResult result{fields[3], fields[4], {}, fields[5], fields[6], fields[7], {}, {}};
    std::size_t at = 8;
    if (!readCount(fields, at, 1, count)) {
      continue;
    }
    // With 2 arguments they are fields 9 and 10, and at then moves to 11, the file count.
    result.arguments.assign(fields.begin() + static_cast<long>(at) + 1,
                            fields.begin() + static_cast<long>(at + 1 + count));
    at += 1 + count;
    if (!readCount(fields, at, 2, count)) {
      continue;
    }
    for (std::size_t i = 0; i < count; ++i) {
      result.files.push_back({fields[at + 1 + 2 * i], fields[at + 2 + 2 * i]});
    }
    // A print number that was not read, 0 included, leaves the corpus empty; the result is kept
    // all the same.
    if (const auto print = prints.find({id, fields[2]}); print != prints.end()) {
      result.corpus = print->second;
    }
    sessions[session->second].results.push_back(std::move(result));
  }
  return Status();
}

// Keeps the lines of the last keep sessions, in the order their session lines first appear,
// whether or not they saved anything. With no more sessions than that, the file is not rewritten.
Status pruneSessionRecord(const std::string& path, std::size_t keep) {
  std::vector<RecordedSession> sessions;
  if (Status status = readSessionRecord(path, sessions); !status.isOk()) {
    return status;
  }
  if (sessions.size() <= keep) {
    return Status();
  }
  std::set<std::string> kept;
  // The return above keeps the subtraction from wrapping: 5 sessions with keep 2 start at index 3.
  for (std::size_t i = sessions.size() - keep; i < sessions.size(); ++i) {
    kept.insert(sessions[i].id);
  }
  // The kept lines as they stand, so that what this version cannot read
  // survives too.
  std::string content;
  if (Status status = readFile(path, content); !status.isOk()) {
    return status;
  }
  std::string rest;
  std::size_t lineStart = 0;
  while (lineStart < content.size()) {
    std::size_t lineEnd = content.find('\n', lineStart);
    lineEnd = lineEnd == std::string::npos ? content.size() : lineEnd + 1;
    const std::string_view line = std::string_view(content).substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd;
    // The LF is cut off before the split, or it would become part of the id in a line that ends
    // there.
    if (kept.count(sessionOf(line.substr(0, line.find('\n')))) != 0) {
      rest += line;
      // A last line without its LF gets one, so that the next append does not run on from it.
      if (rest.back() != '\n') {
        rest += '\n';
      }
    }
  }
  return writeFileAtomically(path, rest);
}

}  // namespace velmora
