/*
 * Builds an ordered list of folders, some relative to the running program and one optionally fixed
 * at compile time, and picks the first that is a folder.
 */
#include "sample_corpus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

QStringList sampleCorpusCandidates() {
  const QString program = QCoreApplication::applicationDirPath();
  QStringList candidates;
  candidates << QDir::cleanPath(program + "/../share/doc/velmora/examples/tagged");
#ifdef VELMORA_SOURCE_DIR
  // Present just when the build defines VELMORA_SOURCE_DIR; otherwise the list has two places.
  candidates << QStringLiteral(VELMORA_SOURCE_DIR "/resources/sample/tagged");
#endif
  candidates << QDir::cleanPath(program + "/../../resources/sample/tagged");
  return candidates;
}

QString findSampleCorpus(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isDir()) {
      return candidate;
    }
  }
  return {};
}

}  // namespace velmora
