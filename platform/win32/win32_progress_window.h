// The progress window: a small fixed top-level window whose child frame
// clips a solid bar that grows as the playlist is read. Closing it cancels
// the run.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_PROGRESS_WINDOW_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_PROGRESS_WINDOW_H_

#include <cstdint>

#include "platform/desktop.h"

namespace veltrane {

class Win32ProgressWindow : public ProgressWindow {
 public:
  Win32ProgressWindow() = default;
  ~Win32ProgressWindow() override;
  Win32ProgressWindow(const Win32ProgressWindow&) = delete;
  Win32ProgressWindow& operator=(const Win32ProgressWindow&) = delete;

  // Creates the window on first use. When it cannot be created (no desktop)
  // every other call does nothing and Handle() is 0.
  void Show() override;
  void ResetBar() override;
  void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override;
  // Handles every pending window event.
  void Yield() override;
  // 0 before Show() and after the user closed the window.
  WindowHandle Handle() const override { return window_; }
  // True once the user has closed the window; learnt as the window's
  // events are handled (UpdateProgress, Yield).
  bool Cancelled() override { return closed_; }

  // The bar's drawn width and the frame's inner width, in pixels.
  int bar_width() const { return bar_width_; }
  int frame_width() const { return frame_width_; }

  // For the window procedures.
  void Forget() { window_ = frame_ = 0; }
  void NoteClosed() { closed_ = true; }
  void PaintFrame(WindowHandle frame);

 private:
  void SetBarWidth(int width);

  WindowHandle window_ = 0;
  WindowHandle frame_ = 0;
  int frame_width_ = 0;
  int bar_width_ = 0;
  bool closed_ = false;
  unsigned long long last_yield_ = 0;  // GetTickCount64() of the last yield
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_PROGRESS_WINDOW_H_
