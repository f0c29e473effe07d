#include "plot_print.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "plot_painter.h"

namespace velmora {
namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("PlotPrint", text);
}

// Printing to a file names the file; printing on paper names the printer.
QString cannotStart(const QPrinter& printer) {
  if (!printer.outputFileName().isEmpty()) {
    return tr("Cannot print to \"%1\": the file cannot be written.").arg(printer.outputFileName());
  }
  if (printer.printerName().isEmpty()) {
    return tr("Cannot print: there is no printer to start.");
  }
  return tr("Cannot print: the printer \"%1\" could not be started.").arg(printer.printerName());
}

QString failedOnTheWay(const QPrinter& printer) {
  if (!printer.outputFileName().isEmpty()) {
    return tr("Cannot print to \"%1\": the file could not be written whole.")
        .arg(printer.outputFileName());
  }
  return tr("Printing failed: the printer \"%1\" reported an error.").arg(printer.printerName());
}

}  // namespace

QString printPlotScene(QPrinter& printer, const PlotScene& scene, const QString& fontFamily) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return cannotStart(printer);
  }
  // The painter's origin is the printable area's corner. One scale for both
  // directions keeps the scene's proportions: each tick stands where it
  // stands on screen.
  const double pageWidth = printer.width();
  const double pageHeight = printer.height();
  if (scene.width > 0 && scene.height > 0) {
    const double scale = std::min(pageWidth / scene.width, pageHeight / scene.height);
    painter.translate((pageWidth - scene.width * scale) / 2, 0);
    painter.scale(scale, scale);
    paintPlotScene(painter, scene, fontFamily);
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    return failedOnTheWay(printer);
  }
  return {};
}

}  // namespace velmora
