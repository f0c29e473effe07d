// One thread that runs tasks in the order they are handed in, for work a
// window must not wait for (the digests of a saved result). The thread
// starts with the first task; the destructor lets every task handed in run,
// then joins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

class BackgroundThread {
 public:
  BackgroundThread() = default;
  ~BackgroundThread();
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;

  // Queues task after those handed in before. A task's exception is dropped:
  // the task reports its own failures. When no thread can be started, the
  // task runs here.
  void post(std::function<void()> task);

  // Returns once every task handed in has run.
  void waitUntilIdle();

 private:
  void run();

  std::mutex m_mutex;  // guards m_tasks, m_busy, m_stopping and starting m_thread
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_tasks;
  bool m_busy = false;  // the thread runs a task taken from m_tasks
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace velmora
