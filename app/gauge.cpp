/*
 * Shows a text and the percentage in one progress bar, and can also step round its range without
 * end.
 */
#include "gauge.h"

namespace velmora {

Gauge::Gauge(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  setProgressText(QString());
}

void Gauge::setProgressText(const QString& text) {
  m_progressText = text;
  QString escaped = text;
  escaped.replace(QChar('%'), QStringLiteral("%%"));
  setFormat(escaped + QStringLiteral("%p%"));
}

void Gauge::advanceWrapping() {
  // In a range of 0 to 100, 98 becomes 99 and 99 goes back to 0. A value below the minimum, as
  // after a reset, also starts at the minimum.
  setValue(value() >= maximum() - 1 || value() < minimum() ? minimum() : value() + 1);
}

}  // namespace velmora
