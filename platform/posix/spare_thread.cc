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
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool SpareThread::TryStart(std::function<void()> job) {
  if (!thread_.joinable()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) return false;
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
  return true;
}

void SpareThread::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void SpareThread::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || (busy_ && job_); });
    if (ending_) return;
    std::function<void()> job = std::move(job_);
    job_ = nullptr;
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace veltrane
