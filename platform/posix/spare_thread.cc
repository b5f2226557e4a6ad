/*
 * Runs jobs one at a time on a thread started in the constructor. TryStart hands a job over under
 * mutex_ and sets busy_; Serve takes the job, runs it unlocked and clears busy_. Finish and the
 * destructor wait on changed_ until busy_ falls.
 */
#include "platform/posix/spare_thread.h"

#include <system_error>
#include <utility>

namespace veltrane {

SpareThread::SpareThread() {
  try {
    thread_ = std::thread(&SpareThread::Serve, this);
  } catch (const std::system_error&) {
    // Without the thread every job is refused, and its caller does the
    // work itself.
  }
}

SpareThread::~SpareThread() {
  if (!thread_.joinable()) return;
  {
    MutexLock lock(&mutex_);
    WaitUntilIdle();
    ending_ = true;
    changed_.NotifyAll();
  }
  thread_.join();
}

bool SpareThread::TryStart(std::function<void()> job) {
  if (!thread_.joinable()) return false;
  MutexLock lock(&mutex_);
  if (busy_) return false;
  job_ = std::move(job);
  busy_ = true;
  changed_.NotifyAll();
  return true;
}

void SpareThread::Finish() {
  MutexLock lock(&mutex_);
  WaitUntilIdle();
}

void SpareThread::WaitUntilIdle() {
  while (busy_) changed_.Wait(mutex_);
}

void SpareThread::Serve() {
  MutexLock lock(&mutex_);
  for (;;) {
    while (!ending_ && !(busy_ && job_)) changed_.Wait(mutex_);
    if (ending_) return;
    std::function<void()> job = std::move(job_);
    job_ = nullptr;
    // The lock is let go while the job runs, so that TryStart can refuse and Finish can wait
    // meanwhile.
    lock.Unlock();
    job();
    lock.Lock();
    busy_ = false;
    changed_.NotifyAll();
  }
}

}  // namespace veltrane
