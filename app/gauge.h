// A progress gauge that shows a progress text followed by the percentage.
#pragma once

#include <QProgressBar>
#include <QString>

namespace velmora {

class Gauge : public QProgressBar {
  Q_OBJECT

 public:
  explicit Gauge(QWidget* parent = nullptr);

  void setProgressText(const QString& text);
  QString progressText() const { return m_progressText; }

  // One step on, from the maximum back to the minimum.
  void advanceWrapping();

 private:
  QString m_progressText;
};

}  // namespace velmora
