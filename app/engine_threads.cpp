#include "engine_threads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

#include "velmora/worker_budget.h"

namespace velmora {

void prepareThreadsForEngineRuns() {
  setBackgroundWorkers(true);

  // The raster paint engine hands large fills to the global pool and waits
  // for them. Each task here holds its thread until all have started, so
  // the pool makes every thread it may use; they are left idle, not joined
  // (waiting for the pool to be done would end its threads).
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  struct Gate {
    QSemaphore started;
    QSemaphore release;
  };
  const auto gate = std::make_shared<Gate>();
  int made = 0;
  for (const int threads = pool->maxThreadCount(); made < threads; ++made) {
    if (!pool->tryStart([gate] {
          gate->started.release();
          gate->release.acquire();
        })) {
      break;
    }
  }
  gate->started.acquire(made);
  gate->release.release(made);
}

}  // namespace velmora
