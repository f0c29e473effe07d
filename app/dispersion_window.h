// The "Plot" window of the Query page: where the hits of the current result
// fall, one row per file in the order of the file list (name, tokens, hits,
// per million, a bar with a tick per hit) under the whole result's range, D
// and DP. A click on a tick asks the page to show that hit's line; the plot
// is saved as PNG or SVG and the figures as tab-separated text, and printed
// ("Print...", Ctrl+P) on one page as the window shows it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "command_line_menu.h"
#include "plot_scene_view.h"
#include "shared_state.h"
#include "velmora/dispersion_plot.h"

class QPrinter;

namespace velmora {

// The figures of one Query result.
struct DispersionData {
  std::string title;  // the expression as typed, in the active code page
  std::vector<FileDispersion> files;
  DispersionMeasures measures;
};

// Paints the scene of the data and finds the hit under a click.
class DispersionPlot : public PlotSceneView {
  Q_OBJECT

 public:
  explicit DispersionPlot(QWidget* parent = nullptr);

  // Lays the data out width pixels wide (at least the scene's least width).
  void setData(std::shared_ptr<const DispersionData> data, bool showEmptyFiles, int width);

 signals:
  // The run-wide index of the hit whose tick was clicked.
  void hitClicked(std::size_t hit);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::shared_ptr<const DispersionData> m_data;
};

class DispersionWindow : public QWidget {
  Q_OBJECT

 public:
  DispersionWindow(WindowContext& context, QWidget* parent = nullptr);
  ~DispersionWindow() override;

  // Shows data (null: no result yet); commandLine is what "Copy Command
  // Line" copies for it.
  void setData(std::shared_ptr<const DispersionData> data, CommandLineOffer commandLine = {});
  DispersionPlot* plot() const { return m_plot; }

  // The plot as a picture: the scene painted on white.
  QImage plotImage() const;

 signals:
  void hitClicked(std::size_t hit);

 public slots:
  // Saves the plot as PNG or SVG, or the figures as tab-separated text, as
  // the file type chosen in the save dialog says.
  void btnSavePlotClick();
  // The print dialog, then the plot on one page (landscape unless the user
  // turns it); a printer that cannot start is reported in a message box.
  void btnPrintPlotClick();
  void crbxEmptyFilesClick();

 protected:
  // The scroll area's viewport resized: the plot is laid out to its width.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The plot's scene as the window shows it (files without hits or not).
  PlotScene currentScene() const;
  // Lays the plot out again for the data, the check box and the width.
  void refreshPlot();

  WindowContext& m_context;
  std::shared_ptr<const DispersionData> m_data;
  CommandLineOffer m_commandLine;
  QLabel* lblPlotInfo;        // what the plot is of, or that there is none yet
  QCheckBox* crbxEmptyFiles;  // "Show files without hits"
  QPushButton* btnSavePlot;
  QPushButton* btnPrintPlot;
  // Made at the first print and kept, so the next print starts from the
  // printer, paper and orientation chosen last.
  std::unique_ptr<QPrinter> m_printer;
  QScrollArea* m_scroll;
  DispersionPlot* m_plot;
};

}  // namespace velmora
