/*
 * Runs posted tasks one at a time on a thread started on demand. post queues under the mutex and
 * wakes run, which releases it during a task, so a task may post more. Worker and idle waiters
 * share m_changed, hence notify_all.
 */
#include "threads/background_thread.h"

#include <system_error>

#include "threads/parallel.h"

namespace velmora {

BackgroundThread::~BackgroundThread() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

void BackgroundThread::post(std::function<void()> task) {
  std::unique_lock lock(m_mutex);
  m_tasks.push_back(std::move(task));
  if (!m_thread.joinable()) {
    try {
      m_thread = std::thread([this] {
        detail::enterWorker();
        run();
      });
    } catch (const std::system_error&) {
      // No thread: the caller runs what is queued, in order.
      std::deque<std::function<void()>> tasks;
      tasks.swap(m_tasks);
      lock.unlock();
      for (auto& queued : tasks) {
        try {
          queued();
        } catch (...) {
        }
      }
      return;
    }
  }
  lock.unlock();
  m_changed.notify_all();
}

void BackgroundThread::waitUntilIdle() {
  std::unique_lock lock(m_mutex);
  // A task on the worker must not call this: m_busy stays true until it returns.
  m_changed.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void BackgroundThread::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
    // Empty here means stopping, so queued tasks run first.
    if (m_tasks.empty()) {
      return;
    }
    std::function<void()> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    m_busy = true;
    lock.unlock();
    try {
      task();
    } catch (...) {
    }
    // Frees the task's captures before m_busy clears, outside the lock.
    task = nullptr;
    lock.lock();
    m_busy = false;
    m_changed.notify_all();
  }
}

}  // namespace velmora
