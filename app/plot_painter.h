// Paints the engine's plot scene with a QPainter: the screen, the PNG and
// (through the engine's SVG writer, from the same scene) the SVG are one
// drawing.
#pragma once

#include <QString>

#include "velmora/dispersion_plot.h"

class QPainter;

namespace velmora {

// Draws scene at the painter's origin, in the scene's pixels, with the texts
// in fontFamily.
void paintPlotScene(QPainter& painter, const PlotScene& scene, const QString& fontFamily);

}  // namespace velmora
