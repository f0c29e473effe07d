// velmora-query-page-bench: the Query page's run in the whole window,
// offscreen, on a corpus folder: the time of the run and the window's peak
// resident memory (VmHWM) before the run, after it, and after a second run
// of the same query, which shows what the window holds beside the records.
// Compare with `velmora-cli query --format plain` under /usr/bin/time -v.
//
//   velmora-query-page-bench EXPR DIR
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_prompts.h"
#include "main_window.h"
#include "malloc_tuning.h"
#include "query_page.h"

namespace {

// VmHWM and VmRSS of this process, in megabytes.
void printMemory(const char* when) {
  std::ifstream status("/proc/self/status");
  std::string line;
  long hwm = 0;
  long rss = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      hwm = std::stol(line.substr(6));
    } else if (line.rfind("VmRSS:", 0) == 0) {
      rss = std::stol(line.substr(6));
    }
  }
  std::printf("%-22s peak %7.1f MB, resident %7.1f MB\n", when, hwm / 1024.0, rss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  velmora::keepLargeBlocksOnTheirOwnPages();  // as the window's main does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora-query-page-bench EXPR DIR\n");
    return 2;
  }
  QTemporaryDir programFolder;
  BenchPrompts prompts(QString::fromLocal8Bit(argv[2]));
  velmora::MainWindow window(prompts, programFolder.path());
  window.show();
  QApplication::processEvents();
  window.settingsPage()->corpus()->btnChoseDirClick();
  velmora::QueryPage* page = window.queryPage();
  window.pages()->setCurrentWidget(page);
  auto* box = page->findChild<QComboBox*>("cbxInputStr");
  auto* button = page->findChild<QPushButton*>("btnQuery");
  box->setEditText(QString::fromLocal8Bit(argv[1]));
  QApplication::processEvents();
  printMemory("before the run:");
  for (const char* when : {"after the run:", "after a second run:"}) {
    QElapsedTimer clock;
    clock.start();
    button->click();
    std::printf("run: %lld ms, %zu lines\n", static_cast<long long>(clock.elapsed()),
                page->concordance().rows().size());
    QApplication::processEvents();
    printMemory(when);
  }
  return 0;
}
