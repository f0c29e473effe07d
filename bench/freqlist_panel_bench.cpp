// velmora-freqlist-panel-bench: the frequency-list panel's run in the window,
// offscreen, on a corpus folder, to see whether the window keeps painting.
// A 5 ms timer stands for the window's repaints: the longest gap between two
// of its ticks during the run is the longest stall a user would see.
//
//   velmora-freqlist-panel-bench [--types WORD,POS,...] [--lengths 1,2] DIR
//
// prints the run's time, the longest stall and the stall percentiles. The
// lists go into a temporary program folder that is removed afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_prompts.h"
#include "check_combo_box.h"
#include "frequency_list_panel.h"
#include "main_window.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QStringList types = {"WORD"};
  QList<int> lengths = {1};
  QString corpus;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == "--types" && i + 1 < argc) {
      types = QString::fromLocal8Bit(argv[++i]).split(',');
    } else if (arg == "--lengths" && i + 1 < argc) {
      lengths.clear();
      for (const QString& n : QString::fromLocal8Bit(argv[++i]).split(',')) {
        lengths.push_back(n.toInt());
      }
    } else {
      corpus = arg;
    }
  }
  if (corpus.isEmpty()) {
    std::fprintf(stderr,
                 "usage: velmora-freqlist-panel-bench [--types T,...] [--lengths N,...] DIR\n");
    return 2;
  }

  QTemporaryDir programFolder;
  BenchPrompts prompts(corpus);
  velmora::MainWindow window(prompts, programFolder.path());
  window.show();
  QApplication::processEvents();
  window.settingsPage()->corpus()->btnChoseDirClick();
  velmora::FrequencyListPanel* panel = window.settingsPage()->frequencyLists();
  panel->setVisible(true);
  panel->setEnabled(true);
  window.pages()->setCurrentWidget(window.settingsPage());
  for (int n = 1; n <= 10; ++n) {
    panel->ccbxClusterLen->setItemChecked(n - 1, lengths.contains(n));
  }
  for (const QString& type : types) {
    QCheckBox* box = type == "WORD"           ? panel->rbxWord
                     : type == "POS"          ? panel->rbxPos
                     : type == "WORD and POS" ? panel->rbxWordAndPos
                     : type == "WORD by POS"  ? panel->rbxWordByPos
                                              : panel->rbxPosByWord;
    box->click();
  }
  QApplication::processEvents();

  QElapsedTimer clock;
  std::vector<qint64> gaps;
  qint64 last = 0;
  QTimer ticker;
  ticker.setInterval(5);
  // Each stall of more than kReported ms is printed with the gauge texts
  // around it, which name the phase of the run.
  constexpr qint64 kReported = 250;
  QString lastText;
  velmora::Gauge* gauge = window.settingsPage()->frequencyGauge();
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    gaps.push_back(now - last);
    if (now - last > kReported) {
      std::printf("stall %lld ms at %lld ms: after \"%s\", before \"%s\"\n",
                  static_cast<long long>(now - last), static_cast<long long>(last),
                  lastText.toLocal8Bit().constData(),
                  gauge->progressText().toLocal8Bit().constData());
    }
    last = now;
    lastText = gauge->progressText();
  });
  clock.start();
  ticker.start();
  panel->btnCreateList->click();
  const qint64 total = clock.elapsed();
  gaps.push_back(total - last);
  std::printf("from the last tick to the end of the run: %lld ms after \"%s\"\n",
              static_cast<long long>(total - last), lastText.toLocal8Bit().constData());
  ticker.stop();

  std::sort(gaps.begin(), gaps.end());
  auto at = [&gaps](double share) {
    return gaps[std::min(gaps.size() - 1, static_cast<std::size_t>(share * gaps.size()))];
  };
  std::printf("run: %lld ms, ticks: %zu, longest stall: %lld ms, p99: %lld ms, p50: %lld ms\n",
              static_cast<long long>(total), gaps.size(), static_cast<long long>(gaps.back()),
              static_cast<long long>(at(0.99)), static_cast<long long>(at(0.5)));
  return 0;
}
