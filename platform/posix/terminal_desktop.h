// The desktop of a session without a display: a one-line bar on stderr when
// it is a terminal, messages on stdout and stderr.
#ifndef VELTRANE_PLATFORM_POSIX_TERMINAL_DESKTOP_H_
#define VELTRANE_PLATFORM_POSIX_TERMINAL_DESKTOP_H_

#include <cstdio>

#include "platform/desktop.h"

namespace veltrane {

class TerminalProgress : public ProgressWindow {
 public:
  // Draws only when `stream` is a terminal.
  explicit TerminalProgress(FILE* stream);
  ~TerminalProgress() override;

  void Show() override {}
  void ResetBar() override;
  void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override;
  void Yield() override {}
  WindowHandle Handle() const override { return 0; }

 private:
  void Draw(int filled);

  FILE* stream_;
  bool enabled_;
  int drawn_ = -1;  // cells drawn last; -1 before the first draw
};

class ConsoleMessages : public Messages {
 public:
  void ShowInformation(const std::string& title,
                       const std::string& text) override;
  void ShowError(const std::string& text) override;
  void Warn(const std::string& text) override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_TERMINAL_DESKTOP_H_
