// velmora-pane-bench: the Query page's path from the engine's result to the
// result pane, on the offscreen platform, with what the window holds: the
// search, the engine's hits and the page's copy of them, the records shown
// in a ResultPane of 1200 x 700 pixels. Times the first screen after the
// engine's result, the longest single repaint while scrolling to the end,
// dragging the scroll bar and holding Page Down, a highlight of the node
// column, a re-sort of every line, and the saves into files; prints the
// peak resident memory (VmHWM). Compare with `velmora-cli query --format plain` under
// /usr/bin/time -v for the same query.
//
//   QT_QPA_PLATFORM=offscreen velmora-pane-bench [--color] EXPR PATH...
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "result_pane.h"
#include "velmora/commands/query_run.h"
#include "velmora/display_lines.h"
#include "velmora/highlight.h"
#include "velmora/query.h"

using namespace velmora;

namespace {

long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

// The longest of the repaints that step() causes, n times, in milliseconds.
template <typename Step>
double longestRepaint(ResultPane& pane, int n, const Step& step) {
  double longest = 0;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer clock;
    clock.start();
    step(i);
    pane.repaint();
    longest = std::max(longest, clock.nsecsElapsed() / 1e6);
  }
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool color = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--color") {
      color = true;
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: velmora-pane-bench [--color] EXPR PATH...\n");
    return 2;
  }
  const std::vector<std::string> paths(args.begin() + 1, args.end());
  const std::string sepClass = "[_]";
  int progressLine = 0;
  ResultPane pane;
  pane.resize(1200, 700);
  pane.show();

  TQuery engine;
  QuerySettings settings;
  settings.render.displayInColor = color;
  settings.render.documentText = false;  // as the window runs it
  settings.progressLine = &progressLine;
  QElapsedTimer total;
  total.start();
  struct WindowProgress : Progress {
    YieldFn callback;
    void yield() override { callback(); }
    bool yields() const override { return true; }
  } windowProgress;
  QElapsedTimer sinceYield;
  sinceYield.start();
  windowProgress.callback = [&] {
    // The window's yield: the event loop at most every 25 ms.
    if (sinceYield.elapsed() >= 25) {
      QCoreApplication::processEvents();
      sinceYield.restart();
    }
  };
  QueryRunResult run = runQuery(engine, paths, args[0], sepClass, settings, windowProgress);
  std::printf("hits %zu  query %.3f s  output %.3f s\n", run.hitCount, run.queryMs / 1000.0,
              run.outputMs / 1000.0);
  HitList sourceHits = engine.Hits;  // the page's own copy

  QElapsedTimer first;
  first.start();
  auto lines = std::make_shared<const DisplayLines>(std::move(run.view.rows), run.view.widths,
                                                    settings.render, false);
  pane.setLines(lines);
  pane.repaint();
  std::printf("first screen %.1f ms after the engine's result\n", first.nsecsElapsed() / 1e6);

  QScrollBar* bar = pane.verticalScrollBar();
  std::printf("scroll to the end: longest repaint %.1f ms\n",
              longestRepaint(pane, 1, [&](int) { bar->setValue(bar->maximum()); }));
  std::printf("drag the scroll bar (200 positions): longest repaint %.1f ms\n",
              longestRepaint(pane, 200, [&](int i) {
                bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) *
                                               ((i * 7919) % 200) / 199));
              }));
  bar->setValue(0);
  pane.setFocus();
  std::printf("Page Down held (300 keys): longest repaint %.1f ms\n",
              longestRepaint(pane, 300, [&](int) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, {}, true);
                QApplication::sendEvent(&pane, &press);
              }));

  // The highlight of the node column, with the window's yield timed.
  double longestYieldGap = 0;
  QElapsedTimer gap;
  gap.start();
  YieldFn timedYield = [&] {
    longestYieldGap = std::max(longestYieldGap, gap.nsecsElapsed() / 1e6);
    gap.restart();
    QCoreApplication::processEvents();
  };
  QElapsedTimer clock;
  clock.start();
  const HighlightScope scope = highlightScope("CENTER", run.view.layout, color);
  HighlightResult marks = TDisplay::highlightLines("the", lines->lineCount(), pane.lineTexts(),
                                                   true, progressLine, scope, timedYield);
  std::vector<MarkSpan> spans;
  spans.reserve(marks.marks.size());
  for (const auto& mark : marks.marks) {
    spans.push_back(
        {mark.line, static_cast<uint32_t>(mark.start), static_cast<uint32_t>(mark.length)});
  }
  const std::size_t markCount = spans.size();
  marks = {};
  pane.addMarks(QColor(255, 0, 0), std::move(spans));
  pane.repaint();
  std::printf("highlight: %zu marks in %.2f s, longest gap between yields %.1f ms\n", markCount,
              clock.nsecsElapsed() / 1e6 / 1000, longestYieldGap);

  // A re-sort of every line (Change Mode), with the yield timed; the page
  // lets the pane's lines go first, as the Query command does.
  pane.clear();
  lines.reset();
  longestYieldGap = 0;
  clock.restart();
  gap.restart();
  ConcordanceView view;
  ConcordanceSettings resort;
  resort.sortName = "LEFT-R";
  resort.render = settings.render;
  struct YieldingProgress : Progress {
    YieldFn callback;
    void yield() override { callback(); }
    bool yields() const override { return true; }
  } progress;
  progress.callback = timedYield;
  renderHits(sourceHits, sepClass, resort, view, progress);
  pane.setLines(std::make_shared<const DisplayLines>(std::move(view.rows), view.widths,
                                                     settings.render, false));
  pane.repaint();
  std::printf("re-sort: %.2f s, longest gap between yields %.1f ms\n",
              clock.nsecsElapsed() / 1e6 / 1000, longestYieldGap);

  // The saves as the window makes them: into files, written as they are made.
  const QString folder = QDir::tempPath() + QStringLiteral("/velmora-pane-bench-") +
                         QString::number(QCoreApplication::applicationPid());
  QDir().mkpath(folder);
  const auto saved = [&](const char* what, const QString& name, auto save) {
    clock.restart();
    const QString path = folder + QLatin1Char('/') + name;
    const Status status = save(path);
    std::printf("%s save: %lld bytes in %.2f s%s\n", what,
                static_cast<long long>(QFileInfo(path).size()), clock.nsecsElapsed() / 1e9,
                status.isOk() ? "" : " (failed)");
    QFile::remove(path);
  };
  saved("plain", QStringLiteral("pane.txt"),
        [&](const QString& path) { return pane.savePlainText(path); });
  saved("rich-text", QStringLiteral("pane.rtf"),
        [&](const QString& path) { return pane.saveRtf(path); });
  QDir().rmdir(folder);
  std::printf("peak resident %.0f MB, total %.1f s\n", peakKilobytes() / 1024.0,
              total.nsecsElapsed() / 1e9);
  return 0;
}
