// Tasks run one after another on the thread that calls Run, each once it
// falls due, in the order they fall due.
#ifndef VELTRANE_PLATFORM_POSIX_TASK_LOOP_H_
#define VELTRANE_PLATFORM_POSIX_TASK_LOOP_H_

#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "platform/desktop_session.h"
#include "platform/mutex.h"
#include "platform/thread_annotations.h"

namespace veltrane {

class TaskLoop {
 public:
  // Callable from any thread; does not wait.
  void Post(std::function<void()> task, int delay_ms) EXCLUDES(mutex_);
  // Runs the tasks until Quit.
  void Run() EXCLUDES(mutex_);
  // Makes Run return once the tasks already due have run, also when asked
  // before Run has begun. Callable from any thread.
  void Quit() EXCLUDES(mutex_);

 private:
  using Clock = std::chrono::steady_clock;

  // The earliest task once it falls due, taken off the list.
  std::function<void()> WaitForDueTask() EXCLUDES(mutex_);

  Mutex mutex_;
  CondVar wake_;
  std::multimap<Clock::time_point, std::function<void()>> tasks_
      GUARDED_BY(mutex_);
  bool quit_ = false;  // set by a task, so only on Run's thread
};

// A desktop whose own events are the tasks posted to it.
class TaskLoopSession : public DesktopSession {
 public:
  void Post(std::function<void()> task, int delay_ms) override {
    tasks_.Post(std::move(task), delay_ms);
  }
  void Run() override { tasks_.Run(); }
  void Quit() override { tasks_.Quit(); }

 private:
  TaskLoop tasks_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_TASK_LOOP_H_
