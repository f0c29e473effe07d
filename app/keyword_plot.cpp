/*
 * Shows a keyword result as a bar plot in its own window and saves that plot. setRows() turns the
 * leading rows into bars, builds a scene from them and gives it to the view. plotImage() and the
 * save handler both read the scene back from the view, so they give what was last set.
 */
#include "keyword_plot.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "keyword_table_model.h"
#include "pane_save.h"
#include "plot_painter.h"
#include "qt_text.h"
#include "velmora/text_file.h"
#include "widget_names.h"

namespace velmora {

namespace {

constexpr const char* kPngFilter = "PNG Image (*.png)";
constexpr const char* kSvgFilter = "SVG Image (*.svg)";
constexpr double kPlotWidth = 900;

}  // namespace

KeywordPlotWindow::KeywordPlotWindow(WindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context) {
  setWindowTitle(tr("Velmora - Keyword Plot"));
  lblKwPlotInfo = namedByText(new QLabel(this), "lblKwPlotInfo");
  btnSaveKwPlot =
      named(new QPushButton(tr("Save..."), this), "btnSaveKwPlot", tr("Save the keyword plot"));
  auto* row = new QHBoxLayout;
  row->addWidget(lblKwPlotInfo, 1);
  row->addWidget(btnSaveKwPlot);
  // Made without a parent, since setWidget() below hands it to the scroll area, which then owns
  // it.
  m_plot = named(new PlotSceneView, "pbxKwPlot", tr("Keyword plot"));
  m_scroll = new QScrollArea(this);
  m_scroll->setWidget(m_plot);
  m_scroll->setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(m_scroll, 1);
  connect(btnSaveKwPlot, &QPushButton::clicked, this, &KeywordPlotWindow::btnSaveKwPlotClick);
  resize(960, 700);
}

void KeywordPlotWindow::setRows(const KeywordResult& result) {
  m_bars.clear();
  // A result shorter than kKeywordPlotRows gives one bar per row, and the title states this same
  // number: 3 rows give "first 3 keyword(s)".
  const std::size_t shown = std::min(result.rows.size(), kKeywordPlotRows);
  for (std::size_t i = 0; i < shown; ++i) {
    const KeywordRow& row = result.rows[i];
    // The label goes through QString, so the scene holds it as UTF-8 whatever bytes the row has.
    m_bars.push_back({fromBytes(row.item).toStdString(), row.logRatio, row.lrc,
                      KeywordTableModel::isPositive(row)});
  }
  const QString title =
      tr("Log Ratio of the first %1 keyword(s); the black line runs from LRC").arg(shown);
  lblKwPlotInfo->setText(title);
  btnSaveKwPlot->setEnabled(!m_bars.empty());
  m_plot->setScene(buildKeywordPlot(m_bars, title.toStdString(), kPlotWidth));
}

QImage KeywordPlotWindow::plotImage() const {
  return plotSceneImage(m_plot->scene());
}

void KeywordPlotWindow::btnSaveKwPlotClick() {
  // The slot is public and can be called while the button is disabled, so it checks for an empty
  // plot itself.
  if (m_bars.empty()) {
    return;
  }
  const QStringList filters = {QString::fromLatin1(kPngFilter), QString::fromLatin1(kSvgFilter)};
  saveThroughDialog(m_context, filters,
                    [this](const QString& path, int filterIndex) {
                      // Index 1 is the SVG entry of filters above; reordering that list would swap
                      // the formats.
                      return writePlotScene(toPathBytes(path), m_plot->scene(), filterIndex == 1);
                    },
                    {tr("Keyword plot")});
}

}  // namespace velmora
