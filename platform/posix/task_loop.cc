/*
 * Keeps posted tasks in a multimap keyed by due time, so Run takes the earliest first. Post wakes
 * the waiting loop, and Quit is itself a posted task, so quit_ is written only on Run's thread.
 */
#include "platform/posix/task_loop.h"

#include <utility>

namespace veltrane {

void TaskLoop::Post(std::function<void()> task, int delay_ms) {
  MutexLock lock(&mutex_);
  tasks_.emplace(Clock::now() + std::chrono::milliseconds(delay_ms),
                 std::move(task));
  wake_.NotifyAll();
}

void TaskLoop::Run() {
  while (!quit_) WaitForDueTask()();
}

std::function<void()> TaskLoop::WaitForDueTask() {
  MutexLock lock(&mutex_);
  // Loops because a wait can end early, and a task posted meanwhile may fall due sooner than the
  // one being waited for.
  while (tasks_.empty() || tasks_.begin()->first > Clock::now()) {
    if (tasks_.empty())
      wake_.Wait(mutex_);
    else
      wake_.WaitUntil(mutex_, tasks_.begin()->first);
  }
  std::function<void()> task = std::move(tasks_.begin()->second);
  tasks_.erase(tasks_.begin());
  return task;
}

void TaskLoop::Quit() {
  Post([this] { quit_ = true; }, 0);
}

}  // namespace veltrane
