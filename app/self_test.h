// `velmora --self-test`: the installed window proves it works without a
// user. It opens the sample corpus as the first start's button does, says
// on standard output how many of its files were checked, and closes.
#pragma once

#include <QTextStream>

namespace velmora {

class MainWindow;

// Call once the window has been shown. Returns the exit status: 0 when the
// sample was found and at least one of its files is checked, 1 otherwise
// (the reason on err).
int runSelfTest(MainWindow& window, QTextStream& out, QTextStream& err);

}  // namespace velmora
