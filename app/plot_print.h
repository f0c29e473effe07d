// Prints the dispersion plot: the scene the window shows, painted by the
// plot painter on one page, scaled to the page.
#pragma once

#include <QString>

#include "velmora/dispersion_plot.h"

class QPrinter;

namespace velmora {

// Paints scene on one page of printer, as large as the printable area holds
// it whole (proportions kept, centred across the page, from its top), the
// texts in fontFamily. Returns the error's text for the window (the printer
// or the output file could not be started, or the printer failed), empty
// when the page went out.
QString printPlotScene(QPrinter& printer, const PlotScene& scene, const QString& fontFamily);

}  // namespace velmora
