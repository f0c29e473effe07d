// The running session's record: every result saved, with the command line
// that rebuilds it, the files written with their SHA-256 and the corpus
// files the command read. Each save is appended to the record file of the
// per-user data folder at once; the sessions before this one are read back
// at start (after the file is cut to the last sessions).
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_line_menu.h"
#include "shared_state.h"
#include "velmora/commands/session_record.h"

namespace velmora {

class SessionLog {
 public:
  explicit SessionLog(const QString& programFolder);

  // Records a result whose files were written: the page, the command line
  // that rebuilds them (or why none does) and, for a command that writes
  // into a folder, that folder. The first record that cannot be written is
  // reported; the session keeps every result all the same.
  void recordSave(WindowContext& context, const QString& page, const CommandLineOffer& offer,
                  const std::vector<std::string>& files, const std::string& outFolder = {});

  // The same for a command that wrote its files into folder: every file
  // there, in byte order of their names.
  void recordFolderSave(WindowContext& context, const QString& page, const CommandLineOffer& offer,
                        const std::string& folder);

  const RecordedSession& current() const { return m_current; }
  // The sessions before this one, oldest first; readError says why there
  // are none when the file could not be read.
  const std::vector<RecordedSession>& previous() const { return m_previous; }
  const QString& readError() const { return m_readError; }
  // Called after each result is recorded (the open Session dialog follows).
  void setRecordedHandler(std::function<void()> handler) { m_recorded = std::move(handler); }

  // The script that rebuilds session's results.
  static std::string scriptOf(const RecordedSession& session);

 private:
  std::vector<CorpusFilePrint> corpusPrint(const WindowContext& context);

  struct KnownFile {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::string sha256;
  };

  std::string m_path;
  RecordedSession m_current;
  std::vector<RecordedSession> m_previous;
  QString m_readError;
  bool m_writeFailed = false;  // reported once
  std::function<void()> m_recorded;
  SessionRecordWriter m_writer;
  // Corpus files hashed before, kept while their size and time stay.
  std::map<std::string, KnownFile> m_known;
};

}  // namespace velmora
