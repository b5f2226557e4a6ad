#include "platform/win32/win32_read_ahead.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

namespace veltrane {
namespace {

// A file opened ahead, with its first and last bytes read already; other
// reads go to the file.
class ReadAheadFile : public InputFile {
 public:
  ReadAheadFile(std::unique_ptr<InputFile> file, std::string head,
                std::string tail)
      : file_(std::move(file)),
        size_(file_->Size()),
        head_(std::move(head)),
        tail_(std::move(tail)) {}

  long long Read(char* buffer, size_t size) override {
    return file_->Read(buffer, size);
  }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (std::string_view held = Held(offset, size); !held.empty()) {
      std::memcpy(buffer, held.data(), size);
      return true;
    }
    return file_->ReadAt(offset, buffer, size);
  }
  std::string_view Held(uint64_t offset, size_t size) const override {
    if (offset > size_ || size > size_ - offset) return {};
    if (offset + size <= head_.size())
      return std::string_view{head_}.substr(offset, size);
    const uint64_t tail_start = size_ - tail_.size();
    if (offset >= tail_start)
      return std::string_view{tail_}.substr(offset - tail_start, size);
    return {};
  }

 private:
  std::unique_ptr<InputFile> file_;
  uint64_t size_;
  std::string head_;
  std::string tail_;
};

}  // namespace

Win32ReadAhead::Win32ReadAhead(FileSystem& files, size_t head_size,
                               size_t tail_size, size_t threads)
    : files_(files),
      head_size_(head_size),
      tail_size_(tail_size),
      slots_(kMaxExpected) {
  try {
    for (size_t i = 0; i < threads; ++i)
      threads_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // Fewer threads, or none: the caller opens what they do not.
  }
}

Win32ReadAhead::~Win32ReadAhead() {
  {
    MutexLock lock(&mutex_);
    stopping_ = true;
    expected_changed_.NotifyAll();
  }
  for (std::thread& thread : threads_) thread.join();
}

void Win32ReadAhead::Expect(const std::string& path) {
  MutexLock lock(&mutex_);
  if (expected_ - taken_ == slots_.size()) return;
  Slot& slot = slots_[expected_ % slots_.size()];
  slot.path = path;
  slot.state = kExpected;
  ++expected_;
  expected_changed_.NotifyOne();
}

std::unique_ptr<InputFile> Win32ReadAhead::Open(const std::string& path,
                                                FileError* error) {
  MutexLock lock(&mutex_);
  Slot& slot = slots_[taken_ % slots_.size()];
  if (taken_ == expected_ || slot.path != path) {
    // Not what was expected: opened here and now.
    lock.Unlock();
    return files_.OpenForReading(path, error);
  }
  if (slot.state == kExpected) {
    // No thread has come to it: no waiting for one.
    slot.state = kOpening;
    lock.Unlock();
    OpenSlot(slot);
    lock.Lock();
  } else {
    while (slot.state != kDone) slot_done_.Wait(mutex_);
  }
  std::unique_ptr<InputFile> file = std::move(slot.file);
  if (!file) *error = std::move(slot.error);
  slot.state = kEmpty;
  ++taken_;
  return file;
}

void Win32ReadAhead::OpenSlot(Slot& slot) {
  std::unique_ptr<InputFile> file =
      files_.OpenForReading(slot.path, &slot.error);
  if (file) {
    const uint64_t size = file->Size();
    // A file that the head and the tail cover together is read whole, in
    // one read, as the head.
    const bool whole = size <= uint64_t{head_size_} + tail_size_;
    const size_t head_length = whole ? static_cast<size_t>(size) : head_size_;
    const size_t tail_length = whole ? 0 : tail_size_;
    // A short or failed read leaves those bytes to the reader, who then
    // meets the failure itself.
    std::string head(head_length, '\0'), tail(tail_length, '\0');
    if (!file->ReadAt(0, head.data(), head.size())) head.clear();
    if (!file->ReadAt(size - tail.size(), tail.data(), tail.size()))
      tail.clear();
    file = std::make_unique<ReadAheadFile>(std::move(file), std::move(head),
                                           std::move(tail));
  }
  slot.file = std::move(file);
}

void Win32ReadAhead::Help() {
  MutexLock lock(&mutex_);
  uint64_t next = 0;
  for (;;) {
    next = std::max(next, taken_);
    while (!stopping_ && next < expected_ &&
           slots_[next % slots_.size()].state != kExpected)
      ++next;
    if (stopping_) return;
    if (next == expected_) {
      expected_changed_.Wait(mutex_);
      continue;
    }
    Slot& slot = slots_[next++ % slots_.size()];
    slot.state = kOpening;
    lock.Unlock();
    OpenSlot(slot);
    lock.Lock();
    slot.state = kDone;
    slot_done_.NotifyAll();
  }
}

}  // namespace veltrane
