// The run's progress window with Qt: a small bar-shaped top-level window
// whose frame clips a solid bar that grows as the playlist is read.
// Closing the window cancels the run (Cancelled()); the application goes
// on, for the boxes that may follow.
#ifndef VELTRANE_PLATFORM_QT_QT_PROGRESS_WINDOW_H_
#define VELTRANE_PLATFORM_QT_QT_PROGRESS_WINDOW_H_

#include <QWidget>
#include <memory>

#include "platform/desktop.h"

namespace veltrane {

class QtProgressWindow : public ProgressWindow {
 public:
  // The layout in twips (1440 to the inch), drawn at the screen's physical
  // resolution.
  static constexpr int kClientWidthTwips = 3744;
  static constexpr int kClientHeightTwips = 252;
  static constexpr int kFrameWidthTwips = 3732;
  static constexpr int kBarLaidOutWidthTwips = 12;
  static constexpr const char* kCaption = "Veltrane Progress";

  // Needs a QApplication. The window is created hidden.
  QtProgressWindow();
  ~QtProgressWindow() override;

  // Centres the window on its screen and shows it.
  void Show() override;
  void ResetBar() override;
  // The bar's width becomes bytes_read / playlist_length of the frame's
  // inner width; it is drawn anew, at the next pass of the event loop, only
  // when that width changed by a whole pixel. The desktop's own thread
  // handles the window's events, so updating does not yield.
  void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override;
  // Handles pending window events.
  void Yield() override;
  WindowHandle Handle() const override;
  // True once the user has closed the window.
  bool Cancelled() override { return closed_; }

  QWidget* widget() const { return form_.get(); }
  int bar_width() const { return bar_->width(); }
  // The width, in pixels, of the area inside the frame's border.
  int frame_inner_width() const { return area_->width(); }
  // Pixels for a length in twips on the window's screen.
  static int TwipsToPixels(int twips, double dots_per_inch,
                           double device_pixel_ratio);

 private:
  void SetBarWidth(int pixels);

  class CloseWatcher;

  bool closed_ = false;
  std::unique_ptr<CloseWatcher> close_watcher_;
  std::unique_ptr<QWidget> form_;
  QWidget* area_ = nullptr;  // the frame's inner area, which clips the bar
  QWidget* bar_ = nullptr;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_QT_QT_PROGRESS_WINDOW_H_
