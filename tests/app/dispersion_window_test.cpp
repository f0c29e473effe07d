// The Query page's dispersion plot: opened from "Plot" after a query, one
// row per file with the engine's figures, a click on a tick puts the pane's
// caret on that hit's line, files without hits hide, and the three saves.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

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
  void savesPngSvgAndFigures();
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
  // on its tick puts the caret on its line and its hit in the status line.
  QTest::mouseClick(window->plot(), Qt::LeftButton, {}, tickPoint(window->plot(), *data, 2, 0));
  const int line = w.pane()->caretLine();
  QVERIFY(line >= 1);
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

VELMORA_QTEST_MAIN(DispersionWindowTest)
#include "dispersion_window_test.moc"
