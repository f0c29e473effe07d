// The longest stall of the event loop while a page works: a 5 ms timer
// notes the longest gap between its ticks, for the page benchmarks.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class StallMeter : public QObject {
 public:
  StallMeter() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { m_longest = std::max(m_longest, m_clock.restart()); });
  }
  void start() {
    m_longest = 0;
    m_clock.start();
    m_timer.start();
  }
  // The longest gap since start(), the time since the last tick included.
  qint64 stop() {
    m_timer.stop();
    return std::max(m_longest, m_clock.elapsed());
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_longest = 0;
};
