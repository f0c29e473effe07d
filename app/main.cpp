// Tarvo Velmora 2.0: the window of the concordancer.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include "main_window.h"
#include "malloc_tuning.h"
#include "qt_prompts.h"
#include "self_test.h"
#include "velmora/version.h"

// Sets the program up in a fixed order and then runs the event loop. The names come before the
// data folder is asked for, because Qt builds that path from the application name, and the version
// comes before parser.process, which prints it and ends the program on --version. prompts is
// declared before window, which uses it, and so outlives it. The self-test waits in a zero timer
// until app.exec runs, since exit does nothing earlier; its result becomes the exit code.
int main(int argc, char** argv) {
  velmora::keepLargeBlocksOnTheirOwnPages();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmora"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(velmora::kProgramTitle));
  QApplication::setApplicationVersion(QLatin1String(velmora::kVersion));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Velmora, a concordancer for corpus linguists."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption selfTest(
      QStringLiteral("self-test"),
      QStringLiteral("Open the sample corpus, say how many files were checked, and quit."));
  parser.addOption(selfTest);
  parser.process(app);

  // The program folder of the settings files: the per-user data folder.
  const QString programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(programFolder);

  velmora::QtPrompts prompts;
  velmora::MainWindow window(prompts, programFolder);
  window.showMaximized();
  if (parser.isSet(selfTest)) {
    QTimer::singleShot(0, &window, [&window] {
      QTextStream out(stdout);
      QTextStream err(stderr);
      QApplication::exit(velmora::runSelfTest(window, out, err));
    });
  }
  return app.exec();
}
