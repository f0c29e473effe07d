// Tarvo Velmora 2.0: the window of the concordancer.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "main_window.h"
#include "malloc_tuning.h"
#include "qt_prompts.h"
#include "velmora/version.h"

int main(int argc, char** argv) {
  velmora::keepLargeBlocksOnTheirOwnPages();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmora"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(velmora::kProgramTitle));
  QApplication::setApplicationVersion(QLatin1String(velmora::kVersion));

  // The program folder of the settings files: the per-user data folder.
  const QString programFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(programFolder);

  velmora::QtPrompts prompts;
  velmora::MainWindow window(prompts, programFolder);
  window.showMaximized();
  return app.exec();
}
