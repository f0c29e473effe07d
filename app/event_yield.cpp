/*
 * Wraps Qt's event processing in two forms, one throttled by a timer shared by copies of the
 * returned function, one immediate.
 */
#include "event_yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace velmora {

namespace {
constexpr qint64 kYieldIntervalMs = 25;
}

YieldFn makeEventLoopYield() {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  return [clock] {
    if (clock->elapsed() >= kYieldIntervalMs) {
      QCoreApplication::processEvents();
      // Restarted after the events are handled, so their own time does not count towards the next
      // interval.
      clock->restart();
    }
  };
}

void yieldToEventLoop() {
  QCoreApplication::processEvents();
}

}  // namespace velmora
