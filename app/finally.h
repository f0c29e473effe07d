// Runs an action when a scope ends, however it ends (a return, an exception).
#pragma once

#include <functional>
#include <utility>

namespace velmora {

class Finally {
 public:
  explicit Finally(std::function<void()> action) : m_action(std::move(action)) {}
  ~Finally() {
    if (m_action) {
      m_action();
    }
  }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  std::function<void()> m_action;
};

}  // namespace velmora
