// The Keywords page at scale, offscreen: a first run of the target folder
// against the reference folder with the longest stall of the event loop (a
// 5 ms timer notes the longest gap between its ticks), second runs with
// another filter and measure on the held counts, a header click, and a
// scroll through the whole table (the longest repaint of one screen).
//
//   velmora-keywords-page-bench TARGET_FOLDER REFERENCE_FOLDER
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "bench_prompts.h"
#include "keyword_reference_file.h"
#include "main_window.h"
#include "stall_meter.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora-keywords-page-bench TARGET_FOLDER REFERENCE_FOLDER\n");
    return 2;
  }
  QTemporaryDir program;
  // The reference as the page remembers it; the folder dialog answers the target.
  if (!velmora::writeKeywordReference(program.path(), {QString::fromLocal8Bit(argv[2]), false})
           .isOk()) {
    std::fprintf(stderr, "cannot write the reference setting\n");
    return 1;
  }
  BenchPrompts prompts(QString::fromLocal8Bit(argv[1]));
  velmora::MainWindow window(prompts, program.path());
  window.resize(1280, 800);
  window.show();
  QApplication::processEvents();
  auto find = [&window](auto* type, const char* name) {
    return window.findChild<std::remove_pointer_t<decltype(type)>*>(QString::fromLatin1(name));
  };
  find(static_cast<QPushButton*>(nullptr), "btnChoseDir")->click();
  velmora::KeywordsPage* page = window.keywordsPage();
  window.pages()->setCurrentWidget(page);
  QApplication::processEvents();

  auto* button = find(static_cast<QPushButton*>(nullptr), "btnKw");
  StallMeter meter;
  auto timed = [&](const char* what, const auto& action) {
    QElapsedTimer clock;
    clock.start();
    meter.start();
    action();
    const qint64 stall = meter.stop();
    std::printf("%-28s %8lld ms  longest stall %5lld ms  rows %7d  counted %d\n", what,
                static_cast<long long>(clock.elapsed()), static_cast<long long>(stall),
                page->tableModel()->rowCount(), page->lastRunCounted());
  };
  timed("first run", [&] { button->click(); });
  find(static_cast<QSpinBox*>(nullptr), "edtKwMinFreq")->setValue(5);
  timed("min frequency 5", [&] { button->click(); });
  find(static_cast<QSpinBox*>(nullptr), "edtKwMinFreq")->setValue(1);
  find(static_cast<QComboBox*>(nullptr), "cbxKwSort")->setCurrentText("G2");
  timed("sort G2, min frequency 1", [&] { button->click(); });
  timed("header click: %DIFF", [&] {
    emit page->table()->horizontalHeader()->sectionClicked(
        static_cast<int>(velmora::KeywordColumn::kPercentDiff) + 1);
  });

  QTableView* table = page->table();
  QScrollBar* bar = table->verticalScrollBar();
  QElapsedTimer total;
  total.start();
  qint64 longest = 0;
  int screens = 0;
  for (int at = 0; at <= bar->maximum(); at += std::max(1, bar->pageStep())) {
    QElapsedTimer step;
    step.start();
    bar->setValue(at);
    table->viewport()->repaint();
    longest = std::max(longest, step.elapsed());
    ++screens;
  }
  std::printf("scroll %d rows: %d screens in %lld ms, longest screen %lld ms\n",
              page->tableModel()->rowCount(), screens, static_cast<long long>(total.elapsed()),
              static_cast<long long>(longest));
  return 0;
}
