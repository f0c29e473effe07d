// velmora-workbench-bench: the Query pane's sample and categories in the
// whole window, offscreen, on a corpus folder: a sample of 1,000 lines and
// the return to every line, 100,000 selected lines tagged at once, the
// category filter and its return, the counts table, the save and load of
// the categories, each with its time and the longest stall of the event
// loop (a 5 ms timer's longest gap), and the memory the categories take.
//
//   velmora-workbench-bench EXPR DIR
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <functional>

#include "bench_prompts.h"
#include "main_window.h"
#include "malloc_tuning.h"
#include "query_page.h"
#include "stall_meter.h"

namespace {

// Answers the sample's questions and the category files' dialogs.
class WorkbenchPrompts : public BenchPrompts {
 public:
  using BenchPrompts::BenchPrompts;
  std::deque<QString> inputs;
  QString file;
  QString inputText(QWidget*, const QString&, const QString&, const QString& text) override {
    if (inputs.empty()) {
      return text;
    }
    QString answer = inputs.front();
    inputs.pop_front();
    return answer;
  }
  SaveChoice chooseSaveFile(QWidget*, const QString&, const QString&, const QStringList&) override {
    return {file, 0};
  }
  QString chooseOpenFile(QWidget*, const QString&, const QString&, const QStringList&) override {
    return file;
  }
  bool askYesNo(QWidget*, const QString&) override { return true; }  // overwrite the file
};

// Runs action with the event loop watched: its time and the longest stall.
void measure(const char* what, const std::function<void()>& action, velmora::ResultPane* pane) {
  StallMeter stalls;
  stalls.start();
  QElapsedTimer clock;
  clock.start();
  action();
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  QApplication::processEvents();
  pane->repaint();
  std::printf("%-34s %8.1f ms   longest stall %4lld ms   %d lines shown\n", what, ms,
              static_cast<long long>(stalls.stop()), pane->lineCount() - 1);
}

}  // namespace

int main(int argc, char** argv) {
  velmora::keepLargeBlocksOnTheirOwnPages();  // as the window's main does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora-workbench-bench EXPR DIR\n");
    return 2;
  }
  QTemporaryDir programFolder;
  QTemporaryDir output;
  WorkbenchPrompts prompts(QString::fromLocal8Bit(argv[2]));
  prompts.file = output.path() + "/categories.tsv";
  velmora::MainWindow window(prompts, programFolder.path());
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();
  window.settingsPage()->corpus()->btnChoseDirClick();
  velmora::QueryPage* page = window.queryPage();
  window.pages()->setCurrentWidget(page);
  page->findChild<QComboBox*>("cbxInputStr")->setEditText(QString::fromLocal8Bit(argv[1]));
  QElapsedTimer run;
  run.start();
  page->findChild<QPushButton*>("btnQuery")->click();
  QApplication::processEvents();
  velmora::ResultPane* pane = page->resultPane();
  velmora::PaneWorkbench* workbench = page->workbench();
  const std::size_t hits = page->concordance().sourceHits.size();
  std::printf("query: %lld ms, %zu hits\n", static_cast<long long>(run.elapsed()), hits);

  prompts.inputs = {QStringLiteral("1000"), QStringLiteral("1234")};
  measure(
      "sample of 1,000", [&] { workbench->sampleLines(); }, pane);
  measure(
      "whole result", [&] { workbench->showWholeResult(); }, pane);
  const int tagged = std::min<int>(100000, pane->lineCount() - 1);
  pane->setSelection({1, 0}, {tagged, 1});
  measure(
      "tag 100,000 selected lines", [&] { workbench->tagSelection(2); }, pane);
  measure(
      "show category 2", [&] { workbench->showCategory(2); }, pane);
  measure(
      "show every category", [&] { workbench->showCategory(0); }, pane);
  prompts.inputs = {QStringLiteral("1000"), QStringLiteral("1234")};
  measure(
      "sample of 1,000 with categories", [&] { workbench->sampleLines(); }, pane);
  measure(
      "whole result", [&] { workbench->showWholeResult(); }, pane);
  measure(
      "category counts table", [&] { workbench->showCategoryCounts(); }, pane);
  measure(
      "save categories", [&] { workbench->saveCategories(); }, pane);
  measure(
      "load categories", [&] { workbench->loadCategories(); }, pane);
  measure(
      "new-query check (count tagged)", [&] { workbench->mayReplaceResult(); }, pane);
  std::printf("categories: %zu bytes for %zu hits (%.2f byte per hit), %zu tagged\n",
              page->concordance().categories.hitCount(), hits,
              hits == 0 ? 0.0
                        : static_cast<double>(page->concordance().categories.hitCount()) /
                              static_cast<double>(hits),
              page->concordance().categories.taggedCount());
  return 0;
}
