// Where the sample corpus is: an installed package puts it under
// share/doc/velmora/examples/ beside the program's bin folder; a program run
// from its build finds it in the source tree it was built from.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The places looked at, first to last: the installed examples, the source
// tree the program was built from, the tree two folders above the program.
QStringList sampleCorpusCandidates();

// The first candidate that is a folder; empty when none is.
QString findSampleCorpus(const QStringList& candidates = sampleCorpusCandidates());

}  // namespace velmora
