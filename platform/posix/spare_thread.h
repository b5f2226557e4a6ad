// A thread made before it is needed, which then runs one job at a time.
// glibc holds its thread-storage lock while a library is loaded, so a
// thread cannot be made meanwhile: the run would wait, with the window
// module's load, for a helper it only asks for later.
#ifndef VELTRANE_PLATFORM_POSIX_SPARE_THREAD_H_
#define VELTRANE_PLATFORM_POSIX_SPARE_THREAD_H_

#include <functional>
#include <thread>

#include "platform/mutex.h"
#include "platform/thread_annotations.h"

namespace veltrane {

class SpareThread {
 public:
  // Makes the thread, which waits for a job. When no thread can be made,
  // no job is ever taken.
  SpareThread();
  // Waits for the job in hand, then ends the thread.
  ~SpareThread();

  SpareThread(const SpareThread&) = delete;
  SpareThread& operator=(const SpareThread&) = delete;

  // Runs `job` on the thread; false, without running it, when there is no
  // thread or it is busy with another job.
  bool TryStart(std::function<void()> job) EXCLUDES(mutex_);
  // Waits until the job started last has returned.
  void Finish() EXCLUDES(mutex_);

 private:
  void Serve() EXCLUDES(mutex_);
  void WaitUntilIdle() REQUIRES(mutex_);

  Mutex mutex_;
  CondVar changed_;
  std::function<void()> job_ GUARDED_BY(mutex_);
  bool busy_ GUARDED_BY(mutex_) = false;
  bool ending_ GUARDED_BY(mutex_) = false;
  std::thread thread_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_SPARE_THREAD_H_
