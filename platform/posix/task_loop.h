// Tasks run one after another on the thread that calls Run, each once it
// falls due, in the order they fall due.
#ifndef VELTRANE_PLATFORM_POSIX_TASK_LOOP_H_
#define VELTRANE_PLATFORM_POSIX_TASK_LOOP_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/desktop_session.h"

namespace veltrane {

class TaskLoop {
 public:
  // Callable from any thread; does not wait.
  void Post(std::function<void()> task, int delay_ms);
  // Runs the tasks until Quit.
  void Run();
  // Makes Run return once the tasks already due have run, also when asked
  // before Run has begun. Callable from any thread.
  void Quit();

 private:
  using Clock = std::chrono::steady_clock;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, std::function<void()>> tasks_;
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
