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

// A printer to a file is named by the file, a real one by its name.
QString cannotStart(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    return tr("Cannot print to \"%1\": the file cannot be written.").arg(printer.outputFileName());
  }
  if (printer.printerName().isEmpty()) {
    return tr("Cannot print: no printer could be started.");
  }
  return tr("Cannot print: the printer \"%1\" could not be started.").arg(printer.printerName());
}

}  // namespace

QString printPlotScene(QPrinter& printer, const PlotScene& scene, const QString& fontFamily) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return cannotStart(printer);
  }
  // The painter's origin is the printable area's corner; the scene keeps its
  // proportions, so the ticks stand where they stand on screen.
  const double pageWidth = printer.width();
  const double pageHeight = printer.height();
  if (scene.width > 0 && scene.height > 0) {
    const double scale = std::min(pageWidth / scene.width, pageHeight / scene.height);
    painter.translate((pageWidth - scene.width * scale) / 2, 0);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPlotScene(painter, scene, fontFamily);
  }
  const bool ended = painter.end();
  if (!ended || printer.printerState() == QPrinter::Error) {
    return printer.outputFileName().isEmpty()
               ? tr("Printing failed: the printer \"%1\" reported an error.")
                     .arg(printer.printerName())
               : tr("Printing failed: \"%1\" could not be written whole.")
                     .arg(printer.outputFileName());
  }
  return {};
}

}  // namespace velmora
