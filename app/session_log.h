// The running session's record: every result saved, with the command line
// that rebuilds it, the files written with their SHA-256 and the corpus
// files the command read. The digests are taken on a background thread
// (the window goes on meanwhile); each result is appended to the record
// file of the per-user data folder as soon as its digests are in. The
// sessions before this one are read back at start (after the file is cut
// to the last sessions).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_line_menu.h"
#include "shared_state.h"
#include "velmora/commands/digest_queue.h"
#include "velmora/commands/session_record.h"

namespace velmora {

class SessionLog {
 public:
  explicit SessionLog(const QString& programFolder);
  // Waits for the digests still being taken and records their results.
  ~SessionLog();
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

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

  // The results recorded, their digests in; waiting() holds those saved
  // after them whose digests are still being taken, in the order saved.
  const RecordedSession& current() const { return m_current; }
  const std::vector<SavedResult>& waiting() const { return m_waiting; }
  DigestProgress digestProgress() const { return m_digests->progress(); }

  // The sessions before this one, oldest first; readError says why there
  // are none when the file could not be read.
  const std::vector<RecordedSession>& previous() const { return m_previous; }
  const QString& readError() const { return m_readError; }
  // Called after each result is saved and again when its digests are in
  // (the open Session dialog follows).
  void setRecordedHandler(std::function<void()> handler) { m_recorded = std::move(handler); }

  // The script that rebuilds session's results.
  static std::string scriptOf(const RecordedSession& session);

 private:
  // Moves the results whose digests are in from m_waiting to the record.
  void recordDigests();

  std::string m_path;
  RecordedSession m_current;
  std::vector<SavedResult> m_waiting;
  std::vector<RecordedSession> m_previous;
  QString m_readError;
  bool m_writeFailed = false;           // reported once
  WindowContext* m_reportTo = nullptr;  // the window of the last save
  std::function<void()> m_recorded;
  SessionRecordWriter m_writer;
  // Receives the queue's word that digests are in, on the window's thread.
  std::unique_ptr<QObject> m_receiver;
  std::unique_ptr<DigestQueue> m_digests;
};

}  // namespace velmora
