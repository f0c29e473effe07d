/*
 * Opens the sample corpus through the window's first start and turns the count of checked files
 * into an exit status.
 */
#include "self_test.h"

#include "main_window.h"
#include "sample_corpus.h"

namespace velmora {

int runSelfTest(MainWindow& window, QTextStream& out, QTextStream& err) {
  const QString sample = findSampleCorpus();
  if (sample.isEmpty()) {
    err << "velmora: no sample corpus in " << sampleCorpusCandidates().join(QStringLiteral(", "))
        << Qt::endl;
    return 1;
  }
  window.firstStart()->openSampleCorpus();
  // Taken before the window closes; a count of 0 is still printed.
  const int checked = window.state().CheckedFileCount;
  out << "velmora: sample corpus " << sample << ": " << checked << " files checked" << Qt::endl;
  window.close();
  return checked > 0 ? 0 : 1;
}

}  // namespace velmora
