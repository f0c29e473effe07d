// velmora-file-view-window-bench: "Show in File" in the whole window,
// offscreen: a query over a corpus folder, then the hit of the pane's last
// line opened by Ctrl+Enter in a fresh window, several times, until the view
// has painted the hit's line; and a click on "Next" and on "Previous".
//
//   velmora-file-view-window-bench [--runs N] EXPR DIR
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_prompts.h"
#include "file_view_window.h"
#include "main_window.h"
#include "malloc_tuning.h"
#include "query_page.h"

int main(int argc, char** argv) {
  velmora::keepLargeBlocksOnTheirOwnPages();  // as the window's main does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  int runs = 5;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--runs") == 0) {
    runs = std::max(1, std::atoi(argv[arg + 1]));
    arg += 2;
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: velmora-file-view-window-bench [--runs N] EXPR DIR\n");
    return 2;
  }
  QTemporaryDir programFolder;
  BenchPrompts prompts(QString::fromLocal8Bit(argv[arg + 1]));
  velmora::MainWindow window(prompts, programFolder.path());
  window.show();
  QApplication::processEvents();
  window.settingsPage()->corpus()->btnChoseDirClick();
  velmora::QueryPage* page = window.queryPage();
  window.pages()->setCurrentWidget(page);
  page->findChild<QComboBox*>("cbxInputStr")->setEditText(QString::fromLocal8Bit(argv[arg]));
  QElapsedTimer queryClock;
  queryClock.start();
  page->findChild<QPushButton*>("btnQuery")->click();
  const std::size_t rows = page->concordance().rows().size();
  std::printf("query: %lld ms, %zu lines\n", static_cast<long long>(queryClock.elapsed()), rows);
  if (rows == 0) {
    return 1;
  }
  velmora::ResultPane* pane = page->resultPane();
  // The pane line of the last hit found, near the file's end.
  int last = 1;
  for (std::size_t k = 0; k < rows; ++k) {
    if (static_cast<std::size_t>(page->concordance().rows()[k].HitIndex) == rows - 1) {
      last = static_cast<int>(k) + 1;
    }
  }
  pane->setSelection({last, 0}, {last, 0});
  pane->setFocus();

  std::vector<long long> times;
  for (int run = 0; run < runs; ++run) {
    // Each run in a fresh view, which opens the file anew; the keys go to
    // the pane, which has the focus.
    delete window.findChild<velmora::FileViewWindow*>("frmFileView");
    window.activateWindow();
    pane->setFocus();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(pane, &press);
    QApplication::sendEvent(pane, &release);
    auto* view = window.findChild<velmora::FileViewWindow*>("frmFileView");
    if (view == nullptr) {
      std::fprintf(stderr, "no file view\n");
      return 1;
    }
    view->linesView()->viewport()->repaint();
    times.push_back(clock.elapsed());
    std::printf("open: %lld ms, %s\n", times.back(), view->placeText().toLocal8Bit().constData());
  }
  std::sort(times.begin(), times.end());
  std::printf("median open: %lld ms\n", times[times.size() / 2]);
  // Ten steps back through the file's hits and ten forward again.
  auto* view = window.findChild<velmora::FileViewWindow*>("frmFileView");
  std::vector<long long> steps;
  for (int step = 0; step < 20; ++step) {
    QElapsedTimer clock;
    clock.start();
    view->findChild<QPushButton*>(step < 10 ? "btnFileViewPrevious" : "btnFileViewNext")->click();
    view->linesView()->viewport()->repaint();
    steps.push_back(clock.elapsed());
  }
  std::printf("after the steps: %s\n", view->placeText().toLocal8Bit().constData());
  std::sort(steps.begin(), steps.end());
  std::printf("Previous/Next: median %lld ms, longest %lld ms\n", steps[steps.size() / 2],
              steps.back());
  return 0;
}
