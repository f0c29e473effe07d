// Paints the engine's plot scene with a QPainter: the screen, the PNG and
// (through the engine's SVG writer, from the same scene) the SVG are one
// drawing.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "velmora/dispersion_plot.h"
#include "velmora/status.h"

class QPainter;

namespace velmora {

// Draws scene at the painter's origin, in the scene's pixels, with the texts
// in fontFamily.
void paintPlotScene(QPainter& painter, const PlotScene& scene, const QString& fontFamily);

// The family the plots' texts are drawn in, on screen, in PNG and in SVG.
const QString& plotFontFamily();

// The scene drawn on white, at its own size.
QImage plotSceneImage(const PlotScene& scene);

// Writes scene to target (a path the user chose) as SVG, or as PNG when
// svg is false, through the atomic writer.
Status writePlotScene(const std::string& target, const PlotScene& scene, bool svg);

}  // namespace velmora
