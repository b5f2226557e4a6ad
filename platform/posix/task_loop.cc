#include "platform/posix/task_loop.h"

#include <utility>

namespace veltrane {

void TaskLoop::Post(std::function<void()> task, int delay_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.emplace(Clock::now() + std::chrono::milliseconds(delay_ms),
                 std::move(task));
  wake_.notify_all();
}

void TaskLoop::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (tasks_.empty()) {
      wake_.wait(lock);
    } else if (tasks_.begin()->first > Clock::now()) {
      wake_.wait_until(lock, tasks_.begin()->first);
    } else {
      std::function<void()> task = std::move(tasks_.begin()->second);
      tasks_.erase(tasks_.begin());
      lock.unlock();
      task();
      lock.lock();
    }
  }
}

void TaskLoop::Quit() {
  Post([this] { quit_ = true; }, 0);
}

}  // namespace veltrane
