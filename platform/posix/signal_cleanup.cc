#include "platform/posix/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace veltrane {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A run writes one page at a time; a few places leave room for tests that
// write several.
constexpr int kPlaces = 4;

// Read by the handler, which may run on any thread at any moment: a place
// is filled before it is marked as holding a file, and unmarked before it
// is filled again.
struct Place {
  std::atomic<bool> taken{false};  // claimed by a FileRemovedOnSignal
  std::atomic<bool> holds{false};  // `path` is complete
  char path[PATH_MAX];
};
Place places[kPlaces];
std::atomic<int> bar_line_fd{-1};

static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handler reads these");

// Only async-signal-safe calls from here on.
void OnSignal(int number) {
  for (Place& place : places) {
    if (place.holds.load(std::memory_order_acquire)) unlink(place.path);
  }
  int fd = bar_line_fd.load(std::memory_order_acquire);
  if (fd >= 0) {
    ssize_t ignored = write(fd, "\n", 1);
    (void)ignored;
  }
  // The signal stays blocked until this handler returns; it then ends the
  // process the way it would have without the handler.
  signal(number, SIG_DFL);
  raise(number);
}

}  // namespace

void CleanUpOnSignals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  // One cleanup at a time: the other signals wait for the first.
  sigemptyset(&action.sa_mask);
  for (int number : kSignals) sigaddset(&action.sa_mask, number);
  for (int number : kSignals) {
    struct sigaction old;
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    sigaction(number, &action, nullptr);
  }
}

FileRemovedOnSignal::FileRemovedOnSignal(const std::string& path) : place_(-1) {
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (int i = 0; i < kPlaces; ++i) {
    bool free = false;
    if (places[i].taken.compare_exchange_strong(free, true)) {
      memcpy(places[i].path, path.c_str(), path.size() + 1);
      places[i].holds.store(true, std::memory_order_release);
      place_ = i;
      return;
    }
  }
}

void FileRemovedOnSignal::Forget() {
  if (place_ < 0) return;
  places[place_].holds.store(false, std::memory_order_release);
  places[place_].taken.store(false, std::memory_order_release);
  place_ = -1;
}

void SetBarLine(int fd) { bar_line_fd.store(fd, std::memory_order_release); }

}  // namespace veltrane
