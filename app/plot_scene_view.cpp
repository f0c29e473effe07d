/*
 * Keeps the scene it was last given, fixes the widget to that scene's size and paints it again in
 * full on each paint event.
 */
#include "plot_scene_view.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "plot_painter.h"

namespace velmora {

PlotSceneView::PlotSceneView(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent must cover every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotSceneView::setScene(PlotScene scene) {
  m_scene = std::move(scene);
  setFixedSize(sizeHint());
  update();
}

QSize PlotSceneView::sizeHint() const {
  return {static_cast<int>(std::ceil(m_scene.width)), static_cast<int>(std::ceil(m_scene.height))};
}

void PlotSceneView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  paintPlotScene(painter, m_scene, plotFontFamily());
}

}  // namespace velmora
