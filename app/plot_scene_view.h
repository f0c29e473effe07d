// A widget that shows one plot scene at its own size, on white: the
// dispersion plot and the keyword plot draw through it.
#pragma once

#include <QSize>
#include <QWidget>

#include "velmora/dispersion_plot.h"

class QPaintEvent;

namespace velmora {

class PlotSceneView : public QWidget {
  Q_OBJECT

 public:
  explicit PlotSceneView(QWidget* parent = nullptr);

  // Shows scene; the widget takes the scene's size.
  void setScene(PlotScene scene);
  const PlotScene& scene() const { return m_scene; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotScene m_scene;
};

}  // namespace velmora
