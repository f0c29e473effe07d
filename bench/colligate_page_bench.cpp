// The Colligate page at scale, offscreen: a run of a node through the
// window with the longest stall of the event loop (a 5 ms timer notes the
// longest gap between its ticks), second runs with another minimum filter
// and a smaller span, and a scroll through a table of 100,000 collocates
// (the longest repaint of one screen).
//
//   velmora-colligate-page-bench CORPUS_FOLDER NODE
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "bench_prompts.h"
#include "main_window.h"
#include "stall_meter.h"
#include "velmora/text.h"

int main(int argc, char** argv) {
  // Has to happen before the QApplication is made, which picks its platform then. A value set by
  // the caller wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // Checked after QApplication has taken its own options out of argc: "-platform minimal FOLDER
  // NODE" comes down from 5 to 3.
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora-colligate-page-bench CORPUS_FOLDER NODE\n");
    return 2;
  }
  // Declared before the window, like prompts, and so destroyed after it; the folder exists for as
  // long as the window can use it.
  QTemporaryDir program;
  BenchPrompts prompts(QString::fromLocal8Bit(argv[1]));
  velmora::MainWindow window(prompts, program.path());
  window.resize(1280, 800);
  window.show();
  QApplication::processEvents();
  // The null pointer passed in only carries the widget type. The results are used unchecked, so
  // the names given here must match the object names in the window.
  auto find = [&window](auto* type, const char* name) {
    return window.findChild<std::remove_pointer_t<decltype(type)>*>(QString::fromLatin1(name));
  };
  find(static_cast<QPushButton*>(nullptr), "btnChoseDir")->click();
  find(static_cast<QCheckBox*>(nullptr), "crbxShowHiddenTools")->click();
  window.pages()->setCurrentWidget(window.colligatePage());
  QApplication::processEvents();

  auto* node = find(static_cast<QComboBox*>(nullptr), "cbxNode");
  auto* left = find(static_cast<QComboBox*>(nullptr), "cbxLeftSpan");
  auto* right = find(static_cast<QComboBox*>(nullptr), "cbxRightSpan");
  auto* button = find(static_cast<QPushButton*>(nullptr), "btnCol");
  node->setEditText(QString::fromLocal8Bit(argv[2]));
  // The index is taken as the span itself (5 here, 2 further down, as the run labels say), which
  // fits a list that starts at 0.
  left->setCurrentIndex(5);
  right->setCurrentIndex(5);

  velmora::ColligatePage* page = window.colligatePage();
  StallMeter meter;
  // Takes the run as finished when click() returns, since lastRun() and the row count are read
  // right after it. The three stage digits are 1 for a stage made in this run: 001 means that the
  // corpus and the frequencies were reused and the node was searched.
  auto timedRun = [&](const char* what) {
    QElapsedTimer clock;
    clock.start();
    meter.start();
    button->click();
    const qint64 stall = meter.stop();
    const velmora::ColligateRunResult& run = page->lastRun();
    std::printf("%-28s %8lld ms  longest stall %5lld ms  rows %7d  stages %d%d%d\n", what,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall),
                page->tableModel()->rowCount(), run.corpusRead, run.frequenciesBuilt,
                run.nodeSearched);
  };
  timedRun("first run, span 5/5");
  find(static_cast<QComboBox*>(nullptr), "cbxMinValue")->setCurrentText("Min f(c)");
  find(static_cast<QDoubleSpinBox*>(nullptr), "edtMinValue")->setValue(5);
  timedRun("min f(c) 5");
  // The minimum of 5 from the run before stays set, so this run has the filter and the smaller
  // span together.
  left->setCurrentIndex(2);
  right->setCurrentIndex(2);
  timedRun("span 2/2");

  // 100,000 rows, scrolled a screen at a time; each screen painted at once.
  velmora::CollocateRows rows(100000);
  // Row 0 gets the cells " 1" and "word0 ", the last one " 100000" and "word99999 "; the other
  // cells are the same throughout.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto& cells = rows[i].cells;
    cells = {" " + velmora::decimal(static_cast<long long>(i + 1)),
             "word" + velmora::decimal(static_cast<long long>(i)) + " ",
             "12",
             "3",
             "2.5000",
             "4.1000",
             "0",
             "1.2000",
             "0",
             "7.3100"};
  }
  page->tableModel()->setRows(std::move(rows));
  QTableView* table = page->table();
  QScrollBar* bar = table->verticalScrollBar();
  QElapsedTimer total;
  total.start();
  qint64 longest = 0;
  int screens = 0;
  // With a maximum of 100 and a page step of 30 this stops at 0, 30, 60 and 90, four screens. The
  // lower bound of 1 keeps the loop moving if the page step is 0.
  for (int at = 0; at <= bar->maximum(); at += std::max(1, bar->pageStep())) {
    QElapsedTimer step;
    step.start();
    bar->setValue(at);
    // update() would leave the painting to the event loop, outside the time that step measures.
    table->viewport()->repaint();
    longest = std::max(longest, step.elapsed());
    ++screens;
  }
  std::printf("scroll 100,000 rows: %d screens in %lld ms, longest screen %lld ms\n", screens,
              static_cast<long long>(total.elapsed()), static_cast<long long>(longest));
  return 0;
}
