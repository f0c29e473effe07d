// The keyword plot window of the Keywords page: the first keywords of the
// table in its order, Log Ratio as a bar per item with LRC marked, painted
// with a QPainter and saved as PNG or SVG.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "keyword_plot_scene.h"
#include "plot_scene_view.h"
#include "shared_state.h"
#include "velmora/commands/keywords_run.h"

namespace velmora {

class KeywordPlotWindow : public QWidget {
  Q_OBJECT

 public:
  KeywordPlotWindow(WindowContext& context, QWidget* parent = nullptr);

  // The first rows of result in table order (the result is read now, not kept).
  void setRows(const KeywordResult& result);
  PlotSceneView* plot() const { return m_plot; }
  QImage plotImage() const;

 public slots:
  // PNG or SVG, as the file type chosen in the save dialog says.
  void btnSaveKwPlotClick();

 private:
  WindowContext& m_context;
  std::vector<KeywordBar> m_bars;
  QLabel* lblKwPlotInfo;
  QPushButton* btnSaveKwPlot;
  QScrollArea* m_scroll;
  PlotSceneView* m_plot;
};

}  // namespace velmora
