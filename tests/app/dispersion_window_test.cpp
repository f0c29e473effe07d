// The Query page's dispersion plot: opened from "Plot" after a query, one
// row per file with the engine's figures, a click on a tick puts the pane's
// caret on that hit's line, files without hits hide, the three saves, the
// print, and a plot only of the hits the pane shows.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>

#include "count_page.h"
#include "dispersion_window.h"
#include "offscreen_main.h"
#include "query_window.h"
#include "velmora/dispersion.h"

using velmora::testing::QueryWindow;
using velmora::testing::readFileBytes;

class DispersionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void plotsTheResultAndShowsAClickedHit();
  void hidesFilesWithoutHits();
  void plotFillsTheWindowFromTheFirstShow();
  void savesPngSvgAndFigures();
  void plotIsOfThePanesOwnSearchOnly();
  void printsThePlotOnOnePage();
  void reportsAPrinterThatCannotStart();
};

namespace {

// Three files; the node in the first and the last only.
std::vector<std::pair<QString, std::string>> plotCorpus() {
  return {
      {"a.txt", "the_AT cat_NN1 sat_VVD ._.\r\nno_AT dog_NN1\r\nthe_AT cat_NN1 ran_VVD\r\n"},
      {"b.txt", "no_AT dog_NN1 here_RL\r\n"},
      {"c.txt", "<p>\r\na_AT big_JJ cat_NN1\r\n"},
  };
}

QPoint tickPoint(const velmora::DispersionPlot* plot, const velmora::DispersionData& data,
                 std::size_t file, std::size_t hit) {
  for (const velmora::PlotRow& row : plot->scene().rows) {
    if (row.file == file) {
      return QPoint(static_cast<int>(row.x + data.files[file].position(hit) * row.width),
                    static_cast<int>(row.y + row.height / 2));
    }
  }
  return {};
}

// The pages of a PDF file as Qt's PDF writer lays them out: the size of
// each page, and the bars (rectangles filled and outlined, "re" then "B")
// drawn in the first page's content.
struct PdfPages {
  std::vector<QSizeF> sizes;
  int bars = 0;
};

PdfPages pdfPages(const QByteArray& pdf) {
  PdfPages pages;
  if (!pdf.startsWith("%PDF")) {
    return pages;
  }
  const QString text = QString::fromLatin1(pdf);
  static const QRegularExpression page(
      R"(/Type /Page\n(?:/[^\n]*\n)*?/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
  for (auto match = page.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    pages.sizes.emplace_back(found.captured(1).toDouble(), found.captured(2).toDouble());
  }
  static const QRegularExpression contents(R"(/Type /Page\n/Parent \d+ 0 R\n/Contents (\d+) 0 R)");
  const auto first = contents.match(text);
  if (!first.hasMatch()) {
    return pages;
  }
  const QString object = "\n" + first.captured(1) + " 0 obj\n";
  const qsizetype start = pdf.indexOf("stream\n", text.indexOf(object)) + 7;
  const qsizetype end = pdf.indexOf("endstream", start);
  // qUncompress reads the size to expect from four bytes before zlib's data.
  QByteArray packed(4, '\0');
  qToBigEndian(static_cast<quint32>(20 * (end - start)), packed.data());
  const QByteArray content = qUncompress(packed + pdf.mid(start, end - start));
  pages.bars = static_cast<int>(content.count(" re\nB\n"));
  return pages;
}

int barCount(const velmora::PlotScene& scene) {
  return static_cast<int>(
      std::count_if(scene.rects.begin(), scene.rects.end(), [](const velmora::PlotRect& rect) {
        return rect.fill.has_value() && rect.stroke.has_value();
      }));
}

}  // namespace

void DispersionWindowTest::plotsTheResultAndShowsAClickedHit() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  QVERIFY(!w.button("btnPlot")->isEnabled());
  w.query("cat_NN1");
  QVERIFY(w.button("btnPlot")->isEnabled());
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  QVERIFY(window != nullptr && window->isVisible());
  const auto data = w.page()->dispersion();
  QCOMPARE(data->files.size(), std::size_t{3});
  QCOMPARE(data->files[0].tokens, std::uint64_t{9});
  QCOMPARE(data->files[0].offsets, (std::vector<std::uint64_t>{1, 7}));
  QCOMPARE(data->files[2].tokens, std::uint64_t{3});
  QCOMPARE(data->measures.filesWithHits, std::size_t{2});
  QCOMPARE(window->plot()->scene().rows.size(), std::size_t{3});

  // The last hit (c.txt's only one) is sorted somewhere in the pane: a click
  // on its tick puts the caret on its line, marks the line and puts its hit
  // in the status line.
  QTest::mouseClick(window->plot(), Qt::LeftButton, {}, tickPoint(window->plot(), *data, 2, 0));
  const int line = w.pane()->caretLine();
  QVERIFY(line >= 1);
  QVERIFY(w.pane()->hasSelection());
  QCOMPARE(w.pane()->selectedText(), w.pane()->lineText(line));
  const velmora::RecordView row = w.page()->concordance().rows()[line - 1];
  QCOMPARE(row.HitIndex, 2);
  QVERIFY(w.pane()->lineText(line).contains("AT JJ"));  // a_AT big_JJ, shown by tags
  QVERIFY(!w.edit("edtInfo")->text().isEmpty());

  // A new query replaces the plot's figures.
  w.query("dog_NN1");
  QCOMPARE(window->plot()->scene().rows.size(), std::size_t{3});
  QCOMPARE(w.page()->dispersion()->measures.hits, std::uint64_t{2});
}

void DispersionWindowTest::hidesFilesWithoutHits() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  w.query("cat_NN1");
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  const int shown = window->plot()->height();
  QTest::mouseClick(window->findChild<QCheckBox*>("crbxEmptyFiles"), Qt::LeftButton);
  QCOMPARE(window->plot()->scene().rows.size(), std::size_t{2});
  QCOMPARE(window->plot()->scene().rows[1].file, std::size_t{2});
  QVERIFY(window->plot()->height() < shown);
}

void DispersionWindowTest::plotFillsTheWindowFromTheFirstShow() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  w.query("cat_NN1");
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  QVERIFY(QTest::qWaitForWindowExposed(window));
  auto* scroll = window->findChild<QScrollArea*>();
  QVERIFY(scroll != nullptr);
  // The bars reach across the visible width at once, as after a toggle of
  // "Show files without hits", and follow the window as it widens.
  const int shown = window->plot()->width();
  QCOMPARE(shown, scroll->viewport()->width());
  auto* emptyFiles = window->findChild<QCheckBox*>("crbxEmptyFiles");
  QTest::mouseClick(emptyFiles, Qt::LeftButton);
  QTest::mouseClick(emptyFiles, Qt::LeftButton);
  QCOMPARE(window->plot()->width(), shown);
  window->resize(window->width() + 300, window->height());
  QTRY_COMPARE(window->plot()->width(), scroll->viewport()->width());
  QVERIFY(window->plot()->width() > shown);
}

void DispersionWindowTest::savesPngSvgAndFigures() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  w.query("cat_NN1");
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  auto* save = window->findChild<QPushButton*>("btnSavePlot");
  QTemporaryDir out;
  const QString png = out.path() + "/plot.png";
  const QString svg = out.path() + "/plot.svg";
  const QString tsv = out.path() + "/figures.tsv";
  w.prompts().saveAnswers.push_back({png, 0});
  w.prompts().saveAnswers.push_back({svg, 1});
  w.prompts().saveAnswers.push_back({tsv, 2});
  for (int k = 0; k < 3; ++k) {
    QTest::mouseClick(save, Qt::LeftButton);
  }
  QCOMPARE(w.prompts().saveFilters.first(), QStringList({"PNG Image (*.png)", "SVG Image (*.svg)",
                                                         "Tab-Separated Figures (*.tsv)"}));

  const QImage image(png);
  QCOMPARE(image.size(), window->plot()->size());

  // The SVG is well-formed XML with one tick line per hit.
  QXmlStreamReader xml(readFileBytes(svg));
  int ticks = 0;
  bool inTicks = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("g")) {
      inTicks = xml.attributes().value("class") == QLatin1String("ticks");
    } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
      inTicks = false;
    } else if (xml.isStartElement() && inTicks && xml.name() == QLatin1String("line")) {
      ++ticks;
    }
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QCOMPARE(ticks, 3);

  const auto data = w.page()->dispersion();
  QCOMPARE(readFileBytes(tsv),
           QByteArray::fromStdString(velmora::dispersionTable(data->files, data->measures)));
  QCOMPARE(w.prompts().unexpected, 0);
}

void DispersionWindowTest::plotIsOfThePanesOwnSearchOnly() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  w.query("cat_NN1");  // two hits in a.txt, one in c.txt
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  QCheckBox* changeMode = w.check("crbxReSort");

  // Change Mode shows the page's own hits anew: the plot is still theirs.
  changeMode->click();
  w.clickQuery();
  QVERIFY(w.page()->dispersion() != nullptr);
  QVERIFY(w.button("btnPlot")->isEnabled());

  // A count on the shared engine that finds as many hits (one per file):
  // Change Mode then shows the count's hits, which the plot does not describe.
  w.window().pages()->setCurrentWidget(w.window().countPage());
  w.typeInto(w.combo("cbxInputStrN"), "no_AT|a_AT");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  QCOMPARE(w.window().state().SearchEngine->Hits.size(), std::size_t{3});
  w.window().pages()->setCurrentWidget(w.page());
  w.clickQuery();
  QCOMPARE(w.label("lblInfo")->text(), QString("    Hit(s): 3"));
  QVERIFY(w.page()->dispersion() == nullptr);
  QVERIFY(!w.button("btnPlot")->isEnabled());
  QVERIFY(window->plot()->scene().rows.empty());
  QVERIFY(!window->findChild<QPushButton*>("btnPrintPlot")->isEnabled());

  // The page's own search plots again.
  changeMode->click();
  w.query("cat_NN1");
  QVERIFY(w.page()->dispersion() != nullptr);
  QCOMPARE(window->plot()->scene().rows.size(), std::size_t{3});
  QCOMPARE(w.prompts().unexpected, 0);
}

void DispersionWindowTest::printsThePlotOnOnePage() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  w.query("cat_NN1");
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  auto* print = window->findChild<QPushButton*>("btnPrintPlot");
  QTemporaryDir out;
  const QString shown = out.path() + "/shown.pdf";
  const QString hidden = out.path() + "/hidden.pdf";

  // Cancelled, nothing is printed.
  w.prompts().printAnswers.push_back("");
  QTest::mouseClick(print, Qt::LeftButton);
  QCOMPARE(w.prompts().textsOf("print").size(), 1);
  QVERIFY(QDir(out.path()).isEmpty());

  // Ctrl+P, typed in the plot window: one landscape page with a bar per file.
  w.prompts().printAnswers.push_back(shown);
  window->activateWindow();
  QVERIFY(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
  // The shortcut clicks the button, which shows its press a moment first.
  QTRY_COMPARE(w.prompts().textsOf("print").size(), 2);
  const PdfPages pages = pdfPages(readFileBytes(shown));
  QCOMPARE(pages.sizes.size(), std::size_t{1});
  QVERIFY(pages.sizes[0].width() > pages.sizes[0].height());
  QCOMPARE(pages.bars, barCount(window->plot()->scene()));
  QCOMPARE(pages.bars, 3);

  // The files without hits stay out of the print as out of the window.
  QTest::mouseClick(window->findChild<QCheckBox*>("crbxEmptyFiles"), Qt::LeftButton);
  w.prompts().printAnswers.push_back(hidden);
  QTest::mouseClick(print, Qt::LeftButton);
  QCOMPARE(pdfPages(readFileBytes(hidden)).bars, 2);
  QVERIFY(w.prompts().messages().isEmpty());
  QCOMPARE(w.prompts().unexpected, 0);
}

void DispersionWindowTest::reportsAPrinterThatCannotStart() {
  QueryWindow w;
  w.openCorpus(plotCorpus());
  w.query("cat_NN1");
  QTest::mouseClick(w.button("btnPlot"), Qt::LeftButton);
  velmora::DispersionWindow* window = w.page()->plotWindow();
  QTemporaryDir out;
  const QString target = out.path() + "/no such folder/plot.pdf";
  w.prompts().printAnswers.push_back(target);
  QTest::mouseClick(window->findChild<QPushButton*>("btnPrintPlot"), Qt::LeftButton);
  const QStringList errors = w.prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors.first().contains(target), qPrintable(errors.first()));
  QVERIFY(!QFile::exists(target));
}

VELMORA_QTEST_MAIN(DispersionWindowTest)
#include "dispersion_window_test.moc"
