/*
 * Shows one query's hit distribution as a clickable plot and lets the user save or print it.
 * DispersionWindow::setData stores the shared figures and refreshPlot hands them to
 * DispersionPlot, which builds a scene from them; new data, the check box and a resize of the
 * scroll area's viewport all lead to refreshPlot. The picture files and the printout are made from
 * that same scene, while the tab-separated file is made from the figures. A click travels the
 * other way: the plot looks up the hit under the pointer and the window passes its signal on.
 */
#include "dispersion_window.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>

#include "pane_save.h"
#include "plot_painter.h"
#include "plot_print.h"
#include "qt_text.h"
#include "velmora/text_file.h"
#include "widget_names.h"

namespace velmora {
namespace {

// The position of each filter in btnSavePlotClick's list is the index its callbacks test: 0 for
// PNG, 1 for SVG, 2 for the figures.
constexpr const char* kPngFilter = "PNG Image (*.png)";
constexpr const char* kSvgFilter = "SVG Image (*.svg)";
constexpr const char* kFiguresFilter = "Tab-Separated Figures (*.tsv)";

}  // namespace

DispersionPlot::DispersionPlot(QWidget* parent) : PlotSceneView(parent) {
  setCursor(Qt::PointingHandCursor);
}

// Null data gives an empty scene, which clears the previous plot. The pointer is kept because
// mousePressEvent searches the same files that the scene was built from.
void DispersionPlot::setData(std::shared_ptr<const DispersionData> data, bool showEmptyFiles,
                             int width) {
  m_data = std::move(data);
  setScene(m_data ? buildDispersionPlot(m_data->files, m_data->measures,
                                        {.width = static_cast<double>(width),
                                         .showEmptyFiles = showEmptyFiles,
                                         .title = m_data->title})
                  : PlotScene{});
}

void DispersionPlot::mousePressEvent(QMouseEvent* event) {
  // Without data there are no files to search, so the null test must come before m_data is
  // dereferenced.
  if (m_data && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    if (const auto hit = hitAt(scene(), m_data->files, at.x(), at.y())) {
      emit hitClicked(*hit);
    }
  }
  PlotSceneView::mousePressEvent(event);
}

DispersionWindow::DispersionWindow(WindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context) {
  setWindowTitle(tr("Velmora - Dispersion Plot"));
  lblPlotInfo = named(new QLabel(this), "lblPlotInfo", tr("Plot summary"));
  crbxEmptyFiles = named(new QCheckBox(tr("Show files without hits"), this), "crbxEmptyFiles");
  crbxEmptyFiles->setChecked(true);
  btnSavePlot = named(new QPushButton(tr("Save..."), this), "btnSavePlot", tr("Save the plot"));
  btnPrintPlot = named(new QPushButton(tr("Print..."), this), "btnPrintPlot", tr("Print the plot"));
  btnPrintPlot->setShortcut(QKeySequence::Print);
  btnPrintPlot->setToolTip(
      tr("Print the plot on one page (%1)")
          .arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
  auto* row = new QHBoxLayout;
  row->addWidget(lblPlotInfo, 1);
  row->addWidget(crbxEmptyFiles);
  row->addWidget(btnSavePlot);
  row->addWidget(btnPrintPlot);

  m_plot = named(new DispersionPlot, "pbxPlot", tr("Dispersion plot"));
  m_scroll = new QScrollArea(this);
  // The scroll area takes ownership of the plot, which was created without a parent.
  m_scroll->setWidget(m_plot);
  m_scroll->setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(m_scroll, 1);

  // The viewport, not the window: the window's first resize comes before
  // the layout has given the scroll area its size.
  m_scroll->viewport()->installEventFilter(this);
  connect(crbxEmptyFiles, &QCheckBox::clicked, this, &DispersionWindow::crbxEmptyFilesClick);
  connect(btnSavePlot, &QPushButton::clicked, this, &DispersionWindow::btnSavePlotClick);
  connect(btnPrintPlot, &QPushButton::clicked, this, &DispersionWindow::btnPrintPlotClick);
  // Signal connected to signal: the window emits its own hitClicked with the same index.
  connect(m_plot, &DispersionPlot::hitClicked, this, &DispersionWindow::hitClicked);
  attachCommandLineMenu(
      m_plot, "popMenuPlotCmd",
      [this] {
        return m_data ? m_commandLine
                      : CommandLineOffer{.refusal = tr("Run a query to see where its hits fall.")};
      },
      tr("Copy the velmora-cli command that prints the figures Save writes as text"));
  // Sets the state without a result. It must follow the creation of the label, buttons, scroll
  // area and plot, since setData uses them all.
  setData(nullptr);
  resize(1000, 520);
}

// Defined here because the header only declares QPrinter, and destroying the unique_ptr needs the
// complete type.
DispersionWindow::~DispersionWindow() = default;

// The members are replaced before refreshPlot runs, since it reads m_data rather than taking an
// argument.
void DispersionWindow::setData(std::shared_ptr<const DispersionData> data,
                               CommandLineOffer commandLine) {
  m_data = std::move(data);
  m_commandLine = std::move(commandLine);
  lblPlotInfo->setText(m_data ? tr("Click a tick to show its line in the Query pane.")
                              : tr("Run a query to see where its hits fall."));
  btnSavePlot->setEnabled(m_data != nullptr);
  btnPrintPlot->setEnabled(m_data != nullptr);
  refreshPlot();
}

void DispersionWindow::crbxEmptyFilesClick() {
  refreshPlot();
}

bool DispersionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
    refreshPlot();
  }
  // The resize is only observed; passing the event on lets the viewport handle it as usual.
  return QWidget::eventFilter(watched, event);
}

void DispersionWindow::refreshPlot() {
  // The plot fills the visible width; a narrow window scrolls instead.
  const int width = m_scroll->viewport()->width();
  // A viewport 500 pixels wide gets a plot of 640, one of 900 a plot of 900.
  m_plot->setData(m_data, crbxEmptyFiles->isChecked(), std::max(width, 640));
}

PlotScene DispersionWindow::currentScene() const {
  return m_plot->scene();
}

QImage DispersionWindow::plotImage() const {
  return plotSceneImage(m_plot->scene());
}

void DispersionWindow::btnSavePlotClick() {
  if (!m_data) {
    return;
  }
  const QStringList filters = {QString::fromLatin1(kPngFilter), QString::fromLatin1(kSvgFilter),
                               QString::fromLatin1(kFiguresFilter)};
  saveThroughDialog(
      m_context, filters,
      [this](const QString& path, int filterIndex) {
        const std::string target = toPathBytes(path);
        if (filterIndex == 2) {
          // The table takes every file in the data, whatever the check box says; only the pictures
          // follow it.
          return writeFileAtomically(target, dispersionTable(m_data->files, m_data->measures),
                                     WriteTarget::kUserOutput);
        }
        return writePlotScene(target, currentScene(), filterIndex == 1);
      },
      {tr("Dispersion plot"), [this](int filterIndex) {
         return filterIndex == 2 ? m_commandLine
                                 : CommandLineOffer{.refusal = tr("Only the figures have a command "
                                                                  "line that prints them.")};
       }});
}

void DispersionWindow::btnPrintPlotClick() {
  if (!m_data) {
    return;
  }
  // Landscape is set only when the printer is made, so a later print does not undo the orientation
  // the user chose.
  if (!m_printer) {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A plot is wider than it is tall.
    m_printer->setPageOrientation(QPageLayout::Landscape);
  }
  // Set at each print, because the kept printer would otherwise carry the name of an earlier plot.
  m_printer->setDocName(m_data->title.empty() ? tr("Dispersion plot") : fromBytes(m_data->title));
  if (!m_context.prompts.choosePrinter(this, *m_printer)) {
    return;
  }
  const QString failure = printPlotScene(*m_printer, currentScene(), plotFontFamily());
  // An empty string means the plot was printed.
  if (!failure.isEmpty()) {
    m_context.prompts.error(this, failure);
  }
}

}  // namespace velmora
